/*
 * Checks what TCanvas draws into a TBitmap pixel by pixel, along with text measurements, saved BMP
 * and PNG files and the replay of a TCanvasRecording. A test draws through the canvas and then
 * compares either rows of symbols made by Picture or whole images made by BitmapImage. Expected
 * pictures are written out in data tables, or come from a second drawing that must give the same
 * pixels. Many of them build on a new bitmap being white, the first pen being black and a line
 * leaving out its end pixel. Every test makes its own bitmaps and temporary folders, so the tests
 * share no state and can run in any order.
 */
#include "platform/Exceptions.h"
#include "platform/TBitmap.h"
#include "platform/TCanvasRecording.h"
#include "ui/BitmapImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <climits>

namespace {

// Only the colours that the expected pictures use have a symbol of their own. Any other colour
// becomes "?", so a stray shade shows up as a mismatch instead of passing for a known colour. A
// picture with a new colour needs a case here first.
char Symbol(TColor color)
{
    switch (color) {
    case clWhite:
        return '.';
    case clBlack:
        return '#';
    case clRed:
        return 'r';
    case clNavy:
        return 'n';
    case clBtnFace:
        return '-';
    default:
        return '?';
    }
}

// The bitmap as rows of symbols, one character per pixel.
QStringList Picture(const TBitmap &bitmap)
{
    // Rows run from top to bottom, so a list literal in a table looks like the picture itself. A
    // bitmap of height 0 gives an empty list.
    QStringList rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        QString row;
        for (int x = 0; x < bitmap.Width(); ++x)
            row += QLatin1Char(Symbol(bitmap.Pixel(x, y)));
        rows << row;
    }
    return rows;
}

// The smallest rectangle holding every pixel that differs from the background colour.
QRect ChangedArea(const TBitmap &bitmap, TColor background)
{
    // Starts as a null rectangle, which |= replaces with the first pixel found. If no pixel
    // differs, the result stays null and equals QRect(), which recordingReplaysAsDrawn compares
    // with.
    QRect area;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) != background)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Pen and brush get the same colour, so border and interior cannot be told apart. Rectangle leaves
// out its right and bottom coordinates, so passing width and height just reaches the last column
// and row. The canvas keeps this pen and brush afterwards, so callers set their own after the
// call.
void Fill(TBitmap &bitmap, TColor color)
{
    TCanvas &canvas = bitmap.Canvas();
    canvas.Pen = {color, psSolid, pmCopy};
    canvas.Brush = {color, bsSolid};
    canvas.Rectangle(0, 0, bitmap.Width(), bitmap.Height());
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot whose name ends in _data fills the
// table for the test of the same name, which then runs once per row. The column names in the table
// must match the names given to QFETCH.
class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void lineTo_data();
    void lineTo();
    void lineClippedLikeUnclipped_data();
    void lineClippedLikeUnclipped();
    void lineNearIntLimits_data();
    void lineNearIntLimits();
    void rectangle_data();
    void rectangle();
    void notXor_data();
    void notXor();
    void notXorTwiceRestores();
    void textOutBox();
    void textOutClearBrush();
    void textGlyphs_data();
    void textGlyphs();
    void labelTypeface();
    void setSize();
    void saveToBmpFile_data();
    void saveToBmpFile();
    void saveToBmpFileInMissingFolder();
    void saveToPngFile_data();
    void saveToPngFile();
    void largePngFileIsThePicture();
    void recordingReplaysAsDrawn();
};

void TestCanvas::lineTo_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("picture");

    // The start pixel is drawn and the end pixel is not: from (1,1) to (5,1) sets columns 1 to 4,
    // while the way back from (5,1) sets columns 5 to 2. Swapping the ends therefore gives a
    // different picture.
    QTest::newRow("horizontal, rightwards")
        << QPoint(1, 1) << QPoint(5, 1) << QStringList{"......", ".####.", "......"};
    QTest::newRow("horizontal, leftwards")
        << QPoint(5, 1) << QPoint(1, 1) << QStringList{"......", "..####", "......"};
    QTest::newRow("vertical, downwards")
        << QPoint(1, 0) << QPoint(1, 2) << QStringList{".#....", ".#....", "......"};
    QTest::newRow("vertical, upwards")
        << QPoint(1, 2) << QPoint(1, 0) << QStringList{"......", ".#....", ".#...."};
    QTest::newRow("diagonal") << QPoint(0, 0) << QPoint(3, 3)
                              << QStringList{"#.....", ".#....", "..#..."};
    QTest::newRow("diagonal, up and left")
        << QPoint(3, 3) << QPoint(0, 0) << QStringList{"......", ".#....", "..#..."};
    // The line rises 2 rows over 6 columns and each column takes the nearest row: columns 0 and 1
    // (0, 0.33) are in row 0, columns 2 to 4 (0.67, 1, 1.33) in row 1 and column 5 (1.67) in row
    // 2.
    QTest::newRow("shallow") << QPoint(0, 0) << QPoint(6, 2)
                             << QStringList{"##....", "..###.", ".....#"};
    QTest::newRow("steep") << QPoint(0, 0) << QPoint(2, 6)
                           << QStringList{"#.....", "#.....", ".#...."};
    // A line without length draws nothing, since its only pixel is the end pixel that is left out.
    QTest::newRow("same point") << QPoint(2, 1) << QPoint(2, 1)
                                << QStringList{"......", "......", "......"};
}

void TestCanvas::lineTo()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, picture);

    TBitmap bitmap(6, 3);
    TCanvas &canvas = bitmap.Canvas();
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    QCOMPARE(Picture(bitmap), picture);

    // The end point is the new current position, where the next line starts.
    if (QRect(0, 0, bitmap.Width(), bitmap.Height()).contains(to)) {
        // The second line has no MoveTo on purpose. It is one pixel long and begins at the end
        // point, a pixel the first line left undrawn, so red there shows that LineTo moved the
        // position. Rows whose end point lies outside the bitmap skip this, as there is no pixel
        // to look at.
        canvas.Pen.Color = clRed;
        canvas.LineTo(to.x(), to.y() + 1);
        QCOMPARE(bitmap.Pixel(to.x(), to.y()), clRed);
    }
}

// A line drawn into a small window must hit the same pixels as the same line drawn into a
// picture big enough to hold it whole.
void TestCanvas::lineClippedLikeUnclipped_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    QTest::newRow("shallow, rightwards") << QPoint(-700, -30) << QPoint(900, 60);
    QTest::newRow("shallow, leftwards") << QPoint(900, 60) << QPoint(-700, -30);
    QTest::newRow("steep, upwards") << QPoint(20, 500) << QPoint(-3, -400);
    QTest::newRow("steep, downwards") << QPoint(-3, -400) << QPoint(20, 500);
    // The coordinates on this line add up to 11, so it enters the 16 x 12 window at (0,11) and
    // leaves it at (11,0).
    QTest::newRow("diagonal across a corner") << QPoint(-100, 111) << QPoint(100, -89);
    QTest::newRow("ends inside") << QPoint(-300, -200) << QPoint(5, 5);
    QTest::newRow("starts inside") << QPoint(8, 6) << QPoint(-1000, 301);
}

void TestCanvas::lineClippedLikeUnclipped()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    const QRect window(0, 0, 16, 12);
    // The smallest area holding the window and both end points. For "ends inside" it runs from
    // (-300,-200) to (15,11), which makes a bitmap of 316 x 212 with the window at (300,200) in
    // it.
    const QRect world = window | QRect(from, QSize(1, 1)) | QRect(to, QSize(1, 1));
    TBitmap whole(world.width(), world.height());
    // Subtracting the corner of the world moves both ends by the same whole number of pixels, so
    // the line keeps its slope and rounding.
    whole.Canvas().MoveTo(from.x() - world.x(), from.y() - world.y());
    whole.Canvas().LineTo(to.x() - world.x(), to.y() - world.y());

    TBitmap clipped(window.width(), window.height());
    clipped.Canvas().MoveTo(from.x(), from.y());
    clipped.Canvas().LineTo(to.x(), to.y());

    // Without this check two empty pictures would count as equal, and a line clipped away
    // altogether would pass.
    QVERIFY(!ChangedArea(clipped, clWhite).isEmpty());
    QCOMPARE(BitmapImage(clipped), BitmapImage(whole).copy(window.translated(-world.topLeft())));
}

// The distance between the ends is up to 2^32 - 1, which does not fit an int, so these rows fail
// if the line is worked out in int. In "rise of one row" column 0 lies 2^31 columns from the
// start, just over half of 2^32 - 1, and so rounds to row 1. Column -1 would still round to row 0.
void TestCanvas::lineNearIntLimits_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("picture");

    QTest::newRow("horizontal across the whole int range")
        << QPoint(INT_MIN, 1) << QPoint(INT_MAX, 1) << QStringList{"....", "####", "...."};
    QTest::newRow("diagonal through the origin")
        << QPoint(INT_MIN, INT_MIN) << QPoint(INT_MAX, INT_MAX)
        << QStringList{"#...", ".#..", "..#."};
    // One row of rise over 2^32 - 1 columns: the step to row 1 falls exactly on column 0.
    QTest::newRow("rise of one row")
        << QPoint(INT_MIN, 0) << QPoint(INT_MAX, 1) << QStringList{"....", "####", "...."};
    // Lines that miss the picture on one side must leave it blank and not be pulled onto its edge
    // column.
    QTest::newRow("vertical, left of the picture")
        << QPoint(-1, INT_MIN) << QPoint(-1, INT_MAX) << QStringList{"....", "....", "...."};
    QTest::newRow("steep, passing right of the picture")
        << QPoint(INT_MAX, INT_MIN) << QPoint(INT_MAX - 5, INT_MAX)
        << QStringList{"....", "....", "...."};
}

void TestCanvas::lineNearIntLimits()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, picture);

    TBitmap bitmap(4, 3);
    bitmap.Canvas().MoveTo(from.x(), from.y());
    bitmap.Canvas().LineTo(to.x(), to.y());
    QCOMPARE(Picture(bitmap), picture);
}

void TestCanvas::rectangle_data()
{
    QTest::addColumn<QLine>("corners");
    QTest::addColumn<TBrushStyle>("brushStyle");
    QTest::addColumn<TPenStyle>("penStyle");
    QTest::addColumn<QStringList>("picture");

    // A QLine carries the four coordinates in one table column exactly as given, with swapped
    // corners kept swapped.
    const auto corners = [](int x1, int y1, int x2, int y2) { return QLine(x1, y1, x2, y2); };
    // The right and bottom coordinates are left out: corners (1,1) and (6,5) put the outline on
    // columns 1 to 5 and rows 1 to 4, and the brush fills what is inside it.
    QTest::newRow("solid brush") << corners(1, 1, 6, 5) << bsSolid << psSolid
                                 << QStringList{".......", ".#####.", ".#rrr#.",
                                                ".#rrr#.", ".#####.", "......."};
    QTest::newRow("clear brush") << corners(1, 1, 6, 5) << bsClear << psSolid
                                 << QStringList{".......", ".#####.", ".#...#.",
                                                ".#...#.", ".#####.", "......."};
    QTest::newRow("corners swapped")
        << corners(6, 5, 1, 1) << bsSolid << psSolid
        << QStringList{".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."};
    // Without a pen the fill covers the left and top edge but ends one pixel earlier at the right
    // and bottom: columns 1 to 4 and rows 1 to 3, not 5 and 4.
    QTest::newRow("clear pen") << corners(1, 1, 6, 5) << bsSolid << psClear
                               << QStringList{".......", ".rrrr..", ".rrrr..",
                                              ".rrrr..", ".......", "......."};
    QTest::newRow("one pixel") << corners(2, 2, 3, 3) << bsSolid << psSolid
                               << QStringList{".......", ".......", "..#....",
                                              ".......", ".......", "......."};
    QTest::newRow("two by two") << corners(2, 2, 4, 4) << bsSolid << psSolid
                                << QStringList{".......", ".......", "..##...",
                                               "..##...", ".......", "......."};
    QTest::newRow("no width") << corners(2, 1, 2, 5) << bsSolid << psSolid
                              << QStringList{".......", ".......", ".......",
                                             ".......", ".......", "......."};
    // The outline is clipped and not moved to the edge of the picture. Its right side is at column
    // 3 and its bottom at row 2, while the left and top sides lie outside and stay unseen.
    QTest::newRow("partly outside")
        << corners(-3, -3, 4, 3) << bsSolid << psSolid
        << QStringList{"rrr#...", "rrr#...", "####...", ".......", ".......", "......."};
    // The outline lies wholly outside, so only the fill shows. The width is 2^32 - 1 and would
    // overflow an int.
    QTest::newRow("whole int range")
        << corners(INT_MIN, INT_MIN, INT_MAX, INT_MAX) << bsSolid << psSolid
        << QStringList{"rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr"};
}

void TestCanvas::rectangle()
{
    QFETCH(QLine, corners);
    QFETCH(TBrushStyle, brushStyle);
    QFETCH(TPenStyle, penStyle);
    QFETCH(QStringList, picture);

    TBitmap bitmap(7, 6);
    TCanvas &canvas = bitmap.Canvas();
    canvas.Pen = {clBlack, penStyle, pmCopy};
    canvas.Brush = {clRed, brushStyle};
    canvas.Rectangle(corners.x1(), corners.y1(), corners.x2(), corners.y2());
    QCOMPARE(Picture(bitmap), picture);
}

// The result is the inverse of pen xor background within the 24 colour bits. For navy (0x800000)
// on maroon (0x000080) the xor is 0x800080 and its inverse 0x7FFF7F. On white the pen colour comes
// out unchanged.
void TestCanvas::notXor_data()
{
    QTest::addColumn<TColor>("background");
    QTest::addColumn<TColor>("pen");
    QTest::addColumn<TColor>("mixed");

    QTest::newRow("navy on white") << clWhite << clNavy << clNavy;
    QTest::newRow("navy on black") << clBlack << clNavy << TColor(0x7FFFFF);
    QTest::newRow("navy on maroon") << clMaroon << clNavy << TColor(0x7FFF7F);
    QTest::newRow("black on white") << clWhite << clBlack << clBlack;
}

void TestCanvas::notXor()
{
    QFETCH(TColor, background);
    QFETCH(TColor, pen);
    QFETCH(TColor, mixed);

    TBitmap bitmap(3, 4);
    Fill(bitmap, background);
    TCanvas &canvas = bitmap.Canvas();
    // Must follow Fill, which leaves a pen in pmCopy mode behind.
    canvas.Pen = {pen, psSolid, pmNotXor};
    canvas.MoveTo(1, 1);
    canvas.LineTo(1, 3);

    QCOMPARE(bitmap.Pixel(1, 1), mixed);
    QCOMPARE(bitmap.Pixel(1, 2), mixed);
    QCOMPARE(bitmap.Pixel(1, 3), background);
    QCOMPARE(bitmap.Pixel(0, 1), background);
    // Index 3 + 1 is pixel (1,1), one the line has mixed. Inverting must stay within the colour
    // bits and leave the top byte at 0xFF.
    QCOMPARE(bitmap.Bits()[bitmap.Width() + 1] >> 24, 0xFFu); // still opaque
}

// Drawing the same shape twice with pmNotXor brings back what was there. Navy on black first gives
// 0x7FFFFF; mixing navy in again gives the inverse of 0xFFFFFF, which is black. The background
// here has a border, a slanted line and text, so this is checked over several colours, and for the
// fill as well as the lines.
void TestCanvas::notXorTwiceRestores()
{
    TBitmap bitmap(40, 30);
    TCanvas &canvas = bitmap.Canvas();
    canvas.Rectangle(0, 0, 40, 30);
    canvas.Pen.Color = clTeal;
    canvas.MoveTo(0, 29);
    canvas.LineTo(40, 3);
    canvas.TextOut(5, 5, "7100");
    // copy() gives the image pixels of its own, so the drawing that follows cannot change the
    // reference.
    const QImage drawn = BitmapImage(bitmap).copy();

    canvas.Pen = {clNavy, psSolid, pmNotXor};
    canvas.Brush = {clOlive, bsSolid};
    for (int pass = 0; pass < 2; ++pass) {
        canvas.MoveTo(7, 1);
        canvas.LineTo(7, 29);
        canvas.MoveTo(-5, 40);
        canvas.LineTo(45, -3);
        canvas.Rectangle(3, 4, 30, 20);
        // Shows that the first pass really changed the picture. If pmNotXor drew nothing, the
        // final comparison would hold without proving anything.
        if (pass == 0)
            QVERIFY(BitmapImage(bitmap) != drawn);
    }
    QCOMPARE(BitmapImage(bitmap), drawn);
}

void TestCanvas::textOutBox()
{
    TBitmap bitmap(60, 30);
    TCanvas &canvas = bitmap.Canvas();
    canvas.Brush = {clBtnFace, bsSolid};
    canvas.Font.Color = clBlack;
    const std::string text = "7100";
    canvas.TextOut(3, 4, text);

    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    const QRect box(3, 4, width, height);
    // The brush colour differs from the white background, so the changed area is the whole text
    // box and not just the ink. This ties what TextOut paints to what TextWidth and TextHeight
    // report.
    QCOMPARE(ChangedArea(bitmap, clWhite), box);
    QCOMPARE(bitmap.Pixel(box.left(), box.top()), clBtnFace);
    QCOMPARE(bitmap.Pixel(box.right(), box.bottom()), clBtnFace);
    // Text without antialiasing: every pixel of the box is the brush or the font colour.
    int textPixels = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const TColor pixel = bitmap.Pixel(x, y);
            QVERIFY(pixel == clBtnFace || pixel == clBlack);
            // The comparison adds 1 for each pixel in the font colour.
            textPixels += pixel == clBlack;
        }
    QVERIFY(textPixels > 10);

    // The current position moves to the end of the text.
    canvas.Pen.Color = clRed;
    // Drawn without a MoveTo, so it starts where TextOut left the position: at the top of the text
    // and in the first column right of the box.
    canvas.LineTo(3 + width, 29);
    QCOMPARE(bitmap.Pixel(3 + width, 4), clRed);
}

void TestCanvas::textOutClearBrush()
{
    TBitmap bitmap(60, 30);
    TCanvas &canvas = bitmap.Canvas();
    // The brush keeps a colour although its style is clear, so an "r" in the picture would mean
    // that the box was painted after all.
    canvas.Brush = {clRed, bsClear};
    canvas.Font.Color = clNavy;
    canvas.TextOut(10, 8, "-0,5");

    const QRect changed = ChangedArea(bitmap, clWhite);
    QVERIFY(!changed.isEmpty());
    QVERIFY(QRect(10, 8, canvas.TextWidth("-0,5"), canvas.TextHeight("-0,5")).contains(changed));
    const QStringList picture = Picture(bitmap);
    QVERIFY(!picture.join(QString()).contains(QLatin1Char('r')));
    // A blended edge pixel would have no symbol and show as "?", so this also rules out
    // antialiasing.
    QVERIFY(!picture.join(QString()).contains(QLatin1Char('?')));
}

// Glyphs of the built-in DejaVu Sans at 11 pixels, hinted for monochrome: ink "#" on the brush
// box "-", the box TextWidth x TextHeight from the given corner, clipped to the picture.
void TestCanvas::textGlyphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QStringList>("picture");

    // The box is 28 x 13 pixels. From corner (1,-2) its top two rows are cut off, so 11 rows
    // remain, and the blank column on each side and the blank row below show that nothing is
    // painted beyond it.
    QTest::newRow("tick label")
        << "7100" << QPoint(1, -2)
        << QStringList{".-#####--###-----###----###--.", ".-----#----#----##-##--##-##-.",
                       ".----#-----#----#---#--#---#-.", ".----#-----#----#---#--#---#-.",
                       ".---#------#----#---#--#---#-.", ".---#------#----#---#--#---#-.",
                       ".---#------#----##-##--##-##-.", ".--#-----#####---###----###--.",
                       ".----------------------------.", ".----------------------------.",
                       ".----------------------------.", ".............................."};
    QTest::newRow("cut off at the left")
        << "-0,5" << QPoint(-3, 1)
        << QStringList{"....................", "-------------------.", "-------------------.",
                       "---###-------####--.", "--##-##------#-----.", "--#---#------#-----.",
                       "--#---#------####--.", "#-#---#----------#-.", "--#---#----------#-.",
                       "--##-##----------#-.", "---###---#---####--.", "---------#---------.",
                       "-------------------.", "-------------------.", "...................."};
    QTest::newRow("UTF-8") << "\xC3\xA4" << QPoint(0, 0)
                           << QStringList{"-------.", "-------.", "--#-#--.", "-------.",
                                          "--###--.", "-----#-.", "--####-.", "-#---#-.",
                                          "-#---#-.", "--####-.", "-------.", "-------.",
                                          "-------."};
}

void TestCanvas::textGlyphs()
{
    QFETCH(QString, text);
    QFETCH(QPoint, corner);
    QFETCH(QStringList, picture);

    // The expected picture sets the size of the bitmap, so a row added to the table needs lines of
    // equal length.
    TBitmap bitmap(picture.front().size(), picture.size());
    TCanvas &canvas = bitmap.Canvas();
    canvas.Brush = {clBtnFace, bsSolid};
    // toStdString gives UTF-8, so the "ä" reaches TextOut as the two bytes C3 A4.
    canvas.TextOut(corner.x(), corner.y(), text.toStdString());
    QCOMPARE(Picture(bitmap), picture);
}

// Fixes the numbers that the layout of labels depends on. Measuring needs no room to draw, so a
// bitmap of one pixel is enough. The height is the same for "x" as for a text with an umlaut and a
// descender, so it does not depend on the letters.
void TestCanvas::labelTypeface()
{
    TBitmap bitmap(1, 1);
    const TCanvas &canvas = bitmap.Canvas();
    QCOMPARE(canvas.TextHeight("x"), 13);
    QCOMPARE(canvas.TextHeight("x"), canvas.TextHeight("\xC3\x84g"));
    QCOMPARE(canvas.TextWidth(""), 0);
    QCOMPARE(canvas.TextWidth("7100"), 28);
    QCOMPARE(canvas.TextWidth("-0,5"), 22);
    // UTF-8: "ä" is one glyph as wide as "a", not the two of "Ã¤"; a byte outside any valid
    // sequence stands for U+FFFD.
    QCOMPARE(canvas.TextWidth("\xC3\xA4"), canvas.TextWidth("a"));
    // FF can never occur in UTF-8, and C3 starts a pair whose second byte is missing. Each counts
    // as one replacement character, hence twice the width.
    QCOMPARE(canvas.TextWidth("\xFF\xC3"), 2 * canvas.TextWidth("\xEF\xBF\xBD"));
}

void TestCanvas::setSize()
{
    TBitmap bitmap;
    QCOMPARE(bitmap.Width(), 0);
    // Drawing on a bitmap without any pixels must simply do nothing.
    bitmap.Canvas().LineTo(5, 5);

    bitmap.SetSize(5, 3);
    bitmap.Canvas().Rectangle(0, 0, 2, 2);
    // Setting the size it already has keeps the picture, whereas the change to 3 x 4 below starts
    // again in white and does not keep the part that would still fit.
    bitmap.SetSize(5, 3);
    QCOMPARE(Picture(bitmap), (QStringList{"##...", "##...", "....."}));

    bitmap.SetSize(3, 4);
    QCOMPARE(Picture(bitmap), (QStringList{"...", "...", "...", "..."}));

    // The layout a QImage of Format_RGB32 reads without a copy: 0xFFRRGGBB, rows 4 x width apart.
    bitmap.Canvas().Pen.Color = TColor(0x123456);
    bitmap.Canvas().MoveTo(1, 2);
    bitmap.Canvas().LineTo(2, 2);
    QCOMPARE(bitmap.BytesPerLine(), 12);
    // Index 2 * 3 + 1 is pixel (1,2). A TColor has red in its lowest byte and the bitmap has blue
    // there, so 0x123456 is stored as 0x563412 below the opaque top byte.
    QCOMPARE(bitmap.Bits()[2 * 3 + 1], 0xFF563412u);
    QCOMPARE(BitmapImage(bitmap).pixel(1, 2), 0xFF563412u);
}

// The file name does not choose the format: SaveToBmpFile writes a BMP even under a name ending in
// .png.
void TestCanvas::saveToBmpFile_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("bmp") << "plot.bmp";
    QTest::newRow("png, still a bitmap") << "plot.png";
    QTest::newRow("no extension") << "plot";
}

void TestCanvas::saveToBmpFile()
{
    QFETCH(QString, name);

    // A width of 7 makes the rows of the file need padding.
    TBitmap bitmap(7, 5);
    TCanvas &canvas = bitmap.Canvas();
    const TColor colors[] = {clMaroon, clGreen, clOlive, clPurple,  clTeal,
                             clRed,    clLime,  clBlue,  clFuchsia, clGray};
    // Each line is one pixel long, as its end is left out. The colours fill row 0 and go on in row
    // 1: number 8 lands on (1,1).
    for (int i = 0; i < 10; ++i) {
        canvas.Pen.Color = colors[i];
        canvas.MoveTo(i % 7, i / 7);
        canvas.LineTo(i % 7, i / 7 + 1);
    }
    // All three channels differ in this colour, so a file with red and blue swapped would not
    // compare equal.
    canvas.Pen.Color = TColor(0x123456);
    canvas.MoveTo(0, 4);
    canvas.LineTo(7, 4);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // A file is already there under the name, so saving has to replace it. The exact size checked
    // below also shows that nothing of the old content is left at the end.
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("old content, longer than nothing");
    existing.close();

    bitmap.SaveToBmpFile(path.toStdString());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("BM"));
    // The headers as the program has always written them: 24 bits a pixel, 96 dpi, rows of
    // 7 x 3 bytes padded to 24.
    const auto field = [&bytes](int offset) {
        // Reads byte by byte in file order, so it works at offsets that are not multiples of 4,
        // such as 2 and 10, and on a machine of either byte order.
        return qFromLittleEndian<quint32>(bytes.constData() + offset);
    };
    QCOMPARE(bytes.size(), 54 + 5 * 24);
    QCOMPARE(field(2), quint32(bytes.size()));
    QCOMPARE(field(10), 54u);
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
    QCOMPARE(field(34), 5u * 24);
    QCOMPARE(field(38), 3780u);
    // The first stored row has 7 x 3 = 21 bytes of colour, and the 3 bytes that pad it to 24 must
    // be zero.
    QCOMPARE(bytes.mid(54 + 21, 3), QByteArray(3, '\0'));
    QImage loaded;
    QVERIFY(loaded.loadFromData(bytes, "BMP"));
    // Images of different formats do not compare as equal, so the loaded one is converted first.
    QCOMPARE(loaded.convertToFormat(QImage::Format_RGB32), BitmapImage(bitmap));
    // Nothing but the saved file may remain in the folder, so a helper file left behind by saving
    // would fail here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
}

void TestCanvas::saveToBmpFileInMissingFolder()
{
    QTemporaryDir dir;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const std::string path = dir.filePath("missing/plot.bmp").toStdString();
    TBitmap bitmap(4, 4);
    try {
        bitmap.SaveToBmpFile(path);
        // QFAIL returns from the test, so a save that reports no error ends here as a failure.
        QFAIL("no error");
    } catch (const EInOutError &error) {
        const QString message = QString::fromUtf8(error.what());
        const QString start =
            QString::fromStdString("Datei " + path + " kann nicht erstellt werden. ");
        QVERIFY2(message.startsWith(start), qPrintable(message));
        // The fixed text must be followed by something, namely the reason for the failure.
        QVERIFY2(message.size() > start.size(), "no reason given");
    }
    QVERIFY(!QFile::exists(QString::fromStdString(path)));
}

// Few colours give a palette of as few bits as hold them; more than 256 give RGB.
void TestCanvas::saveToPngFile_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("colourType"); // 3: palette, 2: RGB
    QTest::addColumn<int>("bitDepth");

    QTest::newRow("white only") << 1 << 3 << 1;
    QTest::newRow("two colours") << 2 << 3 << 1;
    QTest::newRow("three colours") << 3 << 3 << 2;
    QTest::newRow("a plot's colours") << 12 << 3 << 4;
    QTest::newRow("256 colours") << 256 << 3 << 8;
    QTest::newRow("257 colours") << 257 << 2 << 8;
}

void TestCanvas::saveToPngFile()
{
    QFETCH(int, colours);
    QFETCH(int, colourType);
    QFETCH(int, bitDepth);

    // 17 x 19: rows that do not fill whole bytes at any bit depth.
    TBitmap bitmap(17, 19);
    TCanvas &canvas = bitmap.Canvas();
    // Counts from 1 because the white background is already the first colour. With 1 the loop
    // draws nothing, and with 257 it sets 256 pixels, the last at (1,15).
    for (int i = 1; i < colours; ++i) {
        canvas.Pen.Color = TColor(0x010203 * i);
        canvas.MoveTo(i % 17, i / 17);
        canvas.LineTo(i % 17 + 1, i / 17);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.png");
    bitmap.SaveToPngFile(path.toStdString());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The signature takes 8 bytes and the length of the first chunk 4, so its name starts at 12.
    // Width and height follow in bytes 16 to 23, then bit depth at 24 and colour type at 25.
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(bytes.at(24)), bitDepth);
    QCOMPARE(int(bytes.at(25)), colourType);
    QImage loaded;
    QVERIFY(loaded.loadFromData(bytes, "PNG"));
    QCOMPARE(loaded.convertToFormat(QImage::Format_RGB32), BitmapImage(bitmap));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"plot.png"});
}

// A plot-sized picture's rows are compressed in several strips at once: it reads back whole.
void TestCanvas::largePngFileIsThePicture()
{
    TBitmap bitmap(2500, 700);
    TCanvas &canvas = bitmap.Canvas();
    for (int i = 0; i < 12; ++i) {
        canvas.Pen.Color = TColor(0x0F1F2F * (i + 1) & 0xFFFFFF);
        canvas.MoveTo(0, 50 * i);
        // The first line runs from row 0 down to row 699, so every band of rows holds part of a
        // drawing, and a strip lost or put in the wrong place would show.
        canvas.LineTo(2499, 699 - 50 * i);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("large.png");
    bitmap.SaveToPngFile(path.toStdString());
    QImage loaded;
    QVERIFY(loaded.load(path, "PNG"));
    QCOMPARE(loaded.convertToFormat(QImage::Format_RGB32), BitmapImage(bitmap));
}

// Steps of every kind drawn through a recording come out as drawn directly: the same pixels (the
// position carried from step to step and past a text, notXor over what lies below, the pen the
// canvas had before) and the same pen, brush and font afterwards. Nothing is drawn before the
// replay, and a restarted recording holds no steps.
void TestCanvas::recordingReplaysAsDrawn()
{
    // Takes an ICanvas, so the very same steps can go to the canvas of a bitmap and to a
    // recording.
    const auto draw = [](ICanvas &canvas) {
        canvas.MoveTo(1, 1);
        canvas.LineTo(20, 12);
        canvas.Brush = {clNavy, bsSolid};
        canvas.Rectangle(4, 2, 15, 9);
        canvas.Pen = {clRed, psSolid, pmNotXor};
        canvas.LineTo(2, 18);
        canvas.Pen = {clBlack, psSolid, pmCopy};
        // The points are fractions, so the recording has to keep them in a way that rounds to the
        // same pixels.
        canvas.Polyline({{0.4L, 19.6L}, {29.5L, 0.5L}});
        canvas.Brush = {clBtnFace, bsSolid};
        canvas.Font.Color = clNavy;
        canvas.TextOut(3, 10, "7,5");
        canvas.LineTo(29, 19);
        // Nothing is drawn after these last two changes. They leave no trace in the pixels and are
        // seen only in the checks of the pen and brush after the replay.
        canvas.Pen.Color = clRed;
        canvas.Brush.Style = bsClear;
    };
    const auto prepare = [](TBitmap &bitmap) {
        Fill(bitmap, clWhite);
        bitmap.Canvas().Pen = {clNavy, psSolid, pmCopy};
        bitmap.Canvas().Font.Color = clRed;
    };
    TBitmap direct(30, 20);
    prepare(direct);
    draw(direct.Canvas());
    TBitmap replayed(30, 20);
    prepare(replayed);
    TCanvasRecording recording(replayed.Canvas());
    draw(recording);
    // The steps are recorded but not yet replayed, so the prepared bitmap must still be all white.
    QCOMPARE(ChangedArea(replayed, clWhite), QRect());

    recording.ReplayOnto(replayed.Canvas());

    QCOMPARE(BitmapImage(replayed), BitmapImage(direct));
    const TCanvas &canvas = replayed.Canvas();
    QCOMPARE(canvas.Pen.Color, clRed);
    QCOMPARE(canvas.Pen.Mode, pmCopy);
    QCOMPARE(canvas.Brush.Color, clBtnFace);
    QCOMPARE(canvas.Brush.Style, bsClear);
    QCOMPARE(canvas.Font.Color, clNavy);
    recording.Restart();
    recording.ReplayOnto(replayed.Canvas());
    // Steps left over after Restart would be drawn a second time over the finished picture.
    QCOMPARE(BitmapImage(replayed), BitmapImage(direct));
}

// Needs only a QCoreApplication, so the tests run without a display. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCanvas)
#include "tst_canvas.moc"
