/*
 * Ties four check boxes together by rules run on their toggled signals. A rule sets other boxes,
 * whose own rules run before setChecked returns; the chain ends because a box already in the
 * wanted state sends no signal.
 */
#include "TFitBoxRules.h"

#include <QCheckBox>

TFitBoxRules::TFitBoxRules(QCheckBox *pre, QCheckBox *plotPre, QCheckBox *post, QCheckBox *plotPost,
                           const TErrorGuard &errorGuard, QObject *parent)
    : QObject(parent), m_errorGuard(errorGuard), m_pre(pre), m_plotPre(plotPre), m_post(post),
      m_plotPost(plotPost)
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
            m_errorGuard.Guarded([this, rule](bool checked) { (this->*rule)(checked); }));
}

void TFitBoxRules::PreChkBoxClick(bool checked)
{
    if (checked)
        m_plotPre->setChecked(false);
    else
        m_post->setChecked(false);
}

void TFitBoxRules::PlotPreChkBoxClick(bool checked)
{
    if (checked)
        m_pre->setChecked(false);
}

void TFitBoxRules::PostChkBoxClick(bool checked)
{
    if (!checked)
        return;
    m_plotPost->setChecked(false);
    // With plotPre checked and pre clear, this checks pre, whose rule clears plotPre; that box's
    // rule then does nothing, as it acts only on a check. Clearing pre later clears post as well.
    m_pre->setChecked(true);
}

void TFitBoxRules::PlotPostChkBoxClick(bool checked)
{
    if (checked)
        m_post->setChecked(false);
}
