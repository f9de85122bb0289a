// Where the program lives and how paths are put together. Paths use "/" on this platform.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/date_time.h"

//! The executable's full path; the one place that asks the system where the program lives.
std::filesystem::path AppExePath();
//! The executable's folder, with a trailing "/".
std::string AppPath();
//! The full path of the folder above the executable's folder.
std::string AppParentFolder();
//! The executable's file name without folder and extension ("tessaran").
std::string AppExeName();
//! The executable's file name with its extension, as the closing log line names it.
std::string AppExeFileName();
//! The parts joined with exactly one "/"; a blank first part gives the rest alone; empty later
//! parts are skipped.
std::string PathCombine(std::initializer_list<std::string_view> parts);
//! The text inserted between the file's name and its extension ("app.txt" -> "app_x.txt").
std::string InsertBeforeExtension(std::string_view file_name, std::string_view text);
bool HasExtension(std::string_view file_name);
//! Writes `bytes` as the whole new content of `file` through a temporary file in the same folder
//! and a rename, so that no reader ever sees half a file; a file replaced keeps its owner and
//! mode. Raises KroException naming the file and the system's reason; the file is then unchanged.
void WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes);
//! A file time as a local date-time of the process time zone.
TDateTime FileTimeToDateTime(std::filesystem::file_time_type file_time);
