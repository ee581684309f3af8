/*
 * Draws the range marker into an already rendered plot and compares the picture pixel by pixel
 * with the one taken before. The line is mixed in with pmNotXor, so drawing it again in the same
 * column erases it; the tests therefore check that showing, moving, hiding and rendering leave
 * neither a stray line nor a missing one. Before each test, init renders one ramp spectrum and
 * keeps its picture as the reference.
 */
#include "PlotFixture.h"

#include <QTest>

#include <cmath>

using PlotFixture::Picture;
using PlotFixture::Ramp;

namespace {

// The colour that pmNotXor with navy gives on black: red 255, green 255, blue 127.
constexpr TColor NavyOnBlack = 0x7FFFFF;

// The columns in which the two pictures differ.
QList<int> ChangedColumns(const QImage &a, const QImage &b)
{
    // Leaving the inner loop at the first difference lists a column once. Both pictures are read
    // at the coordinates of a, so they must have the same size.
    QList<int> columns;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                columns.append(x);
                break;
            }
    return columns;
}

TColor At(const QImage &image, int x, int y)
{
    return QRgbToTColor(image.pixel(x, y));
}

} // namespace

class TestRangeMarker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lineColoursAndRows();
    void showMoveHideRestoresThePicture();
    void columnFromTheLastTransform();
    void showTwiceAtOneEnergy();
    void beforeTheFirstRender();
    void renderRemovesTheMarker();
    void columnBeyondIntegers();

private:
    QTemporaryDir m_dir;
    // Stands before m_plot so that it is destroyed after the session that plots it.
    std::unique_ptr<TXasObjList> m_list;
    std::unique_ptr<TPlotSession> m_plot; // plots m_list
    QImage m_rendered;
};

// Energies 7000 … 8000 at 600 × 400: the tick of 7000 stands in column 50, that of 7100 in 104.
void TestRangeMarker::init()
{
    // The old session goes first, while the list it plots still exists.
    m_plot.reset();
    m_list = std::make_unique<TXasObjList>();
    m_plot = std::make_unique<TPlotSession>(*m_list);
    PlotFixture::AddSpectrum(*m_list, m_dir, "ramp.txt", Ramp(7000, 8000, 0, 1, 101));
    m_plot->Plot();
    m_rendered = Picture(*m_plot);
}

// Navy on white, its complement mixed into black; the frame rows stay as they are.
void TestRangeMarker::lineColoursAndRows()
{
    m_plot->ShowMarker(7100);
    const QImage marked = Picture(*m_plot);
    QCOMPARE(ChangedColumns(m_rendered, marked), QList<int>{104});
    QCOMPARE(At(marked, 104, 0), clBlack);
    QCOMPARE(At(marked, 104, 399), clBlack);
    QCOMPARE(At(marked, 104, 1), clNavy);
    QCOMPARE(At(marked, 104, 360), NavyOnBlack); // energy axis
    QCOMPARE(At(marked, 104, 362), NavyOnBlack); // tick
    // Between the frame rows 0 and 399 each pixel must be ~(pen ^ pixel) in 24 bits: navy 0x800000
    // gives 0x800000 on white and 0x7FFFFF on black.
    for (int y = 1; y <= 398; ++y) {
        const TColor before = At(m_rendered, 104, y);
        QCOMPARE(At(marked, 104, y), ~(clNavy ^ before) & 0xFFFFFF);
    }
    QVERIFY(m_plot->PlotState().MarkerVisible);
    QCOMPARE(m_plot->PlotState().MarkerEnergy, 7100.0L);
}

// Across the curve, the axes and a label, and back.
void TestRangeMarker::showMoveHideRestoresThePicture()
{
    m_plot->ShowMarker(7000);
    // The move must erase column 50 before drawing column 320 (50 + 500.3 × 0.54 = 320.16), or two
    // columns would differ.
    m_plot->ShowMarker(7500.3);
    QCOMPARE(ChangedColumns(m_rendered, Picture(*m_plot)).size(), 1);
    m_plot->HideMarker();
    QCOMPARE(Picture(*m_plot), m_rendered);
    QVERIFY(!m_plot->PlotState().MarkerVisible);
    // No marker is shown now; inverting once more would bring the line back.
    m_plot->HideMarker();
    QCOMPARE(Picture(*m_plot), m_rendered);
}

// Energies 7007.4 … 8087.4 fill 540 columns: PlotMinEnergy 6907.4, EnergyScale 0.5, so the
// marker at 7000 stands in column Round(46.3) = 46.
void TestRangeMarker::columnFromTheLastTransform()
{
    TXasObjList list;
    TPlotSession plot(list);
    PlotFixture::AddSpectrum(list, m_dir, "wide.txt", Ramp(7007.4L, 8087.4L, 0, 1, 101));
    plot.Plot();
    // 1080 eV over 540 columns is 2 eV per column, so the 50 columns of left margin start 100 eV
    // below 7007.4.
    QVERIFY(std::abs(plot.PlotState().PlotMinEnergy - 6907.4L) < 1e-9L);
    QVERIFY(std::abs(plot.PlotState().EnergyScale - 0.5L) < 1e-12L);
    const QImage rendered = Picture(plot);
    plot.ShowMarker(7000);
    QCOMPARE(ChangedColumns(rendered, Picture(plot)), QList<int>{46});
}

void TestRangeMarker::showTwiceAtOneEnergy()
{
    m_plot->ShowMarker(7200);
    const QImage once = Picture(*m_plot);
    // A plain second inversion would erase the line.
    m_plot->ShowMarker(7200);
    QCOMPARE(Picture(*m_plot), once);
    QVERIFY(m_plot->PlotState().MarkerVisible);
}

void TestRangeMarker::beforeTheFirstRender()
{
    TXasObjList list;
    TPlotSession plot(list);
    PlotFixture::AddSpectrum(list, m_dir, "ramp.txt", Ramp(7000, 8000, 0, 1, 101));
    plot.ShowMarker(7100);
    QVERIFY(plot.PlotState().MarkerVisible);
    QCOMPARE(plot.PlotState().MarkerEnergy, 7100.0L);

    plot.Plot();
    // Rendering clears the flag but keeps the energy.
    QVERIFY(!plot.PlotState().MarkerVisible);
    QCOMPARE(plot.PlotState().MarkerEnergy, 7100.0L);
    plot.HideMarker();
    QCOMPARE(Picture(plot), m_rendered);
}

void TestRangeMarker::renderRemovesTheMarker()
{
    m_plot->ShowMarker(7100);
    m_plot->Plot();
    QCOMPARE(Picture(*m_plot), m_rendered);
    QVERIFY(!m_plot->PlotState().MarkerVisible);
    m_plot->HideMarker();
    QCOMPARE(Picture(*m_plot), m_rendered);
}

void TestRangeMarker::columnBeyondIntegers()
{
    // The column would not fit an int, so nothing is drawn although the marker counts as visible;
    // hiding it must then draw nothing either.
    m_plot->ShowMarker(1e30L);
    QCOMPARE(Picture(*m_plot), m_rendered);
    QVERIFY(m_plot->PlotState().MarkerVisible);
    m_plot->ShowMarker(-1e4000L);
    QCOMPARE(Picture(*m_plot), m_rendered);
    m_plot->HideMarker();
    QVERIFY(!m_plot->PlotState().MarkerVisible);
    QCOMPARE(Picture(*m_plot), m_rendered);
}

QTEST_GUILESS_MAIN(TestRangeMarker)
#include "tst_rangemarker.moc"
