#pragma once

#include <exception>
#include <type_traits>
#include <utility>

// The one place where a failed command ends: its message is shown in the error box (caption the program's
// title, stop icon, OK, the message followed by ".") and the program goes on.
void showErrorBox(const std::exception& error);

template <typename Handler> void runGuarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        showErrorBox(error);
    }
}

// Wraps an event handler for a signal connection so that a failure inside it reaches the error box. A handler
// that takes no arguments ignores the signal's.
template <typename Handler> auto guarded(Handler handler) {
    return [handler](auto&&... args) {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}
