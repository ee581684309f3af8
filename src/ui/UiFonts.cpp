#include "UiFonts.h"

#include "WindowsFontMetrics.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>
#include <QtDebug>

namespace UiFonts {
namespace {

const char *const tahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                   "/usr/share/wine/fonts/tahomabd.ttf"};
constexpr int windowFontPixels = 11;
const char *const monospaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// A file that cannot be loaded is reported; an installed face of the same family, if any, or
// Qt's fallback stands in.
void RegisterTahoma()
{
    for (const char *fileName : tahomaFiles) {
        QFile file(QString::fromUtf8(fileName));
        const bool loaded = file.open(QIODevice::ReadOnly) &&
                            QFontDatabase::addApplicationFontFromData(
                                WindowsFontMetrics::Apply(file.readAll(), windowFontPixels)) >= 0;
        if (!loaded)
            qWarning("Cannot load the font %s; another face stands in.", fileName);
    }
}

void RegisterMonospace()
{
    if (QFontDatabase::addApplicationFont(QString::fromUtf8(monospaceFile)) < 0)
        qWarning("Cannot load the font %s; another face stands in.", monospaceFile);
}

} // namespace

// Wine's Tahoma has the widths of Tahoma; measured as on Windows it has its lines too.
QFont WindowFont(int pixelSize)
{
    static const bool registered = (RegisterTahoma(), true);
    Q_UNUSED(registered);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

QFont MonospaceFont()
{
    static const bool registered = (RegisterMonospace(), true);
    Q_UNUSED(registered);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    return font;
}

} // namespace UiFonts
