/*
 * Pads the description with empty lines up to the notice: 7 visible lines give the text, five
 * empty lines and the notice, 2 give three lines and a scroll bar.
 */
#include "AboutMemoLines.h"

namespace {

const char *const freewareNotice = "Dieses Programm ist Freeware.";

} // namespace

AboutMemoContent AboutMemoLines(const QString &text, int visibleLines)
{
    AboutMemoContent content;
    content.lines = {text, QString()};
    while (content.lines.size() < visibleLines - 1)
        content.lines.append(QString());
    content.lines.append(QString::fromUtf8(freewareNotice));
    content.needsScrollBar = content.lines.size() > visibleLines;
    return content;
} // namespace
