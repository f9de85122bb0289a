// Each fixture is loaded through the document set and its model dumped field by field; the dump must
// equal the golden file committed next to the fixtures. NFE_UPDATE_GOLDEN=1 rewrites the goldens
// (review the diff before committing them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "model_dump.h"
#include "nfe/reader/dfx_nfe.h"
#include "test_support.h"

namespace {

std::string DumpSet(TDfxNFe& componente) {
  std::string out;
  for (int i = 0; i < componente.Notas().Count(); ++i) {
    NotaFiscal& nota = componente.Notas().Items(i);
    out += "=== documento " + std::to_string(i) + (nota.TextoXMLAssinado().empty() ? "" : " (assinado)") +
           " ===\n";
    out += DumpNFe(nota.NFe());
  }
  return out;
}

std::string LoadAndDump(const std::string& fixture) {
  TDfxNFe componente;
  EXPECT_TRUE(componente.Notas().CarregarDeTexto(ReadFixture(fixture)));
  return DumpSet(componente);
}

class GoldenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenTest, ModelMatchesGolden) {
  const std::string fixture = GetParam();
  const std::string golden_name = "golden/" + fixture.substr(0, fixture.rfind('.')) + ".txt";
  const std::string dump = LoadAndDump(fixture);
  if (const char* update = std::getenv("NFE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(FixturePath(golden_name), std::ios::binary) << dump;
    GTEST_SKIP() << "golden rewritten: " << golden_name;
  }
  EXPECT_EQ(ReadFixture(golden_name), dump);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTest,
                         ::testing::Values("nfeproc_400.xml", "nfe_400_bare.xml", "procnfe_310.xml",
                                           "nfe_200.xml", "nfe_400_ibscbs.xml", "nfce_400.xml",
                                           "nfe_400_icms_groups.xml", "nfe_400_win1252.xml"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Some issuers' systems write the NF-e elements with a declared prefix: the same document.
TEST(GoldenTest, PrefixedElementsReadLikeUnprefixed) {
  EXPECT_EQ(LoadAndDump("nfeproc_400.xml"), LoadAndDump("nfeproc_400_prefixed.xml"));
}

// Layout is not content: indentation and CR LF line ends must not change a single field.
TEST(GoldenTest, PrettyPrintedWithCrLfReadsLikeCompact) {
  EXPECT_EQ(LoadAndDump("nfeproc_400.xml"), LoadAndDump("nfeproc_400_pretty_crlf.xml"));
}

}  // namespace
