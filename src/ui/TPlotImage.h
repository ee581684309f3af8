#pragma once

#include <QWidget>

class TBitmap;

// Shows a bitmap at its top left corner and reports every mouse move over it, also while no
// button is pressed. The bitmap belongs to the owner and must outlive the widget.
class TPlotImage : public QWidget
{
    Q_OBJECT

public:
    explicit TPlotImage(const TBitmap &bitmap, QWidget *parent = nullptr);

signals:
    // In the widget's pixels; a receiver that can fail connects through its error guard.
    void MouseMoved(int x, int y);
    // A click with Ctrl held: the user removes the point there.
    void PointClicked(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const TBitmap &m_bitmap;
};
