#include "TFitBoxRules.h"

#include <QCheckBox>

TFitBoxRules::TFitBoxRules(QCheckBox *pre, QCheckBox *plotPre, QCheckBox *post, QCheckBox *plotPost,
                           const TErrorGuard &errorGuard, QObject *parent)
    : QObject(parent), errorGuard(errorGuard), pre(pre), plotPre(plotPre), post(post),
      plotPost(plotPost)
{
    Connect(pre, &TFitBoxRules::PreChkBoxClick);
    Connect(plotPre, &TFitBoxRules::PlotPreChkBoxClick);
    Connect(post, &TFitBoxRules::PostChkBoxClick);
    Connect(plotPost, &TFitBoxRules::PlotPostChkBoxClick);
}

void TFitBoxRules::Connect(QCheckBox *box, void (TFitBoxRules::*rule)(bool checked))
{
    // toggled fires for program changes too, and not when a box is set to its present state.
    connect(box, &QCheckBox::toggled, this,
            errorGuard.Guarded([this, rule](bool checked) { (this->*rule)(checked); }));
}

void TFitBoxRules::PreChkBoxClick(bool checked)
{
    if (checked)
        plotPre->setChecked(false);
    else
        post->setChecked(false);
}

void TFitBoxRules::PlotPreChkBoxClick(bool checked)
{
    if (checked)
        pre->setChecked(false);
}

void TFitBoxRules::PostChkBoxClick(bool checked)
{
    if (!checked)
        return;
    plotPost->setChecked(false);
    pre->setChecked(true);
}

void TFitBoxRules::PlotPostChkBoxClick(bool checked)
{
    if (checked)
        post->setChecked(false);
}
