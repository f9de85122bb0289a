// The time zone whose calendar decides "today" for the whole process: the day a SPED file is due,
// the month it covers, the dates written to the INI file and the log. A server kept in UTC is
// three hours ahead of São Paulo: at 01:30 UTC on 1 February it is still 31 January for the
// companies, and January is not over yet.
#pragma once

#include <string>

//! Where the system's zone database lives.
inline constexpr char kZoneInfoFolder[] = "/usr/share/zoneinfo";

//! Whether `name` is an IANA zone of the system's database ("America/Cuiaba", "UTC"): made only of
//! letters, digits, "_", "-", "+" and "/" between non-empty parts, never absolute, never "." or
//! "..", and naming a zone file (TZif) under kZoneInfoFolder.
bool IsZoneName(const std::string& name);

//! Makes `name` the process's local zone before anything asks for the time of day. Empty keeps the
//! machine's zone (TZ, else /etc/localtime). Raises KroException naming the value and what to write
//! for a name that is not a zone, and with `name` empty for a TZ that is neither a zone of the
//! system nor a POSIX rule.
void DefinirFusoHorario(const std::string& name);

//! The zone in effect, for the log: `configurado` (the configuration's FusoHorario, which
//! DefinirFusoHorario applied), else the TZ variable, else the zone that /etc/localtime points to,
//! else "local".
std::string FusoHorarioAtual(const std::string& configurado);
