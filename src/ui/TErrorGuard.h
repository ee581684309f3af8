#pragma once

#include "platform/ErrorText.h"

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

class IDialogs;

// Qt calls our code at slots, event handlers, queued calls and the up/down control's change
// request, and its own frames must never be unwound by our errors. Every such entry runs its
// code through a guard: an error ends the code there and is shown in the application's error box
// (captioned with the application title, error icon, one "OK" button, the message with its final
// period and below it the file or spectrum concerned); then the event loop goes on. Paint and
// resize handlers only draw and place widgets and need no guard.
class TErrorGuard
{
public:
    // The box goes through these dialogs, which must outlive the guard.
    explicit TErrorGuard(IDialogs &dialogs) : m_dialogs(&dialogs) {}

    // Runs action; true when it completed. After an error, putRight runs before the box is shown,
    // since the box's own event loop would otherwise meet the half-done state (a held arrow that
    // keeps repeating, for instance).
    template <typename Action, typename PutRight>
    bool Run(Action &&action, PutRight &&putRight) const
    {
        std::string message;
        std::string where;
        try {
            action();
            return true;
        } catch (const std::exception &error) {
            message = ErrorText::Message(error);
            where = ErrorText::Where(error);
        }
        putRight();
        ShowError(message, where);
        return false;
    }
    template <typename Action> bool Run(Action &&action) const
    {
        return Run(std::forward<Action>(action), [] {});
    }

    // For an event handler or filter that answers whether it took the event: a failed one has
    // taken it, so that nothing else acts on the event.
    template <typename Handler> bool RunHandler(Handler &&handler) const
    {
        bool taken = true;
        Run([&] { taken = handler(); });
        return taken;
    }

    // A function for connect() and QMetaObject::invokeMethod() that runs function under the
    // guard. It takes as many of a signal's arguments as function does.
    template <typename Function> auto Guarded(Function function) const
    {
        return [ guard = *this, function = std::move(function) ](
            auto &&...arguments) requires std::is_invocable_v<const Function &,
                                                              decltype(arguments)...>
        {
            guard.Run([&] { function(std::forward<decltype(arguments)>(arguments)...); });
        };
    }

    // The message with its final period, and the file or spectrum concerned on a line of its own.
    // One box at a time: an error raised while a box is open (from a timer or a queued call run
    // by the box's event loop) is dropped, since it would cover the first one or recurse.
    void ShowError(const std::string &message, const std::string &where = {}) const;

private:
    IDialogs *m_dialogs;
};
