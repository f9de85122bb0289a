// The configuration check of /T (--verificar): what a run would need, tried without doing the run's
// work. An administrator runs it after editing the INI file, or after a change on the database or
// FTP server, and learns on the spot what the daily run would have met: the INI file and the zone,
// the instance's folders, the database login and the rights the run uses (each tried inside a
// transaction that is rolled back), the active companies (CNPJ/CPF, SPED folder, parameters) and the
// FTP login with the listing of its folder. It exports nothing, generates nothing and writes nothing:
// neither the INI file, nor a state file, nor a log file.
#pragma once

#include <cstdio>

class IAgentStartup;

//! Runs every check, prints one line per check on `out` ("OK ..." or "ERRO ...: <why>; <what to
//! do>") and a closing line; the process's exit code: 0 when every check passed, 1 otherwise.
int VerificarConfiguracao(IAgentStartup& inicio, std::FILE* out);
