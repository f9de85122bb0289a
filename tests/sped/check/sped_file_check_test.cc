#include "sped/check/sped_file_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "foundation/text.h"
#include "sped_check_test_files.h"

namespace {

using sped_check_test::Closed;
using sped_check_test::Describe;
using sped_check_test::kCompra;
using sped_check_test::Lines;
using sped_check_test::Replace;
using sped_check_test::WholeMonth;
using sped_check::Severity;

TEST(SpedFileCheck, ASoundMonthHasNoFinding) {
  const sped_check::Report report = sped_check::CheckSpedBytes(Closed(WholeMonth()));
  EXPECT_TRUE(report.findings.empty()) << Describe(report);
  EXPECT_EQ(report.Errors(), 0u);
  EXPECT_EQ(report.Warnings(), 0u);
}

// Each case spoils the sound month in one place: the checker reports that rule at that record and
// field, with the value and a message that says what is wrong; nothing else but what the same
// fault breaks by necessity (an adjustment left out of E110's sums).
TEST(SpedFileCheck, EachRuleNamesTheRecordTheLineTheFieldAndTheValue) {
  struct Case {
    std::function<void(Lines&)> spoil;
    const char* rule;
    Severity severity;
    const char* record;
    const char* field;
    const char* value;
    const char* message;  // contained in the finding's message
    size_t findings = 1;  // in the whole report
  };
  const Case cases[] = {
      {[](Lines& l) { Replace(l, "|SP020001|", "|MT020001|"); }, sped_check::kRegraE111Uf, Severity::kError, "E111",
       "COD_AJ_APUR", "MT020001", "com COD_AJ_APUR MT020001 de MT, que não é a UF do 0000 (SP)"},
      {[](Lines& l) { Replace(l, "|SP020001|", "|SP220001|"); }, sped_check::kRegraE111IcmsProprio, Severity::kError,
       "E111", "COD_AJ_APUR", "SP220001", "que não é de um ajuste do ICMS próprio", 2},
      {[](Lines& l) { Replace(l, "|SP020001|", "|SP080001|"); }, sped_check::kRegraE111Tipo, Severity::kError, "E111",
       "COD_AJ_APUR", "SP080001", "de tipo 8, que não é um tipo de ajuste da apuração (0 a 5)", 2},
      {[](Lines& l) { Replace(l, "|ITEM|||UN|", "|ITEM||||"); }, sped_check::kRegra0200Unid, Severity::kError, "0200",
       "UNID_INV", "", "sem UNID_INV (campo 06), de preenchimento obrigatório"},
      {[](Lines& l) { Replace(l, "|1,00000|UN|", "|1,00000||"); }, sped_check::kRegraC170Unid, Severity::kError, "C170",
       "UNID", "", "sem UNID (campo 06), de preenchimento obrigatório"},
      {[](Lines& l) { Replace(l, "|SP|110042490114|", "|SP|110042490115|"); }, sped_check::kRegra0000Ie,
       Severity::kError, "0000", "IE", "110042490115",
       "a inscrição estadual 110042490115, que não é válida para a UF SP"},
      {[](Lines& l) { Replace(l, "|SP|110042490114|", "|SP||"); }, sped_check::kRegra0000Ie, Severity::kError, "0000",
       "IE", "", "sem inscrição estadual (IE) da empresa"},
      {[](Lines& l) { Replace(l, "|110042490114|3550308|", "|110042490114|3304557|"); }, sped_check::kRegra0000CodMun,
       Severity::kError, "0000", "COD_MUN", "3304557", "com COD_MUN 3304557, que não é de um município da UF SP"},
      {[](Lines& l) { Replace(l, "|110042490114|3550308|", "|110042490114|3550309|"); }, sped_check::kRegra0000CodMun,
       Severity::kError, "0000", "COD_MUN", "3550309", "cujo dígito verificador não confere"},
      {[](Lines& l) { Replace(l, "|110042490114|3550308|", "|110042490114||"); }, sped_check::kRegra0000CodMun,
       Severity::kError, "0000", "COD_MUN", "", "com COD_MUN vazio, que não é um código IBGE de município (7 dígitos)"},
      {[](Lines& l) { Replace(l, "||3304557||RUA A|", "||330455||RUA A|"); }, sped_check::kRegra0150CodMun,
       Severity::kError, "0150", "COD_MUN", "330455", "que não é um código IBGE de município (7 dígitos)"},
      {[](Lines& l) { Replace(l, "||3304557||RUA A|", "||9904557||RUA A|"); }, sped_check::kRegra0150CodMun,
       Severity::kError, "0150", "COD_MUN", "9904557", "que não é de um município de uma UF"},
      // Well formed, of Rio de Janeiro, with a right check digit, but not in the product's list.
      {[](Lines& l) { Replace(l, "||3304557||RUA A|", "||3304011||RUA A|"); }, sped_check::kRegraMunicipioDesconhecido,
       Severity::kWarning, "0150", "COD_MUN", "3304011", "bem formado mas ausente da tabela de municípios"},
      {[](Lines& l) { Replace(l, "||3304557||RUA A|1|", "||3304557|||1|"); }, sped_check::kRegra0150End,
       Severity::kError, "0150", "END", "", "sem END (campo 10), de preenchimento obrigatório"},
      {[](Lines& l) { Replace(l, "|11444777000161|||", "|11444777000162|||"); }, sped_check::kRegra0150Cnpj,
       Severity::kError, "0150", "CNPJ", "11444777000162", "com CNPJ 11444777000162 inválido", 3},
      {[](Lines& l) { Replace(l, "1000001238|", "1000001237|"); }, sped_check::kRegraChaveDv, Severity::kError, "C100",
       "CHV_NFE", "35240111444777000161550010000001231000001237", "cujo dígito verificador não confere"},
      {[](Lines& l) { Replace(l, "1000001238|", "100000123|"); }, sped_check::kRegraChaveDv, Severity::kError, "C100",
       "CHV_NFE", "3524011144477700016155001000000123100000123", "que não é uma chave de acesso de 44 dígitos"},
      {[](Lines& l) { Replace(l, "1000003218|", "1000003217|"); }, sped_check::kRegraChaveDv, Severity::kError, "D100",
       "CHV_CTE", "35240111444777000161570010000003211000003217", "cujo dígito verificador não confere"},
      {[](Lines& l) { Replace(l, "|1|123|3524", "|1|125|3524"); }, sped_check::kRegraChaveDocumento, Severity::kError,
       "C100", "CHV_NFE", "35240111444777000161550010000001231000001238",
       ": a chave traz número 000000123, e o registro, NUM_DOC 125"},
      {[](Lines& l) { Replace(l, "|00|1|123|3524", "|00|2|123|3524"); }, sped_check::kRegraChaveDocumento,
       Severity::kError, "C100", "CHV_NFE", "35240111444777000161550010000001231000001238",
       ": a chave traz série 001, e o registro, SER 2"},
      {[](Lines& l) { Replace(l, "|1||321|", "|1||322|"); }, sped_check::kRegraChaveDocumento, Severity::kError, "D100",
       "CHV_CTE", "35240111444777000161570010000003211000003218",
       ": a chave traz número 000000321, e o registro, NUM_DOC 322"},
      // A third party's document names its emitter through the participant.
      {[](Lines& l) { Replace(l, "|11444777000161|||", "|11222333000181|||"); }, sped_check::kRegraChaveDocumento,
       Severity::kError, "C100", "CHV_NFE", "35240111444777000161550010000001231000001238",
       ": a chave traz emitente 11444777000161, e o participante F000001 é 11222333000181", 2},
      // The company's own document is the company's.
      {[](Lines& l) {
         Replace(l, "35240111222333000181550010000001241000001243", "35240111444777000161550010000001241000001243");
       },
       sped_check::kRegraChaveDocumento, Severity::kError, "C100", "CHV_NFE",
       "35240111444777000161550010000001241000001243",
       ": a chave traz emitente 11444777000161, e a empresa (emissão própria) é 11222333000181"},
      {[](Lines& l) { Replace(l, "|ITEM|1,00000|", "|ITEM|-1,00000|"); }, sped_check::kRegraValorNegativo,
       Severity::kError, "C170", "QTD", "-1,00000", "QTD com valor negativo (-1,00000)"},
      // A field without a name of its own is named by its position.
      {[](Lines& l) { Replace(l, "|10,20|0,00|||3550308|", "|10,20|-0,01|||3550308|"); },
       sped_check::kRegraValorNegativo, Severity::kError, "D100", "campo 21", "-0,01",
       "campo 21 com valor negativo (-0,01)"},
      {[](Lines& l) { Replace(l, "|02012024|03012024|", "|02012024|03022024|"); }, sped_check::kRegraDataDocumento,
       Severity::kError, "C100", "DT_E_S", "03022024", "com DT_E_S 03022024 posterior ao fim do período (31012024)"},
      {[](Lines& l) { Replace(l, "|10012024|12012024|", "|01022024|12012024|"); }, sped_check::kRegraDataDocumento,
       Severity::kError, "D100", "DT_DOC", "01022024", "com DT_DOC 01022024 posterior ao fim do período (31012024)"},
      {[](Lines& l) { Replace(l, "|0000|018|", "|0000|017|"); }, sped_check::kRegraCodVer, Severity::kError, "0000",
       "COD_VER", "017", "com COD_VER 017, e o leiaute em vigor para DT_INI 01012024 é o 018"},
      {[](Lines& l) { Replace(l, "|EMPRESA|11222333000181|", "|EMPRESA|11222333000182|"); }, sped_check::kRegra0000Cnpj,
       Severity::kError, "0000", "CNPJ", "11222333000182", "com CNPJ 11222333000182 inválido (dígitos verificadores)",
       2},
      // The generation counts the purchases' C190 alone; the validator adds the freight's D190.
      {[](Lines& l) {
         Replace(l, "|E110|0,00|0,00|0,00|0,00|28,20|0,00|5,00|0,00|0,00|0,00|0,00|0,00|33,20|",
                 "|E110|0,00|0,00|0,00|0,00|18,00|0,00|5,00|0,00|0,00|0,00|0,00|0,00|23,00|");
       },
       sped_check::kRegraE110Creditos, Severity::kWarning, "E110", "VL_TOT_CREDITOS", "18,00",
       "VL_TOT_CREDITOS 18,00 e o ICMS dos registros analíticos de entrada (C190, C590, D190, D590) 28,20"},
  };
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    c.spoil(lines);
    const std::string bytes = Closed(lines);
    const sped_check::Report report = sped_check::CheckSpedBytes(bytes);
    const auto it = std::find_if(report.findings.begin(), report.findings.end(),
                                 [&](const sped_check::Finding& f) { return f.rule == c.rule; });
    ASSERT_NE(it, report.findings.end()) << c.rule << " not in" << Describe(report);
    EXPECT_EQ(it->severity, c.severity) << c.rule;
    EXPECT_EQ(it->record, c.record) << c.rule;
    EXPECT_EQ(it->field, c.field) << c.rule;
    EXPECT_EQ(it->value, c.value) << c.rule;
    EXPECT_NE(it->message.find(c.message), std::string::npos) << c.rule << ": " << it->message;
    EXPECT_EQ(report.findings.size(), c.findings) << c.rule << Describe(report);
    // The line number is the record's line in the file as written.
    size_t line_start = 0;
    for (long long n = 1; n < it->line; ++n) line_start = bytes.find("\r\n", line_start) + 2;
    EXPECT_EQ(bytes.compare(line_start + 1, 4, it->record), 0) << c.rule << " at line " << it->line;
  }
}

// The rules read from the guide's tables, one fault of each family: a mandatory field left empty
// (also one mandatory on entries only), a field out of its form, a text longer than its size or
// short of its exact size, a value outside its closed list, a record twice where it stands once (in
// the file, under its parent), a child without its parent, a record the file or a block needs.
TEST(SpedFileCheck, TheGuidesTablesRefuseOneFaultOfEachFamily) {
  struct Case {
    std::function<void(Lines&)> spoil;
    const char* rule;
    const char* record;  // empty: a finding about the whole file
    const char* field;
    const char* value;
    const char* message;  // contained in the finding's message
  };
  const Case cases[] = {
      {[](Lines& l) { Replace(l, "|1||SÉ|", "|1|||"); }, sped_check::kRegraObrigatorio, "0005", "BAIRRO", "",
       "sem BAIRRO (campo 07), de preenchimento obrigatório"},
      // DT_E_S is mandatory on entries (the purchase) and optional on exits.
      {[](Lines& l) { Replace(l, "|02012024|03012024|100,00|", "|02012024||100,00|"); }, sped_check::kRegraObrigatorio,
       "C100", "DT_E_S", "", "sem DT_E_S (campo 11), de preenchimento obrigatório"},
      // Mandatory for an NF-e only: the purchase's key.
      {[](Lines& l) { Replace(l, "|123|35240111444777000161550010000001231000001238|", "|123||"); },
       sped_check::kRegraObrigatorio, "C100", "CHV_NFE", "", "sem CHV_NFE (campo 09), obrigatório para COD_MOD 55"},
      {[](Lines& l) { Replace(l, "|02012024|03012024|100,00|", "|30022024|03012024|100,00|"); },
       sped_check::kRegraFormato, "C100", "DT_DOC", "30022024", "DT_DOC (30022024) deveria ser uma data ddmmyyyy"},
      {[](Lines& l) { Replace(l, "|UN|00|22021000||22||0,00|", "|UN|00|22021000||22||0,001|"); },
       sped_check::kRegraFormato, "0200", "ALIQ_ICMS", "0,001", "ALIQ_ICMS (0,001) deveria ser um número com até 2"},
      {[](Lines& l) { Replace(l, "|SÉ|1133334444|", "|SÉ|551133334444|"); }, sped_check::kRegraTamanho, "0005", "FONE",
       "551133334444", "FONE com 12 caracteres, e o leiaute pede no máximo 11"},
      {[](Lines& l) { Replace(l, "|EMPRESA|01001000|", "|EMPRESA|0100100|"); }, sped_check::kRegraTamanho, "0005",
       "CEP", "0100100", "CEP com 7 caracteres, e o leiaute pede exatamente 8"},
      {[](Lines& l) { Replace(l, "|||A|1|", "|||D|1|"); }, sped_check::kRegraValores, "0000", "IND_PERFIL", "D",
       "IND_PERFIL D fora dos valores válidos (A, B, C)"},
      {[](Lines& l) { Replace(l, "|UN|00|22021000|", "|UN|11|22021000|"); }, sped_check::kRegraValores, "0200",
       "TIPO_ITEM", "11", "TIPO_ITEM 11 fora dos valores válidos (00, 01, 02, 03, 04, 05, 06, 07, 08, 09, 10, 99)"},
      {[](Lines& l) { Replace(l, "|03012024|100,00|1|", "|03012024|100,00|3|"); }, sped_check::kRegraValores, "C100",
       "IND_PGTO", "3", "IND_PGTO 3 fora dos valores válidos (0, 1, 2, 9)"},
      // A list the guide gives by its table (4.2.1, the NCM's chapters): chapter 77 is reserved.
      {[](Lines& l) { Replace(l, "|22021000||22|", "|22021000||77|"); }, sped_check::kRegraValores, "0200", "COD_GEN",
       "77", "COD_GEN 77 fora dos valores válidos (os da tabela do campo)"},
      {[](Lines& l) { Replace(l, "|01012024|31012024|EMPRESA|", "|01012024|01022024|EMPRESA|"); },
       sped_check::kRegraPeriodo, "0000", "DT_FIN", "01022024", "com DT_FIN 01022024 fora do mês de DT_INI 01012024"},
      {[](Lines& l) { l.insert(l.begin() + 3, l[2]); }, sped_check::kRegraOcorrencia, "0005", "", "0005",
       "aparece mais de uma vez no arquivo, e o leiaute admite um só"},
      {[](Lines& l) {
         const auto e110 = std::find_if(l.begin(), l.end(), [](const std::string& x) { return x.rfind("|E110|", 0) == 0; });
         l.insert(e110 + 1, *e110);
       },
       sped_check::kRegraOcorrencia, "E110", "", "E110", "aparece mais de uma vez sob o mesmo E100 (linha 23)"},
      {[](Lines& l) { l.erase(std::find(l.begin(), l.end(), kCompra)); }, sped_check::kRegraHierarquia, "C170", "",
       "C170", "sem o registro pai C100 antes dele"},
      {[](Lines& l) {
         const auto item = std::find(l.begin(), l.end(), sped_check_test::kItem);
         std::iter_swap(item, item + 1);
       },
       sped_check::kRegraHierarquia, "C170", "", "C170", "depois do C190, e o leiaute o põe antes"},
      {[](Lines& l) { l.erase(l.begin() + 3); }, sped_check::kRegraRegistroObrigatorio, "", "", "0100",
       "falta o registro 0100: os dados do contabilista são obrigatórios"},
      {[](Lines& l) { Replace(l, "|H001|1|", "|H001|0|"); }, sped_check::kRegraRegistroObrigatorio, "H001", "",
       "H005", "sem o registro H005: o bloco H com IND_MOV 0 informa o inventário (H005)"},
      {[](Lines& l) { l.insert(std::find(l.begin(), l.end(), sped_check_test::kItem) + 1, "|C199|X|"); },
       sped_check::kRegraLinha, "C199", "REG", "C199",
       "não é um registro do leiaute"},
      // The validator only warns.
      {[](Lines& l) {
         Replace(l, "|0000|018|0|01012024|31012024|", "|0000|018|0|01022024|29022024|");
         Replace(l, "|E100|01012024|31012024|", "|E100|01022024|29022024|");
       },
       sped_check::kRegraInventarioFevereiro, "", "", "H005",
       "o arquivo de fevereiro não tem o H005 do inventário de 31/12/2023 com MOT_INV 01"},
  };
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    c.spoil(lines);
    const sped_check::Report report = sped_check::CheckSpedBytes(Closed(lines));
    const auto it = std::find_if(report.findings.begin(), report.findings.end(),
                                 [&](const sped_check::Finding& f) { return f.rule == c.rule; });
    ASSERT_NE(it, report.findings.end()) << c.rule << " " << c.message << " not in" << Describe(report);
    EXPECT_EQ(it->severity, c.rule == std::string(sped_check::kRegraInventarioFevereiro) ? Severity::kWarning
                                                                                           : Severity::kError)
        << c.message;
    EXPECT_EQ(it->record, c.record) << c.message;
    EXPECT_EQ(it->field, c.field) << c.message;
    EXPECT_EQ(it->value, c.value) << c.message;
    EXPECT_NE(it->message.find(c.message), std::string::npos) << c.message << " | " << it->message;
    EXPECT_EQ(it->line == 0, *c.record == '\0') << c.message;
  }
}

// What the guide allows is not refused: an optional field left empty, a field at its maximum or
// exact size (counted in characters, an accented letter once), the last values of closed lists.
TEST(SpedFileCheck, TheGuidesTablesAcceptWhatTheGuideAllows) {
  const std::string nome_de_100(100, 'N');
  // 60 characters with accents: 66 bytes of UTF-8, 60 of the file's Windows-1252.
  const std::string endereco_de_60 = "AVENIDA SÃO JOÃO DA CONCEIÇÃO E AÇUDE " + std::string(22, 'X');
  ASSERT_EQ(Utf8ToWin1252(endereco_de_60).size(), 60u);
  struct Case {
    const char* what;
    std::function<void(Lines&)> change;
  };
  const Case cases[] = {
      {"FONE vazio (OC)", [](Lines& l) { Replace(l, "|SÉ|1133334444|", "|SÉ||"); }},
      {"NOME de 100 caracteres", [&](Lines& l) { Replace(l, "|FORNECEDOR|", "|" + nome_de_100 + "|"); }},
      {"END acentuado de 60 caracteres", [&](Lines& l) { Replace(l, "|PRAÇA DA SÉ|", "|" + endereco_de_60 + "|"); }},
      {"CEP de 8 dígitos", [](Lines& l) { Replace(l, "|EMPRESA|01001000|", "|EMPRESA|99999999|"); }},
      // An NFC-e names no participant: COD_PART, mandatory for the C100, is left out.
      {"NFC-e sem participante",
       [](Lines& l) {
         const auto cancelada = std::find(l.begin(), l.end(), sped_check_test::kCancelada);
         l.insert(cancelada + 1, {"|C100|1|0||65|00|1|300|35240111222333000181650010000003001000003000|05012024|"
                                  "05012024|10,00|0|0,00|0,00|10,00|9|0,00|0,00|0,00|0,00|0,00||||||||",
                                  "|C190|040|5102|0,00|10,00|0,00|0,00|0,00|0,00|0,00|0,00||"});
       }},
      {"IND_PERFIL C", [](Lines& l) { Replace(l, "|||A|1|", "|||C|1|"); }},
      {"TIPO_ITEM 99", [](Lines& l) { Replace(l, "|UN|00|22021000|", "|UN|99|22021000|"); }},
  };
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    c.change(lines);
    const sped_check::Report report = sped_check::CheckSpedBytes(Closed(lines));
    EXPECT_TRUE(report.findings.empty()) << c.what << Describe(report);
  }
}

// A company with an alphanumeric CNPJ (since July 2026) is a sound company: its CNPJ's check
// digits and the access keys of its own documents count the letters by their codes.
TEST(SpedFileCheck, AnAlphanumericCnpjIsAcceptedWhereACnpjIsChecked) {
  Lines lines = WholeMonth();
  Replace(lines, "|EMPRESA|11222333000181|", "|EMPRESA|12ABC34501DE35|");
  Replace(lines, "35240111222333000181550010000001241000001243", "35240112ABC34501DE35550010000001241000001244");
  const sped_check::Report report = sped_check::CheckSpedBytes(Closed(lines));
  EXPECT_TRUE(report.findings.empty()) << Describe(report);

  Replace(lines, "|EMPRESA|12ABC34501DE35|", "|EMPRESA|12ABC34501DE36|");
  const sped_check::Report wrong = sped_check::CheckSpedBytes(Closed(lines));
  ASSERT_FALSE(wrong.findings.empty());
  EXPECT_EQ(wrong.findings.front().rule, sped_check::kRegra0000Cnpj) << Describe(wrong);
}

// The version a file declares is the one of the official table for its first day; after the
// table's last year a newer version than the table knows is not refused.
TEST(SpedFileCheck, TheLayoutVersionIsTheOneInForceOnTheFirstDay) {
  struct Case {
    const char* dt_ini;
    const char* cod_ver;
    bool accepted;
  };
  const Case cases[] = {
      {"01012008", "001", true},  {"01012008", "002", false}, {"01122008", "001", true},  {"01012009", "002", true},
      {"01012011", "004", true},  {"01012011", "005", false}, {"01012012", "005", true},  {"01062012", "005", true},
      {"01072012", "006", true},  {"01072012", "005", false}, {"01012013", "007", true},  {"01012016", "010", true},
      {"01072016", "010", true},  {"01012017", "011", true},  {"01012025", "019", true},  {"01012026", "020", true},
      {"01012026", "019", false}, {"01012027", "021", true},  {"01012027", "019", false}, {"01122007", "001", false},
  };
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    Replace(lines, "|0000|018|0|01012024|", std::string("|0000|") + c.cod_ver + "|0|" + c.dt_ini + "|");
    const sped_check::Report report = sped_check::CheckSpedBytes(Closed(lines));
    const bool refused = std::any_of(report.findings.begin(), report.findings.end(),
                                     [](const sped_check::Finding& f) { return f.rule == sped_check::kRegraCodVer; });
    EXPECT_EQ(!refused, c.accepted) << c.dt_ini << " " << c.cod_ver << Describe(report);
  }
}

TEST(SpedFileCheck, AFileThatCannotBeReadIsAnErrorNotAnException) {
  const sped_check::Report missing = sped_check::CheckSpedFile("/nonexistent/sped.txt");
  ASSERT_EQ(missing.findings.size(), 1u);
  EXPECT_EQ(missing.findings[0].rule, sped_check::kRegraArquivo);
  EXPECT_EQ(missing.Errors(), 1u);

  const sped_check::Report folder = sped_check::CheckSpedFile(::testing::TempDir());
  ASSERT_FALSE(folder.findings.empty());
  EXPECT_EQ(folder.findings[0].rule, sped_check::kRegraArquivo);

  // Records cut short, where every rule reads fields by position.
  std::string short_records;
  for (const char* reg : {"0000", "0150", "0200", "C100", "C170", "C190", "C500", "D100", "E110", "E111", "H005",
                          "1010", "9900", "9999"}) {
    short_records += std::string("|") + reg + "|\r\n";
  }
  for (const std::string& bytes : {std::string(), std::string("\x01\xff|||\n"), std::string("|0000|"),
                                   std::string("|9999|1|\r\n\r\n\r\n"), short_records}) {
    const sped_check::Report report = sped_check::CheckSpedBytes(bytes);
    EXPECT_GT(report.Errors(), 0u) << bytes;
  }
}

TEST(SpedFileCheck, AFileOnDiskIsCheckedAsItsBytes) {
  const std::string path = ::testing::TempDir() + "/sped_check_" + std::to_string(getpid()) + ".txt";
  std::ofstream(path, std::ios::binary) << Closed(WholeMonth());
  EXPECT_TRUE(sped_check::CheckSpedFile(path).findings.empty());
  // LF without CR is the first thing the validator refuses.
  std::string lf = Closed(WholeMonth());
  lf.erase(lf.find('\r'), 1);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << lf;
  const sped_check::Report report = sped_check::CheckSpedFile(path);
  std::remove(path.c_str());
  ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
  EXPECT_EQ(report.findings[0].message, "linha 1 termina em LF sem CR");
}

// The rule table is what callers map to remedies: one row per id, each finding's id among them.
TEST(SpedFileCheck, EveryRuleIdIsInTheTableOnce) {
  std::set<std::string> ids;
  for (const sped_check::Rule& r : sped_check::Rules()) {
    EXPECT_TRUE(ids.insert(r.id).second) << r.id;
    EXPECT_NE(std::string(r.description), "");
  }
  const std::set<std::string> warnings = {sped_check::kRegraMunicipioDesconhecido, sped_check::kRegraE110Creditos,
                                         sped_check::kRegraInventarioFevereiro};
  for (const sped_check::Rule& r : sped_check::Rules()) {
    EXPECT_EQ(r.severity == Severity::kWarning, warnings.count(r.id) == 1) << r.id;
  }
}

}  // namespace
