// What a finding tells a person: a fault of the file as a whole once, however many lines it spoils;
// a fault repeated line after line once, with its count and first lines; a value of any size cut to
// what a line can show; and a participant abroad not taken for one without a municipality.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "foundation/text.h"
#include "sped/check/sped_checagem.h"
#include "sped_check_test_files.h"

namespace {

using sped_check_test::Closed;
using sped_check_test::ClosedLines;
using sped_check_test::Describe;
using sped_check_test::Lines;
using sped_check_test::Replace;
using sped_check_test::WholeMonth;

// The sound month with a change made after its closing lines, CR LF and Windows-1252 as on disk.
std::string Bytes(const std::function<void(Lines&)>& after_closing) {
  Lines lines = ClosedLines(WholeMonth());
  after_closing(lines);
  std::string bytes;
  for (const std::string& l : lines) bytes += Utf8ToWin1252(l) + "\r\n";
  return bytes;
}

std::string Without(std::string bytes, char c) {
  bytes.erase(std::remove(bytes.begin(), bytes.end(), c), bytes.end());
  return bytes;
}

TEST(AchadosDaChecagemSped, AFaultOfTheWholeFileIsOneFinding) {
  const std::string sound = Closed(WholeMonth());
  std::string utf8;
  for (const std::string& l : ClosedLines(WholeMonth())) utf8 += l + "\r\n";
  const long long lines = static_cast<long long>(ClosedLines(WholeMonth()).size());
  struct Case {
    const char* what;
    std::string bytes;
    const char* rule;
    const char* message;  // contained in the finding's message
    long long count = 1;
  };
  const Case cases[] = {
      {"LF line endings", Without(sound, '\r'), sped_check::kRegraArquivo, "as linhas terminam em LF sem CR", lines},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + sound, sped_check::kRegraCodificacao, "marca BOM (EF BB BF)"},
      {"UTF-8 text with its mark", "\xEF\xBB\xBF" + utf8, sped_check::kRegraCodificacao, "está em UTF-8 e começa com"},
      {"UTF-8 text", utf8, sped_check::kRegraCodificacao, "está em UTF-8 (o primeiro acento na linha 3)"},
      {"a blank line before 0000", "\r\n" + sound, sped_check::kRegraArquivo, "o registro 0000 está na linha 2"},
      {"a binary file", std::string("PK\x03\x04\x14\x00\x08\x00", 8) + sound, sped_check::kRegraCodificacao,
       "não é de texto"},
      {"a file cut short", sound.substr(0, sound.size() / 2), sped_check::kRegraArquivo,
       "sem o registro 9999: está incompleto"},
      // Every own NF-e's key carries the company's CNPJ: a wrong one in 0000 is that record's fault alone.
      {"a wrong company CNPJ", Bytes([](Lines& l) { Replace(l, "|11222333000181|", "|12345678000100|"); }),
       sped_check::kRegra0000Cnpj, "com CNPJ 12345678000100 inválido"},
      // A masked one is out of its form too: the rule that names the company's register tells it.
      {"a masked company CNPJ", Bytes([](Lines& l) { Replace(l, "|11222333000181|", "|11.***.***/0001-81|"); }),
       sped_check::kRegra0000Cnpj, "com CNPJ 11.***.***/0001-81 inválido"},
  };
  for (const Case& c : cases) {
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(c.bytes);
    ASSERT_EQ(report.achados.size(), 1u) << c.what << Describe(report);
    const sped_check::TAchado& f = report.achados.front();
    EXPECT_EQ(f.regra, c.rule) << c.what;
    EXPECT_EQ(f.severidade, sped_check::TSeveridade::kErro) << c.what;
    EXPECT_NE(f.mensagem.find(c.message), std::string::npos) << c.what << ": " << f.mensagem;
    EXPECT_EQ(f.vezes, c.count) << c.what;
  }
}

TEST(AchadosDaChecagemSped, AFindingRepeatedOverManyLinesIsOneWithItsCountAndFirstLines) {
  Lines lines = WholeMonth();
  const auto item =
      static_cast<std::ptrdiff_t>(std::find(lines.begin(), lines.end(), sped_check_test::kItem) - lines.begin());
  Replace(lines, "|1,00000|UN|", "|1,00000||");
  lines.insert(lines.begin() + item + 1, 6, lines[static_cast<size_t>(item)]);  // seven items without a unit
  const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(lines));
  const auto unid = std::find_if(report.achados.begin(), report.achados.end(),
                                 [](const sped_check::TAchado& f) { return f.regra == sped_check::kRegraC170Unid; });
  ASSERT_NE(unid, report.achados.end()) << Describe(report);
  EXPECT_EQ(std::count_if(report.achados.begin(), report.achados.end(),
                          [](const sped_check::TAchado& f) { return f.regra == sped_check::kRegraC170Unid; }),
            1)
      << Describe(report);
  EXPECT_EQ(unid->vezes, 7);
  EXPECT_EQ(unid->linhas, (std::vector<long long>{14, 15, 16, 17, 18}));
  EXPECT_NE(sped_check::Descrever(*unid).find("(7 vezes, linhas 14, 15, 16, 17, 18…)"), std::string::npos)
      << sped_check::Descrever(*unid);
}

TEST(AchadosDaChecagemSped, AValueOfAnySizeIsCutToWhatALineCanShow) {
  const std::string huge(1000000, 'A');
  const sped_check::TRelatorio report =
      sped_check::ChecarBytesSped(Bytes([&](Lines& l) { Replace(l, "|0005|EMPRESA|", "|0005|" + huge + "|"); }));
  ASSERT_FALSE(report.achados.empty());
  for (const sped_check::TAchado& f : report.achados) {
    EXPECT_LE(f.valor.size(), 2 * sped_check::kValorMostrado) << f.regra;
    EXPECT_LE(f.mensagem.size(), 5 * sped_check::kValorMostrado) << f.regra;
  }
  const auto tamanho = std::find_if(report.achados.begin(), report.achados.end(),
                                    [](const sped_check::TAchado& f) { return f.regra == sped_check::kRegraTamanho; });
  ASSERT_NE(tamanho, report.achados.end()) << Describe(report);
  EXPECT_EQ(tamanho->valor, std::string(sped_check::kValorMostrado, 'A') + "… (1000000 caracteres)");
}

// COD_PAIS "0000" is no country: its participant is not one of Brazil without a municipality.
TEST(AchadosDaChecagemSped, AnUnknownCountryIsNotAMissingMunicipality) {
  Lines lines = WholeMonth();
  Replace(lines, "|FORNECEDOR|1058|11444777000161|||3304557|", "|FORNECEDOR|0000|||||");
  const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(lines));
  ASSERT_EQ(report.achados.size(), 1u) << Describe(report);
  EXPECT_EQ(report.achados[0].regra, sped_check::kRegraValores);
  EXPECT_EQ(report.achados[0].campo, "COD_PAIS");
  EXPECT_EQ(report.achados[0].valor, "0000");
  EXPECT_EQ(report.achados[0].documento, "participante F000001 (FORNECEDOR)");
}

}  // namespace
