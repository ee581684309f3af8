#pragma once

#include "TErrorGuard.h"

#include <QApplication>
#include <QTranslator>

class IDialogs;

// The program's application object. Qt's own dialogs speak German, as the rest of the program
// does, whatever the locale. Every place where Qt calls our code stops our errors itself; an
// error that still reaches the application object ends only the event that raised it and is
// shown in the error box through the given dialogs.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv, IDialogs &dialogs);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    TErrorGuard m_lastResort;
    QTranslator m_qtTranslation;
};
