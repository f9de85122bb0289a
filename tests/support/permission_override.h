// Root writes into read-only folders and files: it holds the right to bypass file permissions
// (CAP_DAC_OVERRIDE). Tests of what the agent does in a read-only place give that right up, for
// the span of a test or for a program they start; as another user they need nothing.
#pragma once

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace tessaran::testing {

//! Drops the right from this process's effective set while it lives, and gives it back after.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header_, data_) != 0) return;
    saved_ = data_[0].effective;
    data_[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    active_ = syscall(SYS_capset, &header_, data_) == 0;
  }
  ~WithoutPermissionOverride() {
    if (!active_) return;
    data_[0].effective = saved_;
    syscall(SYS_capset, &header_, data_);
  }
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct data_[2]{};
  uint32_t saved_ = 0;
  bool active_ = false;
};

//! In a child process about to exec a program: the program starts without the right.
inline void DropPermissionOverrideForExec() { prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0); }

}  // namespace tessaran::testing
