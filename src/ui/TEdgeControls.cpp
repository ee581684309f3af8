/*
 * Builds the edge-step box at fixed pixel positions and shows in it what the last fit used, as
 * placeholders and tool tips, so the text the user typed is left alone. ShowPlotted may fit the
 * edge first and then hands over to ShowUsed, which only reads the spectrum. Qt's parent ownership
 * deletes the widgets with the box, and the box with its parent.
 */
#include "TEdgeControls.h"

#include "TGroupBox.h"
#include "model/TXasObject.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

template <typename Widget>
Widget *Placed(Widget *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLineEdit *Field(QWidget *parent, const char *name, int left, int top, int width)
{
    return Placed(new QLineEdit(parent), name, left, top, width, 21);
}

// Takes the top of the field beside it: 3 pixels lower, the 15-pixel label is centred on the
// 21-pixel field, so for 42 it spans 45 to 60 within 42 to 63.
void Caption(QWidget *parent, const QString &text, int top)
{
    Placed(new QLabel(text, parent), "", 8, top + 3, 40, 15);
}

QString Number(long double value)
{
    return QString::fromStdString(NumberText::FloatToStr(value));
}

} // namespace

TEdgeControls::TEdgeControls(QWidget *parent, int left, int top)
{
    EdgeGroupBox =
        Placed(new TGroupBox(u"Kantensprung"_s, parent), "EdgeGroupBox", left, top, 152, 175);
    NormModeComboBox = Placed(new QComboBox(EdgeGroupBox), "NormModeComboBox", 8, 16, 136, 21);
    NormModeComboBox->addItems({u"Gerade und Kurve"_s, u"norm"_s, u"flat"_s});
    Caption(EdgeGroupBox, u"E0:"_s, 42);
    E0Edit = Field(EdgeGroupBox, "E0Edit", 48, 42, 96);
    Caption(EdgeGroupBox, u"vor:"_s, 66);
    PreEdge1Edit = Field(EdgeGroupBox, "PreEdge1Edit", 48, 66, 46);
    PreEdge2Edit = Field(EdgeGroupBox, "PreEdge2Edit", 98, 66, 46);
    Caption(EdgeGroupBox, u"nach:"_s, 90);
    NormEdge1Edit = Field(EdgeGroupBox, "NormEdge1Edit", 48, 90, 46);
    NormEdge2Edit = Field(EdgeGroupBox, "NormEdge2Edit", 98, 90, 46);
    Caption(EdgeGroupBox, u"Grad:"_s, 114);
    NormOrderEdit = Field(EdgeGroupBox, "NormOrderEdit", 48, 114, 46);
    EdgeStepLabel = Placed(new QLabel(EdgeGroupBox), "EdgeStepLabel", 8, 140, 136, 28);
    EdgeStepLabel->setWordWrap(true);
}

// Row by row, left to right; the edge step's label takes no input and is left out.
QList<QWidget *> TEdgeControls::InTabOrder() const
{
    return {NormModeComboBox, E0Edit,        PreEdge1Edit, PreEdge2Edit,
            NormEdge1Edit,    NormEdge2Edit, NormOrderEdit};
}

void TEdgeControls::ShowPlotted(TXasObject *xas)
{
    // In the design's mode the plot does not find E0; the box finds it for the spectrum shown. A
    // spectrum the edge rules cannot take (fewer than three points) shows nothing.
    if (xas && xas->Selected() && xas->Settings().NormMode == 0) {
        try {
            xas->FitEdge();
        } catch (const EMathError &) {
            // Null clears the values of the spectrum shown before. Errors other than EMathError
            // pass on to the caller.
            ShowUsed(nullptr);
            return;
        }
    }
    ShowUsed(xas);
}

void TEdgeControls::ShowUsed(const TXasObject *xas)
{
    // Null and a spectrum without a fit are treated alike: every text below is then set to empty,
    // so nothing stale remains.
    const bool fitted = xas && xas->EdgeFitted();
    const auto show = [&](QLineEdit *field, long double value) {
        field->setPlaceholderText(fitted ? Number(value) : QString());
        field->setToolTip(fitted ? u"verwendet: "_s + Number(value) : QString());
    };
    // Without a fit this is a mere filler that lets the calls below run unconditionally; its
    // numbers are not shown.
    const EdgeResult edge = fitted ? xas->Edge() : EdgeResult();
    show(E0Edit, edge.E0);
    show(PreEdge1Edit, edge.PreEdge1);
    show(PreEdge2Edit, edge.PreEdge2);
    show(NormEdge1Edit, edge.NormEdge1);
    show(NormEdge2Edit, edge.NormEdge2);
    NormOrderEdit->setPlaceholderText(fitted ? QString::number(edge.NormOrder) : QString());
    EdgeStepLabel->setText(fitted ? u"Kantensprung: "_s + Number(edge.EdgeStep) : QString());
}
