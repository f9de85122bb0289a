/*
 * Holds the global message hook; ExibirMensagem passes each message to it and returns its answer.
 */
#include "foundation/mensagem.h"

TExibirMensagemEvent OnExibirMensagem;

bool ExibirMensagem(const std::string& texto, int tipo, int parametro) {
  // With no hook set, nothing is shown and the answer is true.
  if (!OnExibirMensagem) return true;
  return OnExibirMensagem(texto, tipo, parametro);
}
