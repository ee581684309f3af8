#include "TFitBoxRules.h"

#include <QCheckBox>

TFitBoxRules::TFitBoxRules(std::vector<Box> boxes, const TErrorGuard &errorGuard, QObject *parent)
    : QObject(parent), m_errorGuard(errorGuard), m_boxes(std::move(boxes))
{
    // toggled fires for program changes too, and not when a box is set to its present state.
    for (const auto &[flag, box] : m_boxes)
        connect(box, &QCheckBox::toggled, this,
                m_errorGuard.Guarded([this, flag](bool checked) { Follow(flag, checked); }));
}

// The other boxes as they were, the changed one as it was before, then the rule's change.
void TFitBoxRules::Follow(FitFlagRules::Flag flag, bool checked)
{
    if (m_following)
        return;
    TSpectrumSettings flags;
    for (const auto &[boxFlag, box] : m_boxes)
        flags.*boxFlag = boxFlag == flag ? !checked : box->isChecked();
    const TSpectrumSettings followed = FitFlagRules::Changed(flags, flag, checked);
    m_following = true;
    for (const auto &[boxFlag, box] : m_boxes)
        box->setChecked(followed.*boxFlag);
    m_following = false;
}
