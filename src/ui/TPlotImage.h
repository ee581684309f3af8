#pragma once

#include "TErrorGuard.h"

#include <QWidget>

#include <functional>

class TBitmap;

// Shows a bitmap at its top left corner and reports every mouse move over it, also while no
// button is pressed; an error of OnMouseMove is shown in the error box. The bitmap belongs to the
// owner and must outlive the widget.
class TPlotImage : public QWidget
{
public:
    TPlotImage(const TBitmap &bitmap, const TErrorGuard &errorGuard, QWidget *parent = nullptr);

    std::function<void(int x, int y)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TErrorGuard errorGuard;
    const TBitmap &bitmap;
};
