#include "ui/TApplication.h"

#include <QFontDialog>
#include <QTest>

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void qtDialogsSpeakGerman_data();
    void qtDialogsSpeakGerman();
};

void TestApplication::qtDialogsSpeakGerman_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("english");
    QTest::addColumn<QString>("german");

    QTest::newRow("file dialog") << QByteArray("QFileDialog") << QByteArray("Look in:")
                                 << "Suchen in:";
    QTest::newRow("overwrite question")
        << QByteArray("QFileDialog") << QByteArray("%1 already exists.\nDo you want to replace it?")
        << "Die Datei %1 existiert bereits.\nSoll sie überschrieben werden?";
    QTest::newRow("font dialog") << QByteArray("QFontDialog") << QByteArray("Select Font")
                                 << "Schriftart auswählen";
}

// The program's application object loads the translation whatever the locale says.
void TestApplication::qtDialogsSpeakGerman()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, english);
    QFETCH(QString, german);

    QCOMPARE(QCoreApplication::translate(context.constData(), english.constData()), german);
}

int main(int argc, char *argv[])
{
    qputenv("LANGUAGE", "en");
    qputenv("LC_ALL", "C");
    TApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
