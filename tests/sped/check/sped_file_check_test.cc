/*
 * Tests the SPED checker on whole files. Each test builds a month with WholeMonth, changes it with
 * Replace, Insert or the Add… builders, closes it with Closed, and hands the bytes to
 * ChecarBytesSped. The findings are matched by rule id, then by severity, record, field, value and
 * message. The Add… builders compose in a fixed order: AddCoupon calls AddReductionZ first,
 * because it inserts before the C490 that AddReductionZ writes. Everything flattens a whole report
 * to one string, so the chunked reading of a file on disk can be compared with the reading of its
 * bytes.
 */
#include "sped/check/sped_checagem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "foundation/text.h"
#include "sped/check/sped_registros_do_arquivo.h"
#include "sped_check_test_files.h"

namespace {

using sped_check_test::Closed;
using sped_check_test::Describe;
using sped_check_test::kCompra;
using sped_check_test::Insert;
using sped_check_test::Lines;
using sped_check_test::WithCheckDigit;
using sped_check_test::Replace;
using sped_check_test::WholeMonth;
using sped_check::TSeveridade;

// Baseline for every other test here. Each spoil is judged against a month with no finding at all,
// so any finding afterwards comes from the change.
TEST(ChecagemDoArquivoSped, ASoundMonthHasNoFinding) {
  // Closed adds each block's xx990 and block 9 with its counts, and writes Windows-1252 with CR
  // LF. The checker sees what a file on disk would hold.
  const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(WholeMonth()));
  EXPECT_TRUE(report.achados.empty()) << Describe(report);
  EXPECT_EQ(report.Erros(), 0u);
  EXPECT_EQ(report.Advertencias(), 0u);
}

// Each case spoils the sound month in one place: the checker reports that rule at that record and
// field, with the value and a message that says what is wrong; nothing else but what the same
// fault breaks by necessity (an adjustment left out of E110's sums).
TEST(ChecagemDoArquivoSped, EachRuleNamesTheRecordTheLineTheFieldAndTheValue) {
  // A single spoil and what it must produce. The rule is looked up first, so a wrong rule fails
  // fast; the other fields are compared only once it is found.
  struct Case {
    std::function<void(Lines&)> spoil;
    const char* rule;
    TSeveridade severity;
    const char* record;
    const char* field;
    const char* value;
    const char* message;  // contained in the finding's message
    // The size of the whole report after the spoil. The default 1 means the spoil's finding stands
    // alone; cases that break another rule by necessity raise it, e.g. 2 for SP220001.
    size_t findings = 1;  // in the whole report
  };
  // Each lambda edits the sound month in one place. Replace changes only the first occurrence and
  // fails the test if the text is absent, so a pattern that matches nowhere cannot pass silently.
  const Case cases[] = {
      {[](Lines& l) { Replace(l, "|SP020001|", "|MT020001|"); }, sped_check::kRegraE111Uf, TSeveridade::kErro, "E111",
       "COD_AJ_APUR", "MT020001", "com COD_AJ_APUR MT020001 de MT, que não é a UF do 0000 (SP)"},
      {[](Lines& l) { Replace(l, "|SP020001|", "|SP220001|"); }, sped_check::kRegraE111IcmsProprio, TSeveridade::kErro,
       "E111", "COD_AJ_APUR", "SP220001", "que não é de um ajuste do ICMS próprio", 2},
      {[](Lines& l) { Replace(l, "|SP020001|", "|SP080001|"); }, sped_check::kRegraE111Tipo, TSeveridade::kErro, "E111",
       "COD_AJ_APUR", "SP080001", "de tipo 8, que não é um tipo de ajuste da apuração (0 a 5)", 2},
      {[](Lines& l) { Replace(l, "|ITEM|||UN|", "|ITEM||||"); }, sped_check::kRegra0200Unid, TSeveridade::kErro, "0200",
       "UNID_INV", "", "sem UNID_INV (campo 06), de preenchimento obrigatório"},
      {[](Lines& l) { Replace(l, "|1,00000|UN|", "|1,00000||"); }, sped_check::kRegraC170Unid, TSeveridade::kErro, "C170",
       "UNID", "", "sem UNID (campo 06), de preenchimento obrigatório"},
      {[](Lines& l) { Replace(l, "|SP|110042490114|", "|SP|110042490115|"); }, sped_check::kRegra0000Ie,
       TSeveridade::kErro, "0000", "IE", "110042490115",
       "a inscrição estadual 110042490115, que não é válida para a UF SP"},
      {[](Lines& l) { Replace(l, "|SP|110042490114|", "|SP||"); }, sped_check::kRegra0000Ie, TSeveridade::kErro, "0000",
       "IE", "", "sem inscrição estadual (IE) da empresa"},
      {[](Lines& l) { Replace(l, "|110042490114|3550308|", "|110042490114|3304557|"); }, sped_check::kRegra0000CodMun,
       TSeveridade::kErro, "0000", "COD_MUN", "3304557", "com COD_MUN 3304557, que não é de um município da UF SP"},
      {[](Lines& l) { Replace(l, "|110042490114|3550308|", "|110042490114|3550309|"); }, sped_check::kRegra0000CodMun,
       TSeveridade::kErro, "0000", "COD_MUN", "3550309", "cujo dígito verificador não confere"},
      {[](Lines& l) { Replace(l, "|110042490114|3550308|", "|110042490114||"); }, sped_check::kRegra0000CodMun,
       TSeveridade::kErro, "0000", "COD_MUN", "", "com COD_MUN vazio, que não é um código IBGE de município (7 dígitos)"},
      {[](Lines& l) { Replace(l, "||3304557||RUA A|", "||330455||RUA A|"); }, sped_check::kRegra0150CodMun,
       TSeveridade::kErro, "0150", "COD_MUN", "330455", "que não é um código IBGE de município (7 dígitos)"},
      {[](Lines& l) { Replace(l, "||3304557||RUA A|", "||9904557||RUA A|"); }, sped_check::kRegra0150CodMun,
       TSeveridade::kErro, "0150", "COD_MUN", "9904557", "que não é de um município de uma UF"},
      // Well formed, of Rio de Janeiro, with a right check digit, but not in the IBGE's table.
      {[](Lines& l) { Replace(l, "||3304557||RUA A|", "||3304011||RUA A|"); }, sped_check::kRegraMunicipioDesconhecido,
       TSeveridade::kErro, "0150", "COD_MUN", "3304011", "mas não existe na tabela de municípios do IBGE"},
      {[](Lines& l) { Replace(l, "||3304557||RUA A|1|", "||3304557|||1|"); }, sped_check::kRegra0150End,
       TSeveridade::kErro, "0150", "END", "", "sem END (campo 10), de preenchimento obrigatório"},
      {[](Lines& l) { Replace(l, "|11444777000161|||", "|11444777000162|||"); }, sped_check::kRegra0150Cnpj,
       TSeveridade::kErro, "0150", "CNPJ", "11444777000162", "com CNPJ 11444777000162 inválido"},
      {[](Lines& l) { Replace(l, "1000001238|", "1000001237|"); }, sped_check::kRegraChaveDv, TSeveridade::kErro, "C100",
       "CHV_NFE", "35240111444777000161550010000001231000001237", "cujo dígito verificador não confere"},
      {[](Lines& l) { Replace(l, "1000001238|", "100000123|"); }, sped_check::kRegraChaveDv, TSeveridade::kErro, "C100",
       "CHV_NFE", "3524011144477700016155001000000123100000123", "que não é uma chave de acesso de 44 dígitos"},
      {[](Lines& l) { Replace(l, "1000003218|", "1000003217|"); }, sped_check::kRegraChaveDv, TSeveridade::kErro, "D100",
       "CHV_CTE", "35240111444777000161570010000003211000003217", "cujo dígito verificador não confere"},
      {[](Lines& l) { Replace(l, "|1|123|3524", "|1|125|3524"); }, sped_check::kRegraChaveDocumento, TSeveridade::kErro,
       "C100", "CHV_NFE", "35240111444777000161550010000001231000001238",
       ": a chave traz número 000000123, e o registro, NUM_DOC 125"},
      {[](Lines& l) { Replace(l, "|00|1|123|3524", "|00|2|123|3524"); }, sped_check::kRegraChaveDocumento,
       TSeveridade::kErro, "C100", "CHV_NFE", "35240111444777000161550010000001231000001238",
       ": a chave traz série 001, e o registro, SER 2"},
      {[](Lines& l) { Replace(l, "|1||321|", "|1||322|"); }, sped_check::kRegraChaveDocumento, TSeveridade::kErro, "D100",
       "CHV_CTE", "35240111444777000161570010000003211000003218",
       ": a chave traz número 000000321, e o registro, NUM_DOC 322"},
      // The company's own document is the company's.
      {[](Lines& l) {
         // The cancelled sale (kCancelada, IND_EMIT 0) is the company's own document, so the key's
         // CNPJ base 11444777 is set against 0000's 11222333. The expected count of 1 means no
         // other rule may fire, the key's check digit included.
         Replace(l, "35240111222333000181550010000001241000001243", "35240111444777000161550010000001241000001243");
       },
       sped_check::kRegraChaveDocumento, TSeveridade::kErro, "C100", "CHV_NFE",
       "35240111444777000161550010000001241000001243",
       ": a chave traz CNPJ base 11444777, e a empresa (emissão própria) é 11222333"},
      {[](Lines& l) { Replace(l, "|ITEM|1,00000|", "|ITEM|-1,00000|"); }, sped_check::kRegraValorNegativo,
       TSeveridade::kErro, "C170", "QTD", "-1,00000", "QTD com valor negativo (-1,00000)"},
      // A field the rule table does not name is named by the guide's row, never by its position.
      {[](Lines& l) { Replace(l, "|10,20|0,00|||3550308|", "|10,20|-0,01|||3550308|"); },
       sped_check::kRegraValorNegativo, TSeveridade::kErro, "D100", "VL_NT", "-0,01",
       "VL_NT com valor negativo (-0,01)"},
      {[](Lines& l) { Replace(l, "|02012024|03012024|", "|02012024|03022024|"); }, sped_check::kRegraDataDocumento,
       TSeveridade::kErro, "C100", "DT_E_S", "03022024", "com DT_E_S 03022024 posterior ao fim do período (31012024)"},
      // The service bought now precedes its document too.
      {[](Lines& l) { Replace(l, "|10012024|12012024|", "|01022024|12012024|"); }, sped_check::kRegraDataDocumento,
       TSeveridade::kErro, "D100", "DT_DOC", "01022024", "com DT_DOC 01022024 posterior ao fim do período (31012024)", 2},
      {[](Lines& l) { Replace(l, "|0000|018|", "|0000|017|"); }, sped_check::kRegraCodVer, TSeveridade::kErro, "0000",
       "COD_VER", "017", "com COD_VER 017, e o leiaute em vigor para DT_INI 01012024 é o 018"},
      {[](Lines& l) { Replace(l, "|EMPRESA|11222333000181|", "|EMPRESA|11222333000182|"); }, sped_check::kRegra0000Cnpj,
       TSeveridade::kErro, "0000", "CNPJ", "11222333000182", "com CNPJ 11222333000182 inválido (dígitos verificadores)"},
      {[](Lines& l) { Replace(l, "|03012024|100,00|1|", "|03012024|101,00|1|"); }, sped_check::kRegraC100VlDoc,
       TSeveridade::kAdvertencia, "C100", "VL_DOC", "101,00", "VL_DOC 101,00 e a soma do VL_OPR dos C190 100,00"},
      // The validator counts the freight's D190 in the credits too.
      {[](Lines& l) {
         // Credits fall from 28,20 to 18,00 and the balance from 33,20 to 23,00 (18,00 + 5,00 of
         // E111). E110 stays consistent with itself, and only its sum against the analytic records
         // fails: 18,00 of C190 plus 10,20 of D190 make 28,20.
         Replace(l, "|E110|0,00|0,00|0,00|0,00|28,20|0,00|5,00|0,00|0,00|0,00|0,00|0,00|33,20|",
                 "|E110|0,00|0,00|0,00|0,00|18,00|0,00|5,00|0,00|0,00|0,00|0,00|0,00|23,00|");
       },
       sped_check::kRegraE110Creditos, TSeveridade::kErro, "E110", "VL_TOT_CREDITOS", "18,00",
       "VL_TOT_CREDITOS 18,00 e o ICMS dos registros analíticos de entrada (C190, C590, D190, D590) 28,20"},
      // The code fields against their tables, item and analytic record alike.
      {[](Lines& l) {
         // Item and analytic record change together, so they still agree with each other. The two
         // expected findings leave room for both, and the first with this rule must be the C170's.
         Replace(l, "|0|000|1102|", "|0|099|1102|");
         Replace(l, "|C190|000|1102|", "|C190|099|1102|");
       },
       sped_check::kRegraCodigoTabela, TSeveridade::kErro, "C170", "CST_ICMS", "099",
       "com CST_ICMS 099, que não é um código da tabela 4.3.1", 2},
      {[](Lines& l) { Replace(l, "|0,00|0|||0,00|", "|0,00|0|77||0,00|"); }, sped_check::kRegraCodigoTabela,
       TSeveridade::kErro, "C170", "CST_IPI", "77", "com CST_IPI 77, que não é um código da tabela de situação "
       "tributária do IPI"},
      {[](Lines& l) { Replace(l, "|0,00|0|||0,00|0,00|0,00|||", "|0,00|0|||0,00|0,00|0,00|48||"); },
       sped_check::kRegraCodigoTabela, TSeveridade::kErro, "C170", "CST_PIS", "48", "com CST_PIS 48"},
      // Well formed but not in the CFOP table, which the guide makes binding.
      {[](Lines& l) {
         // The same pairing as for CST 099: a CFOP of the right form changed in C170 and C190
         // alike, so only the table lookup can refuse it.
         Replace(l, "|0|000|1102|", "|0|000|1990|");
         Replace(l, "|C190|000|1102|", "|C190|000|1990|");
       },
       sped_check::kRegraCfopDesconhecido, TSeveridade::kErro, "C170", "CFOP", "1990",
       "com CFOP 1990, que não existe na tabela de CFOP", 2},
      // No CFOP begins with 4: the item and its analytic record are refused, and by the same fault
      // their document's direction and the month's credits.
      {[](Lines& l) {
         // A CFOP that cannot exist: per the comment above, five findings follow, from the item,
         // its analytic record, the document's direction and the month's credits.
         Replace(l, "|0|000|1102|", "|0|000|4102|");
         Replace(l, "|C190|000|1102|", "|C190|000|4102|");
       },
       sped_check::kRegraCodigoTabela, TSeveridade::kErro, "C170", "CFOP", "4102",
       "com CFOP 4102, que não tem a forma de um CFOP", 5},
  };
  // Every case starts from a fresh WholeMonth, so no spoil carries over into the next case.
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    c.spoil(lines);
    // The bytes are kept so that the finding's line can be located in them afterwards.
    const std::string bytes = Closed(lines);
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(bytes);
    // Only the first finding with the case's rule is inspected. The count check below keeps the
    // others in bounds.
    const auto it = std::find_if(report.achados.begin(), report.achados.end(),
                                 [&](const sped_check::TAchado& f) { return f.regra == c.rule; });
    ASSERT_NE(it, report.achados.end()) << c.rule << " not in" << Describe(report);
    EXPECT_EQ(it->severidade, c.severity) << c.rule;
    EXPECT_EQ(it->registro, c.record) << c.rule;
    EXPECT_EQ(it->campo, c.field) << c.rule;
    EXPECT_EQ(it->valor, c.value) << c.rule;
    EXPECT_NE(it->mensagem.find(c.message), std::string::npos) << c.rule << ": " << it->mensagem;
    // Guards against collateral findings: a spoil that also tripped an unrelated rule would change
    // the size of the report.
    EXPECT_EQ(report.achados.size(), c.findings) << c.rule << Describe(report);
    // The line number is the record's line in the file as written.
    size_t line_start = 0;
    // Walks the CR LF separators. linha counts from 1, so line n starts two bytes past the (n−1)th
    // "\r\n". For linha 1 the loop does not run and the start stays 0.
    for (long long n = 1; n < it->linha; ++n) line_start = bytes.find("\r\n", line_start) + 2;
    // The offset of 1 skips the leading pipe, so the four bytes compared are the record code, e.g.
    // "C100" from "|C100|…". This proves linha points at the record the finding names.
    EXPECT_EQ(bytes.compare(line_start + 1, 4, it->registro), 0) << c.rule << " at line " << it->linha;
  }
}

// The rules read from the guide's tables, one fault of each family: a mandatory field left empty
// (also one mandatory on entries only), a field out of its form, a text longer than its size or
// short of its exact size, a value outside its closed list, a record twice where it stands once (in
// the file, under its parent), a child without its parent, a record the file or a block needs.
TEST(ChecagemDoArquivoSped, TheGuidesTablesRefuseOneFaultOfEachFamily) {
  // Finding checks for the guide-table families. Unlike the previous test, there is no count,
  // because some spoils (a missing record, a record out of place) break counts that this test does
  // not track.
  struct Case {
    std::function<void(Lines&)> spoil;
    const char* rule;
    // An empty record marks a finding about the whole file; the loop requires its linha to be 0.
    const char* record;  // empty: a finding about the whole file
    const char* field;
    const char* value;
    const char* message;  // contained in the finding's message
  };
  // The families in order: mandatory, format, size, closed values, period, occurrence, hierarchy,
  // required record, unknown record, and the February inventory warning.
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
         // Duplicates E110 right after itself, so two E110 hang under the one E100. In the closed
         // file E100 is the 23rd line (0000…0400, 0990, B001, B990, C001, four lines of C, C990,
         // D001, D100, D190, D990, E001), hence "linha 23" in the message.
         const auto e110 = std::find_if(l.begin(), l.end(), [](const std::string& x) { return x.rfind("|E110|", 0) == 0; });
         l.insert(e110 + 1, *e110);
       },
       sped_check::kRegraOcorrencia, "E110", "", "E110", "aparece mais de uma vez sob o mesmo E100 (linha 23)"},
      {[](Lines& l) { l.erase(std::find(l.begin(), l.end(), kCompra)); }, sped_check::kRegraHierarquia, "C170", "",
       "C170", "sem o registro pai C100 antes dele"},
      {[](Lines& l) {
         // Swaps the item with the next line, its C190, so the C170 comes after the analytic
         // record it should precede.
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
         // 0000 and E100 move together to February 2024 (29 days, a leap year). The apportionment
         // still covers the file's period, and the case looks only for the inventory notice.
         Replace(l, "|0000|018|0|01012024|31012024|", "|0000|018|0|01022024|29022024|");
         Replace(l, "|E100|01012024|31012024|", "|E100|01022024|29022024|");
       },
       sped_check::kRegraInventarioFevereiro, "", "", "H005",
       "o arquivo de fevereiro não tem o H005 do inventário de 31/12/2023 com MOT_INV 01"},
  };
  // The same loop shape as above, with one spoil per case on a fresh month.
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    c.spoil(lines);
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(lines));
    const auto it = std::find_if(report.achados.begin(), report.achados.end(),
                                 [&](const sped_check::TAchado& f) { return f.regra == c.rule; });
    ASSERT_NE(it, report.achados.end()) << c.rule << " " << c.message << " not in" << Describe(report);
    // Of these families only the February inventory rule is a warning; every other case must be an
    // error.
    EXPECT_EQ(it->severidade, c.rule == std::string(sped_check::kRegraInventarioFevereiro) ? TSeveridade::kAdvertencia
                                                                                           : TSeveridade::kErro)
        << c.message;
    EXPECT_EQ(it->registro, c.record) << c.message;
    EXPECT_EQ(it->campo, c.field) << c.message;
    EXPECT_EQ(it->valor, c.value) << c.message;
    EXPECT_NE(it->mensagem.find(c.message), std::string::npos) << c.message << " | " << it->mensagem;
    // Ties the two markers together: a whole-file finding has linha 0, and a record finding has a
    // real line.
    EXPECT_EQ(it->linha == 0, *c.record == '\0') << c.message;
  }
}

// What the guide allows is not refused: an optional field left empty, a field at its maximum or
// exact size (counted in characters, an accented letter once), the last values of closed lists.
TEST(ChecagemDoArquivoSped, TheGuidesTablesAcceptWhatTheGuideAllows) {
  // NOME at 100 characters; the header comment counts this as a field at its maximum.
  const std::string nome_de_100(100, 'N');
  // 60 characters with accents: 66 bytes of UTF-8, 60 of the file's Windows-1252.
  const std::string endereco_de_60 = "AVENIDA SÃO JOÃO DA CONCEIÇÃO E AÇUDE " + std::string(22, 'X');
  // Checks the premise before any case relies on it: in the file's encoding each accented letter
  // is one byte, so the text is 60 bytes although its UTF-8 is longer.
  ASSERT_EQ(Utf8ToWin1252(endereco_de_60).size(), 60u);
  struct Case {
    const char* what;
    std::function<void(Lines&)> change;
  };
  // Each change must leave the month with no finding at all. The cases sit at the edge of each
  // family: an empty optional field, maximum or exact sizes, and the last values of closed lists.
  const Case cases[] = {
      {"FONE vazio (OC)", [](Lines& l) { Replace(l, "|SÉ|1133334444|", "|SÉ||"); }},
      {"NOME de 100 caracteres", [&](Lines& l) { Replace(l, "|FORNECEDOR|", "|" + nome_de_100 + "|"); }},
      {"END acentuado de 60 caracteres", [&](Lines& l) { Replace(l, "|PRAÇA DA SÉ|", "|" + endereco_de_60 + "|"); }},
      {"CEP de 8 dígitos", [](Lines& l) { Replace(l, "|EMPRESA|01001000|", "|EMPRESA|99999999|"); }},
      // An NFC-e names no participant: COD_PART, mandatory for the C100, is left out.
      {"NFC-e sem participante",
       [](Lines& l) {
         // The NFC-e (model 65) goes right after the cancelled sale, with its own C190, and
         // COD_PART stays empty.
         const auto cancelada = std::find(l.begin(), l.end(), sped_check_test::kCancelada);
         // The NFC-e's C190 carries CST 040 and no ICMS, so the month's credits and debits in E110
         // stay as they were.
         l.insert(cancelada + 1, {"|C100|1|0||65|00|1|300|35240111222333000181650010000003001000003000|05012024|"
                                  "05012024|10,00|0|0,00|0,00|10,00|9|0,00|0,00|0,00|0,00|0,00||||||||",
                                  "|C190|040|5102|0,00|10,00|0,00|0,00|0,00|0,00|0,00|0,00||"});
       }},
      {"IND_PERFIL C", [](Lines& l) { Replace(l, "|||A|1|", "|||C|1|"); }},
      {"TIPO_ITEM 99", [](Lines& l) { Replace(l, "|UN|00|22021000|", "|UN|99|22021000|"); }},
      // Every origin and every taxation of table 4.3.1, the CSOSN of a company of the Simples
      // Nacional, and the CSTs of IPI, PIS and COFINS of their tables.
      {"CST_ICMS 890 (origem 8, tributação 90)",
       [](Lines& l) {
         // CST 890 in the item and its analytic record alike, so both carry the same code.
         Replace(l, "|0|000|1102|", "|0|890|1102|");
         Replace(l, "|C190|000|1102|", "|C190|890|1102|");
       }},
      {"CST_ICMS 102, um CSOSN",
       [](Lines& l) {
         // 102 is read as a CSOSN (three digits) and must be accepted in both records.
         Replace(l, "|0|000|1102|", "|0|102|1102|");
         Replace(l, "|C190|000|1102|", "|C190|102|1102|");
       }},
      {"CST_IPI 49, CST_PIS e CST_COFINS 70",
       [](Lines& l) { Replace(l, "|0|||0,00|0,00|0,00||||||||", "|0|49||0,00|0,00|0,00|70||||||70|"); }},
      {"CFOP 1949 da tabela", [](Lines& l) {
         // 1949 is a CFOP of entry in the table. Item and C190 agree, so neither the direction nor
         // the sums change.
         Replace(l, "|0|000|1102|", "|0|000|1949|");
         Replace(l, "|C190|000|1102|", "|C190|000|1949|");
       }},
  };
  // As in the refusal tests, each case starts from a fresh month.
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    c.change(lines);
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(lines));
    // Here even a warning fails the case: achados must be empty, not just free of errors.
    EXPECT_TRUE(report.achados.empty()) << c.what << Describe(report);
  }
}

// A company with an alphanumeric CNPJ (since July 2026) is a sound company: its CNPJ's check
// digits and the access keys of its own documents count the letters by their codes.
TEST(ChecagemDoArquivoSped, AnAlphanumericCnpjIsAcceptedWhereACnpjIsChecked) {
  // The company's CNPJ becomes alphanumeric. The cancelled sale's key is rewritten with the same
  // CNPJ and a new last digit, so the key still matches its issuer.
  Lines lines = WholeMonth();
  Replace(lines, "|EMPRESA|11222333000181|", "|EMPRESA|12ABC34501DE35|");
  Replace(lines, "35240111222333000181550010000001241000001243", "35240112ABC34501DE35550010000001241000001244");
  // With both changes the month must be sound: the CNPJ's check digits and the key's check digit
  // must both pass with letters in them.
  const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(lines));
  EXPECT_TRUE(report.achados.empty()) << Describe(report);

  // Only the last check digit changes, from 5 to 6, which must make the CNPJ invalid.
  Replace(lines, "|EMPRESA|12ABC34501DE35|", "|EMPRESA|12ABC34501DE36|");
  const sped_check::TRelatorio wrong = sped_check::ChecarBytesSped(Closed(lines));
  ASSERT_FALSE(wrong.achados.empty());
  // The first finding must be 0000's CNPJ rule. The cancelled sale's key still carries the old
  // CNPJ, so other findings may follow it.
  EXPECT_EQ(wrong.achados.front().regra, sped_check::kRegra0000Cnpj) << Describe(wrong);
}

// The version a file declares is the one of the official table for its first day; after the
// table's last year a newer version than the table knows is not refused.
TEST(ChecagemDoArquivoSped, TheLayoutVersionIsTheOneInForceOnTheFirstDay) {
  // Version cases by first day. Each date is paired with a version it must accept or refuse.
  struct Case {
    const char* dt_ini;
    const char* cod_ver;
    bool accepted;
  };
  // Pairs around each change of version, e.g. 01012011 accepts 004 and refuses 005, and 01072012
  // accepts 006 and refuses 005. 01012027 accepts 021 (newer than the table) but refuses 019, and
  // 01122007, before the table starts, refuses 001.
  const Case cases[] = {
      {"01012008", "001", true},  {"01012008", "002", false}, {"01122008", "001", true},  {"01012009", "002", true},
      {"01012011", "004", true},  {"01012011", "005", false}, {"01012012", "005", true},  {"01062012", "005", true},
      {"01072012", "006", true},  {"01072012", "005", false}, {"01012013", "007", true},  {"01012016", "010", true},
      {"01072016", "010", true},  {"01012017", "011", true},  {"01012025", "019", true},  {"01012026", "020", true},
      {"01012026", "019", false}, {"01012027", "021", true},  {"01012027", "019", false}, {"01122007", "001", false},
  };
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    // Only COD_VER and DT_INI change; DT_FIN stays 31012024, so period rules may fire too. The
    // check below looks at the version rule alone.
    Replace(lines, "|0000|018|0|01012024|", std::string("|0000|") + c.cod_ver + "|0|" + c.dt_ini + "|");
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(lines));
    // Accepted means no finding with kRegraCodVer, whatever else the report holds.
    const bool refused = std::any_of(report.achados.begin(), report.achados.end(),
                                     [](const sped_check::TAchado& f) { return f.regra == sped_check::kRegraCodVer; });
    EXPECT_EQ(!refused, c.accepted) << c.dt_ini << " " << c.cod_ver << Describe(report);
  }
}

// A path with no file behind it must come back as a report, not as a thrown exception.
TEST(ChecagemDoArquivoSped, AFileThatCannotBeReadIsAnErrorNotAnException) {
  const sped_check::TRelatorio missing = sped_check::ChecarArquivoSped("/nonexistent/sped.txt");
  // Exactly one finding, of the file-level rule, counted as an error.
  ASSERT_EQ(missing.achados.size(), 1u);
  EXPECT_EQ(missing.achados[0].regra, sped_check::kRegraArquivo);
  EXPECT_EQ(missing.Erros(), 1u);

  // A directory is refused too. Only the first finding is pinned, as the file-level rule.
  const sped_check::TRelatorio folder = sped_check::ChecarArquivoSped(::testing::TempDir());
  ASSERT_FALSE(folder.achados.empty());
  EXPECT_EQ(folder.achados[0].regra, sped_check::kRegraArquivo);

  // Records cut short, where every rule reads fields by position.
  std::string short_records;
  // Each record that rules read by position is given with no fields at all, one per CR LF line. A
  // rule reaching past the end of a record would show up here.
  for (const char* reg : {"0000", "0150", "0200", "C100", "C170", "C190", "C500", "D100", "E110", "E111", "H005",
                          "1010", "9900", "9999"}) {
    short_records += std::string("|") + reg + "|\r\n";
  }
  // Empty input, bytes that are not a record, a lone unterminated 0000, a 9999 followed by blank
  // lines, and the bare records. Each must yield at least one error.
  for (const std::string& bytes : {std::string(), std::string("\x01\xff|||\n"), std::string("|0000|"),
                                   std::string("|9999|1|\r\n\r\n\r\n"), short_records}) {
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(bytes);
    EXPECT_GT(report.Erros(), 0u) << bytes;
  }
}

TEST(ChecagemDoArquivoSped, AFileOnDiskIsCheckedAsItsBytes) {
  // The process id keeps parallel test runs from sharing the file.
  const std::string path = ::testing::TempDir() + "/sped_check_" + std::to_string(getpid()) + ".txt";
  std::ofstream(path, std::ios::binary) << Closed(WholeMonth());
  // Reading from disk must agree with the sound month's bytes: no finding.
  EXPECT_TRUE(sped_check::ChecarArquivoSped(path).achados.empty());
  // LF without CR is the first thing the validator refuses.
  std::string lf = Closed(WholeMonth());
  lf.erase(lf.find('\r'), 1);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << lf;
  const sped_check::TRelatorio report = sped_check::ChecarArquivoSped(path);
  // The file is removed before the assertions, since a failing ASSERT returns from the test early.
  std::remove(path.c_str());
  ASSERT_EQ(report.achados.size(), 1u) << Describe(report);
  EXPECT_EQ(report.achados[0].mensagem, "1 linha(s) terminam em LF sem CR, e o leiaute pede CR LF");
  EXPECT_EQ(report.achados[0].linhas, std::vector<long long>{1});
}

// The rule table is what callers map to remedies: one row per id, each finding's id among them.
TEST(ChecagemDoArquivoSped, EveryRuleIdIsInTheTableOnce) {
  // Collects ids to catch duplicates: insert returns false for an id seen before.
  std::set<std::string> ids;
  for (const sped_check::TRegra& r : sped_check::Regras()) {
    EXPECT_TRUE(ids.insert(r.id).second) << r.id;
    EXPECT_NE(std::string(r.descricao), "");
  }
  // The only rules of warning severity. Every other rule in the table must be an error.
  const std::set<std::string> warnings = {sped_check::kRegraC100VlDoc, sped_check::kRegraInventarioFevereiro,
                                          sped_check::kRegraC405GtFin, sped_check::kRegraC100Repetido};
  for (const sped_check::TRegra& r : sped_check::Regras()) {
    // Severity and membership in the set must agree both ways: no warning missing from the set,
    // and no error in it.
    EXPECT_EQ(r.severidade == TSeveridade::kAdvertencia, warnings.count(r.id) == 1) << r.id;
  }
}


// A day of a coupon printer: its reduction Z and the day's sale at 18 %, which the validator adds
// up apart from E110 (the checker leaves E110 of a file with C490 alone).
void AddReductionZ(Lines& l) {
  // Inserted before D001, so the reduction Z closes block C after the cancelled sale. Its parts:
  // the printer (C400), the day (C405, gross sale 100,00 within its grand total), the partial
  // totalizer T1800 of 100,00 (C420), and the day's analytic record (C490, 100,00 at 18 % giving
  // 18,00).
  Insert(l, "|D001|",
         {"|C400|2D|ECF|FAB123|1|", "|C405|15012024|1|10|100|1000,00|100,00|", "|C420|T1800|100,00|||",
          "|C490|000|5102|18,00|100,00|100,00|18,00||"});
}

// The day's one coupon of the reduction Z (profile A gives the coupons and their items), of the
// quantity cancelled and the value given.
void AddCoupon(Lines& l, const std::string& qtd_canc = "", const std::string& vl_doc = "100,00") {
  // Must come first: the coupon is inserted before the C490 that AddReductionZ writes, and Insert
  // fails the test when that line is absent.
  AddReductionZ(l);
  // The C470's VL_ITEM is 100,00, so the default vl_doc matches its items. A different vl_doc or a
  // qtd_canc above 1,000 is how the refusal cases spoil it.
  Insert(l, "|C490|",
         {"|C460|2D|00|1|15012024|" + vl_doc + "|||||", "|C470|000001|1,000|" + qtd_canc + "|UN|100,00|000|5102|18,00|||"});
}

// An inventory of the end of the last year, of the one item, in its stock unit.
void AddInventory(Lines& l) {
  // IND_MOV 0 so that block H holds data; H005 and H010 then close block H, inserted before K001.
  Replace(l, "|H001|1|", "|H001|0|");
  // The inventory of 31122023 totals 100,00, with one item 000001 in UN, 1,000 at 100,00, motive
  // 01. Later cases change the date, motive, unit or item.
  Insert(l, "|K001|", {"|H005|31122023|100,00|01|", "|H010|000001|UN|1,000|100,000000|100,00|0|||1.1.04|100,00|"});
}

// The purchase with ICMS-ST of its supplier's state (RJ), in the document, its item and its analytic record.
void AddSubstitution(Lines& l) {
  // Sets the ICMS-ST in three records, in file order (document, item, analytic record): base 50,00
  // and ST 5,00. Each pattern matches only its own record, since the item's text never holds the
  // document's sequence.
  Replace(l, "|100,00|18,00|0,00|0,00|0,00|||||", "|100,00|18,00|50,00|5,00|0,00|||||");
  // The item's ST: base 50,00, rate 10,00 and value 5,00.
  Replace(l, "|100,00|18,00|18,00|0,00|0,00|0,00|0|", "|100,00|18,00|18,00|50,00|10,00|5,00|0|");
  // The analytic record's ST base and value match the document's, 50,00 and 5,00.
  Replace(l, "|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|", "|C190|000|1102|18,00|100,00|100,00|18,00|50,00|5,00|");
}

// The purchase of an industry (IND_ATIV 0, with its class), with the IPI it credits: in the document, its
// item and its analytic record.
void AddIpiToThePurchase(Lines& l) {
  // IND_ATIV goes from 1 to 0, and block 0 then needs the activity class 0002, inserted before
  // 0005.
  Replace(l, "|||A|1|", "|||A|0|");
  Insert(l, "|0005|", {"|0002|00|"});
  // VL_DOC becomes 110,00 = 100,00 of goods + 10,00 of IPI. This matches the C190's VL_OPR below,
  // so the VL_DOC warning does not fire.
  Replace(l, "|03012024|100,00|1|", "|03012024|110,00|1|");
  Replace(l, "|100,00|18,00|0,00|0,00|0,00|||||", "|100,00|18,00|0,00|0,00|10,00|||||");
  // The item gets CST_IPI 00, a base of 100,00, a rate of 10,00 and IPI of 10,00.
  Replace(l, "|0|||0,00|0,00|0,00|", "|0|00||100,00|10,00|10,00|");
  // The analytic record's VL_OPR becomes 110,00 and its VL_IPI 10,00, while the ICMS base stays
  // 100,00.
  Replace(l, "|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||",
          "|C190|000|1102|18,00|110,00|100,00|18,00|0,00|0,00|0,00|10,00||");
}

// The purchase's item with the information its supplier's ICMS-ST refund asks for.
void AddRefundOfSubstitution(Lines& l) {
  // Inserted before the C190, so the C180 follows the purchase's C170 as its child.
  Insert(l, "|C190|000|1102|", {"|C180|1|1,000000|UN|100,000000|18,000000|0,000000|0,000000||||"});
}

// The purchase turned into a sale of the company to its participant, with its own key.
void MakeTheItemASale(Lines& l, const std::string& cst) {
  // The purchase becomes an exit (IND_OPER 1) issued by the company (IND_EMIT 0). Its key is
  // rebuilt from the company's CNPJ with WithCheckDigit, so the key rules pass. E110 is left as it
  // was, which is why the callers list kRegraE110 and kRegraE110Creditos among the findings that
  // follow.
  Replace(l, "|C100|0|1|F000001|55|00|1|123|35240111444777000161550010000001231000001238|",
          "|C100|1|0|F000001|55|00|1|123|" + WithCheckDigit("3524011122233300018155001000000123100000123") + "|");
  // The item and its analytic record take the CST given and CFOP 5102 together, so they stay in
  // step.
  Replace(l, "|0|000|1102|", "|0|" + cst + "|5102|");
  Replace(l, "|C190|000|1102|", "|C190|" + cst + "|5102|");
}

// One day of a mill's production of the product of 1390 COD_PROD, with the day's transformation of
// alcohol (ENT_ANID_HID) and the molasses' stock (ESTQ_INI_MEL) given.
void AddMillDay(Lines& l, const std::string& cod_prod, const std::string& ent_anid_hid, const std::string& estq_ini_mel) {
  // The fourth indicator of 1010 turns to S, so that 1390 may appear. The lines are appended after
  // 1010, and ClosedLines then adds 1990.
  Replace(l, "|1010|N|N|N|N|", "|1010|N|N|N|S|");
  l.push_back("|1390|" + cod_prod + "|");
  // The 1391 is dated 15012024. The two values given fill ENT_ANID_HID and ESTQ_INI_MEL, which is
  // what the mill cases vary.
  l.push_back("|1391|15012024||0,00||" + ent_anid_hid + "||||||0,00|" + estq_ini_mel + "|||||000001|01|0,00|0,00|0,00|0,00|");
}

// An energy bill to a consumer of another state (1500) with its item, of the CFOP given.
void AddEnergyBill(Lines& l, const std::string& bill, const std::string& cfop) {
  // The seventh indicator of 1010 turns to S for the 1500 appended after it.
  Replace(l, "|1010|N|N|N|N|N|N|", "|1010|N|N|N|N|N|S|");
  l.push_back(bill);
  // The item's CFOP is the parameter, which is what the energy cases vary (5102 refused, 6102
  // accepted).
  l.push_back("|1510|1|000001|0101|1,000|UN|100,00||000|" + cfop + "|0,00||0,00||||0|||||");
}

// A separate apportionment 3 of the month (1900, 1910) whose credit transferred is the given one.
void AddSeparateApportionment(Lines& l, const std::string& transferred) {
  // With a non-zero transfer, the same amount is also written as the 1920's eleventh value; with
  // 0,00 both places stay zero.
  const bool credit = transferred != "0,00";
  l.push_back("|1900|3|APURACAO EM SEPARADO POR LEI ESTADUAL|");
  l.push_back("|1910|01012024|31012024|");
  l.push_back("|1920|0,00|0,00|0,00|" + transferred + "|0,00|0,00|0,00|0,00|0,00|0,00|" + (credit ? transferred : "0,00") +
              "|0,00|");
}

// The purchase's adjustment that moves 5,00 of its ICMS credit to the separate apportionment 3.
void AddCreditTransferOfThePurchase(Lines& l) {
  // Inserted before the cancelled sale, so C195 and C197 hang under the purchase after its C190.
  // SP53000001 has 5 as its third character, which marks a transfer to a separate apportionment.
  Insert(l, "|C100|1|0||55|02|", {"|C195|OBS1||", "|C197|SP53000001|TRANSFERENCIA||0,00|0,00|5,00|0,00|"});
  // The observation OBS1 that the C195 names is declared in block 0, at its end before B001.
  Insert(l, "|B001|", {"|0460|OBS1|OBSERVACAO|"});
  // The credit leaves the ICMS's own apportionment as an adjustment to its debits.
  Replace(l, "|E110|0,00|0,00|0,00|0,00|28,20|0,00|5,00|0,00|0,00|0,00|0,00|0,00|33,20|0,00|",
          "|E110|0,00|5,00|0,00|0,00|28,20|0,00|5,00|0,00|0,00|0,00|0,00|0,00|28,20|0,00|");
}

// One fault per family of the guide's rules on contents and between records: each is refused with
// its rule, record, field and value. Besides it, only what the same fault breaks by necessity.
// Every field of every finding, in order: two checks of one file must give this same text.
std::string Everything(const sped_check::TRelatorio& report) {
  // The state comes first, so that a difference in report.uf shows up too.
  std::string out = report.uf;
  for (const sped_check::TAchado& f : report.achados) {
    // Order matters: the two readings must give the same findings in the same order, with every
    // field and line.
    out += "\n" + std::string(f.severidade == TSeveridade::kErro ? "E" : "W") + "|" + f.regra + "|" + f.registro + "|" +
           std::to_string(f.linha) + "|" + f.campo + "|" + f.valor + "|" + f.mensagem + "|" + f.documento + "|" +
           std::to_string(f.vezes) + "|";
    // linhas joined with a trailing comma, e.g. "14,15," for two lines.
    for (long long l : f.linhas) out += std::to_string(l) + ",";
  }
  return out;
}

// A file is read from disk a chunk at a time: lines and documents cut at a chunk's border, and lines
// longer than a chunk, are read whole, and a finding at a document the reading has let go (the
// ICMS-ST of the first purchase, told when block E is read) still names its line and document.
TEST(ChecagemDoArquivoSped, AFileReadInChunksIsCheckedAsItsBytes) {
  // Seven purchases; the first (number 123) carries ICMS-ST of RJ with no E200. The finding is
  // raised only at block E, long after the reading has passed its document.
  Lines purchases = WholeMonth();
  AddSubstitution(purchases);
  // Numbers 124 to 129, each inserted before the cancelled sale, so the first purchase keeps its
  // place in the file.
  for (int n = 124; n < 130; ++n) {
    const std::string number = std::to_string(n);
    // Each key is built from the supplier's CNPJ and the purchase's number, with WithCheckDigit
    // supplying its last digit.
    Insert(purchases, "|C100|1|0|",
           {"|C100|0|1|F000001|55|00|1|" + number + "|" +
                WithCheckDigit("3524011144477700016155001000000" + number + "100000" + number) +
                "|02012024|03012024|100,00|1|0,00|0,00|100,00|9|0,00|0,00|0,00|100,00|18,00|0,00|0,00|0,00|||||",
            sped_check_test::kItem, "|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"});
  }
  Lines long_name = WholeMonth();
  // A 10000-character name is longer than both chunk sizes tried below.
  Replace(long_name, "|EMPRESA|11222333000181|", "|" + std::string(10000, 'A') + "|11222333000181|");
  const std::string sound = Closed(WholeMonth());
  std::string lf_only = sound;
  // Every CR is removed and then the final LF, so the last line (9999) ends without any
  // terminator.
  lf_only.erase(std::remove(lf_only.begin(), lf_only.end(), '\r'), lf_only.end());
  lf_only.pop_back();
  const struct {
    const char* what;
    std::string bytes;
  } files[] = {
      {"a sound month", sound},
      {"purchases with a fault told at block E", Closed(purchases)},
      {"a line longer than a chunk", Closed(long_name)},
      {"LF without CR, the last line unterminated", lf_only},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + Win1252ToUtf8(sound)},
      {"a title before 0000", "TITULO\r\n" + sound},
      {"cut before 9999", sound.substr(0, sound.size() / 2)},
  };
  // One path is reused for every file, each write truncating the one before.
  const std::string path = ::testing::TempDir() + "/sped_chunks_" + std::to_string(getpid()) + ".txt";
  for (const auto& file : files) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file.bytes;
    // The reference is the check of the bytes in memory.
    const std::string expected = Everything(sped_check::ChecarBytesSped(file.bytes));
    // Chunks of 7 cut almost every line; chunks of 4096 are still shorter than the long name.
    for (size_t chunk : {size_t{7}, size_t{4096}}) {
      EXPECT_EQ(Everything(sped_check::detail::ChecarArquivoEmPedacos(path, chunk)), expected)
          << file.what << ", chunks of " << chunk;
    }
  }
  std::remove(path.c_str());
  // Checks that the finding raised at block E still names where it stands.
  const std::string report = Everything(sped_check::ChecarBytesSped(Closed(purchases)));
  // Rule E200 at the first purchase's C190, which is the file's 15th line (C100 at 13, C170 at
  // 14), with VL_ICMS_ST 5,00.
  EXPECT_NE(report.find("|E200|C190|15|VL_ICMS_ST|5,00|"), std::string::npos) << report;
  // The document is the first purchase, number 123, with its own key.
  EXPECT_NE(report.find("nota modelo 55 série 1 nº 123 chave 35240111444777000161550010000001231000001238"),
            std::string::npos)
      << report;
}

// The rules of blocks 0 and E to 9 go through those records alone, without reading the documents
// again; a record of block E put inside a document of block C (a file edited by hand) is still
// told under that document, as it stands in the file.
TEST(ChecagemDoArquivoSped, ARecordOutOfItsBlockIsToldWhereItStands) {
  // Every case inserts one E111 into the sound bytes.
  const std::string sound = Closed(WholeMonth());
  const struct {
    const char* what;
    // Because the counts are not redone, 9900 and the blocks' totals are off as well. The check
    // below looks only for the E111_UF finding.
    const char* after;  // the E111 goes after the first line that starts so (the file's counts not redone)
    std::string document;
  } cases[] = {
      {"in block E", "|E110|", ""},
      {"inside the first purchase, after its item", "|C170|",
       "nota modelo 55 série 1 nº 123 chave 35240111444777000161550010000001231000001238 do participante F000001, "
       "item 001 produto 000001"},
  };
  for (const auto& c : cases) {
    std::string bytes = sound;
    // The leading "\r\n" makes the match a line that starts with the prefix.
    const size_t line = bytes.find(std::string("\r\n") + c.after);
    ASSERT_NE(line, std::string::npos) << c.what;
    // Inserts after the end of that line. After "|C170|" the E111 sits between the first
    // purchase's item and its C190.
    bytes.insert(bytes.find("\r\n", line + 2) + 2, "|E111|MT020001|AJUSTE|1,00|\r\n");
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(bytes);
    // MT020001 picks the inserted E111, since the month's own E111 is of SP.
    const auto found = std::find_if(report.achados.begin(), report.achados.end(), [](const sped_check::TAchado& f) {
      return f.regra == sped_check::kRegraE111Uf && f.valor == "MT020001";
    });
    ASSERT_NE(found, report.achados.end()) << c.what << Everything(report);
    // In block E no document is named; inside block C the finding takes the purchase and its item,
    // as the record stands in the file.
    EXPECT_EQ(found->documento, c.document) << c.what;
  }
}

// Refusals family by family. Each case names its rule, record, field and value, plus the other
// rules the same change may break; any finding outside these fails the case.
TEST(ChecagemDoArquivoSped, TheGuidesRefusalsFamilyByFamily) {
  struct Case {
    const char* what;
    std::function<void(Lines&)> spoil;
    const char* rule;
    const char* record;
    const char* field;
    const char* value;
    const char* message;
    // Empty by default, so most cases must give their one rule and nothing else.
    std::set<std::string> also = {};  // other rules the same fault breaks
  };
  // An own key of state 33 with the company's CNPJ and number 124, with its check digit computed.
  // Only the state code disagrees with 0000.
  const std::string own_key_of_rj = WithCheckDigit("3324011122233300018155001000000124100000124");
  // Every case here is an error; the warnings belong to other tests.
  const Case cases[] = {
      {"an exempt participant written ISENTO",
       [](Lines& l) { Replace(l, "|11444777000161|||3304557|", "|11444777000161||ISENTO|3304557|"); },
       sped_check::kRegra0150Ie, "0150", "IE", "ISENTO", "com a inscrição estadual ISENTO, que não é válida para a UF RJ"},
      {"an IE of São Paulo for a participant of Rio de Janeiro",
       [](Lines& l) { Replace(l, "|11444777000161|||3304557|", "|11444777000161||110042490114|3304557|"); },
       sped_check::kRegra0150Ie, "0150", "IE", "110042490114", "que não é válida para a UF RJ do seu município (3304557)"},
      {"a cancelled NF-e without key",
       [](Lines& l) { Replace(l, "|35240111222333000181550010000001241000001243|", "||"); },
       sped_check::kRegraChaveObrigatoria, "C100", "CHV_NFE", "124", "número 124 de modelo 55 sem a chave de acesso"},
      {"an own NF-e whose key is of another state",
       [&](Lines& l) { Replace(l, "35240111222333000181550010000001241000001243", own_key_of_rj); },
       sped_check::kRegraChaveDocumento, "C100", "CHV_NFE", own_key_of_rj.c_str(),
       "a chave traz o código de UF 33, e a UF do 0000 é SP (35)"},
      {"a third party's document as an exit", [](Lines& l) { Replace(l, "|C100|0|1|F000001|", "|C100|1|1|F000001|"); },
       sped_check::kRegraDocumentos, "C100", "IND_OPER", "1", "de terceiros (IND_EMIT 1) com IND_OPER 1: só entrada"},
      {"an entry before its issue", [](Lines& l) { Replace(l, "|02012024|03012024|", "|02012024|01012024|"); },
       sped_check::kRegraDataEntradaSaida, "C100", "DT_E_S", "01012024", "com DT_E_S 01012024 anterior à emissão"},
      {"a sale of CST 040 with ICMS", [](Lines& l) { MakeTheItemASale(l, "040"); }, sped_check::kRegraCstValores,
       "C170", "VL_BC_ICMS", "100,00", "de CST 040 com VL_BC_ICMS 100,00, que deve ser zero",
       {sped_check::kRegraE110, sped_check::kRegraE110Creditos}},
      {"a reduced base without its reduction",
       [](Lines& l) {
         // CST 020 declares a reduced base in the item and its analytic record, while VL_RED_BC
         // stays 0,00.
         Replace(l, "|0|000|1102|", "|0|020|1102|");
         Replace(l, "|C190|000|1102|", "|C190|020|1102|");
       },
       sped_check::kRegraCstValores, "C190", "VL_RED_BC", "0,00", "de CST 020 (base reduzida) com VL_RED_BC 0,00"},
      {"a document's unit without its conversion",
       [](Lines& l) {
         // The unit CX is declared in 0190, before 0200, so only the missing 0220 conversion is
         // refused.
         Replace(l, "|1,00000|UN|", "|1,00000|CX|");
         Insert(l, "|0200|", {"|0190|CX|CAIXA|"});
       },
       sped_check::kRegraUnidadeConversao, "C170", "UNID", "CX",
       "do item 000001 na unidade CX, diferente da unidade de estoque UN do 0200, sem o fator de conversão (0220)"},
      {"an inventory in another unit than the stock's",
       [](Lines& l) {
         // The inventory is added first so that its H010 exists for the Replace; CX is declared in
         // 0190 so that only the mismatch with 0200's UN remains.
         AddInventory(l);
         Replace(l, "|H010|000001|UN|", "|H010|000001|CX|");
         Insert(l, "|0200|", {"|0190|CX|CAIXA|"});
       },
       sped_check::kRegraH010Unid, "H010", "UNID", "CX", "na unidade CX, e a unidade de estoque do 0200 é UN"},
      {"an inventory of the end of a period shown three months after it",
       [](Lines& l) {
         // 31102023 is three months before the January file, one month too many.
         AddInventory(l);
         Replace(l, "|H005|31122023|", "|H005|31102023|");
       },
       sped_check::kRegraH005DtInv, "H005", "DT_INV", "31102023",
       "só pode ser apresentado até o 2º mês seguinte à data do inventário"},
      {"an amount to pay without its obligation",
       [](Lines& l) {
         // E110's values: other debits 40,00, credits 28,20 and 5,00, giving a balance of 40,00 −
         // 28,20 − 5,00 = 6,80 to pay, and no E116.
         Replace(l, "|E110|0,00|0,00|0,00|0,00|28,20|0,00|5,00|0,00|0,00|0,00|0,00|0,00|33,20|0,00|",
                 "|E110|0,00|0,00|40,00|0,00|28,20|0,00|5,00|0,00|0,00|6,80|0,00|6,80|0,00|0,00|");
         // The second E111 rides in one string after a "\n". The loop below splits it into its own
         // line before Closed counts the records.
         Replace(l, "|E111|SP020001|CREDITO PRESUMIDO|5,00|",
                 "|E111|SP020001|CREDITO PRESUMIDO|5,00|\n|E111|SP000001|OUTRO DEBITO|40,00|");
       },
       sped_check::kRegraE116, "E110", "VL_ICMS_RECOLHER", "6,80",
       "sem as obrigações a recolher (E116) que somem 6,80"},
      {"an apportionment that leaves out the last day",
       [](Lines& l) { Replace(l, "|E100|01012024|31012024|", "|E100|01012024|30012024|"); },
       sped_check::kRegraDataPeriodo, "E100", "DT_FIN", "30012024", "falta apuração E100 para os últimos dias"},
      {"ICMS-ST of a state without its apportionment", AddSubstitution, sped_check::kRegraE200, "C190", "VL_ICMS_ST",
       "5,00", "com ICMS-ST da UF RJ, e o bloco E não tem a apuração do ICMS-ST dessa UF"},
      {"ICMS-ST to pay without its obligation",
       [](Lines& l) {
         // An E200 of SP with 5,00 to pay in E210 and its E220, but no E250.
         Insert(l, "|G001|",
                {"|E200|SP|01012024|31012024|",
                 "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|5,00|0,00|5,00|0,00|5,00|0,00|0,00|",
                 "|E220|SP100001|OUTRO DEBITO|5,00|"});
       },
       sped_check::kRegraE250, "E210", "VL_ICMS_RECOL_ST", "5,00",
       "as obrigações a recolher (E250) somam 0,00"},
      {"a DIFAL apportionment whose balance leaves out its debits",
       [](Lines& l) {
         // E310 shows 10,00 of debits and a zero balance. The E311 adjustment makes the debits
         // real.
         Insert(l, "|G001|",
                {"|E300|SP|01012024|31012024|",
                 "|E310|0|0,00|0,00|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                 "0,00|0,00|",
                 "|E311|SP200001|OUTRO DEBITO|10,00|"});
       },
       sped_check::kRegraE310, "E310", "VL_SLD_DEV_ANT_DIFAL", "0,00",
       "com o saldo devedor do DIFAL 0,00, e débitos menos créditos dão 10,00"},
      {"an IPI apportionment without the credits of its CFOPs",
       [](Lines& l) {
         // The IPI purchase gives 10,00 of IPI on the entry, and E510 repeats it. E520 leaves the
         // credit at 0,00.
         AddIpiToThePurchase(l);
         Insert(l, "|G001|",
                {"|E500|0|01012024|31012024|", "|E510|1102|00|100,00|100,00|10,00|",
                 "|E520|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"});
       },
       sped_check::kRegraE520, "E520", "VL_CRED_IPI", "0,00", "com VL_CRED_IPI 0,00, e o IPI das entradas nos E510 somam 10,00"},
      {"a reduction Z whose gross sale is not its partial totals",
       [](Lines& l) {
         // The reduction Z is added first, so that its C405 exists for the Replace.
         AddReductionZ(l);
         // VL_BRT drops to 90,00 while the C420 still totals 100,00.
         Replace(l, "|1000,00|100,00|", "|1000,00|90,00|");
       },
       sped_check::kRegraC400, "C405", "VL_BRT", "90,00", "com VL_BRT 90,00, e os totalizadores parciais (C420) somam 100,00"},
      // The guide's statements on single fields of blocks 0, C and D, one family each.
      {"an item of a regular document without quantity", [](Lines& l) { Replace(l, "|ITEM|1,00000|", "|ITEM|0,00000|"); },
       sped_check::kRegraValorPositivo, "C170", "QTD", "0,00000", "com QTD 0,00000, que deve ser maior que zero"},
      {"an installment due before the document's issue",
       [](Lines& l) { Insert(l, "|C170|", {"|C140|1|00||1|1|100,00|", "|C141|1|01012024|100,00|"}); },
       sped_check::kRegraDataRelacao, "C141", "DT_VCTO", "01012024",
       "com DT_VCTO 01012024 anterior a C100.DT_DOC 02012024"},
      {"a coupon's item with more cancelled than sold", [](Lines& l) { AddCoupon(l, "2,000"); },
       sped_check::kRegraComparacao, "C470", "QTD_CANC", "2,000", "com QTD_CANC 2,000, que deve ser menor que QTD 1,000"},
      {"an FCP of substitution under an analytic record without substitution",
       [](Lines& l) { Insert(l, "|C100|1|0||55|02|", {"|C191|0,00|1,00|0,00|"}); }, sped_check::kRegraPreenchimento,
       "C191", "VL_FCP_ST", "1,00", "que só é informado em outra situação (com C190.CST_ICMS 000)"},
      {"a participant of Brazil without CNPJ or CPF",
       [](Lines& l) { Replace(l, "|1058|11444777000161|||3304557|", "|1058||||3304557|"); }, sped_check::kRegra0150Cnpj,
       "0150", "CNPJ", "", "sem CNPJ nem CPF: CNPJ e CPF se excluem e um deles é obrigatório (com COD_PAIS 1058)"},
      {"a coupon whose value is not its items'", [](Lines& l) { AddCoupon(l, "", "90,00"); },
       sped_check::kRegraSomaRegistros, "C460", "VL_DOC", "90,00", "com VL_DOC 90,00, e o VL_ITEM dos seus C470 soma 100,00"},
      {"a day's analytic record of coupons of another state",
       [](Lines& l) {
         // The day's C490 takes an interstate CFOP, 6102, which coupons of the day do not admit.
         AddReductionZ(l);
         Replace(l, "|C490|000|5102|", "|C490|000|6102|");
       },
       sped_check::kRegraCfopRegistro, "C490", "CFOP", "6102", "o registro só admite CFOP de saída iniciado por 5"},
      {"a product's conversion given twice for the same unit",
       [](Lines& l) {
         // CX is declared before 0200, and two 0220 lines with CX go before 0400, so both hang
         // under the one 0200.
         Insert(l, "|0200|", {"|0190|CX|CAIXA|"});
         Insert(l, "|0400|", {"|0220|CX|12,000000||", "|0220|CX|10,000000||"});
       },
       sped_check::kRegraChaveRegistro, "0220", "UNID_CONV", "CX", "repetido com UNID_CONV CX sob o mesmo 0200"},
      {"the volumes carried of an entry", [](Lines& l) { Insert(l, "|C170|", {"|C160||ABC1234|1|100,00|100,00|SP|"}); },
       sped_check::kRegraRegistroIndevido, "C160", "", "", "que não é apresentado (com C100.IND_OPER 0)"},
      {"a reduction Z of profile B without its items",
       [](Lines& l) {
         // Profile B must be set before the reduction Z is added. Its C420 then lacks C425, and
         // the sums rule breaks with it.
         Replace(l, "|||A|1|", "|||B|1|");
         AddReductionZ(l);
       },
       sped_check::kRegraRegistroObrigatorio, "C420", "", "C425", "sem o registro C425 (com COD_TOT_PAR T1800",
       {sped_check::kRegraSomaRegistros}},
      {"an accountant with a CPF of wrong check digits",
       [](Lines& l) { Replace(l, "|CONTADOR|11144477735|", "|CONTADOR|11144477736|"); }, sped_check::kRegraIdentificacao,
       "0100", "CPF", "11144477736", "com CPF 11144477736 inválido (dígitos verificadores)"},
      {"a document's adjustment code of another state",
       [](Lines& l) {
         // The document's C197 carries a code of RJ under the purchase, with OBS1 declared in
         // block 0.
         Insert(l, "|C100|1|0||55|02|", {"|C195|OBS1||", "|C197|RJ10000001|AJUSTE||0,00|0,00|0,00|0,00|"});
         Insert(l, "|B001|", {"|0460|OBS1|OBSERVACAO|"});
       },
       sped_check::kRegraCodigoAjuste, "C197", "COD_AJ", "RJ10000001", "de RJ, que não é a UF do 0000 (SP)"},
      // Blocks E, G, H, K and 1, field against field.
      {"an item of the inventory in a third party's hands without the participant",
       [](Lines& l) {
         // The inventory is added first; IND_PROP then becomes 1 while COD_PART stays empty.
         AddInventory(l);
         Replace(l, "|100,00|0|||1.1.04|", "|100,00|1|||1.1.04|");
       },
       sped_check::kRegraCampoCondicional, "H010", "COD_PART", "", "sem COD_PART com IND_PROP 1"},
      {"an adjustment's document numbered zero",
       [](Lines& l) { Insert(l, "|G001|", {"|E113|F000001|55|1||0|02012024|000001|5,00||"}); },
       sped_check::kRegraValorPositivo, "E113", "NUM_DOC", "0", "com NUM_DOC 0, que deve ser maior que zero"},
      {"a stock of the production period dated before its end",
       [](Lines& l) {
         // IND_MOV 0 for block K, then K010, a K100 for January, and a K200 dated 30012024 instead
         // of the period's last day.
         Replace(l, "|K001|1|", "|K001|0|");
         Insert(l, "|1001|", {"|K010|0|", "|K100|01012024|31012024|", "|K200|30012024|000001|10,000|0||"});
       },
       sped_check::kRegraDataRegistro, "K200", "DT_EST", "30012024",
       "diferente do último dia do período de apuração do K100 (01012024 a 31012024)"},
      {"an ICMS-ST obligation of a later month",
       [](Lines& l) {
         // The E250 carries MES_REF 022024, a month after the file's 012024.
         Insert(l, "|G001|",
                {"|E200|SP|01012024|31012024|",
                 "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|5,00|0,00|5,00|0,00|5,00|0,00|0,00|",
                 "|E220|SP100001|OUTRO DEBITO|5,00|", "|E250|001|5,00|10022024|0462|||||022024|"});
       },
       sped_check::kRegraMesRef, "E250", "MES_REF", "022024", "posterior ao mês do arquivo (012024)"},
      {"an ICMS-ST debit without its adjustment",
       [](Lines& l) {
         // No E220, so VL_OUT_DEB_ST 5,00 has no adjustment that adds up to it.
         Insert(l, "|G001|",
                {"|E200|SP|01012024|31012024|",
                 "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|5,00|0,00|5,00|0,00|5,00|0,00|0,00|",
                 "|E250|001|5,00|10022024|0462|||||012024|"});
       },
       sped_check::kRegraAjustesApuracao, "E210", "VL_OUT_DEB_ST", "5,00",
       "com VL_OUT_DEB_ST 5,00, e a soma do VL_AJ_APUR dos E220"},
      {"a sale with the DIFAL of another state without that state's apportionment",
       [](Lines& l) {
         // The purchase becomes a sale, and its C101 declares a DIFAL of 10,00 for the
         // participant's state, RJ, with no E300 of RJ.
         MakeTheItemASale(l, "000");
         Insert(l, "|C170|", {"|C101|2,00|10,00|0,00|"});
       },
       sped_check::kRegraE300, "C101", "VL_ICMS_UF_DEST", "10,00", "com DIFAL ou FCP da UF RJ",
       {sped_check::kRegraE110, sped_check::kRegraE110Creditos}},
      {"a DIFAL to pay without its obligation",
       [](Lines& l) {
         // The E310 shows 10,00 to pay, but no E316 follows.
         Insert(l, "|G001|",
                {"|E300|SP|01012024|31012024|",
                 "|E310|0|0,00|0,00|10,00|0,00|0,00|10,00|0,00|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                 "0,00|0,00|",
                 "|E311|SP200001|OUTRO DEBITO|10,00|"});
       },
       sped_check::kRegraE316, "E310", "VL_RECOL_DIFAL", "10,00", "e a soma do VL_OR dos E316, 0,00"},
      {"a credit used that its uses do not add up to",
       [](Lines& l) {
         // The second indicator of 1010 turns to S, and 1200 uses 5,00 of credit with no 1210
         // behind it.
         Replace(l, "|1010|N|N|", "|1010|N|S|");
         l.push_back("|1200|SP000001|0,00|10,00|0,00|5,00|5,00|");
       },
       sped_check::kRegraSomasBloco1, "1200", "CRED_UTIL", "5,00", "e a soma do VL_CRED_UTIL dos 1210, 0,00"},
      {"an IPI consolidation written twice for its CFOP and CST",
       [](Lines& l) {
         // Two identical E510 lines repeat the pair CFOP 1102 with CST 00, which is the key the
         // rule checks.
         AddIpiToThePurchase(l);
         Insert(l, "|G001|",
                {"|E500|0|01012024|31012024|", "|E510|1102|00|50,00|50,00|5,00|", "|E510|1102|00|50,00|50,00|5,00|",
                 "|E520|0,00|0,00|10,00|0,00|0,00|10,00|0,00|"});
       },
       sped_check::kRegraChaveRegistro, "E510", "CFOP", "1102|00", "repetido com CFOP|CST_IPI 1102|00"},
      {"an ICMS-ST refund without the inventory of the day before", AddRefundOfSubstitution,
       sped_check::kRegraInventarioSt, "C180", "", "C180", "falta o inventário de motivo 06 (H005)"},
      {"an ICMS-ST refund of an item the inventory of goods under substitution leaves out",
       [](Lines& l) {
         // A refund needs the inventory of motive 06. Here that inventory holds only a new item
         // 000002, so item 000001 is missing from it.
         AddRefundOfSubstitution(l);
         AddInventory(l);
         Insert(l, "|0400|", {"|0200|000002|OUTRO|||UN|00|22021000||22||0,00||"});
         // Turning the motive to 06 and the item to 000002 must happen after AddInventory has
         // written those lines.
         Replace(l, "|H005|31122023|100,00|01|", "|H005|31122023|100,00|06|");
         Replace(l, "|H010|000001|", "|H010|000002|");
         Insert(l, "|K001|", {"|H030|18,000000|0,000000|0,000000|0,000000|"});
       },
       sped_check::kRegraInventarioSt, "C180", "COD_ITEM", "000001", "que não está no inventário de motivo 06"},
      {"a production of an item bought for resale",
       [](Lines& l) {
         // A production order (K250) is given for item 000001, whose 0200 type is 00.
         Replace(l, "|K001|1|", "|K001|0|");
         Insert(l, "|1001|",
                {"|K010|0|", "|K100|01012024|31012024|", "|K200|31012024|000001|10,000|0||",
                 "|K250|15012024|000001|1,000|"});
       },
       sped_check::kRegraItemBlocoK, "K250", "COD_ITEM", "000001", "de tipo 00 (0200), e o registro só admite os tipos 03|04"},
      {"an atomic item that holds itself twice",
       [](Lines& l) { Insert(l, "|0400|", {"|0221|000001|2,000000|"}); }, sped_check::kRegraCampoCondicional, "0221",
       "QTD_CONTIDA", "2,000000", "e COD_ITEM_ATOMICO igual ao item do 0200 (000001): o item atômico contém a si mesmo"},
      {"a consumer note whose items are numbered from 2",
       [](Lines& l) {
         // A consumer note's only item is numbered 2, not 1.
         Insert(l, "|D001|",
                {"|C350|1||1|15012024||100,00|100,00|0,00||||", "|C370|2|000001|1,000|UN|100,00|0,00|",
                 "|C390|040|5102|0,00|100,00|0,00|0,00|0,00||"});
       },
       sped_check::kRegraComparacao, "C370", "NUM_ITEM", "2", "os itens do documento são numerados a partir de 1"},
      {"a refund by motive that no record of block C gives",
       [](Lines& l) {
         // The thirteenth indicator of 1010 turns to S. The 1250 and 1255 declare 5,00 for motive
         // SP100, but no C-block record gives that motive.
         Replace(l, "|N|N|N|N|N|N|N|N|N|N|N|N|N|", "|N|N|N|N|N|N|N|N|N|N|N|N|S|");
         l.push_back("|1250|0,00|5,00|0,00|0,00|0,00|");
         l.push_back("|1255|SP100|0,00|5,00|0,00|0,00|0,00|");
       },
       sped_check::kRegraSomasBloco1, "1255", "VL_ICMS_ST_REST_MOT", "5,00",
       "do motivo SP100 com VL_ICMS_ST_REST_MOT 5,00, e os valores unitários pela quantidade dos registros do bloco C "
       "desse motivo"},
      {"a sugar mill's day with the transformation of alcohol", [](Lines& l) { AddMillDay(l, "03", "5,00", "0,00"); },
       sped_check::kRegraCampoCondicional, "1391", "ENT_ANID_HID", "5,00",
       "que não é informado (com 1390.COD_PROD 03)"},
      {"an energy bill to another state with an item of an internal exit",
       [](Lines& l) {
         // The bill is sent to another state, yet its item's CFOP is the internal exit 5102.
         AddEnergyBill(l, "|1500|1|0|F000001|06|00|1||01|1|05012024|05012024|100,00||100,00|||||0,00|0,00|||||1|01|",
                       "5102");
       },
       sped_check::kRegraCfopRegistro, "1510", "CFOP", "5102", "o registro só admite CFOP de saída iniciado por 6"},
      {"a voided form outside the range of forms used",
       [](Lines& l) {
         // The eighth indicator of 1010 turns to S. 1700 covers forms 100 to 150, and the voided
         // range in 1710 runs to 160.
         Replace(l, "|1010|N|N|N|N|N|N|N|N|", "|1010|N|N|N|N|N|N|N|S|");
         l.push_back("|1700|04|01|1||100|150|123|");
         l.push_back("|1710|140|160|");
       },
       sped_check::kRegraComparacao, "1710", "NUM_DOC_FIN", "160", "com NUM_DOC_FIN 160 fora do intervalo do 1700 (100 a 150)"},
      {"a separate apportionment without the credit its documents transfer to it",
       [](Lines& l) {
         // The transfer of 5,00 is made in the documents, while the separate apportionment
         // declares 0,00.
         AddCreditTransferOfThePurchase(l);
         AddSeparateApportionment(l, "0,00");
       },
       sped_check::kRegraSomasBloco1, "1920", "VL_TOT_TRANSF_CREDITOS_OA", "0,00",
       "da apuração em separado 3 com VL_TOT_TRANSF_CREDITOS_OA 0,00, e os ajustes a crédito dos documentos (C197, "
       "D197, terceiro caractere 5) dessa apuração no período de 01012024 a 31012024 somam 5,00"},
      {"an incentive's presumed credit above its percentage of the exits",
       [](Lines& l) {
         // Besides, the deduction lacks its adjustment in E111: the same family's finding.
         Replace(l, "|N|N|N|N|N|N|N|N|N|N|N|N|N|", "|N|N|N|N|N|N|N|N|N|N|N|S|N|");
         // G4_04 2,00 % of G4_06 100,00 caps the credit at 2,00, and G4_09 claims 4,00.
         l.push_back("|1980|02|3,00|0,00|100,00|2,00|0,00|100,00|50,00|3,00|4,00|7,00|43,00|1,00|");
       },
       sped_check::kRegraGiaf, "1980", "G4_09", "4,00", "com G4_09 4,00, acima de G4_04 2,00% de G4_06 100,00 (2,00)"},
  };
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    c.spoil(lines);
    // Replace may have written a "\n" into a line (see the second E111 above). Each piece becomes
    // its own record before ClosedLines counts the records.
    Lines split;  // a replacement may hold more than one line
    for (const std::string& l : lines) {
      size_t start = 0;
      // Lines without a "\n" pass through as one piece.
      for (size_t nl; (nl = l.find('\n', start)) != std::string::npos; start = nl + 1) split.push_back(l.substr(start, nl - start));
      split.push_back(l.substr(start));
    }
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(split));
    const auto it = std::find_if(report.achados.begin(), report.achados.end(),
                                 [&](const sped_check::TAchado& f) { return f.regra == c.rule; });
    ASSERT_NE(it, report.achados.end()) << c.what << ": " << c.rule << " not in" << Describe(report);
    // Every refusal here is an error.
    EXPECT_EQ(it->severidade, TSeveridade::kErro) << c.what;
    EXPECT_EQ(it->registro, c.record) << c.what;
    EXPECT_EQ(it->campo, c.field) << c.what;
    EXPECT_EQ(it->valor, c.value) << c.what;
    EXPECT_NE(it->mensagem.find(c.message), std::string::npos) << c.what << ": " << it->mensagem;
    // Every finding must be the case's rule or one listed in also; any other finding fails the
    // case.
    for (const sped_check::TAchado& f : report.achados) {
      EXPECT_TRUE(f.regra == c.rule || c.also.count(f.regra) == 1) << c.what << Describe(report);
    }
  }
}

// What the validator accepts although a rule of the same family would seem to refuse it.
TEST(ChecagemDoArquivoSped, TheValidatorAcceptsWhatTheGuideDoesNotRefuse) {
  // Acceptances next to each refusal family. Only errors count (see the end of the loop), so a
  // notice is allowed.
  struct Case {
    const char* what;
    std::function<void(Lines&)> change;
  };
  // A key of the participant's CNPJ base 11444777 but of branch 0002, with its check digit
  // computed.
  const std::string branch = WithCheckDigit("3524011144477700024255001000000123100000123");
  // The key of an NF-e avulsa: state 33, another CNPJ, and series 890.
  const std::string avulsa = WithCheckDigit("3324014249860000017155890000000123100000123");
  // The supplier's own key with state code 33, as in an interstate purchase.
  const std::string interstate = WithCheckDigit("3324011144477700016155001000000123100000123");
  const std::string cte_branch = WithCheckDigit("3524011144477700024257001000000321100000321");
  const std::string cte_of_mg = WithCheckDigit("3124011144477700016157001000000321100000321");
  // A key of the company's own sale, number 125.
  const std::string own_sale = WithCheckDigit("3524011122233300018155001000000125100000125");
  const Case cases[] = {
      {"an NF-e of a supplier issued by a branch of the participant's CNPJ",
       [&](Lines& l) { Replace(l, "35240111444777000161550010000001231000001238", branch); }},
      {"a CT-e issued by a branch of the participant's CNPJ",
       [&](Lines& l) { Replace(l, "35240111444777000161570010000003211000003218", cte_branch); }},
      {"an NF-e avulsa of a rural producer, whose key carries the tax office's CNPJ",
       [&](Lines& l) {
         // The participant keeps only a CPF, so the key's CNPJ cannot be the participant's.
         Replace(l, "|11444777000161|||3304557|", "||52998224725||3304557|");
         // COD_SIT 08 and series 890 go with the avulsa key.
         Replace(l, "|55|00|1|123|35240111444777000161550010000001231000001238|", "|55|08|890|123|" + avulsa + "|");
       }},
      {"a document of a special regime entered before its issue date",
       [](Lines& l) {
         // COD_SIT 08 then lets DT_DOC 04012024 come after DT_E_S 03012024.
         Replace(l, "|55|00|1|123|3524", "|55|08|1|123|3524");
         Replace(l, "|02012024|03012024|", "|04012024|03012024|");
       }},
      {"an interstate purchase, whose key carries the supplier's state",
       [&](Lines& l) { Replace(l, "35240111444777000161550010000001231000001238", interstate); }},
      {"a freight of a carrier of another state, whose CT-e key carries that state",
       [&](Lines& l) { Replace(l, "35240111444777000161570010000003211000003218", cte_of_mg); }},
      {"a participant named only by a referenced document (C113)",
       [](Lines& l) {
         // The second participant is declared in 0150 before 0190. It is named only by the
         // referenced document in C113, with its 0450 declared in block 0.
         Insert(l, "|0190|", {"|0150|F000002|PRODUTOR|1058||52998224725||3304557||SITIO B|1||ZONA RURAL|"});
         Insert(l, "|C170|", {"|C110|1||", "|C113|0|1|F000002|55|1||99|02012024||"});
         Insert(l, "|B001|", {"|0450|1|NOTA REFERENCIADA|"});
       }},
      {"a sale of CFOP 5929 whose ICMS is in the debits",
       [&](Lines& l) {
         // A sale of CFOP 5929 with 18,00 of ICMS, inserted before the cancelled sale.
         Insert(l, "|C100|1|0||55|02|",
                {"|C100|1|0|F000001|55|00|1|125|" + own_sale +
                     "|05012024|05012024|100,00|0|0,00|0,00|100,00|9|0,00|0,00|0,00|100,00|18,00|0,00|0,00|0,00|||||",
                 "|C190|000|5929|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"});
         // The debits become 18,00, and the credit carried becomes 28,20 + 5,00 − 18,00 = 15,20.
         Replace(l, "|E110|0,00|0,00|0,00|0,00|28,20|0,00|5,00|0,00|0,00|0,00|0,00|0,00|33,20|",
                 "|E110|18,00|0,00|0,00|0,00|28,20|0,00|5,00|0,00|0,00|0,00|0,00|0,00|15,20|");
       }},
      {"a participant of Rio de Janeiro with its state's IE",
       [](Lines& l) { Replace(l, "|11444777000161|||3304557|", "|11444777000161||12345674|3304557|"); }},
      {"a document's unit with its conversion",
       [](Lines& l) {
         // The same CX unit that was refused above, now with its 0220 under the 0200.
         Replace(l, "|1,00000|UN|", "|1,00000|CX|");
         Insert(l, "|0200|", {"|0190|CX|CAIXA|"});
         Insert(l, "|0400|", {"|0220|CX|12,000000||"});
       }},
      {"a good of use and consumption in another unit, without conversion",
       [](Lines& l) {
         // TIPO_ITEM 07 (use and consumption) exempts the CX unit from a conversion.
         Replace(l, "|ITEM|||UN|00|", "|ITEM|||UN|07|");
         Replace(l, "|1,00000|UN|", "|1,00000|CX|");
         Insert(l, "|0200|", {"|0190|CX|CAIXA|"});
       }},
      {"an inventory of the end of a period in the second month after it",
       [](Lines& l) {
         // 30112023 is within the second month before January, the limit that 31102023 passes.
         AddInventory(l);
         Replace(l, "|H005|31122023|", "|H005|30112023|");
       }},
      {"an inventory for a change of taxation, whose unchanged items have no H020",
       [](Lines& l) {
         AddInventory(l);
         // Motive 02 with a total of 150,00: the 100,00 of item 000001 plus the 50,00 of item
         // 000002. Only the first item gets an H020.
         Replace(l, "|H005|31122023|100,00|01|", "|H005|31122023|150,00|02|");
         Insert(l, "|0400|", {"|0200|000002|ITEM DOIS|||UN|00|22021000||22||0,00||"});
         Insert(l, "|K001|", {"|H020|000|100,00|18,00|", "|H010|000002|UN|1,000|50,000000|50,00|0|||1.1.04|50,00|"});
       }},
      {"ICMS-ST of a state with its apportionment",
       [](Lines& l) {
         // The E200 of RJ matches the state of the substitution added just before.
         AddSubstitution(l);
         Insert(l, "|G001|",
                {"|E200|RJ|01012024|31012024|",
                 "|E210|0|0,00|0,00|0,00|5,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|5,00|0,00|"});
       }},
      {"a reduction Z whose totals add up", AddReductionZ},
      {"a sale of a company of the Simples Nacional with CSOSN 500, without ICMS of its own",
       [](Lines& l) {
         // CSOSN 500 with no ICMS of its own: the item, C190 and C100 are zeroed.
         MakeTheItemASale(l, "500");
         Replace(l, "|0|500|5102|1|100,00|18,00|18,00|", "|0|500|5102|1|0,00|0,00|0,00|");
         Replace(l, "|C190|500|5102|18,00|100,00|100,00|18,00|", "|C190|500|5102|0,00|100,00|0,00|0,00|");
         Replace(l, "|100,00|18,00|0,00|0,00|0,00|||||", "|0,00|0,00|0,00|0,00|0,00|||||");
         // The credits fall to the freight's 10,20, and the balance becomes 10,20 + 5,00 = 15,20.
         Replace(l, "|E110|0,00|0,00|0,00|0,00|28,20|", "|E110|0,00|0,00|0,00|0,00|10,20|");
         Replace(l, "|0,00|0,00|0,00|33,20|", "|0,00|0,00|0,00|15,20|");
       }},
      // The guide's statements on single fields of blocks 0, C and D.
      {"a supplier abroad, without CNPJ, CPF or IE and with the municipality 9999999",
       [](Lines& l) { Replace(l, "|FORNECEDOR|1058|11444777000161|||3304557|", "|FORNECEDOR|02496||||9999999|"); }},
      {"a freight bought from abroad, whose origin is the guide's code 9999999",
       [](Lines& l) { Replace(l, "|||3550308|3304557|", "|||9999999|3304557|"); }},
      {"a complementary document's item without quantity",
       [](Lines& l) {
         // COD_SIT 06 makes the document complementary, so a quantity of zero is allowed.
         Replace(l, "|55|00|1|123|3524", "|55|06|1|123|3524");
         Replace(l, "|ITEM|1,00000|", "|ITEM|0,00000|");
       }},
      {"an FCP of the operation itself under an analytic record of CST 000",
       [](Lines& l) { Insert(l, "|C100|1|0||55|02|", {"|C191|2,00|0,00|0,00|"}); }},
      {"a reduction Z of profile A with its coupon and the coupon's items", [](Lines& l) { AddCoupon(l); }},
      {"a cancelled coupon, with its model, situation and number only",
       [](Lines& l) {
         // A second coupon with situation 02 gives only its model, situation and number.
         AddCoupon(l);
         Insert(l, "|C490|", {"|C460|2D|02|2|||||||"});
       }},
      {"a reduction Z whose grand total is below its day's sale, of a restarted printer (a notice only)",
       [](Lines& l) {
         AddReductionZ(l);
         // The grand total of 50,00 falls below the day's 100,00. Per the case name this is a
         // notice only, and it passes because only errors are counted.
         Replace(l, "|1000,00|100,00|", "|50,00|100,00|");
       }},
      {"an amount to pay with its obligation",
       [](Lines& l) {
         // The same E110 as the refused case, with 6,80 to pay.
         Replace(l, "|E110|0,00|0,00|0,00|0,00|28,20|0,00|5,00|0,00|0,00|0,00|0,00|0,00|33,20|0,00|",
                 "|E110|0,00|0,00|40,00|0,00|28,20|0,00|5,00|0,00|0,00|6,80|0,00|6,80|0,00|0,00|");
         // Inserted before G001, so E111 and E116 close block E after the existing E111. The E116
         // pays the 6,80.
         Insert(l, "|G001|", {"|E111|SP000001|OUTRO DEBITO|40,00|", "|E116|000|6,80|10022024|0462|||||012024|"});
       }},
      // Blocks E, G, H, K and 1, field against field.
      {"an inventory of a company of profile C without the item's account",
       [](Lines& l) {
         AddInventory(l);
         // Profile C, with the inventory item's account left empty.
         Replace(l, "|3550308|||A|1|", "|3550308|||C|1|");
         Replace(l, "|0|||1.1.04|100,00|", "|0||||100,00|");
       }},
      {"an interstate purchase whose DIFAL is a credit of the company's state",
       [](Lines& l) {
         // A DIFAL credit of 10,00 in C101, with E300 of SP carrying that 10,00.
         Insert(l, "|C170|", {"|C101|0,00|10,00|0,00|"});
         Insert(l, "|G001|",
                {"|E300|SP|01012024|31012024|",
                 "|E310|0|0,00|0,00|0,00|10,00|0,00|0,00|0,00|0,00|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                 "0,00|0,00|"});
       }},
      {"a stock in a third party's hands with its participant, and a stock taken on the period's last day",
       [](Lines& l) {
         Replace(l, "|K001|1|", "|K001|0|");
         // A K200 dated the period's last day, with IND_EST 1 and its participant F000001.
         Insert(l, "|1001|", {"|K010|0|", "|K100|01012024|31012024|", "|K200|31012024|000001|10,000|1|F000001|"});
       }},
      {"an ICMS-ST refund with the inventory of goods under substitution of the day before",
       [](Lines& l) {
         AddRefundOfSubstitution(l);
         AddInventory(l);
         // Motive 06 and H030 give the refund the inventory it needs.
         Replace(l, "|H005|31122023|100,00|01|", "|H005|31122023|100,00|06|");
         Insert(l, "|K001|", {"|H030|18,000000|0,000000|0,000000|0,000000|"});
       }},
      {"a deduction of a document's adjustment in the apportionment's deductions, besides E111's",
       [](Lines& l) {
         // A deduction adjustment of 5,00 in the purchase's C197.
         Insert(l, "|C100|1|0||55|02|", {"|C195|OBS1||", "|C197|SP60000001|DEDUCAO||0,00|0,00|5,00|0,00|"});
         Insert(l, "|B001|", {"|0460|OBS1|OBSERVACAO|"});
         // The deductions become 5,00 and the credit carried becomes 33,20 + 5,00 = 38,20.
         Replace(l, "|0,00|0,00|33,20|0,00|", "|5,00|0,00|38,20|0,00|");
       }},
      {"a production without an identified order, with an input of another item",
       [](Lines& l) {
         // A type-04 product 000002, made from item 000001 without an identified order.
         Insert(l, "|0400|", {"|0200|000002|PRODUTO|||UN|04|22021000||22||0,00||"});
         Replace(l, "|K001|1|", "|K001|0|");
         Insert(l, "|1001|",
                {"|K010|1|", "|K100|01012024|31012024|", "|K230||||000002|5,000|", "|K235|15012024|000001|2,000||"});
       }},
      // Block 1 beyond the sums of children.
      {"an alcohol mill's day with the transformation of alcohol", [](Lines& l) { AddMillDay(l, "01", "5,00", ""); }},
      {"a complementary energy bill to another state, with only the fields the guide keeps mandatory",
       [](Lines& l) { AddEnergyBill(l, "|1500|1|0|F000001|06|06|1|||1|05012024|||||||||||||||||", "6102"); }},
      // Three units of a coupon's item refunded at 0,333333 each give 0,999999, which the motive's total
      // writes to the cent.
      {"a refund by motive that is its records' unit amounts by quantity, rounded to the cent",
       [](Lines& l) {
         // The coupon gives the C480 with its 0,333333 refunded per unit on 3,000000 units.
         AddCoupon(l);
         Insert(l, "|C490|",
                {"|C480|SP100|3,000000|UN|33,333333|6,000000|6,000000|6,000000|0,000000|0,000000|0,333333|0,000000|"
                 "0,000000|0,000000|000|5102|"});
         // The inventory of motive 06 with its H030, which a refund needs.
         AddInventory(l);
         Replace(l, "|H005|31122023|100,00|01|", "|H005|31122023|100,00|06|");
         Insert(l, "|K001|", {"|H030|18,000000|0,000000|0,000000|0,000000|"});
         // The thirteenth indicator turns to S so that the 1250 and 1255 of motive SP100 may
         // follow.
         Replace(l, "|N|N|N|N|N|N|N|N|N|N|N|N|N|", "|N|N|N|N|N|N|N|N|N|N|N|N|S|");
         l.push_back("|1250|0,00|1,00|0,00|0,00|0,00|");
         l.push_back("|1255|SP100|0,00|1,00|0,00|0,00|0,00|");
       }},
      {"a separate apportionment with the credit its documents transfer to it",
       [](Lines& l) {
         // The transfer of 5,00 is made in the documents and received in the separate
         // apportionment.
         AddCreditTransferOfThePurchase(l);
         AddSeparateApportionment(l, "5,00");
       }},
      {"an ICMS-ST obligation of an earlier month with its adjustment",
       [](Lines& l) {
         // An E250 with MES_REF 122023, the month before the file, and its E220 of 5,00.
         Insert(l, "|G001|",
                {"|E200|SP|01012024|31012024|",
                 "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|5,00|0,00|5,00|0,00|5,00|0,00|0,00|",
                 "|E220|SP100001|OUTRO DEBITO|5,00|", "|E250|001|5,00|10022024|0462|||||122023|"});
       }},
  };
  for (const Case& c : cases) {
    Lines lines = WholeMonth();
    c.change(lines);
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(lines));
    // A notice may remain, but any error fails the case.
    EXPECT_EQ(report.Erros(), 0u) << c.what << Describe(report);
  }
}

}  // namespace
