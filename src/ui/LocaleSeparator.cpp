/*
 * The given locale is consulted only when the number text's own initialisation returns false; a
 * decimal point other than "," or "." then changes nothing.
 */
#include "LocaleSeparator.h"

#include "platform/NumberText.h"

#include <QLocale>

namespace LocaleSeparator {

void InitFromLocale(const QLocale &userLocale)
{
    if (NumberText::InitDecimalSeparatorFromLocale())
        return;
    const QString point = userLocale.decimalPoint();
    if (point == u"," || point == u".")
        NumberText::SetDecimalSeparator(point.front().toLatin1());
}

} // namespace LocaleSeparator
