#pragma once

#include <QComboBox>

// A selection box for names longer than the box: the box shows the chosen name shortened in the
// middle, so that the beginning (a file name) and the end (its scan) both stay visible; the list
// opens as wide as its longest name allows on the screen, and the chosen entry's tool tip (item
// data Qt::ToolTipRole) is the box's tool tip.
class TNameComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TNameComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    // The chosen name as the box shows it, shortened in the middle to fit its text field.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
