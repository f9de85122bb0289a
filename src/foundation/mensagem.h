// The user-message hook: the one door through which the system would show a message to a person.
// A program with a screen assigns OnExibirMensagem; the agent has none, so nothing is displayed.
#pragma once

#include <functional>
#include <string>

#include "foundation/callback.h"

//! Receives the text, its kind (2 validation or warning, 3 error) and a third argument the caller
//! passes through; returns the person's answer.
using TExibirMensagemEvent = TCallback<bool(const std::string& texto, int tipo, int parametro)>;

//! Set at start-up by a program that can show messages; empty otherwise.
extern TExibirMensagemEvent OnExibirMensagem;

//! OnExibirMensagem's answer, or true without showing anything when it is unset.
bool ExibirMensagem(const std::string& texto, int tipo, int parametro);
