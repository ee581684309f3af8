#pragma once

#include <QList>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QScrollArea;
class QWidget;
class TXasObject;

// The column area of the "Werte" box: per data column a caption with its name, a numerator
// check box above the fraction bar and a denominator check box below it. The three sequences
// always have the same length; element i belongs to column i. The area scrolls sideways when
// the columns are wider than the box, which keeps its width.
class TColumnControls
{
public:
    // Captions longer than this many pixels are shortened in the middle; the tool tip has the
    // whole name.
    static constexpr int MaxCaptionWidth = 48;

    // The fraction bars move into the scrolled area and start at their least width.
    TColumnControls(QGroupBox *valueBox, QFrame *line1, QFrame *line2);

    int Count() const { return static_cast<int>(m_labels.size()); }
    // Creates or destroys triples at the end until there are n; existing ones stay as they are.
    void Build(int n);
    // Captions, hints and check states of the spectrum; Count() must equal its column count.
    void Show(const TXasObject &xas);
    // Replaces the spectrum's column sets by the check states.
    void Store(TXasObject &xas) const;

    QLabel *Label(int i) const { return m_labels.at(i); }
    QCheckBox *Numerator(int i) const { return m_numerators.at(i); }
    QCheckBox *Denominator(int i) const { return m_denominators.at(i); }
    QScrollArea *ScrollArea() const { return m_scrollArea; }
    // Numerator and denominator box of column 1, then of column 2, and so on.
    QList<QWidget *> CheckBoxesInTabOrder() const;

private:
    void CreateScrollArea(QGroupBox *valueBox);
    // Each column is as wide as its caption needs, at least the layout's 21 pixels.
    void Arrange();
    void Create(int i);
    QCheckBox *CreateBox(int top);
    void Destroy(int i);

    QFrame *m_line1;
    QFrame *m_line2;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_area = nullptr;
    QList<QLabel *> m_labels;
    QList<QCheckBox *> m_numerators;
    QList<QCheckBox *> m_denominators;
};
