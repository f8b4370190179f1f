#pragma once
// The handler guard: every event handler of the library runs through guard(),
// so no exception ever leaves a handler into Qt's event loop.

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include <QObject>

namespace ui {

// Runs `handler`. An exception leaving it goes to handleException(); the silent
// abort is dropped. Never throws. Returns true when the handler ran to its end.
bool guard(const std::function<void()>& handler) noexcept;

// For handlers that answer something (an event filter's "consumed"): the
// handler's result, or `fallback` when it ended with an exception, which is
// handled as guard() does.
template <typename R, typename Handler> R guardValue(Handler&& handler, R fallback) noexcept {
    R result = fallback;
    guard([&] { result = handler(); });
    return result;
}

// Hands `e` to the library application's exception handler (the plain message
// box when none is installed or no application object exists). Never throws.
// Returns the message the user was shown ("" for the silent abort).
QString handleException(const std::exception& e) noexcept;

namespace detail {
// The slot with all of the signal's arguments when it takes them, else with none. Overloads rather than
// a branch inside a lambda: some compilers compile a discarded branch there.
template <typename F, typename... A>
    requires std::is_invocable_v<F&, A...>
void callSlot(F& slot, A&&... args) {
    slot(std::forward<A>(args)...);
}
template <typename F, typename... A>
    requires(!std::is_invocable_v<F&, A...>)
void callSlot(F& slot, A&&...) {
    slot();
}
} // namespace detail

// connect() whose slot runs through guard(). `context` ends the connection when
// destroyed, as with QObject::connect. The slot takes either all of the
// signal's arguments or none.
template <typename Sender, typename Signal, typename Functor>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, const QObject* context, Functor slot,
                                       Qt::ConnectionType type = Qt::AutoConnection) {
    return QObject::connect(
        sender, signal, context,
        // connect() probes how many of the signal's arguments the wrapper takes: the constraint answers
        // without compiling a call the slot cannot take.
        [slot = std::move(slot)](auto&&... args) mutable
            requires(std::is_invocable_v<Functor&, decltype(args)...> || std::is_invocable_v<Functor&>)
        { guard([&] { detail::callSlot(slot, std::forward<decltype(args)>(args)...); }); },
        type);
}

// Same as above with a slot taking no arguments, whatever the signal carries.
template <typename Sender, typename Signal, typename Functor>
QMetaObject::Connection connectGuarded0(Sender* sender, Signal signal, const QObject* context, Functor slot,
                                        Qt::ConnectionType type = Qt::AutoConnection) {
    return QObject::connect(
        sender, signal, context, [slot = std::move(slot)]() mutable { guard([&] { slot(); }); }, type);
}

} // namespace ui
