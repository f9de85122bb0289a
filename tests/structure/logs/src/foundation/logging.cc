// Planted: the logging module keeping the company and the held lines per thread, and a registry.
#include "foundation/logging.h"

namespace {
thread_local std::string t_company;
}  // namespace

std::vector<std::string>& Secrets() {
  static std::vector<std::string> secrets;
  return secrets;
}
