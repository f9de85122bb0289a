// Every test program that links the test support ends the Firebird client, and the engine it loaded
// for the in-process databases, once its last test is done, while the program still runs: the
// engine's threads are then ended and joined by the engine itself. Left to the process's exit, those
// threads go on while the libraries are unloaded, and a leak check made at exit (the sanitized build)
// may stop the process while one of them is still winding down and crash on what it was using.
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

class TFirebirdShutdown : public ::testing::Environment {
 public:
  void TearDown() override {
    // No timeout: every attachment a test left open is closed by the engine first.
    if (fb_shutdown(0, fb_shutrsn_app_stopped) != 0) ADD_FAILURE() << "the Firebird client did not shut down";
  }
};

// GoogleTest owns the environment and tears it down after the last test, before main returns.
[[maybe_unused]] ::testing::Environment* const kFirebirdShutdown =
    ::testing::AddGlobalTestEnvironment(new TFirebirdShutdown);

}  // namespace
