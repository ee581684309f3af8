// Draws the program's icon (SVG and PNG sizes) and the name picture of the main window.
// The SVG is written from the same geometry the PNGs are painted with, so the two never drift
// apart. Usage: makeicons OUTPUT_DIR FONT_DIR

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

namespace {

// The icon is designed on a 256 x 256 grid; smaller sizes are scaled from it.
constexpr qreal DesignSize = 256;
// The margin applies on all four sides, so the face is 256 - 2 * 8 = 240 units wide and high.
constexpr qreal FaceInset = 8;
constexpr qreal FaceRadius = 40;
constexpr qreal CurveWidth = 14;
constexpr qreal AxisWidth = 6;

const QColor FaceTop(0x1f, 0x4e, 0x79);
const QColor FaceBottom(0x0b, 0x25, 0x40);
const QColor CurveColor(0xff, 0xb2, 0x38);
const QColor AxisColor(0x8f, 0xb8, 0xde);
const QColor ButtonFace(240, 240, 240);
const QColor NameColor(0x1f, 0x4e, 0x79);
const QColor NameCurveColor(0xe0, 0x8a, 0x00);

// y grows downwards, as in both QPainter and SVG: the corner at 212 lies below the top at 44.
const QPointF AxisCorner(38, 212);
const QPointF AxisTop(38, 44);
const QPointF AxisRight(222, 212);

// One cubic Bézier piece. It starts where the piece before it ended, so no start point is stored.
struct Cubic
{
    QPointF control1;
    QPointF control2;
    QPointF end;
};

// A stylised absorption edge: flat pre-edge, steep rise to a white line, then damped wiggles.
const QPointF CurveStart(52, 186);
// The order of the rows is the order of drawing. renderNamePicture repeats the extent of the start
// and end points as numbers, so moving an outermost point means changing curveBox there too.
const Cubic CurveSegments[] = {
    {{78, 185}, {94, 183}, {104, 172}},  {{116, 158}, {114, 70}, {128, 64}},
    {{140, 59}, {142, 116}, {156, 116}}, {{168, 116}, {170, 92}, {182, 92}},
    {{194, 92}, {196, 112}, {206, 112}}, {{213, 112}, {215, 104}, {220, 104}},
};

QPainterPath edgeCurve()
{
    QPainterPath path(CurveStart);
    for (const Cubic &segment : CurveSegments)
        path.cubicTo(segment.control1, segment.control2, segment.end);
    return path;
}

QString svgPoint(const QPointF &point)
{
    // A plain %1 formats numbers with "." whatever the locale, which SVG path data needs.
    return QStringLiteral("%1 %2").arg(point.x()).arg(point.y());
}

QString svgCurveData()
{
    QString data = QStringLiteral("M") + svgPoint(CurveStart);
    for (const Cubic &segment : CurveSegments) {
        // The three points go in together, so the first piece reads "C78 185 94 183 104 172". The
        // letter C also separates it from the piece before.
        data +=
            QStringLiteral("C%1 %2 %3")
                .arg(svgPoint(segment.control1), svgPoint(segment.control2), svgPoint(segment.end));
    }
    return data;
}

// Writes face, axis and curve in the order paintIcon paints them, because later shapes cover
// earlier ones. Only the numbers and colours are shared: a shape added here must be added there as
// well.
QString iconSvg()
{
    const qreal faceSize = DesignSize - 2 * FaceInset;
    QString svg;
    QTextStream out(&svg);
    // The size and the viewBox spell out DesignSize as text, so another grid size has to be
    // entered here too.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\""
           " viewBox=\"0 0 256 256\">\n"
        << "  <title>Ondulis</title>\n"
        << "  <defs>\n"
        << "    <linearGradient id=\"face\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
        << FaceInset << "\" x2=\"0\" y2=\"" << FaceInset + faceSize << "\">\n"
        << "      <stop offset=\"0\" stop-color=\"" << FaceTop.name() << "\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"" << FaceBottom.name() << "\"/>\n"
        << "    </linearGradient>\n"
        << "  </defs>\n"
        << "  <rect x=\"" << FaceInset << "\" y=\"" << FaceInset << "\" width=\"" << faceSize
        << "\" height=\"" << faceSize << "\" rx=\"" << FaceRadius << "\" fill=\"url(#face)\"/>\n"
        << "  <path d=\"M" << svgPoint(AxisTop) << "L" << svgPoint(AxisCorner) << "L"
        << svgPoint(AxisRight) << "\" fill=\"none\" stroke=\"" << AxisColor.name()
        << "\" stroke-width=\"" << AxisWidth
        << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
        << "  <path d=\"" << svgCurveData() << "\" fill=\"none\" stroke=\"" << CurveColor.name()
        << "\" stroke-width=\"" << CurveWidth
        << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
        << "</svg>\n";
    return svg;
}

// Round caps and joins match the stroke-linecap and stroke-linejoin attributes in iconSvg.
QPen roundPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Paints in design units; the caller sets the scale, and the stroke widths scale along with the
// shapes.
void paintIcon(QPainter &painter)
{
    const QRectF face(FaceInset, FaceInset, DesignSize - 2 * FaceInset, DesignSize - 2 * FaceInset);
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, FaceTop);
    gradient.setColorAt(1, FaceBottom);
    // Without this the painter's default pen would draw an outline around the face, which the SVG
    // does not have.
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(face, FaceRadius, FaceRadius);

    // drawPath fills with the current brush, so a gradient left set would fill the area under the
    // open curve. This is the counterpart of fill="none".
    painter.setBrush(Qt::NoBrush);
    painter.setPen(roundPen(AxisColor, AxisWidth));
    const QPointF axis[] = {AxisTop, AxisCorner, AxisRight};
    painter.drawPolyline(axis, 3);

    painter.setPen(roundPen(CurveColor, CurveWidth));
    painter.drawPath(edgeCurve());
}

QImage renderIcon(int size)
{
    // The alpha channel keeps the area outside the rounded corners transparent. A new QImage holds
    // undefined pixels, hence the fill before painting.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 48 the factor is 48 / 256 = 0.1875, which makes the 14 unit curve 2.625 pixels wide.
    // DesignSize is a qreal, so the division keeps its fraction.
    painter.scale(size / DesignSize, size / DesignSize);
    paintIcon(painter);
    return image;
}

// The main window shows the name on the button face, with a small edge curve as an underline.
QImage renderNamePicture()
{
    // This format has no alpha, so the button colour is part of the picture.
    QImage image(148, 71, QImage::Format_RGB32);
    image.fill(ButtonFace);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The family is found by name, so main loads the bold font file before this runs.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(NameColor);
    // The text is centred in the rows from 1 to 41, and the strip for the curve begins at 41.
    painter.drawText(QRectF(0, 1, image.width(), 40), Qt::AlignCenter, QStringLiteral("Ondulis"));

    // Map the icon's curve box (x 52..220, y 64..186) onto a strip under the name.
    const QRectF curveBox(52, 64, 168, 122);
    const QRectF strip(14, 41, 120, 25);
    // Transformations apply to a point in the reverse of the order written here: move the box to
    // the origin, scale it, move it to the strip. The curve start (52, 186) becomes (0, 122), then
    // (0, 25), then (14, 66).
    painter.translate(strip.topLeft());
    painter.scale(strip.width() / curveBox.width(), strip.height() / curveBox.height());
    painter.translate(-curveBox.topLeft());
    QPen pen = roundPen(NameCurveColor, 2.5);
    // The scale is uneven, about 0.71 across and 0.20 down, and would distort the stroke. A
    // cosmetic pen stays 2.5 pixels wide in every direction.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPath(edgeCurve());
    return image;
}

bool writeText(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // write returns -1 on an error and otherwise the byte count, so an empty text counts as
    // written.
    return file.write(text.toUtf8()) >= 0;
}

bool loadFont(const QString &fontDir, const QString &fileName)
{
    // The result is a font id from 0 upwards, or -1 when the file cannot be loaded.
    return QFontDatabase::addApplicationFont(QDir(fontDir).filePath(fileName)) >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt chooses its platform plugin while the application object is constructed, so this has to
    // come first. The tool then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // QGuiApplication has already removed Qt's own options from argc and argv, so only the two
    // folders are counted. Wrong usage exits with 2, a failure during the work with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeicons OUTPUT_DIR FONT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString fontDir = QString::fromLocal8Bit(argv[2]);
    // Fonts can be registered only once the application object exists.
    if (!loadFont(fontDir, QStringLiteral("DejaVuSans-Bold.ttf"))) {
        std::fprintf(stderr, "makeicons: DejaVu Sans Bold not found in %s\n", argv[2]);
        return 1;
    }
    // The chain stops at the first failure; pictures written before it stay in the folder.
    const bool written = writeText(out.filePath(QStringLiteral("ondulis.svg")), iconSvg()) &&
                         renderIcon(48).save(out.filePath(QStringLiteral("ondulis-48.png"))) &&
                         renderIcon(256).save(out.filePath(QStringLiteral("ondulis-256.png"))) &&
                         renderNamePicture().save(out.filePath(QStringLiteral("ondulis-name.png")));
    if (!written) {
        std::fprintf(stderr, "makeicons: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
