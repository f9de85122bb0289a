// The clock a test hands to what it checks: it reads what the test set, and moves only when the test
// sets it again (from any thread).
#pragma once

#include <atomic>

#include "foundation/date_time.h"

namespace tessaran::testing {

class FixedClock : public TClock {
 public:
  explicit FixedClock(TDateTime now) : now_(now) {}
  TDateTime Now() const override { return now_.load(); }
  void Set(TDateTime now) { now_.store(now); }

 private:
  std::atomic<TDateTime> now_;
};

}  // namespace tessaran::testing
