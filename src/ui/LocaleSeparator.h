#pragma once

class QLocale;

namespace LocaleSeparator {

// Sets the decimal separator of number text from the user's locale. A system without the
// compiled locale (LANG=de_DE.UTF-8 on a minimal install) would give "."; the separator of
// Qt's data for the user's language is taken then, so German users still read and type ",".
void InitFromLocale(const QLocale &userLocale);

} // namespace LocaleSeparator
