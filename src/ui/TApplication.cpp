/*
 * Loads Qt's German translation at start-up, going on with a warning if that fails, and runs event
 * delivery through an error guard, so notify returns true for an event whose handler threw a
 * standard exception.
 */
#include "TApplication.h"

#include <QLibraryInfo>
#include <QtDebug>

TApplication::TApplication(int &argc, char **argv, IDialogs &dialogs)
    : QApplication(argc, argv), m_lastResort(dialogs)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (m_qtTranslation.load(QStringLiteral("qtbase_de"), folder))
        installTranslator(&m_qtTranslation);
    else
        qWarning("Cannot load Qt's German translation qtbase_de.qm from %s.", qPrintable(folder));
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    return m_lastResort.RunHandler([&] { return QApplication::notify(receiver, event); });
}
