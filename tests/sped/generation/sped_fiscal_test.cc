// The generator's TSpdSped row, the stamps that tie a period's notes to it, and the company whose
// SPED inputs it reads.
#include "sped/generation/sped_fiscal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "erp/parametros.h"
#include "foundation/date_utils.h"
#include "foundation/format.h"
#include "sped/generation/sped_fixture.h"
#include "sped/generation/trabalhador_banco.h"
#include "support/fixed_clock.h"
#include "support/log_capture.h"

namespace {

using sped_testing::kIdUsuarioAgente;
using sped_testing::SpedDatabaseTest;

// Each test here writes a TSpdSped row through the generator and then reads the database back.
// Marcas turns a note table's stamps into one string, so a whole table can be compared in a single
// assertion.
class SpedFiscalTest : public SpedDatabaseTest {
 protected:
  // "id:stamp" of every row of the table's company, by id ("-" for no stamp).
  static std::string Marcas(const char* tabela, int empresa) {
    std::string texto;
    // The rows are ordered by IdNota so the string is stable. The table name and company are
    // formatted straight into the SQL, so only the fixture's own table names are passed.
    IQueryPtr query = OpenQuery(Format("SELECT IdNota, IdSped FROM %s WHERE Empresa = %d ORDER BY IdNota", tabela, empresa));
    for (; !query->Eof(); query->Next()) {
      TField& marca = query->FieldByName("IdSped");
      // Every entry ends with a space. Notes 1 and 2 stamped 4 read "1:4 2:4 " with that trailing
      // space, and a company with no rows gives an empty string.
      texto += Format("%d:%s ", query->FieldByName("IdNota").AsInteger(),
                      marca.IsNull() ? std::string("-") : marca.AsString());
    }
    return texto;
  }
};

TEST_F(SpedFiscalTest, TheFirstRowOfAnEmptyTableIsOneAndLaterOnesFollowTheHighestOfAnyCompany) {
  // The fixed clock pins the row's Data column, expected as 03/03/2025 below. The period comes
  // from the generator: 01/02/2025 to 28/02/2025 23:59:59.
  const tessaran::testing::FixedClock relogio(EncodeDateTime(2025, 3, 3, 9, 30, 0, 0));
  auto empresa = Empresa(1);
  auto primeiro = Gerador(*empresa, relogio);
  primeiro->GravarSped();
  EXPECT_EQ(primeiro->IdSped, 1);
  // The query builder writes a zero integer as NULL, as the ERP's own saves do.
  for (const auto& [coluna, esperado] : std::vector<std::pair<std::string, std::string>>{
           {"Empresa", "1"}, {"Status", "<null>"}, {"IdUsuario", "<null>"}, {"Data", "03/03/2025"},
           {"DataINI", "01/02/2025"}, {"DataFIM", "28/02/2025 23:59:59"}}) {
    // Status and IdUsuario read back as <null> because the generator holds zero in them, and
    // DataFIM keeps its time of day.
    EXPECT_EQ(Valor("SELECT " + coluna + " FROM TSpdSped WHERE IdSped = 1"), esperado) << coluna;
  }

  // Company 7's id 41 is now the highest in the table, so company 1's next row gets 42. Ids follow
  // the table-wide maximum, not the company's own, and company 1 ends with rows 1 and 42.
  ExecSQL("INSERT INTO TSpdSped (Empresa, IdSped) VALUES (7, 41)");
  auto segundo = Gerador(*empresa);
  segundo->GravarSped();
  EXPECT_EQ(segundo->IdSped, 42);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TSpdSped WHERE Empresa = 1"), "2");
}

TEST_F(SpedFiscalTest, GravarSpedLogsItsStepsAndTheSeparatorInOrder) {
  tessaran::testing::LogCapture& log = Registro();
  auto empresa = Empresa(1);
  Gerador(*empresa)->GravarSped();
  // The separator closes the list, after the purchases' step and then the issued notes' step.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"SPED - Eliminando dados já gravados anteriormente...",
                                                   "SPED - Gravando dados...", "SPED - Gravando Compras...",
                                                   "SPED - Gravando Notas Emitidas...", kLogSeparator}));
}

TEST_F(SpedFiscalTest, PurchasesOfThePeriodAreStampedWholeDaysIncludedAndEarlierStampsReplaced) {
  struct Nota {
    int id;
    int operacao;
    const char* ignorada;
    const char* situacao;
    const char* data;
    const char* marca;
  };
  // Only notes 1, 2 and 8 meet every condition: company 1, operation 1, not ignored, concluded and
  // dated inside February 2025. Note 8's old stamp 3 becomes 4. Note 9 is like note 8 in every
  // other way but belongs to company 7, so it stays unstamped.
  const Nota notas[] = {
      {1, 1, "N", "CONCLUIDA", "2025-02-01", "NULL"},  // first day
      {2, 1, "N", "CONCLUIDA", "2025-02-28", "NULL"},  // last day
      {3, 1, "N", "CONCLUIDA", "2025-01-31", "NULL"},  // before
      {4, 1, "N", "CONCLUIDA", "2025-03-01", "NULL"},  // after
      {5, 1, "S", "CONCLUIDA", "2025-02-10", "NULL"},  // ignored for the SPED
      {6, 1, "N", "DIGITACAO", "2025-02-10", "NULL"},  // not concluded
      {7, 2, "N", "CONCLUIDA", "2025-02-10", "NULL"},  // operation that does not move the fiscal stock
      {8, 1, "N", "CONCLUIDA", "2025-02-10", "3"},     // stamped by an earlier file of the month
      {9, 1, "N", "CONCLUIDA", "2025-02-10", "NULL"},
  };
  for (const Nota& n : notas) {
    // Note 9 is written into company 7 and every other note into company 1, all with supplier 10.
    ExecSQL(Format("INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, IgnoradaSped, Situacao, "
                   "DataSPED, IdSped) VALUES (%d, %d, %d, 10, '%s', '%s', '%s', %s)",
                   n.id == 9 ? 7 : 1, n.id, n.operacao, n.ignorada, n.situacao, n.data, n.marca));
  }
  // An existing row of id 3 makes the new one 4, the stamp the expectations look for.
  ExecSQL("INSERT INTO TSpdSped (Empresa, IdSped) VALUES (1, 3)");
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  gerador->GravarSped();
  ASSERT_EQ(gerador->IdSped, 4);
  // Notes 1 and 2 show that both the first and the last day of the period count whole.
  EXPECT_EQ(Marcas("TNFNNota", 1), "1:4 2:4 3:- 4:- 5:- 6:- 7:- 8:4 ");
  EXPECT_EQ(Marcas("TNFNNota", 7), "9:- ");
}

TEST_F(SpedFiscalTest, IssuedNotesOfThePeriodAreStampedByStatusAndEarlierStampsReplaced) {
  struct Nota {
    int empresa;
    int id;
    const char* status;
    const char* data;
    const char* marca;
  };
  // Statuses P, C and Z get the stamp, G and D do not, and note 7's earlier stamp 3 is replaced.
  const Nota notas[] = {
      {1, 1, "P", "2025-02-01", "NULL"},  // authorised, first day
      {1, 2, "C", "2025-02-28", "NULL"},  // cancelled, last day
      {1, 3, "Z", "2025-02-15", "NULL"},  // number voided
      {1, 4, "G", "2025-02-15", "NULL"},  // pending
      {1, 5, "D", "2025-02-15", "NULL"},  // denied
      {1, 6, "P", "2025-03-01", "NULL"},  // next month
      {1, 7, "P", "2025-02-10", "3"},     // stamped by an earlier file of the month
      {7, 8, "P", "2025-02-10", "NULL"},  // another company
  };
  for (const Nota& n : notas) {
    ExecSQL(Format("INSERT INTO TNFeNota (Empresa, IdNota, Status, DataSPED, IdSped) VALUES (%d, %d, '%s', '%s', %s)",
                   n.empresa, n.id, n.status, n.data, n.marca));
  }
  ExecSQL("INSERT INTO TSpdSped (Empresa, IdSped) VALUES (1, 3)");
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  gerador->GravarSped();
  // Without waiting here, Marcas could read the issued notes before their stamp is committed and
  // see "-" where 4 is expected.
  gerador->AguardarMarcas();  // the issued notes' stamp commits in the background
  ASSERT_EQ(gerador->IdSped, 4);
  EXPECT_EQ(Marcas("TNFeNota", 1), "1:4 2:4 3:4 4:- 5:- 6:- 7:4 ");
  EXPECT_EQ(Marcas("TNFeNota", 7), "8:- ");
}

TEST_F(SpedFiscalTest, InsideTheCallersTransactionEveryStampIsPartOfItAndGoesWithItsRollback) {
  ExecSQL("INSERT INTO TNFeNota (Empresa, IdNota, Status, DataSPED) VALUES (1, 1, 'P', '2025-02-10')");
  ExecSQL("INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, IgnoradaSped, Situacao, DataSPED) "
          "VALUES (1, 1, 1, 10, 'N', 'CONCLUIDA', '2025-02-10')");
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  // The transaction starts on this thread before GravarSped, so the new row and both kinds of
  // stamp join it.
  StartThreadTransaction();
  gerador->GravarSped();
  // No wait is needed inside the caller's transaction: the issued notes' stamp is already visible
  // on this thread.
  EXPECT_EQ(Marcas("TNFeNota", 1), Format("1:%d ", gerador->IdSped));  // done, in the transaction
  RollbackThreadTransaction();
  EXPECT_EQ(Marcas("TNFeNota", 1), "1:- ");
  EXPECT_EQ(Marcas("TNFNNota", 1), "1:- ");
  // The count covers every company, so the rollback must have removed the generator's new row.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TSpdSped"), "0");
}

TEST_F(SpedFiscalTest, AnEditedRecordUpdatesItsRowAndAnExcludedOneDropsItsStampsAndRow) {
  // Row 5 is a January file, and below it one purchase and one issued note both carry stamp 5.
  ExecSQL("INSERT INTO TSpdSped (Empresa, IdSped, Status, DataINI, DataFIM) VALUES (1, 5, 2, '2025-01-01', '2025-01-31')");
  ExecSQL("INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, DataSPED, IdSped) VALUES (1, 1, 1, '2025-01-10', 5)");
  ExecSQL("INSERT INTO TNFeNota (Empresa, IdNota, Status, DataSPED, IdSped) VALUES (1, 1, 'P', '2025-01-10', 5)");
  auto empresa = Empresa(1);

  auto editado = Gerador(*empresa);
  // Loading row 5 and then setting the editing state makes GravarSped keep id 5 instead of taking
  // a new one.
  editado->Carregar(5);
  editado->DefinirPeriodo(EncodeDate(2025, 1, 1));
  // Set after DefinirPeriodo, which on its own ends the period thirty days after the start with no
  // time of day.
  editado->DataFIM = EncodeDateTime(2025, 1, 31, 23, 59, 59, 999);
  editado->SetState(TActiveRecordState::arsEditando);
  editado->GravarSped();
  EXPECT_EQ(editado->IdSped, 5);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TSpdSped"), "1");
  // The count stays at one row, and the purchase carries 5 again after its stamp was cleared and
  // rewritten.
  EXPECT_EQ(Valor("SELECT IdSped FROM TNFNNota"), "5");  // removed, then stamped again

  auto excluido = Gerador(*empresa);
  excluido->Carregar(5);
  // In the excluding state GravarSped deletes row 5; only the row's removal is asserted here.
  excluido->SetState(TActiveRecordState::arsExcluindo);
  excluido->GravarSped();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TSpdSped WHERE IdSped = 5"), "0");
}

TEST_F(SpedFiscalTest, CarregarReadsTheCompanysRowAndTellsWhetherALaterOneExists) {
  ExecSQL("INSERT INTO TSpdSped (Empresa, IdSped, Status, IdUsuario, Data, DataINI, DataFIM) "
          "VALUES (1, 5, 2, 7, '2025-02-03', '2025-01-01', '2025-01-31 23:59:59')");
  // A later id that belongs to another company must not count as a later file of company 1.
  ExecSQL("INSERT INTO TSpdSped (Empresa, IdSped) VALUES (7, 6)");
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  gerador->Carregar(5);
  EXPECT_EQ(gerador->IdSped, 5);
  EXPECT_EQ(gerador->Status, 2);
  EXPECT_EQ(gerador->IdUsuario, 7);
  EXPECT_EQ(gerador->Data, EncodeDate(2025, 2, 3));
  EXPECT_EQ(gerador->DataINI, EncodeDate(2025, 1, 1));
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", gerador->DataFIM), "31/01/2025 23:59:59");
  EXPECT_FALSE(gerador->ExisteSpedPosterior);  // the later row is another company's

  // Id 9 of company 1 is later than 5, so the same load now sets ExisteSpedPosterior.
  ExecSQL("INSERT INTO TSpdSped (Empresa, IdSped) VALUES (1, 9)");
  gerador->Carregar(5);
  EXPECT_TRUE(gerador->ExisteSpedPosterior);

  // Loading id 0 resets the id and the flag but leaves the fields read by the earlier load.
  gerador->Carregar(0);
  EXPECT_EQ(gerador->IdSped, 0);
  EXPECT_FALSE(gerador->ExisteSpedPosterior);
  EXPECT_EQ(gerador->Status, 2);  // nothing else is cleared
}

TEST_F(SpedFiscalTest, DefinirPeriodoEndsThirtyDaysLaterUntilTheCallerSetsTheEnd) {
  auto empresa = Empresa(1);
  TSpedFiscal gerador(*empresa, kIdUsuarioAgente, Pool(), registro_.Log());
  // 1 February 2023 plus thirty days is 3 March, since that February has 28 days, so the end is
  // not the month's last day.
  gerador.DefinirPeriodo(EncodeDate(2023, 2, 1));
  EXPECT_EQ(gerador.DataFIM, EncodeDate(2023, 3, 3));
}

TEST_F(SpedFiscalTest, EachCompanyReadsItsOwnSwitchesNotTheSessionCompanys) {
  struct Linha {
    int id;
    const char* parametro;
    const char* valor;
    int empresa;
  };
  // Company 1 turns entries off and inventory on. Company 7 turns entries on and sets the path,
  // the ICMS credit switch and the PIS/COFINS group.
  const Linha linhas[] = {
      {1, "SPEDGERAENTRADAS", "False", 1},         {2, "SPEDGERAENTRADAS", "True", 7},
      {3, "SPEDGERAINVENTARIO", "True", 1},        {4, "SPEDCAMINHODOARQUIVO", "/srv/sped/loja7", 7},
      {5, "SPEDAPROVEITACREDITOICMS", "True", 7},  {6, "ESTCONTRIBUINTEGRUPOPISCOFINS", "9", 7},
  };
  for (const Linha& l : linhas) {
    ExecSQL(Format("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (%d, '%s', '%s', %d)",
                   l.id, l.parametro, l.valor, l.empresa));
  }
  // The session stays on company 1 for the whole run.
  TParametros sessao(1, 0);
  auto loja1 = Empresa(1);
  auto loja7 = Empresa(7);
  auto gerador1 = Gerador(*loja1);
  auto gerador7 = Gerador(*loja7);

  EXPECT_FALSE(gerador1->Parametros().SpedGeraEntradas);
  EXPECT_TRUE(gerador1->Parametros().SpedGeraInventario);
  EXPECT_TRUE(gerador7->Parametros().SpedGeraEntradas);
  // Company 7 has no SPEDGERAINVENTARIO row, so it reads false rather than company 1's true.
  EXPECT_FALSE(gerador7->Parametros().SpedGeraInventario);
  EXPECT_EQ(gerador7->Parametros().CaminhoArquivo(), "/srv/sped/loja7");
  TParametros& registro7 = gerador7->Parametros().Registro();
  EXPECT_TRUE(registro7[TParametroEnum::SpedAproveitaCreditoICMS].AsBoolean());
  EXPECT_EQ(registro7[TParametroEnum::EstContribuinteGrupoPisCofins].AsInteger(), 9);
  EXPECT_FALSE(gerador1->Parametros().Registro()[TParametroEnum::SpedAproveitaCreditoICMS].AsBoolean());
  // Company 1 has no ESTCONTRIBUINTEGRUPOPISCOFINS row and reads 1, not company 7's 9.
  EXPECT_EQ(gerador1->Parametros().Registro()[TParametroEnum::EstContribuinteGrupoPisCofins].AsInteger(), 1);
}

// The generation's database work runs on threads of its own (TTrabalhadorBanco), handed the company's
// log. What such a thread logs lands inside the company's block, in the order it was logged and naming
// the company, while another company's line, logged after it, is written first, outside the block.
TEST_F(SpedFiscalTest, WhatAGenerationThreadLogsLandsInItsCompanysBlock) {
  tessaran::testing::LogCapture& log = Registro();
  // Company 1's log is created with true and company 7's below with false. Company 1's lines are
  // held until End().Write(), while company 7's line comes out at once.
  TLog loja1(log.Manager().Root(), 1, "LOJA UM", true);
  loja1.Info("SPED - Iniciando...");
  std::thread::id thread_do_trabalho;
  {
    // The worker lives in its own scope, so it is destroyed before the log is checked.
    TTrabalhadorBanco trabalhador(Pool());
    trabalhador
        .Executar([&] {
          thread_do_trabalho = std::this_thread::get_id();
          // The count only shows that the worker thread can query the database. Its value is
          // matched by the regex, not fixed.
          const int empresas = OpenQuery("SELECT COUNT(*) FROM TGerEmpresa")->Fields().Fields(0).AsInteger();
          loja1.Warn(Format("SPED - %d empresa(s) lidas na thread da leitura", empresas));
        })
        .get();
  }
  // Proves the job ran on the worker's thread, not on the test's.
  EXPECT_NE(thread_do_trabalho, std::this_thread::get_id());
  TLog(log.Manager().Root(), 7, "LOJA SETE", false).Warn("SPED - arquivo recusado");
  loja1.Info("SPED - Salvando arquivo texto...");
  // Writing the finished block releases company 1's three lines, after company 7's line that was
  // logged later.
  loja1.End().Write();
  ASSERT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(log.Lines()[0], "SPED - arquivo recusado (empresa LOJA SETE, Id: 7)");
  EXPECT_EQ(log.Lines()[1], "SPED - Iniciando...");
  // The worker's warning carries company 1's name and id, unlike the two Info lines around it.
  EXPECT_THAT(log.Lines()[2], ::testing::MatchesRegex("SPED - [0-9]+ empresa\\(s\\) lidas na thread da leitura "
                                                      "\\(empresa LOJA UM, Id: 1\\)"));
  EXPECT_EQ(log.Lines()[3], "SPED - Salvando arquivo texto...");
}

}  // namespace
