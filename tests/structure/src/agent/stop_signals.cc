// The state of a signal handler, which belongs to the process: listed with its reason, it passes.
#include <atomic>
#include <mutex>

std::atomic<int> g_signal{0};
std::atomic<bool> g_logged{false};
std::mutex g_watcher_logs_mutex;
bool g_watcher_logs = false;
