// Facts about the machine and the process: operating system, memory, disk, version, host and user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"

//! A failing operating-system query, with the system's own error text.
KRO_DECLARE_EXCEPTION(EOSError, Exception);

//! A snapshot taken when constructed.
class TSystemInfo {
 public:
  //! Raises EOSError when the memory query fails.
  TSystemInfo();

  //! The distribution's name, its version and the kernel release, joined with " - ".
  std::string OsVersion;
  uint64_t TotalMemory = 0;
  //! Memory available to new programs, in bytes.
  uint64_t FreeMemory = 0;
  //! Size and free bytes of the root file system.
  int64_t DiskSize = 0;
  int64_t DiskFree = 0;
};

//! Resident memory of this process in bytes; EOSError when it cannot be read.
uint64_t ProcessWorkingSet();
//! "major.minor.release.build" of a file; only the agent's own executable carries a version
//! (the build's version string); any other file raises EOSError.
std::string FileVersion(std::string_view file_name);
//! FileVersion, or "0.0.0" when the name is empty or the version cannot be read.
std::string FileVersionDef(std::string_view file_name);
//! The version of the running executable.
std::string AppVersion();
//! Full file name of the shared library the loader finds for a name, or "" when it cannot load it.
std::string ModulePath(std::string_view library_name);
//! The host name, cut to 15 characters.
std::string ComputerName();
//! The login name of the process's effective user, cut to 15 characters (the POSIX user: the
//! terminal name of the ERP's session is built from it).
std::string SystemUserName();
//! True when a network interface other than loopback is up and has an address.
bool IsInternetConnected();
