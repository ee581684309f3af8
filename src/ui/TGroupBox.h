#pragma once

#include <QGroupBox>

// A group box drawn as the window layouts expect: the frame line runs through the middle of
// the caption, which stands 8 pixels from the left edge, so controls placed 15 pixels from the
// top are clear of the frame. (Qt's Fusion style puts the caption above the frame instead.)
class TGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    TGroupBox(const QString &caption, QWidget *parent = nullptr);

    // Where the caption is drawn; the frame leaves it out.
    QRect CaptionRect() const;
    // The etched frame line's outer edge.
    QRect FrameRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
