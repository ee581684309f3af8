/*
 * Keeps the title in one function-local static, built at first use, for the whole program.
 */
#include "ApplicationTitle.h"

namespace {

QString &Title()
{
    static QString title = QStringLiteral("Ondulis");
    return title;
}

} // namespace

QString ApplicationTitle::Text()
{
    return Title();
}

void ApplicationTitle::Set(const QString &title)
{
    Title() = title;
}
