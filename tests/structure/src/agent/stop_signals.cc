// The state of a signal handler, which belongs to the process: listed with its reason, it passes.
#include <atomic>
#include <condition_variable>
#include <mutex>

std::atomic<int> g_signal{0};
std::atomic<bool> g_logged{false};
std::mutex g_arrival_mutex;
std::condition_variable_any g_arrival;
