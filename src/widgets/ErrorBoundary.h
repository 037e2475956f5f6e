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

// An event handler wrapped for a signal connection so that a failure inside it reaches the error box. A handler
// that takes no arguments ignores the signal's. Each call operator is there only for the arguments the handler
// can take, so that Qt can count them when it connects (a generic lambda would not let it).
template <typename Handler> class GuardedHandler {
public:
    explicit GuardedHandler(Handler handler) : m_handler(std::move(handler)) {}

    template <typename... Args, std::enable_if_t<std::is_invocable_v<const Handler&, Args...>, int> = 0>
    void operator()(Args&&... args) const {
        runGuarded([&] { m_handler(std::forward<Args>(args)...); });
    }

    template <typename... Args, std::enable_if_t<!std::is_invocable_v<const Handler&, Args...> &&
                                                     std::is_invocable_v<const Handler&> && sizeof...(Args) != 0,
                                                 int> = 0>
    void operator()(Args&&...) const {
        runGuarded([&] { m_handler(); });
    }

private:
    Handler m_handler;
};

template <typename Handler> GuardedHandler<Handler> guarded(Handler handler) {
    return GuardedHandler<Handler>(std::move(handler));
}
