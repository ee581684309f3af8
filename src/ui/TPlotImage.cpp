#include "TPlotImage.h"

#include "BitmapImage.h"

#include <QMouseEvent>
#include <QPainter>

TPlotImage::TPlotImage(const TBitmap &bitmap, const TErrorGuard &errorGuard, QWidget *parent)
    : QWidget(parent), errorGuard(errorGuard), bitmap(bitmap)
{
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void TPlotImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), BitmapImage(bitmap), event->rect());
}

void TPlotImage::mouseMoveEvent(QMouseEvent *event)
{
    errorGuard.Run([&] {
        const QPoint position = event->position().toPoint();
        if (OnMouseMove)
            OnMouseMove(position.x(), position.y());
    });
}
