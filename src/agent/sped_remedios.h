// What to correct in the ERP for each fault the SPED check finds in a company's file, and the log
// line that tells it: the company's name and code, the record, the line, the fault and the remedy,
// in Portuguese. The checker knows the file only; which ERP parameter or register a field comes
// from is known here, on the agent's side, in one table.
#pragma once

#include <string>
#include <string_view>

#include "sped/check/sped_checagem.h"

//! The company whose file was checked, as the log names it.
struct TEmpresaSped {
  std::string Nome;  // the company's trade name
  int Codigo = 0;
  std::string UF;  // the company's state, which the tables of adjustment codes are kept by
};

//! "Empresa <nome> (Id: <codigo>): "
std::string PrefixoEmpresa(const TEmpresaSped& empresa);

//! What to correct in the ERP for a finding of the check, one sentence in Portuguese; `uf` is the
//! company's state (for a file at hand, the one its 0000 gives: TRelatorio::uf). The agent's log and
//! tessaran-checa-sped (text and --json) read it from the same table.
std::string RemedioDoAchado(const sped_check::TAchado& achado, std::string_view uf);

//! One log line for a finding of the check: "Empresa LOJA UM (Id: 1): C170 linha 57, nota modelo 55
//! série 1 nº 12, item 1: <fault> (3 vezes); <what to correct in the ERP>".
std::string DescreverAchado(const sped_check::TAchado& achado, const TEmpresaSped& empresa);

//! One log line for a check message of the file's writer ("(0-0000) ENTIDADE: A inscrição estadual
//! ... inválida!"): the company, the message and what to correct in the ERP.
std::string DescreverMensagemEscritor(const std::string& mensagem, const TEmpresaSped& empresa);
