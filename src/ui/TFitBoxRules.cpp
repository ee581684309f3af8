#include "TFitBoxRules.h"

#include <QCheckBox>

TFitBoxRules::TFitBoxRules(QCheckBox *pre, QCheckBox *plotPre, QCheckBox *post, QCheckBox *plotPost,
                           QObject *parent)
    : QObject(parent), pre(pre), plotPre(plotPre), post(post), plotPost(plotPost)
{
    // toggled fires for program changes too, and not when a box is set to its present state.
    connect(pre, &QCheckBox::toggled, this, &TFitBoxRules::PreChkBoxClick);
    connect(plotPre, &QCheckBox::toggled, this, &TFitBoxRules::PlotPreChkBoxClick);
    connect(post, &QCheckBox::toggled, this, &TFitBoxRules::PostChkBoxClick);
    connect(plotPost, &QCheckBox::toggled, this, &TFitBoxRules::PlotPostChkBoxClick);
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
