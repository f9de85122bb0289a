// TCallback: the one way a part of the program lets the code that uses it hook in: a single
// handler, set by assignment (a function, a lambda, or nullptr to clear it) and called by the part
// that owns the callback. A callback that returns nothing does nothing when no handler is set, so
// its owner fires it without asking first; one that returns a value must be asked (`if (callback)`)
// before it is called. Where many listeners must hear one announcement, the event bus serves
// instead (foundation/event_bus.h).
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

template <class Signature>
class TCallback;

template <class R, class... Args>
class TCallback<R(Args...)> {
 public:
  TCallback() = default;
  // Implicit, so that assigning nullptr clears the handler and assigning a function sets it.
  TCallback(std::nullptr_t) noexcept {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TCallback> && std::is_invocable_r_v<R, F&, Args...>)
  TCallback(F handler) : handler_(std::move(handler)) {}

  //! Whether a handler is set.
  explicit operator bool() const noexcept { return static_cast<bool>(handler_); }
  friend bool operator==(const TCallback& callback, std::nullptr_t) noexcept { return !callback; }

  //! Calls the handler; without one, nothing happens for a callback that returns nothing, and
  //! std::bad_function_call is raised for one that returns a value.
  R operator()(Args... args) const {
    if constexpr (std::is_void_v<R>) {
      if (handler_) handler_(std::forward<Args>(args)...);
    } else {
      return handler_(std::forward<Args>(args)...);
    }
  }

 private:
  std::function<R(Args...)> handler_;
};
