// The seed of a test that draws random moments: fixed, so that a failure can be run again as it
// was, printed with the test's output, and replaced through TESSARAN_TEST_SEED to try others.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace tessaran::testing {

//! TESSARAN_TEST_SEED when it holds a number, else `fixed`; printed and recorded in the test's result.
inline unsigned TestSeed(unsigned fixed) {
  unsigned seed = fixed;
  if (const char* text = std::getenv("TESSARAN_TEST_SEED")) {
    const std::string_view s(text);
    unsigned parsed = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) seed = parsed;
  }
  std::cout << "seed " << seed << " (TESSARAN_TEST_SEED=<n> runs another)" << std::endl;
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

}  // namespace tessaran::testing
