#include "support/wait_events.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace tessaran::testing {

namespace {

using Clock = std::chrono::steady_clock;

// What is left of the wait, for poll: never negative, which poll reads as "for ever".
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// An inotify descriptor watching folders, and the parents of those not made yet.
class FolderWatch {
 public:
  explicit FolderWatch(const std::vector<fs::path>& folders) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ < 0) throw std::runtime_error("inotify_init1 failed");
    for (const fs::path& folder : folders) wanted_.push_back(folder.lexically_normal());
    WatchWhatExists();
  }
  ~FolderWatch() { ::close(fd_); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  int fd() const { return fd_; }

  // Takes every event queued (the caller tests its condition once for all of them) and watches the
  // folders made meanwhile.
  void Drain() {
    alignas(struct inotify_event) char buffer[16384];
    while (::read(fd_, buffer, sizeof buffer) > 0) {
    }
    WatchWhatExists();
  }

 private:
  static constexpr uint32_t kChanges =
      IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;

  // Each wanted folder watched itself once it exists, else through its nearest existing parent, so
  // that its making (and what it holds by then) is seen.
  void WatchWhatExists() {
    for (const fs::path& folder : wanted_) {
      if (watched_.count(folder) != 0) continue;
      std::error_code ec;
      if (fs::is_directory(folder, ec)) {
        if (inotify_add_watch(fd_, folder.c_str(), kChanges) >= 0) watched_.insert(folder);
        continue;
      }
      for (fs::path parent = folder.parent_path(); !parent.empty(); parent = parent.parent_path()) {
        if (fs::is_directory(parent, ec)) {
          inotify_add_watch(fd_, parent.c_str(), IN_CREATE | IN_MOVED_TO);
          break;
        }
        if (parent == parent.root_path()) break;
      }
    }
  }

  int fd_;
  std::vector<fs::path> wanted_;
  std::set<fs::path> watched_;
};

}  // namespace

bool WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return errno == ESRCH;  // gone already (and reaped)
  pollfd ended{fd, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&ended, 1, static_cast<int>(limit.count()))) < 0 && errno == EINTR) {
  }
  ::close(fd);
  return ready > 0;
}

bool WaitForChange(const std::vector<fs::path>& folders, const std::function<bool()>& ready,
                   std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  // Watching begins before the first test: a change between the two still wakes the wait.
  FolderWatch watch(folders);
  for (;;) {
    if (ready()) return true;
    pollfd changed{watch.fd(), POLLIN, 0};
    const int got = ::poll(&changed, 1, MillisecondsLeft(deadline));
    if (got == 0) return ready();
    if (got < 0 && errno != EINTR) throw std::runtime_error("poll on inotify failed");
    watch.Drain();
  }
}

}  // namespace tessaran::testing
