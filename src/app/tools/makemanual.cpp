// Turns the Markdown user manual into the PDF that the help menu opens. Pictures are taken from
// PICTURE_DIR: PNG as they are, a QPicture (.pic) as vectors; a picture that is not there is left
// out.
// Usage: makemanual INPUT.md OUTPUT.pdf FONT_DIR PICTURE_DIR

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QUrl>

#include <cstdio>
#include <map>

namespace {

const QString TextFamily = QStringLiteral("DejaVu Sans");
const QString CodeFamily = QStringLiteral("DejaVu Sans Mono");
constexpr qreal TextPointSize = 10;
const QColor CodeBackground(0xf2, 0xf2, 0xf2);
const QColor HeaderBackground(0xe4, 0xec, 0xf4);
const QColor RuleColor(0xa0, 0xa0, 0xa0);
// Wider pictures are scaled down to the text's width (in document pixels).
constexpr qreal MaxPictureWidth = 560;
constexpr int VectorPictureFormat = QTextFormat::UserObject + 1;
constexpr int VectorPictureName = QTextFormat::UserProperty + 1;

const char *const FontFiles[] = {
    "DejaVuSans.ttf",         "DejaVuSans-Bold.ttf",
    "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf",
    "DejaVuSansMono.ttf",     "DejaVuSansMono-Bold.ttf",
};

bool loadFonts(const QDir &fontDir)
{
    for (const char *fileName : FontFiles) {
        const QString path = fontDir.filePath(QString::fromLatin1(fileName));
        if (QFontDatabase::addApplicationFont(path) < 0) {
            std::fprintf(stderr, "makemanual: cannot load font %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

bool isCodeLine(const QTextBlock &block)
{
    return block.isValid() && block.blockFormat().nonBreakableLines();
}

// Each line of a code block is a block of its own; only the first and the last keep a distance
// from the surrounding text.
void shadeCodeLine(const QTextBlock &line)
{
    QTextBlockFormat format;
    format.setBackground(CodeBackground);
    format.setTopMargin(isCodeLine(line.previous()) ? 0 : 12);
    format.setBottomMargin(isCodeLine(line.next()) ? 0 : 12);
    QTextCursor(line).mergeBlockFormat(format);
}

// Code blocks are whole blocks; code spans are the fixed-pitch fragments of ordinary blocks.
QList<QTextCursor> codeRanges(QTextDocument &document)
{
    QList<QTextCursor> ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!isCodeLine(block) && !fragment.charFormat().fontFixedPitch())
                continue;
            QTextCursor range(&document);
            range.setPosition(fragment.position());
            range.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            ranges.append(range);
        }
    }
    return ranges;
}

// The Markdown importer picks the platform's fixed font for code, which differs between machines;
// the manual must look the same wherever it is built.
void styleCode(QTextDocument &document)
{
    QTextCharFormat codeFormat;
    codeFormat.setFontFamilies({CodeFamily});
    codeFormat.setFontFixedPitch(true);
    codeFormat.setFontPointSize(TextPointSize - 1);
    for (QTextCursor &range : codeRanges(document))
        range.mergeCharFormat(codeFormat);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (isCodeLine(block))
            shadeCodeLine(block);
    }
}

// Headings get air above them so that the sections stand apart.
void styleHeadings(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 2)
            continue;
        QTextBlockFormat spacing;
        spacing.setTopMargin(level == 2 ? 16 : 10);
        spacing.setBottomMargin(4);
        QTextCursor(block).mergeBlockFormat(spacing);
    }
}

void styleTable(QTextTable *table)
{
    QTextTableFormat format = table->format();
    format.setBorderCollapse(true);
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(RuleColor);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setTopMargin(4);
    format.setBottomMargin(8);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setHeaderRowCount(1);
    table->setFormat(format);
    for (int column = 0; column < table->columns(); ++column) {
        QTextTableCell header = table->cellAt(0, column);
        QTextCharFormat headerFormat = header.format();
        headerFormat.setBackground(HeaderBackground);
        header.setFormat(headerFormat);
    }
}

void styleTables(QTextDocument &document)
{
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    for (QTextFrame *frame : frames) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            styleTable(table);
    }
}

// Draws the vector pictures of the manual (QPicture files) into the text, scaled to their box.
class VectorPictures : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    bool Load(const QString &path)
    {
        QPicture picture;
        if (!picture.load(path))
            return false;
        m_pictures[path] = picture;
        return true;
    }

    // In the units of the device the document is laid out for, as Qt sizes its images: document
    // pixels at the default 96 dpi.
    QSizeF intrinsicSize(QTextDocument *document, int, const QTextFormat &format) override
    {
        const QRect box = PictureOf(format).boundingRect();
        qreal scale = std::min<qreal>(1, MaxPictureWidth / std::max(box.width(), 1));
        if (const QPaintDevice *device = document->documentLayout()->paintDevice())
            scale *= device->logicalDpiX() / 96.0;
        return QSizeF(box.size()) * scale;
    }

    // The picture replays at the resolution it was recorded for; the painter is scaled so that
    // it fills the box.
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override
    {
        const QPicture &picture = PictureOf(format);
        const QRect box = picture.boundingRect();
        const qreal replay = qreal(painter->device()->logicalDpiX()) / picture.logicalDpiX();
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / (box.width() * replay),
                       rect.height() / (box.height() * replay));
        painter->drawPicture(-box.topLeft(), picture);
        painter->restore();
    }

private:
    const QPicture &PictureOf(const QTextFormat &format)
    {
        return m_pictures[format.property(VectorPictureName).toString()];
    }

    std::map<QString, QPicture> m_pictures;
};

// The image fragments of the document, last first, so that replacing one keeps the positions of
// the others.
QList<QTextCursor> imageRanges(QTextDocument &document)
{
    QList<QTextCursor> ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextCursor range(&document);
            range.setPosition(fragment.position());
            range.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            ranges.prepend(range);
        }
    }
    return ranges;
}

// PNG pictures keep their pixels but no more than the text's width; QPicture files become
// vector objects; missing pictures are left out.
void placePictures(QTextDocument &document, const QDir &pictureDir, VectorPictures &vectors)
{
    document.documentLayout()->registerHandler(VectorPictureFormat, &vectors);
    for (QTextCursor &range : imageRanges(document)) {
        QTextImageFormat image = range.charFormat().toImageFormat();
        const QString path = pictureDir.filePath(image.name());
        if (path.endsWith(QStringLiteral(".pic")) && vectors.Load(path)) {
            QTextCharFormat vector;
            vector.setObjectType(VectorPictureFormat);
            vector.setProperty(VectorPictureName, path);
            range.insertText(QString(QChar::ObjectReplacementCharacter), vector);
            continue;
        }
        const QImage pixels(path);
        if (pixels.isNull()) {
            range.removeSelectedText();
            continue;
        }
        image.setName(path);
        document.addResource(QTextDocument::ImageResource, QUrl(path), pixels);
        image.setWidth(std::min<qreal>(pixels.width(), MaxPictureWidth));
        image.setHeight(pixels.height() * image.width() / pixels.width());
        range.setCharFormat(image);
    }
}

bool readManual(const QString &fileName, QTextDocument &document)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "makemanual: cannot read %s\n", qPrintable(fileName));
        return false;
    }
    document.setDefaultFont(QFont(TextFamily, TextPointSize));
    document.setMarkdown(QString::fromUtf8(file.readAll()));
    return true;
}

void styleManual(QTextDocument &document)
{
    styleCode(document);
    styleHeadings(document);
    styleTables(document);
}

bool writePdf(const QString &fileName, const QTextDocument &document)
{
    // QPdfWriter reports no failure of its own; a file left from an earlier run must not hide one.
    QFile::remove(fileName);
    QPdfWriter writer(fileName);
    writer.setTitle(QStringLiteral("Ondulis – Bedienungsanleitung"));
    writer.setCreator(QStringLiteral("Ondulis"));
    // QTextDocument::print adds 2 cm of its own inside these margins and puts the page numbers
    // there.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(5, 5, 5, 8), QPageLayout::Millimeter));
    document.print(&writer);
    return QFile::exists(fileName);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: makemanual INPUT.md OUTPUT.pdf FONT_DIR PICTURE_DIR\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    if (!loadFonts(QDir(QString::fromLocal8Bit(argv[3]))))
        return 1;
    QTextDocument document;
    if (!readManual(input, document))
        return 1;
    styleManual(document);
    VectorPictures vectors;
    placePictures(document, QDir(QString::fromLocal8Bit(argv[4])), vectors);
    if (!writePdf(output, document)) {
        std::fprintf(stderr, "makemanual: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}

#include "makemanual.moc"
