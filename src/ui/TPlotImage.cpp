#include "TPlotImage.h"

#include "BitmapImage.h"

#include <QMouseEvent>
#include <QPainter>

TPlotImage::TPlotImage(const TBitmap &bitmap, QWidget *parent) : QWidget(parent), m_bitmap(bitmap)
{
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void TPlotImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // BitmapImage is called at each paint, so a changed bitmap shows after the next repaint.
    painter.drawImage(event->rect(), BitmapImage(m_bitmap), event->rect());
}

void TPlotImage::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    emit MouseMoved(position.x(), position.y());
}

void TPlotImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier)) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    emit PointClicked(position.x(), position.y());
}
