#include "FakeDialogs.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "model/TXasObjList.h"
#include "model/TXasObject.h"
#include "platform/NumberText.h"
#include "ui/TScanDialog.h"
#include "ui/frmMain.h"
#include "ui/frmSource.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The first and third scan share the number 1, so only the second part of the key tells them
// apart: 1.1 and 1.2. They hold 2, 1 and 3 points, so the point count shows which one was loaded.
const QByteArray kThreeScans = "#F three.dat\n"
                               "#S 1 ascan E 1 2\n#L E  I0\n1 2\n2 3\n"
                               "#S 2 ascan E 3 4\n#L E  I0  I1\n3 4 5\n"
                               "#S 1 ascan E 5 6\n#L E  I0\n5 6\n6 7\n7 8\n";

// Key, title, points and columns, in the order of the dialog's columns. The last scan has neither
// title nor points and must still be listed.
std::vector<TScanInfo> Scans()
{
    return {{"1.1", "ascan E 1 2", 2, 2}, {"2.1", "dscan", 1, 3}, {"1.2", "", 0, 2}};
}

// Scans 1.1, 2.1, …; every third title is a "chi" scan.
std::vector<TScanInfo> ManyScans(int count)
{
    std::vector<TScanInfo> scans;
    for (int i = 0; i < count; ++i)
        scans.push_back(
            {std::to_string(i + 1) + ".1", i % 3 == 1 ? "ascan chi 1 3" : "ascan eta", 41, 14});
    return scans;
}

// The texts of a row; row -1 is the header.
QStringList Row(const QTreeWidget &list, int row)
{
    const QTreeWidgetItem *item = row < 0 ? list.headerItem() : list.topLevelItem(row);
    QStringList texts;
    for (int c = 0; c < list.columnCount(); ++c)
        texts << item->text(c);
    return texts;
}

QStringList Entries(const QComboBox &box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

} // namespace

class TestScanChoice : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        NumberText::SetDecimalSeparator('.');
        dialogs = std::make_unique<TFakeDialogs>();
        dir = std::make_unique<QTemporaryDir>();
        threeScans =
            QString::fromStdString(TestSupport::WriteFile(*dir, u"three.dat"_s, kThreeScans));
        form = std::make_unique<TMainForm>(dialogs->Context());
    }

    void cleanup()
    {
        // The form goes first, while the dialogs whose context it was given still exist.
        form.reset();
        dialogs.reset();
        dir.reset();
    }

    void dialogListsEveryScan()
    {
        TScanDialog dialog(u"/data/three.dat"_s, Scans());
        QCOMPARE(dialog.windowTitle(), u"Scans auswählen"_s);
        QTreeWidget &list = *dialog.ScanList();
        QCOMPARE(Row(list, -1), QStringList({u"Scan"_s, u"Titel"_s, u"Punkte"_s, u"Spalten"_s}));
        QCOMPARE(list.topLevelItemCount(), 3);
        QCOMPARE(Row(list, 0), QStringList({u"1.1"_s, u"ascan E 1 2"_s, u"2"_s, u"2"_s}));
        QCOMPARE(Row(list, 2), QStringList({u"1.2"_s, QString(), u"0"_s, u"2"_s}));
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(dialog.ChosenScans(), QList<int>({0, 1, 2}));
        QCOMPARE(dialog.Buttons()->button(QDialogButtonBox::Ok)->text(), u"OK"_s);
        QCOMPARE(dialog.Buttons()->button(QDialogButtonBox::Cancel)->text(), u"Abbrechen"_s);
    }

    void preselection_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("allChosen");
        QTest::newRow("3 scans") << 3 << true;
        QTest::newRow("10 scans") << 10 << true;
        QTest::newRow("11 scans") << 11 << false;
        QTest::newRow("102 scans") << 102 << false;
    }

    // A few scans are all chosen; of a long list none, so that OK waits for a choice, and a
    // filter is offered.
    void preselection()
    {
        QFETCH(int, count);
        QFETCH(bool, allChosen);
        TScanDialog dialog(u"many.dat"_s, ManyScans(count));
        QList<int> all;
        for (int i = 0; i < count; ++i)
            all << i;
        QCOMPARE(dialog.ChosenScans(), allChosen ? all : QList<int>());
        QCOMPARE(dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled(), allChosen);
        QCOMPARE(dialog.findChild<QLineEdit *>(u"FilterEdit"_s) != nullptr, !allChosen);
        QCOMPARE(dialog.findChild<QLabel *>(u"ChosenLabel"_s)->text(),
                 u"%1 von %2 gewählt"_s.arg(allChosen ? count : 0).arg(count));
    }

    // The filter shows the rows whose key or title holds its text; "alle" and "keine" choose
    // the rows shown, and rows hidden later stay chosen.
    void filterAndAllOrNone()
    {
        TScanDialog dialog(u"many.dat"_s, ManyScans(30));
        auto *filter = dialog.findChild<QLineEdit *>(u"FilterEdit"_s);
        auto *all = dialog.findChild<QPushButton *>(u"AllButton"_s);
        auto *none = dialog.findChild<QPushButton *>(u"NoneButton"_s);
        QCOMPARE(all->text(), u"alle"_s);
        QCOMPARE(none->text(), u"keine"_s);

        QTest::keyClicks(filter, u"CHI"_s); // the titles of every third scan
        QTreeWidget &list = *dialog.ScanList();
        QCOMPARE(list.topLevelItem(1)->isHidden(), false);
        QCOMPARE(list.topLevelItem(0)->isHidden(), true);
        QTest::mouseClick(all, Qt::LeftButton);
        QCOMPARE(dialog.ChosenScans(), QList<int>({1, 4, 7, 10, 13, 16, 19, 22, 25, 28}));
        QVERIFY(dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled());

        filter->setText(u"2"_s); // keys 2.1, 12.1 and 20.1 … 29.1
        QTest::mouseClick(none, Qt::LeftButton);
        QCOMPARE(dialog.ChosenScans(), QList<int>({4, 7, 10, 13, 16}));
        filter->clear();
        QCOMPARE(list.topLevelItem(0)->isHidden(), false);
        QTest::mouseClick(all, Qt::LeftButton);
        QCOMPARE(dialog.ChosenScans().size(), 30);
        QTest::mouseClick(none, Qt::LeftButton);
        QVERIFY(!dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled());
    }

    // Rows chosen in any order come back in file order; without a row OK cannot be pressed.
    void dialogGivesTheChosenRows()
    {
        TScanDialog dialog(u"three.dat"_s, Scans());
        QTreeWidget &list = *dialog.ScanList();
        list.clearSelection();
        QVERIFY(!dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled());
        list.topLevelItem(2)->setSelected(true);
        list.topLevelItem(0)->setSelected(true);
        QVERIFY(dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled());
        QCOMPARE(dialog.ChosenScans(), QList<int>({0, 2}));
    }

    // Each chosen scan becomes a spectrum at the end of the list, named with its key.
    void loadingAppendsTheChosenScans()
    {
        const QString own = QString::fromStdString(TestSupport::WriteFile(
            *dir, u"own.txt"_s, TestSupport::SpectrumText(2, {"1 2", "3 4"})));
        Load(own);
        // The answer holds row indices, not scan numbers: 0 and 2 pick the scans 1.1 and 1.2.
        dialogs->scanChoices.push_back({0, 2});
        Load(threeScans);
        // A single entry also proves that own.txt, loaded before, brought up no scan dialog.
        QCOMPARE(dialogs->scanDialogs, QList<QStringList>({{u"1.1"_s, u"2.1"_s, u"1.2"_s}}));
        QCOMPARE(Entries(*ObjectComboBox()),
                 QStringList({u"own.txt"_s, u"three.dat 1.1"_s, u"three.dat 1.2"_s}));
        // The last scan appended becomes the current one: own.txt is 0, scan 1.1 is 1 and scan 1.2
        // is 2.
        QCOMPARE(ObjectComboBox()->currentIndex(), 2);
        QCOMPARE(form->XasList->Xas(2).PointCount(), std::size_t{3});
    }

    void cancelledChoiceChangesNothing()
    {
        // An empty answer stands for a cancelled dialog.
        dialogs->scanChoices.push_back({});
        Load(threeScans);
        // The dialog did appear, so the empty list below comes from the cancelling and not from a
        // load that never started.
        QCOMPARE(dialogs->scanDialogs.size(), 1);
        QCOMPARE(form->XasList->Count(), 0);
        QCOMPARE(ObjectComboBox()->count(), 0);
    }

    // A file of one scan needs no choice, but its spectrum keeps the key.
    void singleScanLoadsWithoutDialog()
    {
        const QString one = QString::fromStdString(
            TestSupport::WriteFile(*dir, u"one.dat"_s, "#S 7 ascan\n#L E  I0\n1 2\n"));
        Load(one);
        QCOMPARE(dialogs->scanDialogs.size(), 0);
        QCOMPARE(Entries(*ObjectComboBox()), QStringList({u"one.dat 7.1"_s}));
    }

    // The source viewer shows the scan's own lines, from its "#S" line to the next scan.
    void sourceViewerShowsTheScan()
    {
        dialogs->scanChoices.push_back({2});
        Load(threeScans);
        Run("MessSourceMenu");
        QCOMPARE(TestSupport::FindControl<QPlainTextEdit>(*form->SourceForm, "Memo")->toPlainText(),
                 u"#S 1 ascan E 5 6\n#L E  I0\n5 6\n6 7\n7 8\n"_s);
    }

private:
    // Runs the menu command of that name as the menu does, as a posted event.
    void Run(const char *command) const
    {
        TestSupport::FindControl<QAction>(*form, command)->trigger();
        // Delivers the posted event at once; without this the tests would check the form before
        // the command had run.
        QCoreApplication::sendPostedEvents();
    }
    QComboBox *ObjectComboBox() const
    {
        return TestSupport::FindControl<QComboBox>(*form, "ObjectComboBox");
    }
    // Loads the file as the user does through "Messdaten" / "Laden...".
    void Load(const QString &fileName)
    {
        dialogs->openFileNames.push_back(fileName);
        Run("MessLadenMenu");
    }

    // Made anew by init() for each test, so no queued answer or loaded spectrum reaches the next
    // one.
    std::unique_ptr<TFakeDialogs> dialogs;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<QTemporaryDir> dir;
    QString threeScans;
};

ONDULIS_WIDGET_TEST_MAIN(TestScanChoice)
#include "tst_scanchoice.moc"
