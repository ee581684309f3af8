#pragma once

#include <QUrl>

#include <functional>

class IDialogs;

// What the windows ask of the desktop: the standard dialogs and message boxes, and handing a file
// or an address to the program that opens it. The program passes the desktop's own; tests pass
// fakes that answer at once and start nothing.
struct TUiContext
{
    // Answers true when the desktop has taken the address.
    using UrlOpener = std::function<bool(const QUrl &)>;

    IDialogs &dialogs;
    UrlOpener openUrl;
};
