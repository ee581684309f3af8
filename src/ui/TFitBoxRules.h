#pragma once

#include "TErrorGuard.h"
#include "model/FitFlagRules.h"

#include <QObject>

#include <utility>
#include <vector>

class QCheckBox;

// The four fit check boxes follow the spectrum's fit flag rules (FitFlagRules) whenever one of
// them changes, whether the user clicked or the program set the box: the box changed last wins.
class TFitBoxRules : public QObject
{
    Q_OBJECT

public:
    using Box = std::pair<FitFlagRules::Flag, QCheckBox *>;

    TFitBoxRules(std::vector<Box> boxes, const TErrorGuard &errorGuard, QObject *parent = nullptr);

private:
    void Follow(FitFlagRules::Flag flag, bool checked);

    TErrorGuard m_errorGuard;
    std::vector<Box> m_boxes;
    bool m_following = false;
};
