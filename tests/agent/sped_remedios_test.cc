// The log line of a finding of the guide's table rules names what to correct in the ERP: the
// register a record's field comes from, or the agent's support where the fault is the file's form.
#include "agent/sped_remedios.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SpedRemedios, TableRulesNameTheErpRegisterOfTheRecord) {
  const TEmpresaSped empresa{"LOJA UM", 1, "SP"};
  struct Case {
    sped_check::Finding achado;
    const char* remedio;  // contained in the line
  };
  using sped_check::Severity;
  const Case cases[] = {
      {{Severity::kError, sped_check::kRegraObrigatorio, "0100", 4, "CRC", "",
        "sem CRC (campo 04), de preenchimento obrigatório"},
       "corrija o contabilista nos parâmetros do SPED"},
      {{Severity::kError, sped_check::kRegraTamanho, "0005", 3, "FONE", "551133334444", "FONE com 12 caracteres"},
       "corrija o telefone (DDD e número, só dígitos, até 11) no cadastro da empresa"},
      {{Severity::kError, sped_check::kRegraValores, "0200", 9, "TIPO_ITEM", "11", "TIPO_ITEM 11 fora"},
       "informe o tipo do item (00 a 10 ou 99) no cadastro do produto"},
      {{Severity::kError, sped_check::kRegraRegistroObrigatorio, "", 0, "", "0005", "falta o registro 0005"},
       "complete o endereço da empresa"},
      {{Severity::kError, sped_check::kRegraObrigatorio, "C110", 40, "TXT_COMPL", "", "sem TXT_COMPL"},
       "preencha no ERP o dado de onde vem o campo TXT_COMPL do registro C110"},
      {{Severity::kError, sped_check::kRegraHierarquia, "C170", 12, "", "C170", "sem o registro pai C100"},
       "envie este arquivo ao suporte do agente"},
  };
  for (const Case& c : cases) {
    const std::string linha = DescreverAchado(c.achado, empresa);
    EXPECT_EQ(linha.rfind("Empresa LOJA UM (Id: 1): ", 0), 0u) << linha;
    EXPECT_NE(linha.find(c.achado.message), std::string::npos) << linha;
    EXPECT_NE(linha.find(c.remedio), std::string::npos) << linha;
  }
}

}  // namespace
