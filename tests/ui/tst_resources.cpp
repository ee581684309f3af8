/*
 * Opens three pictures by their resource paths and checks that each loads with the expected size,
 * then checks that two opposite corners of the name picture have the grey of a button face. The
 * data function feeds one path and size to each run of the loading test.
 */
#include <QImage>
#include <QTest>

// The pictures are compiled into the ui library; a program linking it must find them without
// any set-up of its own.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void pictureIsCompiledIn_data();
    void pictureIsCompiledIn();
    void namePictureStandsOnButtonFace();
};

void TestResources::pictureIsCompiledIn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("small icon") << QStringLiteral(":/ondulis-48.png") << QSize(48, 48);
    QTest::newRow("large icon") << QStringLiteral(":/ondulis-256.png") << QSize(256, 256);
    QTest::newRow("name picture") << QStringLiteral(":/ondulis-name.png") << QSize(148, 71);
}

void TestResources::pictureIsCompiledIn()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage picture(path);
    QVERIFY2(!picture.isNull(), qPrintable(path));
    QCOMPARE(picture.size(), size);
}

void TestResources::namePictureStandsOnButtonFace()
{
    const QImage picture(QStringLiteral(":/ondulis-name.png"));
    QCOMPARE(picture.pixelColor(0, 0), QColor(240, 240, 240));
    // Coordinates start at 0, so (147, 70) is the last pixel of the 148 x 71 picture.
    QCOMPARE(picture.pixelColor(147, 70), QColor(240, 240, 240));
}

QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
