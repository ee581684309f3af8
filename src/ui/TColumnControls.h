#pragma once

#include <QList>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QWidget;
class TXasObject;

// The column area of the "Werte" box: per data column a number label, a numerator check box
// above the fraction bar and a denominator check box below it. The three sequences always have
// the same length; element i belongs to column i.
class TColumnControls
{
public:
    // The fraction bars start at their least width; the box is 16 wider.
    TColumnControls(QGroupBox *valueBox, QFrame *line1, QFrame *line2);

    int Count() const { return static_cast<int>(m_labels.size()); }
    // Creates or destroys triples at the end until there are n; existing ones stay as they are.
    void Build(int n);
    // Hints and check states of the spectrum; Count() must equal its column count.
    void Show(const TXasObject &xas);
    // Replaces the spectrum's column sets by the check states.
    void Store(TXasObject &xas) const;

    QLabel *Label(int i) const { return m_labels.at(i); }
    QCheckBox *Numerator(int i) const { return m_numerators.at(i); }
    QCheckBox *Denominator(int i) const { return m_denominators.at(i); }
    // Numerator and denominator box of column 1, then of column 2, and so on.
    QList<QWidget *> CheckBoxesInTabOrder() const;

private:
    void FitWidths(int n);
    void Create(int i);
    QCheckBox *CreateBox(int i, int top);
    void Destroy(int i);

    QGroupBox *m_valueBox;
    QFrame *m_line1;
    QFrame *m_line2;
    QList<QLabel *> m_labels;
    QList<QCheckBox *> m_numerators;
    QList<QCheckBox *> m_denominators;
};
