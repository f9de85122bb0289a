// Waits of the tests on the event itself rather than on time: a process's end (pidfd) and a change
// in a folder (inotify), each with a deadline that only guards against a fault that never ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

namespace tessaran::testing {

//! Waits until process `pid` has ended (any process, not only a child); it stays for its parent to
//! reap. False when it still runs after `limit`.
bool WaitForExit(pid_t pid, std::chrono::milliseconds limit);

//! Waits until `ready` holds, testing it at once and again after each change inside any of
//! `folders` (a file created, written, closed, renamed or removed there). A folder that does not
//! exist yet is watched from the moment its parent sees it made. False when `ready` still fails
//! after `limit`.
bool WaitForChange(const std::vector<std::filesystem::path>& folders, const std::function<bool()>& ready,
                   std::chrono::milliseconds limit);

}  // namespace tessaran::testing
