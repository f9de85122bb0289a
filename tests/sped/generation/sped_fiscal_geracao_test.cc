// Whole generations of February 2025: company 1's file line for line against its golden copy and
// through the file checker with the rules across records, the same bytes on a second generation,
// company 7's own file, the file of a company without any part switched on, the failures that leave
// no file (the issued notes' stamp, which commits in the background, among them), the two stamps run
// side by side and committed in order, and documents written as the validator accepts them where the
// ERP's data would not be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "erp/parametros.h"
#include "foundation/data/database_errors.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/data/transaction_scope.h"
#include "foundation/str_utils.h"
#include "sped/efd/sped_file_checker.h"
#include "sped/generation/geracao_fixture.h"
#include "support/log_capture.h"
#include "support/test_database.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using sped_testing::GeracaoTest;
using sped_testing::kIdUsuarioAgente;

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    linhas.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return linhas;
}

bool Contem(const std::vector<std::string>& linhas, const std::string& trecho) {
  return std::any_of(linhas.begin(), linhas.end(),
                     [&](const std::string& l) { return l.find(trecho) != std::string::npos; });
}

// An ERP session on a thread and connection of its own: it runs one statement in a transaction and
// holds the rows it wrote, uncommitted, until Liberar or its end, which rolls them back. Made once
// the rows are held; however the test ends, the session ends and its thread is joined.
class TSessaoDoErpSegurando {
 public:
  TSessaoDoErpSegurando(TThreadConnectionPool& pool, std::string sql)
      : sessao_([this, &pool, sql = std::move(sql)] {
          try {
            const TPooledConnection conexao(pool);
            TTransactionScope transacao(conexao.Connection());
            auto query = NewQuery(&conexao.Connection());
            query->SQL().Add(sql);
            query->ExecSQL();
            travada_.set_value();
            liberacao_.get_future().wait();
          } catch (...) {
            travada_.set_exception(std::current_exception());
          }
        }) {
    try {
      travada_.get_future().get();
    } catch (...) {
      Liberar();
      sessao_.join();
      throw;
    }
  }
  ~TSessaoDoErpSegurando() {
    Liberar();
    sessao_.join();
  }
  TSessaoDoErpSegurando(const TSessaoDoErpSegurando&) = delete;
  TSessaoDoErpSegurando& operator=(const TSessaoDoErpSegurando&) = delete;

  //! Ends the session's transaction; from any thread, any number of times.
  void Liberar() {
    std::call_once(liberada_, [this] { liberacao_.set_value(); });
  }

 private:
  std::promise<void> travada_;
  std::promise<void> liberacao_;
  std::once_flag liberada_;
  std::thread sessao_;  // last: started once the members above exist
};

TEST_F(GeracaoTest, TheMonthOfCompanyOneIsItsGoldenFile) {
  tessaran::testing::LogCapture& log = Registro();
  const std::string arquivo = Gerar(1);
  EXPECT_EQ(arquivo,
            Saida() + "/2025/2025-02/Empresa_1/SPED_01-02_a_28-02_(ENTRADAS,SAIDAS,INVENTARIO,PRODUTOS).txt");
  const SpedFile sped = ReadSpedFile(arquivo, SpedChecks::kArquivoCompleto);
  EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  const std::vector<std::string> esperado =
      Linhas(sped_testing::LerArquivoFonte("tests/sped/generation/dados/empresa1_2025-02.txt"));
  ASSERT_EQ(sped.lines.size(), esperado.size());
  for (size_t i = 0; i < esperado.size(); ++i) EXPECT_EQ(sped.lines[i], esperado[i]) << "linha " << i + 1;

  // The writer's checks reach the log as warnings naming their records.
  EXPECT_TRUE(Contem(log.Warnings(), "SPED - (0-0000) ENTIDADE: A inscrição estadual \"123456\""));
  EXPECT_TRUE(Contem(log.Lines(), "SPED - Naturezas de operação sem cadastro (0400 com descrição padrão): 1"));
  // The receipts the month lacked were computed and stored.
  IQueryPtr query = OpenQuery("SELECT IdAdquirente, TTDebito FROM TMovimentoCartao WHERE Empresa = 1 AND "
                              "Competencia = '02/2025' ORDER BY IdAdquirente");
  ASSERT_FALSE(query->Eof());
  EXPECT_EQ(query->FieldByName("IdAdquirente").AsInteger(), 40);
  EXPECT_EQ(query->FieldByName("TTDebito").AsCurrency(), Currency::FromDouble(350.50));
}

TEST_F(GeracaoTest, GeneratingTheSameMonthAgainGivesTheSameBytes) {
  const std::string arquivo = Gerar(1);
  const SpedFile primeiro = ReadSpedFile(arquivo, SpedChecks::kArquivoCompleto);
  ASSERT_EQ(primeiro.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  ASSERT_EQ(Gerar(1), arquivo);
  const SpedFile segundo = ReadSpedFile(arquivo, SpedChecks::kArquivoCompleto);
  EXPECT_EQ(segundo.bytes, primeiro.bytes);
  // Nothing else is left in the company's folder: no temporary file, no second name.
  const auto pasta = std::filesystem::path(arquivo).parent_path();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta), std::filesystem::directory_iterator()), 1);
}

TEST_F(GeracaoTest, AnotherCompanyGetsItsOwnFileWithItsOwnSwitchesAndNoneOfTheFirstCompanysRows) {
  const std::string arquivo1 = Gerar(1);
  const std::string bytes1 = ReadSpedFile(arquivo1).bytes;
  tessaran::testing::LogCapture& log = Registro();
  const std::string arquivo7 = Gerar(7);
  EXPECT_EQ(arquivo7, Saida() + "/2025/2025-02/Empresa_7/SPED_01-02_a_28-02_(SAIDAS,INVENTARIO).txt");
  EXPECT_EQ(ReadSpedFile(arquivo1).bytes, bytes1);  // untouched by the second generation

  const SpedFile sped = ReadSpedFile(arquivo7, SpedChecks::kArquivoCompleto);
  EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  const std::vector<std::string> esperado = {
      "|0000|019|0|01022025|28022025||||MT||5103403|||B|1|",
      "|0150|C000020|Cliente Paulista|1058||52998224725||3550308||NAO INFORMADO||||",
      "|C100|1|0|C000020|55|00|1|70|51250212345678000195550010000000701000000708|14022025|14022025|80,00|0|0,00|"
      "0,00|80,00|9|0,00|0,00|0,00|80,00|9,60|0,00|0,00|0,00|||||",
      "|C190|000|6102|12,00|80,00|80,00|9,60|0,00|0,00|0,00|0,00||",
      // Its adjustment code names other debits: the E111 counts there, and the tax is due on the
      // day of March its SPED inputs name.
      "|E110|9,60|0,00|9,60|0,00|0,00|0,00|0,00|0,00|0,00|19,20|0,00|19,20|0,00|0,00|",
      "|E111|MT000002||9,60|",
      "|E116|000|19,20|10032025|1112|||||022025|",
      "|E200|MT|01022025|28022025|",
      // No inventory of its own, while February's file must show the stock of 31 December: none.
      "|H001|0|",
      "|H005|31122024|0,00|01|",
      "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|",
  };
  for (const std::string& linha : esperado) EXPECT_TRUE(Contem(sped.lines, linha)) << linha;
  const auto contagem = sped.CountByRecord();
  EXPECT_EQ(contagem.count("C170"), 0u);  // items of model 55 off
  EXPECT_EQ(contagem.at("C100"), 1);
  EXPECT_EQ(contagem.at("0150"), 1);
  for (const char* registro : {"C500", "D100", "D500", "H010", "1601", "0400"}) {
    EXPECT_EQ(contagem.count(registro), 0u) << registro;
  }
  EXPECT_TRUE(Contem(log.Warnings(), "SPED - Empresa LOJA SETE (Id: 7): o ERP não tem o inventário de 31/12/2024"));
  for (const char* alheio : {"F000010", "F000011", "A000040", "A000041", "C000021", "|12345|", "Loja Um"}) {
    EXPECT_FALSE(Contem(sped.lines, alheio)) << alheio;
  }
}

// What the month leaves to pay (VL_ICMS_RECOLHER + DEB_ESP) is the E116's obligation, due on the
// day of the next month the SPED inputs name (or that month's last).
TEST_F(GeracaoTest, TheIcmsLeftToPayIsTheObligationOfItsE116) {
  struct Caso {
    const char* ajuste;  // parameter 480 of company 7, debits of 9.60
    int dia;
    const char* e110_recolher_a_transportar_deb_esp;
    const char* e116;
  };
  const Caso casos[] = {
      {"MT000002", 10, "|19,20|0,00|0,00|", "|E116|000|19,20|10032025|1112|||||022025|"},   // other debits
      {"MT050001", 31, "|9,60|0,00|9,60|", "|E116|000|19,20|31032025|1112|||||022025|"},    // special debits
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ajuste);
    ExecSQL(FormatSQL("UPDATE TGerParametros SET Valor = ? WHERE Empresa = 7 AND Parametro = 'SPEDCOD_AJ_APUR_ICMS'",
                      {c.ajuste}));
    ExecSQL(Format("UPDATE TSpdParametros SET IcmsDiaVencimento = %d WHERE Empresa = 7", c.dia));
    const SpedFile sped = ReadSpedFile(Gerar(7), SpedChecks::kArquivoCompleto);
    EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
    const std::vector<std::string> e110 = sped.LinesOf("E110");
    ASSERT_EQ(e110.size(), 1u);
    EXPECT_TRUE(e110[0].ends_with(c.e110_recolher_a_transportar_deb_esp)) << e110[0];
    EXPECT_EQ(sped.LinesOf("E116"), std::vector<std::string>{c.e116});
  }
}

// Without what the ERP must hold for the E116 there is no file: the company's error names each piece
// and where to fill it in.
TEST_F(GeracaoTest, IcmsToPayWithoutTheObligationsDataLeavesNoFileAndSaysWhatToFillIn) {
  struct Caso {
    const char* coluna;
    const char* valor;
    const char* falta;
  };
  const Caso casos[] = {
      {"IcmsCodReceita", "NULL", "o código de receita do ICMS na UF da empresa (IcmsCodReceita)"},
      {"IcmsCodReceita", "'  '", "o código de receita do ICMS na UF da empresa (IcmsCodReceita)"},
      {"IcmsDiaVencimento", "0", "o dia do mês seguinte em que o ICMS vence (IcmsDiaVencimento, de 1 a 31)"},
      {"IcmsDiaVencimento", "32", "o dia do mês seguinte em que o ICMS vence (IcmsDiaVencimento, de 1 a 31)"},
      {"IcmsCodObrigacao", "'001'", "o código da obrigação (IcmsCodObrigacao, \"001\"), um da tabela 5.4"},
      {"IcmsCodObrigacao", "NULL", "o código da obrigação (IcmsCodObrigacao, \"\"), um da tabela 5.4"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + " " + c.valor);
    ExecSQL("UPDATE TSpdParametros SET IcmsCodObrigacao = '000', IcmsCodReceita = '1112', IcmsDiaVencimento = 10 "
            "WHERE Empresa = 7");
    ExecSQL(Format("UPDATE TSpdParametros SET %s = %s WHERE Empresa = 7", c.coluna, c.valor));
    EXPECT_THAT([&] { Gerar(7); },
                ThrowsMessage<EErroSped>(AllOf(
                    HasSubstr("SPED - Empresa LOJA SETE (Id: 7): o período deixa ICMS a recolher de R$ 19,20 (E110)"),
                    HasSubstr(c.falta), HasSubstr("Informe-os no ERP e gere o arquivo de novo"))));
    EXPECT_TRUE(std::filesystem::is_empty(Saida() + "/2025/2025-02/Empresa_7"));
  }
}

// An ERP database older than this version lacks the SPED inputs' new columns: the month is read with
// their defaults, and one that needs them stops naming the script that adds them. The script, run
// twice as an administrator may, brings the database up to date and the month is written.
TEST_F(GeracaoTest, ADatabaseWithoutTheNewColumnsSaysWhichScriptAddsThem) {
  const std::vector<std::string> novas = {"InventarioMensal", "IcmsCodObrigacao", "IcmsCodReceita",
                                          "IcmsDiaVencimento", "IcmsStCodObrigacao", "IcmsStCodReceita",
                                          "IcmsStDiaVencimento"};
  for (const std::string& coluna : novas) ExecSQL("ALTER TABLE TSpdParametros DROP " + coluna);
  EXPECT_THAT([&] { Gerar(7); },
              ThrowsMessage<EErroSped>(AllOf(
                  HasSubstr("SPED - Empresa LOJA SETE (Id: 7): o período deixa ICMS a recolher de R$ 19,20 (E110)"),
                  HasSubstr("As colunas InventarioMensal, IcmsCodObrigacao, IcmsCodReceita, IcmsDiaVencimento, "
                            "IcmsStCodObrigacao, IcmsStCodReceita, IcmsStDiaVencimento ainda não existem"),
                  HasSubstr("aplique antes o script db/atualizacao.sql"))));

  std::ifstream arquivo(tessaran::testing::SourceDir() / "db" / "atualizacao.sql");
  const std::string script((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
  const size_t inicio = script.find("EXECUTE BLOCK");
  const size_t fim = script.find("END^", inicio);
  ASSERT_NE(fim, std::string::npos);
  const std::string bloco = script.substr(inicio, fim + 3 - inicio);
  const size_t update = script.find("UPDATE TSpdParametros", fim);
  ASSERT_NE(update, std::string::npos);
  const std::string padroes = script.substr(update, script.find(';', update) - update);
  for (int vez = 0; vez < 2; ++vez) {
    ExecSQL(bloco);
    ExecSQL(padroes);
  }
  ExecSQL("UPDATE TSpdParametros SET IcmsCodReceita = '1112', IcmsDiaVencimento = 10 WHERE Empresa = 7");
  const SpedFile sped = ReadSpedFile(Gerar(7), SpedChecks::kArquivoCompleto);
  EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  EXPECT_EQ(sped.LinesOf("E116"), std::vector<std::string>{"|E116|000|19,20|10032025|1112|||||022025|"});
}

// The ICMS-ST a state's E210 leaves to pay (VL_ICMS_RECOL_ST + DEB_ESP_ST) is its E250's obligation,
// from the SPED inputs; without them there is no file and the company's error names what to fill in;
// a state that leaves no ST to pay has no E250 and asks for nothing. The obligation and its revenue
// code are the state owed's: another state takes 999 (table 5.4) and its own row of TSpdReceitaST,
// never the company's state's code; the company's own state its code of 001, 002 or 006.
TEST_F(GeracaoTest, TheIcmsStLeftToPayIsTheObligationOfItsE250) {
  struct Caso {
    int empresa;  // 1 leaves 5.14 of ST to pay to MT (12.34 to SP when its customer moves there: the MT
                  // supplier's credit stays in MT); 7 leaves none
    const char* colunas;  // of TSpdParametros
    const char* outro_sql;  // run after, or nullptr
    const char* uf;         // the state owed
    std::vector<std::string> e250;
    const char* falta;  // nullptr when the file is written
  };
  constexpr const char* kClienteEmSP = "UPDATE TGerPessoa SET IdCidade = 100 WHERE IdPessoa = 21";
  const Caso casos[] = {
      // Mato Grosso's code and revenue code, not the company's (002 and São Paulo's 063-2).
      {1, "IcmsStDiaVencimento = 9", nullptr, "MT", {"|E250|999|5,14|09032025|100048|||||022025|"}, nullptr},
      {1, "IcmsStCodObrigacao = '999', IcmsStDiaVencimento = 31", nullptr, "MT",
       {"|E250|999|5,14|31032025|100048|||||022025|"}, nullptr},
      {1, "IcmsStCodReceita = NULL", nullptr, "MT", {"|E250|999|5,14|09032025|100048|||||022025|"}, nullptr},
      {1, "IcmsStDiaVencimento = 9", "DELETE FROM TSpdReceitaST WHERE Empresa = 1 AND UF = 'MT'", "MT", {},
       "o código de receita do ICMS-ST devido a MT (a linha da empresa e da UF MT na tabela TSpdReceitaST"},
      {1, "IcmsStDiaVencimento = 9", "UPDATE TSpdReceitaST SET CodReceita = '  ' WHERE Empresa = 1", "MT", {},
       "o código de receita do ICMS-ST devido a MT"},
      {1, "IcmsStDiaVencimento = 0", nullptr, "MT", {},
       "o dia do mês seguinte em que o ICMS-ST vence (IcmsStDiaVencimento, de 1 a 31)"},
      {1, "IcmsStDiaVencimento = 32", nullptr, "MT", {},
       "o dia do mês seguinte em que o ICMS-ST vence (IcmsStDiaVencimento, de 1 a 31)"},
      // Owed to the company's own state: its code and revenue code.
      {1, "IcmsStDiaVencimento = 9", kClienteEmSP, "SP", {"|E250|002|12,34|09032025|063-2|||||022025|"}, nullptr},
      {1, "IcmsStDiaVencimento = 9", "INSERT INTO TSpdReceitaST (Empresa, UF, CodReceita) VALUES (1, 'SP', '063-9')",
       "MT", {"|E250|999|5,14|09032025|100048|||||022025|"}, nullptr},
      {1, "IcmsStCodObrigacao = '999'", kClienteEmSP, "SP", {},
       "o código da obrigação (IcmsStCodObrigacao, \"999\"), um da tabela 5.4: 001 (pelas entradas), 002"},
      // 000 is the month's own ICMS, an obligation of E116 the validator refuses in E250.
      {1, "IcmsStCodObrigacao = '000'", kClienteEmSP, "SP", {},
       "o código da obrigação (IcmsStCodObrigacao, \"000\"), um da tabela 5.4"},
      {1, "IcmsStCodReceita = NULL", kClienteEmSP, "SP", {},
       "o código de receita do ICMS-ST da UF da empresa (IcmsStCodReceita, ou a linha de SP na tabela TSpdReceitaST)"},
      {7, "IcmsStCodReceita = NULL, IcmsStDiaVencimento = 0", nullptr, "", {}, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(Format("empresa %d: %s; %s", c.empresa, c.colunas, c.outro_sql == nullptr ? "" : c.outro_sql));
    ExecSQL("UPDATE TSpdParametros SET IcmsStCodObrigacao = '002', IcmsStCodReceita = '063-2', "
            "IcmsStDiaVencimento = 9 WHERE Empresa = 1");
    ExecSQL("DELETE FROM TSpdReceitaST");
    ExecSQL("INSERT INTO TSpdReceitaST (Empresa, UF, CodReceita) VALUES (1, 'MT', '100048')");
    ExecSQL("UPDATE TGerPessoa SET IdCidade = 200 WHERE IdPessoa = 21");
    ExecSQL(Format("UPDATE TSpdParametros SET %s WHERE Empresa = %d", c.colunas, c.empresa));
    if (c.outro_sql != nullptr) ExecSQL(c.outro_sql);
    const std::string pasta = Format("%s/2025/2025-02/Empresa_%d", Saida(), c.empresa);
    std::filesystem::remove_all(pasta);
    if (c.falta != nullptr) {
      EXPECT_THAT([&] { Gerar(c.empresa); },
                  ThrowsMessage<EErroSped>(AllOf(HasSubstr(Format("SPED - Empresa LOJA UM (Id: 1): o período deixa "
                                                                  "ICMS-ST a recolher de R$ %s para a UF %s (E210)",
                                                                  std::string(c.uf) == "SP" ? "12,34" : "5,14", c.uf)),
                                                 HasSubstr(c.falta),
                                                 HasSubstr("Informe-os no ERP e gere o arquivo de novo"))));
      EXPECT_TRUE(std::filesystem::is_empty(pasta));
      continue;
    }
    const SpedFile sped = ReadSpedFile(Gerar(c.empresa), SpedChecks::kArquivoCompleto);
    EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
    EXPECT_EQ(sped.LinesOf("E250"), c.e250);
  }
}

// An energy, communication or freight bill whose credit the company takes keeps its ICMS, which
// counts in the credits like the validator's; one it takes none of is written without ICMS.
TEST_F(GeracaoTest, TheCreditsAreTheIcmsOfEveryEntrysAnalyticRecordWritten) {
  struct Caso {
    const char* cfops;  // parameter 483 of company 1
    const char* c590;
    const char* d190;
    const char* d590;
    const char* creditos;
  };
  const Caso casos[] = {
      {"1101;2101;1102;2102", "|C590|000|1253|0,00|320,40|0,00|0,00|", "|D190|000|2353|0,00|85,00|0,00|0,00|",
       "|D590|000|1303|0,00|199,90|0,00|0,00|", "89,64"},
      {"1102;2102;1253;1303;2353", "|C590|000|1253|18,00|320,40|320,40|57,67|",
       "|D190|000|2353|12,00|85,00|85,00|10,20|", "|D590|000|1303|25,00|199,90|199,90|49,98|", "207,49"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cfops);
    ExecSQL("DELETE FROM TGerParametros WHERE Empresa = 1 AND Parametro = 'SPEDCFOPSAPROVEITACREDITOICMS'");
    ExecSQL(FormatSQL("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (108, "
                      "'SPEDCFOPSAPROVEITACREDITOICMS', ?, 1)",
                      {c.cfops}));
    const SpedFile sped = ReadSpedFile(Gerar(1), SpedChecks::kArquivoCompleto);
    EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
    for (const char* linha : {c.c590, c.d190, c.d590}) EXPECT_TRUE(Contem(sped.lines, linha)) << linha;
    const std::vector<std::string> e110 = sped.LinesOf("E110");
    ASSERT_EQ(e110.size(), 1u);
    EXPECT_EQ(SpedFile::Fields(e110[0]).at(5), c.creditos);
  }
}

// A purchase from a producer the company documents with an NF-e of its own: the ICMS of its entry
// CFOP is a credit of the month, not a debit, though the note is an issued one.
TEST_F(GeracaoTest, AnEntryTheCompanyIssuesCountsInTheCreditsNotTheDebits) {
  ExecSQL("INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, "
          "IdFornecedor, IdNatureza, TipoVenda, TT_VPROD, TT_VNF, TT_VBC, TT_VICMS) VALUES (1, 9, 'P', '55', 1, 1008, "
          "'35250212345678000195550010000010081000010082', '2025-02-21 10:00:00', '2025-02-21', 10, 1, 11, 100, 100, "
          "100, 18)");
  ExecSQL("INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) "
          "VALUES (1, 9, 1, 101, 10, 100)");
  ExecSQL("INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, "
          "ICMS_PICMS, ICMS_VICMS, IPI_CST) VALUES (1, 9, 1, '1102', 0, 100, 18, 18, '03')");
  const SpedFile sped = ReadSpedFile(Gerar(1), SpedChecks::kArquivoCompleto);
  EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  EXPECT_TRUE(Contem(sped.lines, "|C190|000|1102|18,00|100,00|100,00|18,00|"));
  const std::vector<std::string> e110 = SpedFile::Fields(sped.LinesOf("E110").at(0));
  EXPECT_EQ(e110.at(1), "56,40");   // the sales' debits, as without it
  EXPECT_EQ(e110.at(5), "107,64");  // the purchases' 89,64 and its 18,00
}

// The ERP keeps rates at four decimals, the file writes them at two: two items of one sale at 12.00%
// and 12.004% are one C190 of rate "12,00" with the sums of both, as the validator refuses two C190
// of one CST, CFOP and rate; each item keeps its C170 and the month's debits take both.
TEST_F(GeracaoTest, ItemsWhoseRatesAreWrittenAlikeShareOneAnalyticRecord) {
  ExecSQL("INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, "
          "IdCliente, IdNatureza, TipoVenda, TT_VPROD, TT_VNF, TT_VBC, TT_VICMS) VALUES (1, 8, 'P', '55', 1, 1007, "
          "'35250212345678000195550010000010071000010077', '2025-02-20 10:00:00', '2025-02-20', 20, 1, 1, 150, 150, "
          "150, 18)");
  ExecSQL("INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) "
          "VALUES (1, 8, 1, 101, 1, 100)");
  ExecSQL("INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, "
          "ICMS_PICMS, ICMS_VICMS, IPI_CST) VALUES (1, 8, 1, '5102', 0, 100, 12, 12, '53')");
  ExecSQL("INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) "
          "VALUES (1, 8, 2, 101, 1, 50)");
  ExecSQL("INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, "
          "ICMS_PICMS, ICMS_VICMS, IPI_CST) VALUES (1, 8, 2, '5102', 0, 50, 12.004, 6, '53')");
  const SpedFile sped = ReadSpedFile(Gerar(1), SpedChecks::kArquivoCompleto);
  EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  const auto c100 = std::find_if(sped.lines.begin(), sped.lines.end(),
                                 [](const std::string& l) { return l.starts_with("|C100|1|0|C000020|55|00|1|1007|"); });
  ASSERT_NE(c100, sped.lines.end());
  std::vector<std::string> filhos;
  for (auto l = c100 + 1; l != sped.lines.end() && !l->starts_with("|C100|") && l->starts_with("|C"); ++l) {
    if (l->starts_with("|C170|") || l->starts_with("|C190|")) filhos.push_back(*l);
  }
  EXPECT_THAT(filhos, ::testing::ElementsAre(HasSubstr("|C170|001|000101|"), HasSubstr("|C170|002|000101|"),
                                             "|C190|000|5102|12,00|150,00|150,00|18,00|0,00|0,00|0,00|0,00||"));
  EXPECT_EQ(SpedFile::Fields(sped.LinesOf("E110").at(0)).at(1), "74,40");  // the sales' 56,40 and its 18,00
}

// Water sold by the box of 12 and kept in stock by the bottle: the box has its conversion to the
// stock unit, and the inventory counts bottles. A product without its factor gets 1, with a warning.
TEST_F(GeracaoTest, AnItemSoldInAUnitOtherThanItsStockUnitHasItsConversionAndTheInventoryItsStockUnit) {
  ExecSQL("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, "
          "UnidadeTributada, UndTributadaQtde, CodNcm, IdSubGrupo, IdTributacao, Ativo) VALUES (104, 104, "
          "'Água mineral 500ml', 'CX', 1, 'UN', 12, '22011000', 1, 1, 'S')");
  ExecSQL("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, "
          "UnidadeTributada, UndTributadaQtde, CodNcm, IdSubGrupo, IdTributacao, Ativo) VALUES (105, 105, "
          "'Guardanapo', 'FD', 1, 'UN', 0, '48183000', 1, 1, 'S')");
  ExecSQL("INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, "
          "IdCliente, IdNatureza, TipoVenda, TT_VPROD, TT_VNF, TT_VBC, TT_VICMS) VALUES (1, 8, 'P', '55', 1, 1007, "
          "'35250212345678000195550010000010071000010077', '2025-02-20 10:00:00', '2025-02-20', 20, 1, 1, 130, 130, "
          "130, 23.40)");
  ExecSQL("INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) "
          "VALUES (1, 8, 1, 104, 2, 120)");
  ExecSQL("INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, "
          "ICMS_PICMS, ICMS_VICMS, IPI_CST) VALUES (1, 8, 1, '5102', 0, 120, 18, 21.60, '53')");
  ExecSQL("INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) "
          "VALUES (1, 8, 2, 105, 1, 10)");
  ExecSQL("INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, "
          "ICMS_PICMS, ICMS_VICMS, IPI_CST) VALUES (1, 8, 2, '5102', 0, 10, 18, 1.80, '53')");
  ExecSQL("INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) "
          "VALUES (1, 2, 104, 5, 30)");
  tessaran::testing::LogCapture& log = Registro();
  const SpedFile sped = ReadSpedFile(Gerar(1), SpedChecks::kArquivoCompleto);
  EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  const std::vector<std::string> esperado = {
      "|0200|000104|Agua mineral 500ml|||UN|00|22011000||22||0,00||",
      "|0220|CX|12,000000||",
      "|0200|000105|Guardanapo|||UN|00|48183000||48||0,00||",
      "|0220|FD|1,000000||",
      "|C170|001|000104|Água mineral 500ml|2,00000|CX|120,00|",
      "|C170|002|000105|Guardanapo|1,00000|FD|10,00|",
      "|H010|000104|UN|60,000|2,500000|150,00|0|||1.1.04|0,00|",
  };
  for (const std::string& linha : esperado) EXPECT_TRUE(Contem(sped.lines, linha)) << linha;
  // Each conversion once, right under its item.
  EXPECT_EQ(sped.LinesOf("0220").size(), 2u);
  for (size_t i = 1; i < sped.lines.size(); ++i) {
    if (sped.lines[i].starts_with("|0220|")) {
      EXPECT_TRUE(sped.lines[i - 1].starts_with("|0200|")) << i;
    }
  }
  EXPECT_TRUE(Contem(log.Warnings(), "SPED - Empresa LOJA UM (Id: 1): o produto 105 é movimentado em FD e tem o "
                                     "estoque em UN, mas o cadastro não dá o fator"));
}

// A term purchase whose stored XML gives no bill, because there is none or because it is no NF-e,
// goes with the register's values: still a term purchase (without the XML's relief of its first
// item), but without number, value or due dates there is no bill to write. A stored XML is parsed as
// its purchase is read, but what it failed to give is told where the note is written: a warning
// names it and the reason, once.
TEST_F(GeracaoTest, ATermPurchaseWhoseXmlGivesNoBillGoesWithTheRegisterAndHasNoBillRecord) {
  struct Caso {
    const char* xml;  // SQL of the stored XML
    int avisos;       // warnings that it could not be read
  };
  const Caso casos[] = {{"NULL", 0}, {"'<nfeProc><NFe><infNFe></NFe>'", 1}};
  const std::string aviso =
      "SPED - O XML da nota de compra 1 (chave 35251111222333000181550010000123451123456786) não pôde ser lido (";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.xml);
    ExecSQL(std::string("UPDATE TNFNNota SET XML = ") + caso.xml + " WHERE Empresa = 1 AND IdNota = 1");
    tessaran::testing::LogCapture& log = Registro();
    const SpedFile sped = ReadSpedFile(Gerar(1), SpedChecks::kArquivoCompleto);
    EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
    EXPECT_TRUE(Contem(sped.lines,
                       "|C100|0|1|F000010|55|00|1|12345|35251111222333000181550010000123451123456786|"
                       "01022025|03022025|1035,00|1|"));
    EXPECT_TRUE(sped.LinesOf("C140").empty());
    EXPECT_TRUE(sped.LinesOf("C141").empty());
    const auto avisos = log.Warnings();
    EXPECT_EQ(std::count_if(avisos.begin(), avisos.end(), [&](const std::string& a) { return a.starts_with(aviso); }),
              caso.avisos)
        << testing::PrintToString(avisos);
  }
}

// A purchase's XML above the limit is never fetched from the server nor parsed: the purchase goes
// with the register's values, as one without XML, and a warning names it and the setting.
TEST_F(GeracaoTest, APurchaseXmlAboveTheLimitIsNotReadAndThePurchaseGoesWithTheRegister) {
  const int64_t tamanho = static_cast<int64_t>(sped_testing::LerArquivoFonte("tests/nfe/reader/fixtures/nfeproc_400.xml").size());
  tessaran::testing::LogCapture& log = Registro();
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  gerador->LimiteXml = tamanho - 1;
  gerador->GravarSped();
  gerador->GerarSped();
  const SpedFile sped = ReadSpedFile(gerador->NomeCompletoArquivo(), SpedChecks::kArquivoCompleto);
  EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  EXPECT_TRUE(Contem(sped.lines,
                     "|C100|0|1|F000010|55|00|1|12345|35251111222333000181550010000123451123456786|"
                     "01022025|03022025|1035,00|1|"));
  EXPECT_TRUE(sped.LinesOf("C140").empty());
  EXPECT_TRUE(Contem(log.Warnings(), "SPED - O XML da nota de compra 1 (chave 35251111222333000181550010000123451123456786) "
                                     "não pôde ser lido (XML de " + std::to_string(tamanho) + " bytes, acima do limite de " +
                                     std::to_string(tamanho - 1) + " bytes ([Tessaran] TamanhoMaximoXmlMB))"));
}

TEST_F(GeracaoTest, ASaleWhoseCustomerTheErpLacksIsWrittenWithoutAParticipant) {
  ExecSQL("UPDATE TNFeNota SET IdCliente = 99 WHERE Empresa = 1 AND IdNota = 1");
  tessaran::testing::LogCapture& log = Registro();
  const SpedFile sped = ReadSpedFile(Gerar(1), SpedChecks::kArquivoCompleto);
  // The validator refuses an NF-e without its participant (COD_PART is mandatory but for an NFC-e):
  // the check keeps such a file back, with the remedy, until the customer is in the ERP.
  const std::vector<std::string> recusas = sped.ProblemsBesides(kFaltasDosDadosDeTeste);
  ASSERT_EQ(recusas.size(), 1u) << testing::PrintToString(recusas);
  EXPECT_NE(recusas[0].find("C100 sem COD_PART (campo 04), de preenchimento obrigatório"), std::string::npos);
  EXPECT_TRUE(Contem(sped.lines, "|C100|1|0||55|00|1|1001|"));
  EXPECT_FALSE(Contem(sped.lines, "C000099"));
  EXPECT_TRUE(Contem(log.Warnings(),
                     "SPED - A nota emitida 1 (número 1001, modelo 55) indica o participante C000099, "
                     "que não está no cadastro: a nota é escriturada sem participante"));
}

TEST_F(GeracaoTest, AnNFCeHasNoItemRecordsEvenWhenParameter470AsksForThem) {
  ExecSQL("UPDATE TGerParametros SET Valor = 'True' WHERE Empresa = 1 AND Parametro = 'SPEDGERAITENSMOD65'");
  tessaran::testing::LogCapture& log = Registro();
  const SpedFile sped = ReadSpedFile(Gerar(1), SpedChecks::kArquivoCompleto);
  EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  // The same file as without the parameter: the NFC-e with its two C190 and nothing else.
  const std::vector<std::string> esperado =
      Linhas(sped_testing::LerArquivoFonte("tests/sped/generation/dados/empresa1_2025-02.txt"));
  EXPECT_EQ(sped.lines, esperado);
  const auto avisos = std::count_if(log.Warnings().begin(), log.Warnings().end(), [](const std::string& l) {
    return l.find("parâmetro 470 (SpedGeraItensMod65)") != std::string::npos;
  });
  EXPECT_EQ(avisos, 1);
}

TEST_F(GeracaoTest, WithNoPartSwitchedOnTheFileHoldsItsHeaderBlockEAndBlockOne) {
  for (const char* parametro : {"SPEDGERAENTRADAS", "SPEDGERASAIDAS", "SPEDGERAINVENTARIO", "SPEDGERAPRODUTOS",
                                "SPEDGERACARTOES"}) {
    ExecSQL(FormatSQL("DELETE FROM TGerParametros WHERE Empresa = 1 AND Parametro = ?", {parametro}));
  }
  ExecSQL("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (301, 'SPEDGERAENTRADAS', "
          "'False', 1)");
  ExecSQL("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (302, 'SPEDGERASAIDAS', "
          "'False', 1)");
  const std::string arquivo = Gerar(1);
  EXPECT_EQ(std::filesystem::path(arquivo).filename(), "SPED_01-02_a_28-02_().txt");
  const SpedFile sped = ReadSpedFile(arquivo, SpedChecks::kArquivoCompleto);
  EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{});
  std::vector<std::string> registros;
  for (const std::string& linha : sped.lines) {
    const std::string registro = SpedFile::Fields(linha).at(0);
    if (registro != "9900") registros.push_back(registro);
  }
  EXPECT_EQ(registros, (std::vector<std::string>{"0000", "0001", "0005", "0100", "0990", "B001", "B990", "C001",
                                                 "C990", "D001", "D990", "E001", "E100", "E110", "E200", "E210",
                                                 "E990", "G001", "G990", "H001", "H990", "K001", "K990", "1001",
                                                 "1010", "1990", "9001", "9990", "9999"}));
  EXPECT_TRUE(Contem(sped.lines, "|E200|SP|01022025|28022025|"));
  EXPECT_EQ(ReadSpedFile(arquivo).CountByRecord().count("1601"), 0u);
  // Without the card switch no receipt is computed.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TMovimentoCartao WHERE Empresa = 1"), "1");
}

TEST_F(GeracaoTest, AnOutputFolderThatIsNoAbsoluteFolderOfThisMachineIsRefusedNamingTheParameter) {
  for (const char* pasta : {"D:\\Sped", "c:/sped", "\\\\servidor\\sped", "sped/relativo"}) {
    DefinirPasta(pasta);
    EXPECT_THAT([&] { Gerar(1); },
                ThrowsMessage<EErroSped>(AllOf(HasSubstr("parâmetro 478 (SpedCaminhoDoArquivo)"), HasSubstr(pasta))))
        << pasta;
  }
  EXPECT_FALSE(std::filesystem::exists(Saida()));
  // Nor is a folder of the system itself, which root would otherwise fill with months and companies.
  for (const char* pasta : {"/etc", "/usr/share/sped", "/var/lib/erp", "/", "/srv/../etc/sped", "/proc/self"}) {
    DefinirPasta(pasta);
    EXPECT_THAT([&] { Gerar(1); },
                ThrowsMessage<EErroSped>(AllOf(HasSubstr("parâmetro 478 (SpedCaminhoDoArquivo)"), HasSubstr(pasta),
                                               HasSubstr("uma pasta do sistema"), HasSubstr("ReadWritePaths="))))
        << pasta;
  }

  // An absolute folder that cannot be made is no file either.
  DefinirPasta(Saida());
  std::filesystem::create_directories(Saida());
  std::ofstream(Saida() + "/2025") << "um arquivo onde iria a pasta do ano";
  EXPECT_THAT([&] { Gerar(1); }, ThrowsMessage<EErroSped>(HasSubstr("Não foi possível criar a pasta")));
}

TEST_F(GeracaoTest, AnInvalidProfileStopsTheGenerationBeforeAnyDocumentAndLeavesNoFile) {
  ExecSQL("UPDATE TSpdParametros SET Perfil = 'D' WHERE Empresa = 1");
  tessaran::testing::LogCapture& log = Registro();
  EXPECT_THROW(Gerar(1), EErroSped);
  EXPECT_FALSE(Contem(log.Lines(), "SPED - Escriturando"));
  EXPECT_EQ(log.Lines().back(), kLogSeparator);
  const std::string pasta = Saida() + "/2025/2025-02/Empresa_1";
  EXPECT_TRUE(std::filesystem::is_empty(pasta));
}

TEST_F(GeracaoTest, WhenGerarSpedReturnsTheIssuedNotesOfTheFileAreStampedWithItsRow) {
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  gerador->GravarSped();
  gerador->GerarSped();
  // Checked while the generator lives: its background stamp must be committed by now.
  EXPECT_EQ(Valor(Format("SELECT LIST(IdNota, ',') FROM (SELECT IdNota FROM TNFeNota WHERE IdSped = %d "
                         "ORDER BY IdNota)",
                         gerador->IdSped)),
            "1,2,3,4,5");
}

// Two companies generated side by side, as two workers of the company loop do, each on its thread
// with its own connection and parameters: each file is byte for byte the one it is alone, round
// after round (the threads of one round end and their ids come back in the next ones).
TEST_F(GeracaoTest, TwoCompaniesGeneratedSideBySideGetTheFilesEachGetsAlone) {
  const std::map<int, std::string> sozinho = {{1, ReadSpedFile(Gerar(1)).bytes}, {7, ReadSpedFile(Gerar(7)).bytes}};
  constexpr int kRodadas = 12;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    std::map<int, std::string> lado_a_lado;
    std::map<int, std::string> falha;
    std::mutex guarda;
    {
      std::vector<std::jthread> trabalhadores;
      for (int codigo : {1, 7}) {
        trabalhadores.emplace_back([&, codigo] {
          const TPooledConnection conexao(Pool());
          try {
            TParametros parametros(codigo, kIdUsuarioAgente);
            const std::string bytes = ReadSpedFile(Gerar(codigo, parametros)).bytes;
            const std::lock_guard<std::mutex> trava(guarda);
            lado_a_lado[codigo] = bytes;
          } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> trava(guarda);
            falha[codigo] = e.what();
          }
        });
      }
    }
    for (int codigo : {1, 7}) {
      SCOPED_TRACE("empresa " + std::to_string(codigo) + ", rodada " + std::to_string(rodada));
      EXPECT_EQ(falha[codigo], "");
      EXPECT_EQ(lado_a_lado[codigo], sozinho.at(codigo));
    }
    if (::testing::Test::HasFailure()) break;
  }
}

// The ERP refuses to stamp issued notes: the background stamp of every generation fails.
class GeracaoMarcaRecusadaTest : public GeracaoTest {
 protected:
  std::string Sql() const override {
    return GeracaoTest::Sql() + R"SQL(
CREATE EXCEPTION E_MARCA_RECUSADA 'Marca recusada pelo teste';
SET TERM ^ ;
CREATE TRIGGER TR_MARCA_RECUSADA FOR TNFENota BEFORE UPDATE AS
BEGIN
  IF (NEW.IdSped IS NOT NULL) THEN EXCEPTION E_MARCA_RECUSADA;
END^
SET TERM ; ^
)SQL";
  }
  static bool LogouFalhaDaMarca(const tessaran::testing::LogCapture& log) {
    return Contem(log.Lines(), "A marcação das notas emitidas falhou");
  }
};

TEST_F(GeracaoMarcaRecusadaTest, AFailedStampOfTheIssuedNotesFailsTheGenerationAndLeavesNoFile) {
  // With the sales step the issued notes, read beside the stamp, wait for it before they are taken;
  // without it the file waits for it before it is finished.
  for (const bool saidas : {true, false}) {
    SCOPED_TRACE(saidas ? "with the sales step" : "without the sales step");
    ExecSQL("DELETE FROM TGerParametros WHERE IdParametro = 199");
    if (!saidas) {
      ExecSQL("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (199, 'SPEDGERASAIDAS', "
              "'False', 1)");
    }
    tessaran::testing::LogCapture& log = Registro();
    auto empresa = Empresa(1);
    auto gerador = Gerador(*empresa);
    gerador->GravarSped();  // the stamp goes on in the background
    EXPECT_THAT([&] { gerador->GerarSped(); },
                ThrowsMessage<EDatabaseError>(HasSubstr("Marca recusada pelo teste")));
    EXPECT_FALSE(Contem(log.Lines(), "SPED - Salvando arquivo texto..."));
    EXPECT_EQ(log.Lines().back(), kLogSeparator);
    // The failure stays the generator's answer until the next GravarSped.
    EXPECT_THROW(gerador->AguardarMarcas(), EDatabaseError);
    const std::filesystem::path arquivo = gerador->NomeCompletoArquivo();
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    gerador.reset();
    EXPECT_TRUE(std::filesystem::is_empty(arquivo.parent_path()));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TNFeNota WHERE IdSped IS NOT NULL"), "0");
    // The caller was told: the generator's end does not log it again.
    EXPECT_FALSE(LogouFalhaDaMarca(log));
  }
}

TEST_F(GeracaoMarcaRecusadaTest, AStampNobodyCollectedIsWaitedForWhenTheGeneratorGoesAndItsFailureLogged) {
  tessaran::testing::LogCapture& log = Registro();
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  gerador->GravarSped();
  const int id_sped = gerador->IdSped;
  gerador.reset();
  EXPECT_TRUE(LogouFalhaDaMarca(log));
  EXPECT_TRUE(Contem(log.Lines(), "Marca recusada pelo teste"));
  // The purchases' stamp, made before, stands.
  EXPECT_EQ(Valor(Format("SELECT COUNT(*) FROM TNFNNota WHERE IdSped = %d", id_sped)), "5");
}

// Another user's sale is committed while the issued notes are read: the ERP's trigger adds note 90,
// already stamped by the generation, when the stamp reaches note 1, and waits first for a lock the
// test holds until the reading is over and the generation waits for the stamp. The stamp then names
// a note the reading never saw: the notes are read again, and the file holds every note its stamp
// names.
class GeracaoNotaDuranteLeituraTest : public GeracaoTest {
 protected:
  std::string Sql() const override {
    return GeracaoTest::Sql() + R"SQL(
CREATE TABLE TTesteTrava (Id INTEGER NOT NULL PRIMARY KEY);
SET TERM ^ ;
CREATE TRIGGER TR_NOTA_DURANTE_LEITURA FOR TNFENota BEFORE UPDATE AS
BEGIN
  IF (NEW.IdNota = 1 AND NEW.IdSped IS NOT NULL AND OLD.IdSped IS NULL) THEN
    IN AUTONOMOUS TRANSACTION DO
    BEGIN
      INSERT INTO TTesteTrava (Id) VALUES (1);
      INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, IdCliente,
        TT_VPROD, TT_VNF, TT_VBC, TT_VICMS, IdSped)
        VALUES (1, 90, 'P', '65', 2, 590, '35250212345678000195650020000005901000005907', '2025-02-14 12:00:00',
        '2025-02-14', 0, 20, 20, 20, 3.60, NEW.IdSped);
    END
END^
SET TERM ; ^
)SQL";
  }

  // A generator that calls `ao_aguardar` when it first waits for the issued notes' stamp: the
  // reading of the issued notes waits there once it has read them.
  class TGeradorQueAvisaAEspera : public TSpedFiscal {
   public:
    TGeradorQueAvisaAEspera(IEmpresa& empresa, TThreadConnectionPool& pool, TLog& log,
                            std::function<void()> ao_aguardar)
        : TSpedFiscal(empresa, kIdUsuarioAgente, pool, log), ao_aguardar_(std::move(ao_aguardar)) {}
    void AguardarMarcas() override {
      if (ao_aguardar_) std::exchange(ao_aguardar_, nullptr)();
      TSpedFiscal::AguardarMarcas();
    }

   private:
    std::function<void()> ao_aguardar_;
  };
};

TEST_F(GeracaoNotaDuranteLeituraTest, ANoteCommittedWhileTheIssuedNotesAreReadIsInTheFileItsStampNames) {
  // The same key the trigger inserts, never committed: the trigger waits, then goes on.
  TSessaoDoErpSegurando outro_usuario(Pool(), "INSERT INTO TTesteTrava (Id) VALUES (1)");
  const std::function<void()> liberar = [&outro_usuario] { outro_usuario.Liberar(); };
  // The stamp's connection waits for the held key as long as the reading takes, however loaded the
  // machine: the wait ends when the test lets the key go, never by its timeout.
  Pool().MainConnection().LockTimeout = 3600;
  tessaran::testing::LogCapture& log = Registro();
  std::string arquivo;
  {
    auto empresa = Empresa(1);
    TGeradorQueAvisaAEspera gerador(*empresa, Pool(), registro_.Log(), liberar);
    // A generation that fails before its wait lets the lock go before the generator's end waits
    // for the stamp behind it.
    struct TLiberarAntes {
      const std::function<void()>& liberar;
      ~TLiberarAntes() { liberar(); }
    } liberar_antes{liberar};
    gerador.DefinirPeriodo(sped_testing::InicioPeriodo());
    gerador.DataFIM = sped_testing::FimPeriodo();
    gerador.GravarSped();
    gerador.GerarSped();
    arquivo = gerador.NomeCompletoArquivo();
    EXPECT_EQ(Valor(Format("SELECT LIST(IdNota, ',') FROM (SELECT IdNota FROM TNFeNota WHERE IdSped = %d "
                           "ORDER BY IdNota)",
                           gerador.IdSped)),
              "1,2,3,4,5,90");
  }
  const SpedFile sped = ReadSpedFile(arquivo);
  EXPECT_TRUE(Contem(sped.lines, "|C100|1|0||65|00|2|590|35250212345678000195650020000005901000005907|"));
  EXPECT_TRUE(Contem(log.Lines(), "SPED - A nota emitida 90 foi gravada durante a leitura"));
}

// An ERP session editing an issued note of the month holds its row past the stamp's wait: the stamp
// fails with the explanation every lock wait gets, naming the rows (the issued notes of the company
// and month) and the statement, on one line.
TEST_F(GeracaoTest, AStampThatWaitedForAHeldNoteIsExplainedWithItsCompanyAndMonth) {
  const TSessaoDoErpSegurando sessao_do_erp(Pool(),
                                             "UPDATE TNFeNota SET IdSped = IdSped WHERE Empresa = 1 AND IdNota = 1");
  Pool().MainConnection().LockTimeout = 1;
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  EXPECT_THAT([&] { gerador->Save(); },
              ThrowsMessage<ERowLocked>(AllOf(
                  HasSubstr("Não foi possível gravar a marca do SPED (IdSped) nas notas emitidas (TNFeNota) da empresa "),
                  HasSubstr(" (Id: 1) no período 02/2025: esses registros estavam em uso por outra transação"),
                  HasSubstr(". Comando: UPDATE TNFENota SET IDSPED="), HasSubstr("Mensagem do Firebird: "),
                  ::testing::Not(HasSubstr("\n")))));
}

// The two stamps side by side. The database records the order in which the transactions that stamp
// purchases or issued notes commit; the generator tells the test once the issued notes' stamp has
// written its rows, before it commits.
class GeracaoOrdemDasMarcasTest : public GeracaoTest {
 protected:
  std::string Sql() const override {
    return GeracaoTest::Sql() + R"SQL(
CREATE SEQUENCE G_TESTE_COMMIT;
CREATE TABLE TTesteCommit (Ordem INTEGER NOT NULL PRIMARY KEY, Tabela VARCHAR(10) NOT NULL);
SET TERM ^ ;
CREATE TRIGGER TR_TESTE_MARCA_COMPRA FOR TNFNNota AFTER UPDATE AS
  DECLARE VARIABLE definido INTEGER;
BEGIN
  IF (NEW.IdSped IS NOT NULL) THEN definido = RDB$SET_CONTEXT('USER_TRANSACTION', 'MARCA_COMPRAS', 'S');
END^
CREATE TRIGGER TR_TESTE_MARCA_EMITIDA FOR TNFENota AFTER UPDATE AS
  DECLARE VARIABLE definido INTEGER;
BEGIN
  IF (NEW.IdSped IS NOT NULL) THEN definido = RDB$SET_CONTEXT('USER_TRANSACTION', 'MARCA_EMITIDAS', 'S');
END^
CREATE TRIGGER TR_TESTE_COMMIT ON TRANSACTION COMMIT AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'MARCA_COMPRAS') IS NOT NULL) THEN
    INSERT INTO TTesteCommit (Ordem, Tabela) VALUES (NEXT VALUE FOR G_TESTE_COMMIT, 'TNFNNota');
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'MARCA_EMITIDAS') IS NOT NULL) THEN
    INSERT INTO TTesteCommit (Ordem, Tabela) VALUES (NEXT VALUE FOR G_TESTE_COMMIT, 'TNFENota');
END^
SET TERM ; ^
)SQL";
  }

  // Calls `ao_marcar` on the stamp's thread once the issued notes' stamp has written its rows.
  class TGeradorQueAvisaAMarca : public TSpedFiscal {
   public:
    TGeradorQueAvisaAMarca(IEmpresa& empresa, TThreadConnectionPool& pool, TLog& log, std::function<void()> ao_marcar)
        : TSpedFiscal(empresa, kIdUsuarioAgente, pool, log), ao_marcar_(std::move(ao_marcar)) {
      DefinirPeriodo(sped_testing::InicioPeriodo());
      DataFIM = sped_testing::FimPeriodo();
    }

   protected:
    TMarcacaoNotasEmitidas::TMarcar MarcaNotasEmitidas() override {
      return [marcar = TSpedFiscal::MarcaNotasEmitidas(), ao_marcar = ao_marcar_](TQueryBuilder& builder) {
        marcar(builder);
        ao_marcar();
      };
    }

   private:
    std::function<void()> ao_marcar_;
  };

  //! The tables whose stamps were committed, in the order of their commits.
  static std::string Commits() {
    return Valor("SELECT COALESCE(LIST(Tabela, ','), '') FROM (SELECT Tabela FROM TTesteCommit ORDER BY Ordem)");
  }
  static std::string Marcadas(const char* tabela, int id_sped) {
    return Valor(Format("SELECT LIST(IdNota, ',') FROM (SELECT IdNota FROM %s WHERE IdSped = %d ORDER BY IdNota)",
                        tabela, id_sped));
  }
};

// An ERP session holds a purchase of the month until the issued notes' stamp has written its rows:
// the purchases' stamp, which waits for it, is then surely behind, and still commits first.
TEST_F(GeracaoOrdemDasMarcasTest, TheIssuedNotesStampRunsBesideThePurchasesStampAndCommitsAfterIt) {
  TSessaoDoErpSegurando sessao_do_erp(Pool(), "UPDATE TNFNNota SET IdSped = IdSped WHERE Empresa = 1 AND IdNota = 2");
  // The purchases' stamp waits for the held row as long as the issued notes' stamp takes, however
  // loaded the machine: the session lets it go then, never by the wait's timeout.
  Pool().MainConnection().LockTimeout = 3600;
  tessaran::testing::LogCapture& log = Registro();
  auto empresa = Empresa(1);
  TGeradorQueAvisaAMarca gerador(*empresa, Pool(), registro_.Log(), [&sessao_do_erp] { sessao_do_erp.Liberar(); });
  gerador.Save();
  EXPECT_EQ(Commits(), "TNFNNota,TNFENota");
  EXPECT_EQ(Marcadas("TNFNNota", gerador.IdSped), "1,2,3,4,5");
  EXPECT_EQ(Marcadas("TNFeNota", gerador.IdSped), "1,2,3,4,5");
  // The log tells the stamps in the order they are committed.
  const std::vector<std::string> linhas = log.Lines();
  const auto compras = std::find_if(linhas.begin(), linhas.end(),
                                    [](const std::string& l) { return l.find("SPED - Gravando Compras...") != std::string::npos; });
  const auto emitidas = std::find_if(linhas.begin(), linhas.end(), [](const std::string& l) {
    return l.find("SPED - Gravando Notas Emitidas...") != std::string::npos;
  });
  EXPECT_LT(compras, emitidas);
  EXPECT_NE(emitidas, linhas.end());
}

// An ERP session holds a purchase of the month past the purchases' stamp's wait: the generation
// stops with the purchases' explanation, and the issued notes' stamp, which had written its rows
// beside it, is rolled back: no issued note is stamped, and nothing more is said of it.
TEST_F(GeracaoOrdemDasMarcasTest, APurchasesStampThatFailsLeavesNoIssuedNoteStamped) {
  const TSessaoDoErpSegurando sessao_do_erp(Pool(),
                                            "UPDATE TNFNNota SET IdSped = IdSped WHERE Empresa = 1 AND IdNota = 2");
  Pool().MainConnection().LockTimeout = 1;
  tessaran::testing::LogCapture& log = Registro();
  std::atomic<bool> marcou = false;
  {
    auto empresa = Empresa(1);
    TGeradorQueAvisaAMarca gerador(*empresa, Pool(), registro_.Log(), [&marcou] { marcou = true; });
    EXPECT_THAT([&] { gerador.GravarSped(); },
                ThrowsMessage<ERowLocked>(HasSubstr(
                    "Não foi possível gravar a marca do SPED (IdSped) nas notas de compra (TNFNNota) da empresa ")));
    // Given up before GravarSped raised: there is nothing left to wait for.
    EXPECT_NO_THROW(gerador.AguardarMarcas());
    EXPECT_EQ(log.Lines().back(), kLogSeparator);
  }
  EXPECT_TRUE(marcou);  // the issued notes' stamp did write its rows
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TNFeNota WHERE IdSped IS NOT NULL"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TNFNNota WHERE IdSped IS NOT NULL"), "0");
  EXPECT_EQ(Commits(), "");
  EXPECT_FALSE(Contem(log.Lines(), "SPED - Gravando Notas Emitidas..."));
  EXPECT_FALSE(Contem(log.Lines(), "A marcação das notas emitidas falhou"));
}

}  // namespace
