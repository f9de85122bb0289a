// What to correct in the ERP for each fault the SPED check finds in a company's file, and the log
// line that tells it: the company's name and code, the record, the line, the fault and the remedy,
// in Portuguese. The checker knows the file only; which ERP parameter or register a field comes
// from is known here, on the agent's side, in one table.
#pragma once

#include <string>

#include "sped/check/sped_file_check.h"

//! The company whose file was checked, as the log names it.
struct TEmpresaSped {
  std::string Nome;  // the company's trade name
  int Codigo = 0;
  std::string UF;  // the company's state, which the tables of adjustment codes are kept by
};

//! "Empresa <nome> (Id: <codigo>): "
std::string PrefixoEmpresa(const TEmpresaSped& empresa);

//! One log line for a finding of the check: "Empresa LOJA UM (Id: 1): E111 linha 57: <fault>;
//! <what to correct in the ERP>".
std::string DescreverAchado(const sped_check::Finding& achado, const TEmpresaSped& empresa);

//! One log line for a check message of the file's writer ("(0-0000) ENTIDADE: A inscrição estadual
//! ... inválida!"): the company, the message and what to correct in the ERP.
std::string DescreverMensagemEscritor(const std::string& mensagem, const TEmpresaSped& empresa);
