#pragma once

#include <QString>
#include <QStringList>

// The memo's lines for a memo that shows visibleLines lines: the description at the top and the
// freeware notice on the last visible line, or right after one empty line when the memo is too
// short, in which case it needs its scroll bar.
struct AboutMemoContent
{
    QStringList lines;
    bool needsScrollBar = false;
};
AboutMemoContent AboutMemoLines(const QString &text, int visibleLines);
