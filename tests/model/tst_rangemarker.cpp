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
    std::unique_ptr<TXasObjList> m_list;
    QImage m_rendered;
};

// Energies 7000 … 8000 at 600 × 400: the tick of 7000 stands in column 50, that of 7100 in 104.
void TestRangeMarker::init()
{
    m_list = std::make_unique<TXasObjList>();
    PlotFixture::AddSpectrum(*m_list, m_dir, "ramp.txt", Ramp(7000, 8000, 0, 1, 101));
    m_list->Plot();
    m_rendered = Picture(*m_list);
}

// Navy on white, its complement mixed into black; the frame rows stay as they are.
void TestRangeMarker::lineColoursAndRows()
{
    m_list->ShowMarker(7100);
    const QImage marked = Picture(*m_list);
    QCOMPARE(ChangedColumns(m_rendered, marked), QList<int>{104});
    QCOMPARE(At(marked, 104, 0), clBlack);
    QCOMPARE(At(marked, 104, 399), clBlack);
    QCOMPARE(At(marked, 104, 1), clNavy);
    QCOMPARE(At(marked, 104, 360), NavyOnBlack); // energy axis
    QCOMPARE(At(marked, 104, 362), NavyOnBlack); // tick
    for (int y = 1; y <= 398; ++y) {
        const TColor before = At(m_rendered, 104, y);
        QCOMPARE(At(marked, 104, y), ~(clNavy ^ before) & 0xFFFFFF);
    }
    QVERIFY(m_list->PlotState().MarkerVisible);
    QCOMPARE(m_list->PlotState().MarkerEnergy, 7100.0L);
}

// Across the curve, the axes and a label, and back.
void TestRangeMarker::showMoveHideRestoresThePicture()
{
    m_list->ShowMarker(7000);
    m_list->ShowMarker(7500.3);
    QCOMPARE(ChangedColumns(m_rendered, Picture(*m_list)).size(), 1);
    m_list->HideMarker();
    QCOMPARE(Picture(*m_list), m_rendered);
    QVERIFY(!m_list->PlotState().MarkerVisible);
    m_list->HideMarker();
    QCOMPARE(Picture(*m_list), m_rendered);
}

// Energies 7007.4 … 8087.4 fill 540 columns: PlotMinEnergy 6907.4, EnergyScale 0.5, so the
// marker at 7000 stands in column Round(46.3) = 46.
void TestRangeMarker::columnFromTheLastTransform()
{
    TXasObjList list;
    PlotFixture::AddSpectrum(list, m_dir, "wide.txt", Ramp(7007.4L, 8087.4L, 0, 1, 101));
    list.Plot();
    QVERIFY(std::abs(list.PlotState().PlotMinEnergy - 6907.4L) < 1e-9L);
    QVERIFY(std::abs(list.PlotState().EnergyScale - 0.5L) < 1e-12L);
    const QImage rendered = Picture(list);
    list.ShowMarker(7000);
    QCOMPARE(ChangedColumns(rendered, Picture(list)), QList<int>{46});
}

void TestRangeMarker::showTwiceAtOneEnergy()
{
    m_list->ShowMarker(7200);
    const QImage once = Picture(*m_list);
    m_list->ShowMarker(7200);
    QCOMPARE(Picture(*m_list), once);
    QVERIFY(m_list->PlotState().MarkerVisible);
}

void TestRangeMarker::beforeTheFirstRender()
{
    TXasObjList list;
    PlotFixture::AddSpectrum(list, m_dir, "ramp.txt", Ramp(7000, 8000, 0, 1, 101));
    list.ShowMarker(7100);
    QVERIFY(list.PlotState().MarkerVisible);
    QCOMPARE(list.PlotState().MarkerEnergy, 7100.0L);

    list.Plot();
    QVERIFY(!list.PlotState().MarkerVisible);
    QCOMPARE(list.PlotState().MarkerEnergy, 7100.0L);
    list.HideMarker();
    QCOMPARE(Picture(list), m_rendered);
}

void TestRangeMarker::renderRemovesTheMarker()
{
    m_list->ShowMarker(7100);
    m_list->Plot();
    QCOMPARE(Picture(*m_list), m_rendered);
    QVERIFY(!m_list->PlotState().MarkerVisible);
    m_list->HideMarker();
    QCOMPARE(Picture(*m_list), m_rendered);
}

void TestRangeMarker::columnBeyondIntegers()
{
    m_list->ShowMarker(1e30L);
    QCOMPARE(Picture(*m_list), m_rendered);
    QVERIFY(m_list->PlotState().MarkerVisible);
    m_list->ShowMarker(-1e4000L);
    QCOMPARE(Picture(*m_list), m_rendered);
    m_list->HideMarker();
    QVERIFY(!m_list->PlotState().MarkerVisible);
    QCOMPARE(Picture(*m_list), m_rendered);
}

QTEST_GUILESS_MAIN(TestRangeMarker)
#include "tst_rangemarker.moc"
