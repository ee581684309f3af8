/*
 * Draws through ICanvas on a TVectorCanvas and checks the recorded picture, first as plain shapes,
 * later as encoded SVG and PDF. Drawn runs a drawing function on a new canvas and returns the
 * picture, which Shapes turns into lines of text that a data table can spell out. Two tests use
 * the raster canvas of TBitmap, one to compare text measures, one to pin how it rounds a polyline.
 * The PDF test needs the programs pdfinfo, pdffonts and pdftotext on the search path.
 */
#include "platform/PdfFormat.h"
#include "platform/SvgFormat.h"
#include "platform/TBitmap.h"
#include "platform/TVectorCanvas.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Drawing = std::function<void(ICanvas &canvas)>;

// Ten significant digits without trailing zeros: 3.0 reads "3" and 119.5 reads "119.5".
// QString::number has no long double form, hence the cast.
QString Number(long double value)
{
    return QString::number(static_cast<double>(value), 'g', 10);
}

// Each shape as one line of text: "path 0.5,0.5 3.5,0.5 #000000", "box 0,0 4x2 #ffffff",
// "text 1,11 #000000 label".
QStringList Shapes(const TVectorPicture &picture)
{
    QStringList shapes;
    // Prints the TColor value as stored, with red in the lowest byte, so clRed reads #0000ff here
    // but #ff0000 in the SVG.
    const auto colour = [](TColor color) { return QString::asprintf("#%06x", color); };
    for (const TVectorPicture::Shape &shape : picture.Shapes) {
        if (const auto *path = std::get_if<TVectorPicture::Path>(&shape)) {
            QString line = QStringLiteral("path");
            for (const TCanvasPoint &p : path->Points)
                line += ' ' + Number(p.x) + ',' + Number(p.y);
            shapes << line + ' ' + colour(path->Color);
        } else if (const auto *box = std::get_if<TVectorPicture::Box>(&shape)) {
            shapes << QStringLiteral("box %1,%2 %3x%4 %5")
                          .arg(Number(box->Left), Number(box->Top), Number(box->Width),
                               Number(box->Height), colour(box->Color));
        } else {
            // Text is the one kind left. If another kind of shape is added to the variant,
            // std::get throws here instead of printing it as something else.
            const auto &text = std::get<TVectorPicture::Text>(shape);
            // One arg call with all strings replaces the markers in a single pass, so a label that
            // itself contains "%1" stays as it is.
            shapes << QStringLiteral("text %1,%2 %3 %4")
                          .arg(Number(text.Left), Number(text.Baseline), colour(text.Color),
                               QString::fromStdString(text.Characters));
        }
    }
    return shapes;
}

TVectorPicture Drawn(int width, int height, const Drawing &draw)
{
    TVectorCanvas canvas(width, height);
    draw(canvas);
    return canvas.Picture();
}

// A program that does not start, takes over 30 seconds or ends with an error code gives just a
// warning with its error text. The verdict is left to the caller's checks on the output returned.
QByteArray Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

} // namespace

class TestVectorCanvas : public QObject
{
    Q_OBJECT

private slots:
    // The raster canvas's pixels become lines through their centres; whatever leaves the
    // picture is cut at its edge, as the raster canvas clips.
    void drawsWhatTheRasterCanvasDrawsAtPixelCentres_data()
    {
        // The functions are run later, on a picture 10 wide and 20 high, so shapes cut at an edge
        // end at 10 or 20.
        QTest::addColumn<Drawing>("draw");
        QTest::addColumn<QStringList>("shapes");

        // Half a pixel is added to every coordinate: (1,2) to (5,2) becomes 1.5,2.5 to 5.5,2.5.
        QTest::newRow("line") << Drawing([](ICanvas &c) {
            c.MoveTo(1, 2);
            c.LineTo(5, 2);
        }) << QStringList{"path 1.5,2.5 5.5,2.5 #000000"};
        QTest::newRow("line of no length, clear pen") << Drawing([](ICanvas &c) {
            c.MoveTo(1, 2);
            c.LineTo(1, 2);
            c.Pen.Style = psClear;
            c.LineTo(5, 5);
        }) << QStringList{};
        // From -10 to 30 just the stretch from 0 to 10 is left; the height 3.5 is unchanged.
        QTest::newRow("line out of the picture is cut at its edge") << Drawing([](ICanvas &c) {
            c.Pen.Color = clRed;
            c.MoveTo(-10, 3);
            c.LineTo(30, 3);
        }) << QStringList{"path 0,3.5 10,3.5 #0000ff"};
        // Right and bottom are exclusive: 1 to 5 and 1 to 4 fill 4x3 pixels. The outline runs
        // through the centres of the last pixels, 4 and 3, so it turns at 4.5 and 3.5.
        QTest::newRow("rectangle: fill, then the outline on its edge pixels")
            << Drawing([](ICanvas &c) {
                   c.Brush.Color = clRed;
                   c.Rectangle(1, 1, 5, 4);
               })
            << QStringList{"box 1,1 4x3 #0000ff",
                           "path 1.5,1.5 4.5,1.5 4.5,3.5 1.5,3.5 1.5,1.5 #000000"};
        // Without a pen the fill ends one pixel earlier, at 4 and 5. The left edge is cut from -3
        // to 0, which leaves 4x3.
        QTest::newRow("rectangle with clear pen fills one pixel less") << Drawing([](ICanvas &c) {
            c.Pen.Style = psClear;
            c.Rectangle(-3, 2, 5, 6);
        }) << QStringList{"box 0,2 4x3 #ffffff"};
        // Top 1 and an ascent of 10 put the baseline at 11. The box in the brush colour comes
        // first so that the text lies on it.
        QTest::newRow("text on its box, baseline at the ascent") << Drawing([](ICanvas &c) {
            c.Font.Color = clRed;
            c.TextOut(2, 1, "1,5");
        }) << QStringList{"box 2,1 8x13 #ffffff", "text 2,11 #0000ff 1,5"};
        QTest::newRow("text without box") << Drawing([](ICanvas &c) {
            c.Brush.Style = bsClear;
            c.TextOut(2, 1, "7");
        }) << QStringList{"text 2,11 #000000 7"};
        QTest::newRow("polyline keeps exact places") << Drawing([](ICanvas &c) {
            c.Polyline({{0.25L, 1}, {3.125L, 2.5L}, {4, 1}});
        }) << QStringList{"path 0.75,1.5 3.625,3 4.5,1.5 #000000"};
        // The first stretch heads for height 40 and is cut at 20, the second lies wholly below the
        // picture, and the third comes back in at 20, which needs a new path.
        QTest::newRow("polyline leaving and coming back is two paths") << Drawing([](ICanvas &c) {
            c.Polyline({{1, 1}, {1, 39.5L}, {3, 39.5L}, {3, 1}});
        }) << QStringList{"path 1.5,1.5 1.5,20 #000000", "path 3.5,20 3.5,1.5 #000000"};
        // Both stretches that touch the NaN point are lost; the line starts afresh at the next
        // point, (4,4).
        QTest::newRow("polyline breaks at a point that is no number") << Drawing([](ICanvas &c) {
            const long double nan = std::numeric_limits<long double>::quiet_NaN();
            c.Polyline({{1, 1}, {2, 2}, {nan, 3}, {4, 4}, {5, 5}, {6, 6}});
        }) << QStringList{"path 1.5,1.5 2.5,2.5 #000000", "path 4.5,4.5 5.5,5.5 6.5,6.5 #000000"};
        QTest::newRow("polyline of one point draws nothing") << Drawing([](ICanvas &c) {
            c.Polyline({{1, 1}});
        }) << QStringList{};
    }

    void drawsWhatTheRasterCanvasDrawsAtPixelCentres()
    {
        QFETCH(Drawing, draw);
        QFETCH(QStringList, shapes);
        const QStringList drawn = Shapes(Drawn(10, 20, draw));
        QCOMPARE(drawn, shapes);
    }

    void textMeasuresAsOnTheRaster()
    {
        TBitmap bitmap(1, 1);
        const TVectorCanvas canvas(1, 1);
        // The last text is one character but two bytes in UTF-8, so measuring by bytes would show.
        for (const std::string text : {"0", "7123,4", "-1E-5", "Ä"}) {
            QCOMPARE(canvas.TextWidth(text), bitmap.Canvas().TextWidth(text));
            QCOMPARE(canvas.TextHeight(text), bitmap.Canvas().TextHeight(text));
        }
    }

    // Rounded to pixels, a polyline is the raster lines between its points with the last point.
    void rasterPolylineJoinsRoundedPoints()
    {
        TBitmap polyline(8, 6);
        // 0.4 rounds to 0, 3.6 to 4 and 4.4 to 4, so the corners are (0,1), (4,1) and (4,4).
        polyline.Canvas().Polyline({{0.4L, 1}, {3.6L, 1}, {4, 4.4L}});
        TBitmap lines(8, 6);
        TCanvas &canvas = lines.Canvas();
        canvas.MoveTo(0, 1);
        canvas.LineTo(4, 1);
        canvas.LineTo(4, 4);
        // LineTo leaves out its end pixel; one more step down paints (4,4), which the polyline
        // includes.
        canvas.LineTo(4, 5);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                QCOMPARE(polyline.Pixel(x, y), lines.Pixel(x, y));
    }

    void svgHasThePictureSizeShapesAndText()
    {
        const TVectorPicture picture = Drawn(120, 80, [](ICanvas &c) {
            c.Rectangle(0, 0, 120, 80);
            // Set after the rectangle, so the frame stays black and just the polyline is red.
            c.Pen.Color = clRed;
            c.Polyline({{10, 10}, {20.5L, 30.25L}, {110, 70}});
            // The label holds characters that XML must escape; reading it back unchanged shows
            // that they were.
            c.TextOut(3, 60, "a<b & c");
        });
        const QByteArray text = QByteArray::fromStdString(SvgFormat::Encode(picture));
        QXmlStreamReader svg(text);
        QStringList polylines;
        QStringList texts;
        QString fontFamily;
        while (!svg.atEnd()) {
            // Everything but start tags is skipped, so shapes are gathered in document order
            // however they are nested.
            if (svg.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = svg.attributes();
            if (svg.name() == u"svg") {
                QCOMPARE(a.value("width"), u"120px");
                QCOMPARE(a.value("height"), u"80px");
                QCOMPARE(a.value("viewBox"), u"0 0 120 80");
            } else if (svg.name() == u"g") {
                fontFamily = a.value("font-family").toString();
                QCOMPARE(a.value("font-size"), u"11px");
            } else if (svg.name() == u"polyline") {
                polylines << a.value("points").toString() + ' ' + a.value("stroke").toString();
            } else if (svg.name() == u"text") {
                const QString place = a.value("x").toString() + ',' + a.value("y").toString() + ' ';
                texts << place + svg.readElementText();
            }
        }
        // atEnd is also true after a parse error, so this check is what tells a complete document
        // from one that broke off.
        QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
        QCOMPARE(fontFamily, "DejaVu Sans, sans-serif");
        QCOMPARE(polylines, QStringList({"0.5,0.5 119.5,0.5 119.5,79.5 0.5,79.5 0.5,0.5 #000000",
                                         "10.5,10.5 21,30.75 110.5,70.5 #ff0000"}));
        // Top 60 plus the ascent of 10 gives the baseline 70 as y.
        QCOMPARE(texts, QStringList{"3,70 a<b & c"});
    }

    // The page is the picture with a point per pixel; the label face is embedded as a subset
    // and its text can be searched.
    void pdfIsOnePageOfThePictureSizeWithSearchableText()
    {
        const TVectorPicture picture = Drawn(300, 200, [](ICanvas &c) {
            c.Rectangle(0, 0, 300, 200);
            c.Polyline({{10, 10}, {290, 190}});
            c.TextOut(20, 100, "7123,4 Ondulis");
        });
        QTemporaryDir dir;
        const QString path = dir.filePath("picture.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(PdfFormat::Encode(picture)));
        // Closing writes out what the file object still buffers before the programs read the file.
        file.close();

        const QByteArray info = Run("pdfinfo", {path});
        QVERIFY2(info.contains("Pages:           1\n"), info.constData());
        QVERIFY2(info.contains("Page size:       300 x 200 pts"), info.constData());
        const QByteArray fonts = Run("pdffonts", {path});
        const QByteArrayList fontLines = fonts.split('\n');
        QCOMPARE(fontLines.size(), 4); // heading, rule, one font, end
        // A plus before the font name marks a subset. The three yes stand for embedded, subset and
        // with a Unicode map, which searching the text relies on.
        QVERIFY2(fontLines[2].contains("+DejaVuSans ") && fontLines[2].contains(" yes yes yes "),
                 fonts.constData());
        // The dash sends the text to standard output; trimmed takes off the line and page breaks
        // around it.
        QCOMPARE(Run("pdftotext", {path, "-"}).trimmed(), QByteArray("7123,4 Ondulis"));
    }
};

QTEST_GUILESS_MAIN(TestVectorCanvas)
#include "tst_vectorcanvas.moc"
