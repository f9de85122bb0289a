// "Raises this exception with this message", said one way in every test: gmock's
//   EXPECT_THAT([&] { ... }, ThrowsMessage<E>(HasSubstr("...")));
// plus the two things gmock cannot say alone about the system's exceptions: the exact class name a
// log would show, and a field of the exception the test goes on to inspect.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "foundation/exceptions.h"

namespace tessaran::testing {

//! Matches an Exception whose ClassName() is `class_name` (a subclass with a name of its own fails)
//! and whose Message() matches `message` (a text, or a matcher such as HasSubstr).
template <typename M>
auto ExceptionIs(const char* class_name, M message) {
  return ::testing::AllOf(::testing::Property("ClassName", &Exception::ClassName, ::testing::StrEq(class_name)),
                          ::testing::Property("Message", &Exception::Message,
                                              ::testing::MatcherCast<const std::string&>(message)));
}

//! Runs `fn` and hands back the E it raised, for a test that inspects or rewrites the exception
//! itself. Raising nothing fails the test and gives nothing; another type leaves as it was raised.
template <typename E, typename F>
std::optional<E> Caught(F&& fn) {
  try {
    std::forward<F>(fn)();
  } catch (const E& e) {
    return e;
  }
  ADD_FAILURE() << "nothing was raised";
  return std::nullopt;
}

}  // namespace tessaran::testing
