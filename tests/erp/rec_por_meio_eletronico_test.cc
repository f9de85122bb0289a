// Card receipts against the ERP schema: the month's card sales of an acquirer, the receipts a month
// lacks, the duplicate refusal and rows of two companies that share an id.

#include "erp/rec_por_meio_eletronico.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cadastros_fixture.h"
#include "foundation/data/kro_query.h"
#include "support/fixed_clock.h"

namespace {

using ::testing::ThrowsMessage;

class RecebimentosTest : public erp_testing::CadastrosTest {};

const TMonthYear kMaio2024{2024, 5};
const TMonthYear kAbril2024{2024, 4};

// Runs a query without parameters and returns its first value as text, so checks against it depend
// on how the query layer formats values, such as a decimal comma and a month as MM/YYYY.
std::string Texto(const std::string& sql) { return QueryValue(sql, {}).AsString(); }

TEST_F(RecebimentosTest, GerarSumsTheAcquirersDebitAndCreditCardSalesOfTheWholeMonth) {
  // Debit 100.00 and credit 200.50 on the 10th, 50.00 at 18:00 of the 31st. Cash, other acquirers,
  // April 30 23:59:59, June 1 00:00, an invalid record and one without order stay out.
  auto recebimento = TRecPorMeioEletronico::Gerar(1, 40, kMaio2024, 0);
  // Stops the test on null so the field checks below never dereference a missing record.
  ASSERT_NE(recebimento, nullptr);
  // 100.00 + 200.50 + 50.00 = 350.50; any boundary row at April 30 23:59:59 or June 1 00:00 that
  // slipped in would change this total.
  EXPECT_EQ(recebimento->TTDebito, Currency::FromDouble(350.50));
  EXPECT_EQ(recebimento->Empresa, 1);
  EXPECT_EQ(recebimento->IdAdquirente, 40);
  EXPECT_EQ(recebimento->Competencia, kMaio2024);
  // Gerar builds a record that is still being included and has not been saved, so these checks
  // read no stored row.
  EXPECT_EQ(recebimento->State(), TActiveRecordState::arsIncluindo);

  // The same company and month with another acquirer sums only that acquirer's sales.
  EXPECT_EQ(TRecPorMeioEletronico::Gerar(1, 41, kMaio2024, 0)->TTDebito, Currency::FromDouble(50.00));
  // Company 7 with acquirer 40 sums only company 7's rows, even though the acquirer id is shared.
  EXPECT_EQ(TRecPorMeioEletronico::Gerar(7, 40, kMaio2024, 0)->TTDebito, Currency::FromDouble(70.00));
  EXPECT_EQ(TRecPorMeioEletronico::Gerar(1, 40, TMonthYear{2024, 6}, 0)->TTDebito, Currency::FromDouble(1000.00));
  // With no card sales Gerar returns null rather than a zero receipt.
  EXPECT_EQ(TRecPorMeioEletronico::Gerar(7, 42, kMaio2024, 0), nullptr);  // no card sales
  EXPECT_EQ(TRecPorMeioEletronico::Gerar(1, 40, TMonthYear{2024, 3}, 0), nullptr);
}

TEST_F(RecebimentosTest, GerarRecebimentosComputesOnlyTheAcquirersTheMonthLacks) {
  // Company 1: 41 already has 05/2024; 40 gets its sales.
  auto empresa_1 = GerarRecebimentos(1, kMaio2024, 0);
  // Only one receipt comes back because an acquirer with a stored receipt for the month is
  // skipped.
  ASSERT_EQ(empresa_1->Count(), 1);
  EXPECT_EQ(empresa_1->GetItem(0).IdAdquirente, 40);
  EXPECT_EQ(empresa_1->GetItem(0).TTDebito, Currency::FromDouble(350.50));

  // Company 7: 40 sold 70.00; 42 sold nothing and gets no receipt.
  auto empresa_7 = GerarRecebimentos(7, kMaio2024, 0);
  ASSERT_EQ(empresa_7->Count(), 1);
  EXPECT_EQ(empresa_7->GetItem(0).Empresa, 7);
  EXPECT_EQ(empresa_7->GetItem(0).TTDebito, Currency::FromDouble(70.00));

  // A company with no acquirers yields an empty list, not null.
  EXPECT_EQ(GerarRecebimentos(2, kMaio2024, 0)->Count(), 0);  // no acquirers
}

TEST_F(RecebimentosTest, SavedReceiptsTakeTheCompanysNextIdAndAreRefusedTwice) {
  // The fixed clock makes the entry date deterministic, so it can be checked as 03/06/2024 below.
  const tessaran::testing::FixedClock relogio(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
  constexpr int kAutor = 5;
  // The author passed here is the value stored as IdUsuario.
  auto recebimentos = GerarRecebimentos(1, kMaio2024, kAutor, nullptr, relogio);
  recebimentos->Salvar();
  const TRecPorMeioEletronico& salvo = recebimentos->GetItem(0);
  // Ids are numbered per company, so the new row takes one past company 1's highest id.
  EXPECT_EQ(salvo.IdMovimentoCartao, 3);  // company 1 holds 1 and 2; company 7's ids do not count
  const std::string onde = " FROM TMovimentoCartao WHERE Empresa = 1 AND IdMovimentoCartao = 3";
  EXPECT_EQ(Texto("SELECT IdAdquirente" + onde), "40");
  EXPECT_EQ(Texto("SELECT Competencia" + onde), "05/2024");
  // The stored 350.50 reads back with a decimal comma and without its trailing zero.
  EXPECT_EQ(Texto("SELECT TTDebito" + onde), "350,5");
  EXPECT_EQ(Texto("SELECT DataLancamento" + onde), "03/06/2024");
  EXPECT_EQ(Texto("SELECT IdUsuario" + onde), "5");

  TRecebimentos lidos;
  // Carregar returns the number of rows it read; the stored receipt for 41 comes before the one
  // just saved.
  EXPECT_EQ(lidos.Carregar(1, kMaio2024), 2);
  EXPECT_EQ(lidos.GetItem(0).IdAdquirente, 41);
  EXPECT_EQ(lidos.GetItem(1).TTDebito, Currency::FromDouble(350.50));
  // Once saved, the month no longer lacks acquirer 40, so nothing is generated again.
  EXPECT_EQ(GerarRecebimentos(1, kMaio2024, 0)->Count(), 0);

  auto repetido = TRecPorMeioEletronico::Gerar(1, 41, kMaio2024, 0);
  // Gerar still builds a record for 41, but Save refuses a second receipt for the same acquirer
  // and month and raises this message.
  EXPECT_THAT([&] { repetido->Save(); },
              ThrowsMessage<KroException>(
                  "Já existe um lançamento para a instituição de pagamento 41 com competência 05/2024"));
  auto invalido = Create<TRecPorMeioEletronico>(1, 0);
  EXPECT_FALSE(invalido->Validate());
  // With neither an acquirer nor a month set, both errors are reported, joined by CRLF in this
  // order.
  EXPECT_EQ(invalido->GetErrors().Text(),
            "Instituição não informada para o Recebimento Eletrônico!\r\nCompetência não definida para o movimento!");
}

// A row is found by company and id together, so id 1 exists once for company 1 and once for
// company 7.
TEST_F(RecebimentosTest, TwoCompaniesWithTheSameIdStayApart) {
  auto da_empresa_7 = Create<TRecPorMeioEletronico>(7, 0);
  da_empresa_7->Load(1);
  EXPECT_EQ(da_empresa_7->IdAdquirente, 40);
  EXPECT_EQ(da_empresa_7->TTDebito, Currency::FromDouble(20.00));
  EXPECT_EQ(da_empresa_7->Competencia, kAbril2024);

  da_empresa_7->TTDebito = Currency::FromDouble(25.00);
  da_empresa_7->Save();
  // Saving the record loaded for company 7 updates only company 7's row, and company 1's row keeps
  // 10.
  EXPECT_EQ(Texto("SELECT TTDebito FROM TMovimentoCartao WHERE Empresa = 7 AND IdMovimentoCartao = 1"), "25");
  EXPECT_EQ(Texto("SELECT TTDebito FROM TMovimentoCartao WHERE Empresa = 1 AND IdMovimentoCartao = 1"), "10");

  da_empresa_7->Delete();
  // Delete removes only company 7's row, so one row with id 1 remains.
  EXPECT_EQ(QueryValue("SELECT COUNT(*) FROM TMovimentoCartao WHERE IdMovimentoCartao = 1", {}).AsInt64(), 1);

  auto da_empresa_1 = Create<TRecPorMeioEletronico>(1, 0);
  da_empresa_1->Load(1);
  EXPECT_EQ(da_empresa_1->IdAdquirente, 41);
  EXPECT_EQ(da_empresa_1->IdUsuario, 3);
  // After the delete, loading company 7's id 1 raises instead of falling back to company 1's row.
  EXPECT_THAT([&] { Create<TRecPorMeioEletronico>(7, 0)->Load(1); },
              ThrowsMessage<Exception>("Movimento de cartões não encontrado!"));
}

}  // namespace
