// One company of the company loop as the run accounts for it: whether it was reached and failed,
// what its export did and what became of its SPED file, and its log lines until they are written.
// The walk owns one per active company; only the thread that processes the company writes it, and
// the run reads it after the workers ended: no lock.
#pragma once

#include <string>

#include "agent/export_pass.h"
#include "foundation/logging.h"

struct TContaEmpresa {
  int Codigo = 0;
  bool Iniciada = false;     // reached: a stop signal did not keep it from starting
  std::string Nome;          // "Loja 1 (Id: 1)"
  bool Falhou = false;       // its step raised, or failed without raising (an upload, its SPED)
  enum class TSped { Nenhum, Entregue, JaEntregue, Falhou } Sped = TSped::Nenhum;
  std::string NomeSped;      // NomeFantasia, as the SPED account names it
  std::string DetalheSped;   // the name on the server when delivered; why not, when it failed
  std::string Erro;          // the first error its step raised
  TResultadoExportacao Exportacao;  // what its export did
  bool Exportou = false;     // whether its export ran to its account
  TLogLines Linhas;          // its lines, held until those of the companies before it are written
  bool Terminada = false;
};
