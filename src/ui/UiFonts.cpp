#include "UiFonts.h"

#include <QFontDatabase>

namespace UiFonts {

QFont WindowFont(int pixelSize)
{
    static const char *const file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static const bool registered = [] {
        const bool ok = QFontDatabase::addApplicationFont(QString::fromUtf8(file)) >= 0;
        if (!ok)
            qWarning("Cannot load the window font %s; an installed face stands in.", file);
        return ok;
    }();
    Q_UNUSED(registered);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

QFont MonospaceFont()
{
    static const char *const file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    static const bool registered = [] {
        const bool ok = QFontDatabase::addApplicationFont(QString::fromUtf8(file)) >= 0;
        if (!ok)
            qWarning("Cannot load the monospace font %s; an installed face stands in.", file);
        return ok;
    }();
    Q_UNUSED(registered);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    return font;
}

} // namespace UiFonts
