// The date of the last run in which every company's SPED file reached the server, which decides
// whether a file is due. It is the instance's state, not its configuration: it lives in
// tessaran.estado.ini beside the run lock, so that the configuration (root's, under /etc, for the
// package) stays read-only to the service. An installation that kept it in its INI file
// ([Tessaran] DataUltimoSPED) has it taken over from there until the first date is recorded.
#pragma once

#include <filesystem>
#include <string>

#include "foundation/logging.h"

class TConfiguracoes;

//! The state file's name in the instance's state folder.
inline constexpr char kEstadoFileName[] = "tessaran.estado.ini";

//! Puts in `config` (DataUltimoSped, its text and the file it came from) the date recorded in
//! `estado`; without one there, the INI file's own, as read at load. An INI date the state file has
//! replaced is said once per run to `log`, at INFO, with where the date lives now.
void AssumirDataUltimoSped(TConfiguracoes& config, const std::filesystem::path& estado, TLog& log);

//! Records `data` (dd/mm/yyyy) in `estado` (a new file private to the agent's user, an existing one
//! rewritten keeping its owner and mode). Raises KroException naming the file when it cannot.
void GravarDataUltimoSped(const std::filesystem::path& estado, const std::string& data);

//! The date text recorded in `estado`; empty when none (or no file).
std::string DataUltimoSpedGravada(const std::filesystem::path& estado);
