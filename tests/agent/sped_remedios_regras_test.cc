#include "agent/sped_remedios.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The faults of the file's own form are the agent's; every other rule names what to correct in the
// ERP, so that no finding of the data reaches the log with the agent's support as its remedy.
TEST(SpedRemedios, EveryRuleOfTheDataHasItsRemedyInTheErp) {
  const std::set<std::string> of_the_agent = {
      sped_check::kRegraArquivo,    sped_check::kRegraCodificacao, sped_check::kRegraLinha,    sped_check::kRegraCampos,
      sped_check::kRegraFormato,    sped_check::kRegraBlocos,      sped_check::kRegraContagem, sped_check::kRegra9900,
      sped_check::kRegraOcorrencia, sped_check::kRegraHierarquia};
  // A missing record's remedy is that record's (its own test); this finding names none.
  const std::set<std::string> by_record = {sped_check::kRegraRegistroObrigatorio};
  const TEmpresaSped empresa{"LOJA UM", 1, "SP"};
  const std::string suporte = "envie este arquivo ao suporte do agente";
  for (const sped_check::TRegra& rule : sped_check::Regras()) {
    if (by_record.count(rule.id) == 1) continue;
    const sped_check::TAchado achado{rule.severidade, rule.id, "C100", 9, "CAMPO", "VALOR", "mensagem"};
    const std::string linha = DescreverAchado(achado, empresa);
    EXPECT_EQ(linha.rfind("Empresa LOJA UM (Id: 1): C100 linha 9: ", 0), 0u) << linha;
    EXPECT_EQ(linha.find(suporte) != std::string::npos, of_the_agent.count(rule.id) == 1) << rule.id << ": " << linha;
  }
}

}  // namespace
