/*
 * Builds the same font description on every call and, once a QGuiApplication exists, first tries
 * to register the font file with Qt's font database.
 */
#include "LabelFont.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QtDebug>

namespace {

const char *const labelFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const labelFontFamily = "DejaVu Sans";
constexpr int labelFontPixelSize = 11;

bool guiApplicationExists()
{
    // The cast gives null both without an application and for a plain QCoreApplication.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void registerLabelFontFile()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(labelFontFile));
    if (id < 0)
        qWarning("Cannot load the label font %s; text falls back to an installed face.",
                 labelFontFile);
}

} // namespace

QFont LabelFont()
{
    static bool registrationTried = false;
    if (!registrationTried && guiApplicationExists()) {
        // Set before the attempt, so a file that cannot be loaded is warned about once and not
        // tried again.
        registrationTried = true;
        registerLabelFontFile();
    }
    QFont font(QString::fromUtf8(labelFontFamily));
    font.setPixelSize(labelFontPixelSize);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}
