#pragma once

#include "TErrorGuard.h"

#include <QObject>

class QCheckBox;

// Keeps the four fit check boxes consistent: the pre-edge line is either subtracted or drawn,
// the post-edge curve is either divided by or drawn, and dividing needs the line subtracted.
// The rules run on every change of state, whether the user clicked or the program set the box,
// so a rule that changes another box runs that box's rule at once.
class TFitBoxRules : public QObject
{
    Q_OBJECT

public:
    TFitBoxRules(QCheckBox *pre, QCheckBox *plotPre, QCheckBox *post, QCheckBox *plotPost,
                 const TErrorGuard &errorGuard, QObject *parent = nullptr);

private:
    void Connect(QCheckBox *box, void (TFitBoxRules::*rule)(bool checked));
    void PreChkBoxClick(bool checked);
    void PlotPreChkBoxClick(bool checked);
    void PostChkBoxClick(bool checked);
    void PlotPostChkBoxClick(bool checked);

    TErrorGuard m_errorGuard;
    QCheckBox *m_pre;
    QCheckBox *m_plotPre;
    QCheckBox *m_post;
    QCheckBox *m_plotPost;
};
