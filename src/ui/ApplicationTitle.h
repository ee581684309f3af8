#pragma once

#include <QString>

// The program's title, the caption of its error box and about box. Kept apart from
// QGuiApplication::applicationDisplayName, which Qt would append to the caption of every window.
namespace ApplicationTitle {

// "Ondulis" unless set otherwise.
QString Text();
void Set(const QString &title);

} // namespace ApplicationTitle
