// tessaran-checa-sped through the binary, as the demo and a person's tools run it: the exit code
// says whether any file has an error (warnings alone pass), a file that cannot be read is a usage
// fault, and --json gives one document with every finding's rule, severity, place and value.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sped_check_test_files.h"

namespace {

using sped_check_test::Closed;
using sped_check_test::Lines;
using sped_check_test::Replace;
using sped_check_test::WholeMonth;

struct Saida {
  int exit_code = -1;
  std::string out;
};

// The arguments are the test's own file names, without spaces or quotes. `prefixo` runs the binary
// under another command (another user's rights); `erros` keeps what it writes to stderr in `out`.
Saida Checa(const std::string& args, const std::string& prefixo = "", bool erros = false) {
  Saida run;
  const std::string command =
      prefixo + std::string(TESSARAN_CHECA_SPED_BINARY) + " " + args + (erros ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class ComandoChecaSped : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) / ("checa_sped_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    Write("sound.txt", WholeMonth());
    Lines error = WholeMonth();
    Replace(error, "|||A|1|", "|||D|1|");
    Write("error.txt", error);
    // A document whose value is not its analytic records' operations: accepted with a notice.
    Lines warning = WholeMonth();
    Replace(warning, "|03012024|100,00|1|", "|03012024|101,00|1|");
    Write("warning.txt", warning);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const Lines& lines) {
    std::ofstream(dir_ / name, std::ios::binary) << Closed(lines);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

TEST_F(ComandoChecaSped, TheExitCodeIsTheWorstOfItsFiles) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  };
  const Case cases[] = {
      {{"sound.txt"}, 0},
      {{"warning.txt"}, 0},
      {{"error.txt"}, 1},
      {{"sound.txt", "warning.txt", "error.txt"}, 1},
      {{"missing.txt"}, 2},
      {{"error.txt", "missing.txt", "sound.txt"}, 2},
      {{"--json", "error.txt"}, 1},
      {{"--json", "missing.txt"}, 2},
      {{}, 2},
      {{"--verbose", "sound.txt"}, 2},
      {{"--help"}, 0},
      {{"-h", "error.txt"}, 0},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.args) args += " " + (a.front() == '-' ? a : File(a));
    EXPECT_EQ(Checa(args).exit_code, c.exit_code) << args;
  }
}

TEST_F(ComandoChecaSped, EachFileIsReportedWithItsFindingsAndCounts) {
  const Saida run = Checa(File("error.txt") + " " + File("warning.txt"));
  EXPECT_NE(run.out.find("ERRO linha 1: 0000 IND_PERFIL D fora dos valores válidos (A, B, C)\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(File("error.txt") + ": 1 erro(s), 0 aviso(s)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("AVISO linha 13"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("C100 VL_DOC 101,00"), std::string::npos) << run.out;
  // Under each finding, what to correct in the ERP.
  EXPECT_NE(run.out.find("(A, B, C)\n  o que corrigir: informe o perfil A, B ou C nos parâmetros do SPED da empresa\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(File("warning.txt") + ": 0 erro(s), 1 aviso(s)\n"), std::string::npos) << run.out;
}

TEST_F(ComandoChecaSped, HelpGoesToTheStandardOutputAndSaysTheOptions) {
  const Saida run = Checa("--help");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("uso: tessaran-checa-sped [--json]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--help"), std::string::npos) << run.out;
}

// A name that is wrong and a file the user may not read need different remedies: each is said.
TEST_F(ComandoChecaSped, AMissingFileAndAnUnreadableOneAreToldApart) {
  const std::string privado = File("privado.txt");
  Write("privado.txt", WholeMonth());
  std::filesystem::permissions(privado, std::filesystem::perms::none);
  // Root reads any file: the unreadable case runs the command as nobody, who can still reach the
  // binary and the test's folder but not the file.
  const std::string como = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  if (!como.empty()) {
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
  }
  struct Case {
    std::string args, prefixo, message;
  };
  const Case cases[] = {
      {File("faltando.txt"), "", "arquivo não encontrado: " + File("faltando.txt")},
      {File("sound.txt/x"), "", "arquivo não encontrado: " + File("sound.txt/x")},
      {privado, como, "sem permissão de leitura: " + privado},
      {dir_.string(), "", "não é um arquivo, é uma pasta: " + dir_.string()},
  };
  for (const Case& c : cases) {
    const Saida run = Checa(c.args, c.prefixo, true);
    EXPECT_EQ(run.exit_code, 2) << c.args << ": " << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
  const nlohmann::json doc = nlohmann::json::parse(Checa("--json " + File("faltando.txt")).out);
  EXPECT_EQ(doc["arquivos"][0]["legivel"], false);
  EXPECT_EQ(doc["arquivos"][0]["motivo"], "arquivo não encontrado: " + File("faltando.txt") + " (confira o nome e a pasta)");
}

TEST_F(ComandoChecaSped, JsonGivesEveryFindingOfEveryFile) {
  const Saida run = Checa("--json " + File("error.txt") + " " + File("missing.txt") + " " + File("warning.txt"));
  ASSERT_EQ(run.exit_code, 2);
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["saida"], 2);
  ASSERT_EQ(doc["arquivos"].size(), 3u);
  const nlohmann::json& error = doc["arquivos"][0];
  EXPECT_EQ(error["arquivo"], File("error.txt"));
  EXPECT_EQ(error["legivel"], true);
  EXPECT_EQ(error["erros"], 1);
  EXPECT_EQ(error["avisos"], 0);
  ASSERT_EQ(error["achados"].size(), 1u);
  EXPECT_EQ(error["achados"][0],
            nlohmann::json({{"regra", "VALORES"},
                            {"severidade", "erro"},
                            {"registro", "0000"},
                            {"linha", 1},
                            {"documento", ""},
                            {"campo", "IND_PERFIL"},
                            {"valor", "D"},
                            {"mensagem", "IND_PERFIL D fora dos valores válidos (A, B, C)"},
                            {"remedio", "informe o perfil A, B ou C nos parâmetros do SPED da empresa"},
                            {"ocorrencias", 1},
                            {"linhas", {1}}}));
  EXPECT_EQ(doc["arquivos"][1]["legivel"], false);
  EXPECT_EQ(doc["arquivos"][2]["avisos"], 1);
  EXPECT_EQ(doc["arquivos"][2]["achados"][0]["severidade"], "aviso");
  EXPECT_EQ(doc["arquivos"][2]["achados"][0]["documento"],
            "nota modelo 55 série 1 nº 123 chave 35240111444777000161550010000001231000001238 do participante F000001");
}

// A finding names the document of its record, the field by its name and what to correct in the
// ERP, in the text and in --json alike; the {uf} of a remedy is the state of the file's 0000.
TEST_F(ComandoChecaSped, EachFindingNamesItsDocumentItsFieldAndItsRemedy) {
  const std::string compra =
      "nota modelo 55 série 1 nº 123 chave 35240111444777000161550010000001231000001238 do "
      "participante F000001";
  struct Case {
    std::function<void(Lines&)> spoil;
    const char* rule;
    std::string documento;
    const char* campo;
    const char* remedio;  // contained in the remedy
  };
  const Case cases[] = {
      {[](Lines& l) { Replace(l, "|1,00000|UN|", "|1,00000||"); }, "C170_UNID", compra + ", item 001 produto 000001",
       "UNID", "informe a unidade tributada ou a embalagem no cadastro do produto"},
      {[](Lines& l) { Replace(l, "|02012024|03012024|100,00|", "|02012024|01012024|100,00|"); }, "C100_DT_E_S", compra,
       "DT_E_S", "corrija na nota de entrada a data de entrada"},
      {[](Lines& l) { Replace(l, "|D190|000|2352|", "|D190|000|2359|"); }, "CFOP_DESCONHECIDO",
       "conhecimento modelo 57 série 1 nº 321 chave 35240111444777000161570010000003211000003218 do participante "
       "F000001",
       "CFOP", "corrija o CFOP 2359 no cadastro de CFOP"},
      {[](Lines& l) { Replace(l, "|UN|00|22021000|", "|UN|11|22021000|"); }, "VALORES", "item 000001 (ITEM)",
       "TIPO_ITEM", "informe o tipo do item (00 a 10 ou 99) no cadastro do produto"},
      {[](Lines& l) { Replace(l, "|SP020001|", "|MT020001|"); }, "E111_UF", "", "COD_AJ_APUR",
       "informe um código da tabela 5.1.1 de SP"},
      // A code a document names and block 0 lacks: the register of the ERP it comes from.
      {[](Lines& l) { Replace(l, "|0|1|F000001|55|", "|0|1|F000009|55|"); }, "REFERENCIAS",
       "nota modelo 55 série 1 nº 123 chave 35240111444777000161550010000001231000001238 do "
       "participante F000009",
       "COD_PART", "confira o cliente, fornecedor ou transportador F000009 do documento"},
  };
  std::string args = "--json";
  for (size_t i = 0; i < std::size(cases); ++i) {
    Lines lines = WholeMonth();
    cases[i].spoil(lines);
    Write("caso" + std::to_string(i) + ".txt", lines);
    args += " " + File("caso" + std::to_string(i) + ".txt");
  }
  const nlohmann::json doc = nlohmann::json::parse(Checa(args).out);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const nlohmann::json& achados = doc["arquivos"][i]["achados"];
    const auto it =
        std::find_if(achados.begin(), achados.end(), [&](const nlohmann::json& a) { return a["regra"] == c.rule; });
    ASSERT_NE(it, achados.end()) << c.rule << " " << achados.dump(1);
    EXPECT_EQ((*it)["documento"], c.documento) << c.rule;
    EXPECT_EQ((*it)["campo"], c.campo) << c.rule;
    EXPECT_NE((*it)["remedio"].get<std::string>().find(c.remedio), std::string::npos) << c.rule << ": " << *it;
  }
  // The text gives the same: the document before the record, the remedy under the finding.
  const Saida text = Checa(File("caso0.txt"));
  EXPECT_NE(text.out.find("ERRO linha 14, " + compra + ", item 001 produto 000001: C170 sem UNID"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  o que corrigir: informe a unidade tributada ou a embalagem no cadastro do produto\n"),
            std::string::npos)
      << text.out;
}

}  // namespace
