// The switch /E: how an administrator writes a database user or password into the INI file in the
// scrambled form the agent reads, without the secret on the command line, in the shell's history or
// on the screen. Touches neither the INI file nor the database.
#pragma once

#include <cstdio>
#include <string>

//! Reads one line from `in` (without echo, after a prompt on `prompt`, when `in` is a terminal),
//! writes its scrambled form with the scrambler settings of `defaults_file` and a line break to
//! `out`; the process's exit code: 0, or 1 (with the reason on `prompt`) when nothing was typed or
//! the defaults file cannot be read.
int CifrarCredencial(const std::string& defaults_file, std::FILE* in, std::FILE* out, std::FILE* prompt);
