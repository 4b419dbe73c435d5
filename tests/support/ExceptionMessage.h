// The message a call fails with, for tests that compare error texts.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace KavoTest {

// Runs f; the what() of the E it throws, or "" when it returns normally. Other exceptions pass
// through, so a failure of the wrong type still fails the test.
template <class E = std::exception, class F>
std::string exceptionMessageOf(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

}  // namespace KavoTest
