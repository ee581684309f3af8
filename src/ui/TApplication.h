#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>

#include <exception>

// The program's application object. An error that leaves an event handler ends only the
// command that raised it: its message goes to the standard error box and the program goes on.
// Qt's own dialogs speak German, as the rest of the program does, whatever the locale.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The caption of the error box; "Ondulis" unless set otherwise.
    static QString Title();
    static void SetTitle(const QString &title);

    // The standard error box: modal, captioned with the title, error icon, one "OK" button and
    // the message with its final period. For commands that catch an error themselves.
    static void ShowException(const std::exception &error);

private:
    QTranslator qtTranslation;
};
