#include "FakeDialogs.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "model/TXasObjList.h"
#include "platform/NumberText.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int FaultsPerFile = 25;

// The bad byte lies at offset of the file; nothing fails once it is lifted.
class ReadFault
{
public:
    ReadFault(const QString &file, qint64 offset)
    {
        qputenv("ONDULIS_READ_FAULT_FILE", QFile::encodeName(QFileInfo(file).canonicalFilePath()));
        qputenv("ONDULIS_READ_FAULT_OFFSET", QByteArray::number(offset));
    }
    ~ReadFault()
    {
        qunsetenv("ONDULIS_READ_FAULT_FILE");
        qunsetenv("ONDULIS_READ_FAULT_OFFSET");
    }
    ReadFault(const ReadFault &) = delete;
    ReadFault &operator=(const ReadFault &) = delete;
};

QByteArray Measurement(int rows)
{
    QByteArray text = "%d\r\nCol 1 E eV\r\nCol 2 I0 counts\r\nCol 3 I1 counts\r\n# E I0 I1\r\n";
    for (int i = 0; i < rows; ++i)
        text += QByteArray::number(7000 + i * 0.25, 'f', 2) + " 12345." +
                QByteArray::number(i % 97) + " 678.9\r\n";
    return text;
}

} // namespace

// A disk that fails a read at any byte of a project or of a measurement it names: the error box
// names the file, and the project that was open stays as it was.
class TestReadFaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        NumberText::SetDecimalSeparator('.');
        dialogs = std::make_unique<TFakeDialogs>();
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TMainForm>(dialogs->Context());
        const QString open = QString::fromStdString(TestSupport::WriteFile(
            *dir, u"open.txt"_s, "%d\r\nCol 1 E eV\r\nCol 2 I counts\r\n#\r\n1 2\r\n"));
        dialogs->openFileNames.push_back(open);
        Run("MessLadenMenu");
        Find<QCheckBox>("LnChkBox")->setChecked(true);
        Find<QLineEdit>("PreAEdit")->setText(u"7005"_s);
    }

    void cleanup()
    {
        form.reset();
        dialogs.reset();
        dir.reset();
    }

    void failedReadNamesTheFileAndKeepsTheOpenProject_data()
    {
        QTest::addColumn<bool>("inProject");
        QTest::newRow("measurement file") << false;
        QTest::newRow("project file") << true;
    }

    void failedReadNamesTheFileAndKeepsTheOpenProject()
    {
        QFETCH(bool, inProject);
        const QString measurement = QFileInfo(QString::fromStdString(TestSupport::WriteFile(
                                                  *dir, u"big.txt"_s, Measurement(20000))))
                                        .canonicalFilePath();
        QByteArray sections;
        for (int i = 0; i < 40; ++i)
            sections += "[" + QByteArray::number(i) +
                        "]\r\nFileName=" + QFile::encodeName(measurement) +
                        "\r\nSelected=1\r\nZSelected=2\r\n";
        const QString project =
            QFileInfo(
                QString::fromStdString(TestSupport::WriteFile(*dir, u"project.xas"_s, sections)))
                .canonicalFilePath();
        const QString failing = inProject ? project : measurement;
        const qint64 size = QFileInfo(failing).size();

        for (int k = 0; k < FaultsPerFile; ++k) {
            const qint64 offset = QRandomGenerator::global()->bounded(size);
            dialogs->messageBoxes.clear();
            {
                const ReadFault fault(failing, offset);
                dialogs->openFileNames.push_back(project);
                Run("LadenMenu");
            }
            QCOMPARE(dialogs->messageBoxes.size(), 1);
            QCOMPARE(dialogs->messageBoxes.front().text, u"E/A-Fehler 5.\n"_s + failing);
            QCOMPARE(form->XasList->Count(), 1);
            QCOMPARE(Find<QComboBox>("ObjectComboBox")->currentText(), u"open.txt"_s);
            QVERIFY(Find<QCheckBox>("LnChkBox")->isChecked());
            QCOMPARE(Find<QLineEdit>("PreAEdit")->text(), u"7005"_s);
        }
        dialogs->openFileNames.push_back(project);
        Run("LadenMenu");
        QVERIFY(dialogs->messageBoxes.size() == 1);
        QCOMPARE(form->XasList->Count(), 40);
    }

private:
    // Runs the menu command of that name as the menu does, as a posted event.
    void Run(const char *command) const
    {
        TestSupport::FindControl<QAction>(*form, command)->trigger();
        QCoreApplication::sendPostedEvents();
    }
    // The window keeps its controls private: the tests find them by name.
    template <typename Control> Control *Find(const char *name) const
    {
        return TestSupport::FindControl<Control>(*form, name);
    }

    std::unique_ptr<TFakeDialogs> dialogs;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TMainForm> form;
};

namespace {

// The faults come from a library preloaded into this program: without it, the program runs
// itself again with it.
void PreloadReadFaults(char *argv[])
{
    if (qEnvironmentVariableIsSet("ONDULIS_READ_FAULT_SHIM_LOADED"))
        return;
    QByteArray preload = ONDULIS_READ_FAULT_SHIM;
    if (qEnvironmentVariableIsSet("LD_PRELOAD"))
        preload += ':' + qgetenv("LD_PRELOAD");
    qputenv("LD_PRELOAD", preload);
    // The sanitizer runtime need not be the first library when another one is preloaded.
    qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    qputenv("ONDULIS_READ_FAULT_SHIM_LOADED", "1");
    ::execv("/proc/self/exe", argv);
    qFatal("cannot run the test again with the read faults preloaded");
}

} // namespace

int main(int argc, char *argv[])
{
    PreloadReadFaults(argv);
    TTestApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestReadFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readfaults.moc"
