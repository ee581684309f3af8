#pragma once

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;
class TXasObject;

// The main window's box of the edge-step normalisation: the mode, E0 and the ranges and order
// the user may set. An empty field is chosen by the rules, and shows the value the last fit
// used in grey, so that a default or a clipped range is seen.
class TEdgeControls
{
public:
    TEdgeControls(QWidget *parent, int left, int top);

    QList<QWidget *> InTabOrder() const;
    // The values the spectrum's last edge fit used, with its edge step; nothing for none.
    void ShowUsed(const TXasObject *xas);
    // After a plot: ShowUsed, the edge fitted first for a plotted spectrum of the design's mode.
    void ShowPlotted(TXasObject *xas);

    QGroupBox *EdgeGroupBox;
    QComboBox *NormModeComboBox;
    QLineEdit *E0Edit;
    QLineEdit *PreEdge1Edit;
    QLineEdit *PreEdge2Edit;
    QLineEdit *NormEdge1Edit;
    QLineEdit *NormEdge2Edit;
    QLineEdit *NormOrderEdit;
    QLabel *EdgeStepLabel;
};
