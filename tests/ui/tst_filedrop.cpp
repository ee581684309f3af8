/*
 * Drives the main window with synthetic drag events, menu commands and start arguments, and checks
 * that all three ways of opening files agree. DragAndDrop sends the events to the native window
 * and then runs the posted events, because the window loads files from a posted call and not
 * within the drop. The tests then compare the spectrum list, the controls and the message boxes
 * recorded by the fake dialogs. init builds a fresh window, folder and pair of sample files for
 * each test run, and cleanup takes them down in a fixed order.
 */
#include "FakeDialogs.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "model/TXasObjList.h"
#include "platform/NumberText.h"
#include "ui/TColumnControls.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kOwnFormat = "%d\r\nCol 1 E eV\r\nCol 2 I0\r\n#\r\n7000 2\r\n7010 3\r\n";
// Names three columns, the third without a unit, so that the hints can be checked both with a unit
// and without.
const QByteArray kXdi = "# XDI/1.0\n# Column.1: energy eV\n# Column.2: i0 counts\n"
                        "# Column.3: itrans\n#----\n# energy i0 itrans\n"
                        "8779.0  149013.7  550643.1\n8789.0  144864.7  531876.1\n";

// What the drag's source would learn. The defaults stand for a drag refused on entry, where no
// drop is sent.
struct DragResult
{
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags the files over the window to the point and drops them there, through the window as a
// file manager's drag arrives, then lets the posted loading run.
DragResult DragAndDrop(TMainForm &form, const QList<QUrl> &urls, QPoint at,
                       Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    QMimeData data;
    data.setUrls(urls);
    // File managers may send text along with the addresses. A field that took it would change,
    // which refusedDrags checks through PreAEdit.
    data.setText(u"dropped text"_s);
    // The native window exists once the form has been shown, which init sees to.
    QWindow *window = form.windowHandle();
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    DragResult result;
    // A drag that was not accepted on entry gets no drop, just a leave, as from a real drag
    // source.
    if (enter.isAccepted()) {
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        result = {drop.isAccepted(), drop.dropAction()};
    } else {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
    }
    // Runs the loading that the drop posted; without it the callers would look at the list before
    // any file is in it.
    QCoreApplication::sendPostedEvents();
    return result;
}

QList<QUrl> Urls(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

} // namespace

class TestFileDrop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void measurementFilesLoadInDroppedOrder();
    void oneProjectFileLoadsTheProject();
    void unreadableFileStopsLikeTheDialog_data();
    void unreadableFileStopsLikeTheDialog();
    void refusedDrags_data();
    void refusedDrags();
    void startFilesOpenLikeADrop_data();
    void startFilesOpenLikeADrop();

private:
    QString Write(const QString &name, const QByteArray &text)
    {
        return QString::fromStdString(TestSupport::WriteFile(*dir, name, text));
    }
    // The window keeps its controls private: the tests find them by name.
    template <typename Control> Control *Find(const char *name) const
    {
        return TestSupport::FindControl<Control>(*form, name);
    }
    QLineEdit *PreAEdit() const { return Find<QLineEdit>("PreAEdit"); }
    QComboBox *ObjectComboBox() const { return Find<QComboBox>("ObjectComboBox"); }
    // Over a number field, which takes no dropped text: the window loads the files.
    QPoint OverField() const { return PreAEdit()->mapTo(form.get(), QPoint(5, 5)); }

    std::unique_ptr<TFakeDialogs> dialogs;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TMainForm> form;
    QString ownFile;
    QString xdiFile;
};

void TestFileDrop::init()
{
    // The sample files write their numbers with a point.
    NumberText::SetDecimalSeparator('.');
    dialogs = std::make_unique<TFakeDialogs>();
    dir = std::make_unique<QTemporaryDir>();
    ownFile = Write(u"own.txt"_s, kOwnFormat);
    xdiFile = Write(u"copper.xdi"_s, kXdi);
    // Built after the dialogs, whose context it is given.
    form = std::make_unique<TMainForm>(dialogs->Context());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestFileDrop::cleanup()
{
    // The window goes first, as it was built on the context of the dialogs, which go last.
    form.reset();
    dir.reset();
    dialogs.reset();
}

// As "Messdaten" / "Laden..." once per file: the controls go into the spectrum shown, the new
// one is shown; the last file stays shown, with the XDI names and units in the hints.
void TestFileDrop::measurementFilesLoadInDroppedOrder()
{
    dialogs->openFileNames.push_back(ownFile);
    // The dialog route also loads through a posted call, hence the sendPostedEvents after the
    // trigger.
    Find<QAction>("MessLadenMenu")->trigger();
    QCoreApplication::sendPostedEvents();
    // Typed while spectrum 0 is shown. Loading the next file must store it there and not carry it
    // over: spectrum 0 ends with 12, spectrum 1 with 0.
    PreAEdit()->setText(u"12"_s);

    const DragResult result = DragAndDrop(*form, Urls({ownFile, xdiFile}), OverField());
    QVERIFY(result.accepted);
    // Copy has to be chosen although a move is offered too, since a source that is told of a move
    // may delete its files.
    QCOMPARE(result.action, Qt::CopyAction);
    QVERIFY(dialogs->messageBoxes.isEmpty());
    QCOMPARE(Items(ObjectComboBox()), QStringList({"own.txt", "own.txt", "copper.xdi"}));
    QCOMPARE(ObjectComboBox()->currentIndex(), 2);
    QCOMPARE(form->ShownIndex, 2);
    QCOMPARE(form->XasList->Xas(0).Settings().NormPreRangeA, 12.0L);
    QCOMPARE(form->XasList->Xas(1).Settings().NormPreRangeA, 0.0L);
    QCOMPARE(PreAEdit()->text(), u"0"_s);
    QCOMPARE(form->XasList->Xas(2).FileName(), xdiFile.toStdString());

    QCOMPARE(form->Columns->Count(), 3);
    QCOMPARE(form->Columns->Label(0)->toolTip(), u"energy (eV)"_s);
    // The name with its unit in parentheses; column 3 of the XDI header has no unit, so its hint
    // is the bare name.
    QCOMPARE(form->Columns->Numerator(1)->toolTip(), u"i0 (counts)"_s);
    QCOMPARE(form->Columns->Denominator(2)->toolTip(), u"itrans"_s);
}

// As "Projekt" / "Laden...": the list is replaced by the project, its first spectrum shown.
void TestFileDrop::oneProjectFileLoadsTheProject()
{
    // Puts one spectrum into the list beforehand. Were the project appended rather than replacing
    // the list, three items would show below.
    DragAndDrop(*form, Urls({ownFile}), OverField());
    const QString project =
        Write(u"work.XAS"_s, "[0]\r\nFileName=" + QFile::encodeName(xdiFile) +
                                 "\r\nnegate=1\r\nZSelected=2\r\n[1]\r\nFileName=" +
                                 QFile::encodeName(ownFile) + "\r\n");
    QVERIFY(DragAndDrop(*form, Urls({project}), {10, 10}).accepted);
    QVERIFY(dialogs->messageBoxes.isEmpty());
    QCOMPARE(Items(ObjectComboBox()), QStringList({"copper.xdi", "own.txt"}));
    QCOMPARE(form->ShownIndex, 0);
    QVERIFY(Find<QCheckBox>("NegateChkBox")->isChecked());
    // The project's ZSelected=2 shows up as a tick at Numerator(1).
    QVERIFY(form->Columns->Numerator(1)->isChecked());
}

void TestFileDrop::unreadableFileStopsLikeTheDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder") << u"folder"_s << u"Dateizugriff verweigert."_s;
    QTest::newRow("missing file") << u"gone.txt"_s << u"Datei nicht gefunden."_s;
}

// The same error box the dialog route shows; the files dropped before stay loaded.
void TestFileDrop::unreadableFileStopsLikeTheDialog()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Gives the first row a folder to open; the other row's name stays without a file.
    QVERIFY(QDir(dir->path()).mkdir(u"folder"_s));
    const QString bad = dir->filePath(name);

    // The bad name stands between two good ones: copper.xdi before it stays loaded, while own.txt
    // behind it must not be opened.
    DragAndDrop(*form, Urls({xdiFile, bad, ownFile}), OverField());
    QCOMPARE(Items(ObjectComboBox()), QStringList({"copper.xdi"}));
    QCOMPARE(form->ShownIndex, 0);
    QCOMPARE(form->Columns->Count(), 3);

    dialogs->openFileNames.push_back(bad);
    Find<QAction>("MessLadenMenu")->trigger();
    QCoreApplication::sendPostedEvents();
    // One box from the drop and one from the dialog, compared field by field below.
    QCOMPARE(dialogs->messageBoxes.size(), 2);
    const auto &dropped = dialogs->messageBoxes[0];
    const auto &chosen = dialogs->messageBoxes[1];
    QCOMPARE(dropped.text, message + u'\n' + bad);
    QCOMPARE(dropped.text, chosen.text);
    QCOMPARE(dropped.caption, chosen.caption);
    QCOMPARE(dropped.icon, chosen.icon);
    // The failed attempt through the dialog leaves the list as it was, too.
    QCOMPARE(form->XasList->Count(), 1);
}

void TestFileDrop::refusedDrags_data()
{
    // "@own" stands for the sample file and "@name" for that name in the temporary folder, whose
    // path isn't known yet when rows are made. The projects p.xas and q.xas are not written, so
    // the refusal can't rest on their contents.
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<int>("actions");
    const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
    QTest::newRow("web address") << QStringList{"https://example.org/a.xdi"} << copyOrMove;
    QTest::newRow("project among measurement files") << QStringList{"@own", "@p.xas"} << copyOrMove;
    QTest::newRow("two projects") << QStringList{"@p.xas", "@q.xas"} << copyOrMove;
    QTest::newRow("no files") << QStringList() << copyOrMove;
    QTest::newRow("only a move offered") << QStringList{"@own"} << int(Qt::MoveAction);
}

void TestFileDrop::refusedDrags()
{
    QFETCH(QStringList, urls);
    QFETCH(int, actions);
    QList<QUrl> list;
    for (const QString &url : urls)
        list.append(url == u"@own"_s       ? QUrl::fromLocalFile(ownFile)
                    : url.startsWith(u'@') ? QUrl::fromLocalFile(dir->filePath(url.mid(1)))
                                           : QUrl(url));
    const DragResult result =
        DragAndDrop(*form, list, OverField(), Qt::DropActions::fromInt(actions));
    QVERIFY(!result.accepted);
    QCOMPARE(form->XasList->Count(), 0);
    QVERIFY(dialogs->messageBoxes.isEmpty());
    QCOMPARE(PreAEdit()->text(), u"0"_s);
}

void TestFileDrop::startFilesOpenLikeADrop_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("message");
    // The "@" is replaced by the path of the temporary folder when the message is compared.
    const QString notFound = u"Datei nicht gefunden.\n@/"_s;
    QTest::newRow("measurement files in order")
        << QStringList{"own.txt", "copper.xdi"} << QStringList{"own.txt", "copper.xdi"} << 1
        << QString();
    QTest::newRow("one project") << QStringList{"work.xas"} << QStringList{"copper.xdi", "own.txt"}
                                 << 0 << QString();
    QTest::newRow("missing project")
        << QStringList{"gone.xas"} << QStringList() << -1 << notFound + u"gone.xas"_s;
    QTest::newRow("missing measurement file")
        << QStringList{"own.txt", "gone.txt", "copper.xdi"} << QStringList{"own.txt"} << 0
        << notFound + u"gone.txt"_s;
    QTest::newRow("project among measurement files")
        << QStringList{"own.txt", "work.xas"} << QStringList() << -1
        << u"Ein Projekt kann nur allein geöffnet werden, nicht zusammen mit anderen Dateien."_s;
    QTest::newRow("no files") << QStringList() << QStringList() << -1 << QString();
}

// Names as a shell gives them, relative to the current folder; the spectra keep the full names,
// as from the dialog, so that a project saved later finds them.
void TestFileDrop::startFilesOpenLikeADrop()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, items);
    QFETCH(int, shown);
    QFETCH(QString, message);
    Write(u"work.xas"_s, "[0]\r\nFileName=" + QFile::encodeName(xdiFile) +
                             "\r\n[1]\r\nFileName=" + QFile::encodeName(ownFile) + "\r\n");
    const QString folder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    form->OpenStartFiles(arguments);
    // Set back before the posted loading runs, so OpenStartFiles itself has to resolve the
    // relative names; resolved later, they would be looked for in the wrong folder.
    QVERIFY(QDir::setCurrent(folder));
    // Nothing is loaded within the call itself; the files follow with the posted events.
    QCOMPARE(form->XasList->Count(), 0);

    QCoreApplication::sendPostedEvents();
    QCOMPARE(Items(ObjectComboBox()), items);
    QCOMPARE(ObjectComboBox()->currentIndex(), shown);
    // Without items there is no Xas(0) and no items[0] to look at.
    if (!items.isEmpty()) {
        QCOMPARE(form->ShownIndex, shown);
        QCOMPARE(form->XasList->Xas(0).FileName(), dir->filePath(items[0]).toStdString());
    }
    if (message.isEmpty()) {
        QVERIFY(dialogs->messageBoxes.isEmpty());
    } else {
        // One box even if several files were given, as opening ends at the first error.
        QCOMPARE(dialogs->messageBoxes.size(), 1);
        QCOMPARE(dialogs->messageBoxes[0].text, message.replace(u'@', dir->path()));
    }
}

ONDULIS_WIDGET_TEST_MAIN(TestFileDrop)

#include "tst_filedrop.moc"
