// The log line of a finding of the guide's table rules names what to correct in the ERP: the
// register a record's field comes from, or the agent's support where the fault is the file's form.
#include "agent/sped_remedios.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SpedRemedios, TableRulesNameTheErpRegisterOfTheRecord) {
  const TEmpresaSped empresa{"LOJA UM", 1, "SP"};
  struct Case {
    sped_check::TAchado achado;
    const char* remedio;  // contained in the line
  };
  using sped_check::TSeveridade;
  const Case cases[] = {
      {{TSeveridade::kErro, sped_check::kRegraObrigatorio, "0100", 4, "CRC", "",
        "sem CRC (campo 04), de preenchimento obrigatório"},
       "corrija o contabilista nos parâmetros do SPED"},
      {{TSeveridade::kErro, sped_check::kRegraTamanho, "0005", 3, "FONE", "551133334444", "FONE com 12 caracteres"},
       "corrija o telefone (DDD e número, só dígitos, até 11) no cadastro da empresa"},
      {{TSeveridade::kErro, sped_check::kRegraValores, "0200", 9, "TIPO_ITEM", "11", "TIPO_ITEM 11 fora"},
       "informe o tipo do item (00 a 10 ou 99) no cadastro do produto"},
      {{TSeveridade::kErro, sped_check::kRegraRegistroObrigatorio, "", 0, "", "0005", "falta o registro 0005"},
       "complete o endereço da empresa"},
      {{TSeveridade::kErro, sped_check::kRegraObrigatorio, "C110", 40, "TXT_COMPL", "", "sem TXT_COMPL"},
       "preencha no ERP o dado de onde vem o campo TXT_COMPL do registro C110"},
      {{TSeveridade::kErro, sped_check::kRegraHierarquia, "C170", 12, "", "C170", "sem o registro pai C100"},
       "envie este arquivo ao suporte do agente"},
      // A code a document names is looked up by the field: whose register is missing in the ERP.
      {{TSeveridade::kErro, sped_check::kRegraReferencias, "C100", 13, "COD_PART", "F000009",
        "COD_PART F000009 sem o seu 0150"},
       "confira o cliente, fornecedor ou transportador F000009 do documento"},
      {{TSeveridade::kErro, sped_check::kRegraReferencias, "C170", 14, "COD_ITEM", "000009",
        "COD_ITEM 000009 sem o seu 0200"},
       "confira o produto 000009 do documento"},
      {{TSeveridade::kErro, sped_check::kRegraReferencias, "0150", 5, "COD_PART", "F000001",
        "participante repetido: F000001"},
       "envie este arquivo ao suporte do agente"},
      {{TSeveridade::kErro, sped_check::kRegraValores, "0150", 5, "COD_PAIS", "0000",
        "com COD_PAIS 0000, que não é um código de país da tabela do BACEN"},
       "um código da tabela de países do BACEN (o Brasil é 1058)"},
      {{TSeveridade::kErro, sped_check::kRegraCodificacao, "", 0, "", "", "o arquivo está em UTF-8"},
       "gere o arquivo de novo em Windows-1252 (ANSI), sem BOM"},
  };
  for (const Case& c : cases) {
    const std::string linha = DescreverAchado(c.achado, empresa);
    EXPECT_EQ(linha.rfind("Empresa LOJA UM (Id: 1): ", 0), 0u) << linha;
    EXPECT_NE(linha.find(c.achado.mensagem), std::string::npos) << linha;
    EXPECT_NE(linha.find(c.remedio), std::string::npos) << linha;
  }
}

// The log line names the document the clerk opens in the ERP and how often the fault repeats.
TEST(SpedRemedios, TheLogLineNamesTheDocumentAndHowOftenTheFaultRepeats) {
  const TEmpresaSped empresa{"LOJA UM", 1, "SP"};
  sped_check::TAchado achado{sped_check::TSeveridade::kErro,
                             sped_check::kRegraC170Unid,
                             "C170",
                             14,
                             "UNID",
                             "",
                             "sem UNID (campo 06), de preenchimento obrigatório"};
  achado.documento = "nota modelo 55 série 1 nº 123, item 001 produto 000001";
  achado.vezes = 7;
  achado.linhas = {14, 15, 16, 17, 18};
  EXPECT_EQ(DescreverAchado(achado, empresa),
            "Empresa LOJA UM (Id: 1): C170 linha 14, nota modelo 55 série 1 nº 123, item 001 produto 000001: sem "
            "UNID (campo 06), de preenchimento obrigatório (7 vezes); informe a unidade tributada ou a embalagem no "
            "cadastro do produto");
  EXPECT_EQ(RemedioDoAchado(achado, "SP"), "informe a unidade tributada ou a embalagem no cadastro do produto");
}

}  // namespace
