/*
 * Paints a group box by hand: an etched frame with a gap for the caption, then the caption itself.
 * Both rectangles are computed from the current font on each call, so frame and gap follow a font
 * change.
 */
#include "TGroupBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <qdrawutil.h>

namespace {

constexpr int captionLeft = 8;
constexpr int captionGap = 2; // frame left out on either side of the caption

} // namespace

TGroupBox::TGroupBox(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

QRect TGroupBox::CaptionRect() const
{
    if (title().isEmpty())
        return {};
    const QFontMetrics metrics(font());
    return {captionLeft, 0, metrics.horizontalAdvance(title()), metrics.height()};
}

QRect TGroupBox::FrameRect() const
{
    // With a font 16 pixels high the frame's top lies at 16 / 2 - 1 = 7.
    return rect().adjusted(0, QFontMetrics(font()).height() / 2 - 1, 0, 0);
}

void TGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect caption = CaptionRect();
    painter.save();
    if (!caption.isEmpty())
        painter.setClipRegion(QRegion(rect()) - caption.adjusted(-captionGap, 0, captionGap, 0));
    qDrawShadeRect(&painter, FrameRect(), palette(), true, 1, 0);
    // The clip must be gone before the caption is drawn, since it excludes just that area.
    painter.restore();
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextHideMnemonic,
                          palette(), isEnabled(), title(), QPalette::WindowText);
}
