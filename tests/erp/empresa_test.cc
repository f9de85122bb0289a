// The company record and the walk over the active companies, against the ERP schema.

#include "erp/empresa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "erp_fixture.h"
#include "fiscal/dfx_exception.h"
#include "foundation/data/kro_query.h"

namespace {

using ::testing::ThrowsMessage;

class EmpresaTest : public erp_testing::ErpDatabaseTest {};

TEST_F(EmpresaTest, CreationDefaults) {
  auto empresa = Create<TEmpresa>();
  EXPECT_EQ(empresa->Tipo, 0);
  EXPECT_EQ(empresa->Pessoa, "J");
  EXPECT_EQ(static_cast<int>(empresa->CRT), 0);
  EXPECT_TRUE(empresa->Ativa);
  EXPECT_TRUE(empresa->CreditoOutorgado);
  EXPECT_FALSE(empresa->CreditoIcmsLimitado);
  EXPECT_EQ(empresa->Endereco().IdCidade, 3998);
  // No code yet: the next free one is taken and kept.
  EXPECT_EQ(empresa->GetCodigo(), 8);
  EXPECT_EQ(empresa->Codigo, 8);
}

TEST_F(EmpresaTest, LoadsEveryColumnOfTheRow) {
  auto empresa = Create<TEmpresa>();
  empresa->Load(1);
  EXPECT_EQ(empresa->GetCodigo(), 1);
  EXPECT_EQ(empresa->GetRazaoSocial(), "Loja Um Ltda");
  EXPECT_EQ(empresa->GetNomeFantasia(), "LOJA UM");
  EXPECT_EQ(empresa->ToString(), "LOJA UM");
  EXPECT_EQ(empresa->GetCpfCnpj(), "12345678000195");
  EXPECT_EQ(empresa->GetRGIE(), "123456");
  EXPECT_EQ(empresa->GetIMunicipal(), "998");
  EXPECT_EQ(empresa->GetCNAE(), "4711302");
  EXPECT_EQ(CRTToStr(empresa->GetCRT()), "1");
  EXPECT_EQ(empresa->GetPessoa(), "J");
  EXPECT_EQ(empresa->GetTipo(), 4);
  EXPECT_TRUE(empresa->Ativa);
  EXPECT_FALSE(empresa->GetCreditoOutorgado());
  EXPECT_EQ(empresa->NumeroUltimoPDV, 3);
  EXPECT_TRUE(empresa->CreditoIcmsLimitado);
  EXPECT_DOUBLE_EQ(empresa->CreditoIcmsLimiteMaximo, 1500.5);
  EXPECT_TRUE(empresa->CreditoIcmsForcarCalculo);
  EXPECT_EQ(empresa->Atividade, 2);
  EXPECT_EQ(empresa->GetSegmentosMercadoria(), (std::vector<std::string>{"A", "B", ""}));
  EXPECT_EQ(empresa->JurosTipo, 2);
  EXPECT_EQ(empresa->JurosCarencia, 5);
  EXPECT_DOUBLE_EQ(empresa->Juros, 1.5);
  EXPECT_DOUBLE_EQ(empresa->Multa, 2.25);
  EXPECT_EQ(empresa->GetEndereco().GetEndereco(), "Rua Direita");
  EXPECT_EQ(empresa->GetEndereco().GetUF(), "SP");
  EXPECT_EQ(empresa->GetIdCidade(), 100);
}

TEST_F(EmpresaTest, EmptyColumnsGiveEmptySegmentsAndTheNormalRegime) {
  auto empresa = Create<TEmpresa>();
  empresa->Load(4);
  EXPECT_TRUE(empresa->GetSegmentosMercadoria().empty());
  EXPECT_EQ(CRTToStr(empresa->GetCRT()), "3");  // an empty code is the normal regime
}

TEST_F(EmpresaTest, MissingCompanyRaisesAndCodeZeroReadsNothing) {
  auto empresa = Create<TEmpresa>();
  EXPECT_THAT([&] { empresa->Load(42); }, ThrowsMessage<ERecordNotFound>("Empresa 42 não localizada !!!"));
  empresa->Load(7);
  empresa->Load(0);
  EXPECT_EQ(empresa->Codigo, 0);
  EXPECT_EQ(empresa->NomeFantasia, "LOJA SETE");  // the previous load stays
}

TEST_F(EmpresaTest, UnknownCrtRaises) {
  auto empresa = Create<TEmpresa>();
  EXPECT_THAT([&] { empresa->Load(6); }, ThrowsMessage<EDfxException>("CRT inválido: \"7\""));
}

// A company row that cannot be loaded must not keep its read cursor (and the transaction under it)
// open on the shared connection while the walk goes on with the other companies.
TEST_F(EmpresaTest, AFailedLoadLeavesNoCursorOpen) {
  const auto open_transactions = [] {
    return QueryValueNoParams(
               "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION AND MON$STATE = 1")
        .AsInt64();
  };
  auto empresa = Create<TEmpresa>();
  empresa->Load(7);
  const int64_t after_a_good_load = open_transactions();
  for (const int bad : {5, 6}) {  // a city that does not exist; an unknown CRT
    EXPECT_ANY_THROW(empresa->Load(bad)) << bad;
    EXPECT_EQ(open_transactions(), after_a_good_load) << bad;
  }
}

TEST_F(EmpresaTest, ACompanyWithoutCityKeepsNothingOfThePreviousCity) {
  auto empresa = Create<TEmpresa>();
  empresa->Load(1);
  ASSERT_EQ(empresa->GetEndereco().GetUF(), "SP");
  empresa->Load(4);
  const IEndereco& endereco = empresa->GetEndereco();
  EXPECT_EQ(endereco.GetIdCidade(), 0);
  EXPECT_EQ(endereco.GetUF(), "");
  EXPECT_EQ(endereco.GetCodigoIBGE(), 0);
  EXPECT_EQ(endereco.GetCEP(), "");
  EXPECT_EQ(endereco.GetCidadeIntf().GetNome(), "");
  EXPECT_EQ(endereco.GetTelefone(), "");
  EXPECT_EQ(empresa->GetCpfCnpj(), "98765432000110");
}

// What the walk saw of one company.
struct Visto {
  std::string nome;
  std::string uf;
  int ibge = 0;
  std::string cep;
  std::string telefone;
  std::vector<std::string> segmentos;
};

TEST_F(EmpresaTest, WalkVisitsActiveCompaniesAndAGuardKeepsBadOnesFromStoppingIt) {
  std::map<int, Visto> vistos;
  std::map<int, std::string> erros;
  ParaCadaEmpresa(
      [&](TEmpresa& empresa) {
        const IEndereco& e = empresa.GetEndereco();
        vistos[empresa.GetCodigo()] = {empresa.NomeFantasia, e.GetUF(),       e.GetCodigoIBGE(),
                                       e.GetCEP(),           e.GetTelefone(), empresa.GetSegmentosMercadoria()};
      },
      [&](int codigo, const std::function<void()>& passo) {
        try {
          passo();
        } catch (const std::exception& e) {
          erros[codigo] = e.what();
        }
      });

  // Ativa 'N' and NULL are never visited; 5 and 6 fail to load and the walk goes on past them.
  std::set<int> codigos;
  for (const auto& [codigo, visto] : vistos) codigos.insert(codigo);
  EXPECT_EQ(codigos, (std::set<int>{1, 4, 7}));
  EXPECT_EQ(erros, (std::map<int, std::string>{{5, "Cidade não localizada !!! (Id: 999)"}, {6, "CRT inválido: \"7\""}}));

  // Whatever order the rows came in, each company shows only its own data.
  EXPECT_EQ(vistos[1].uf, "SP");
  EXPECT_EQ(vistos[1].telefone, "1134567890");
  EXPECT_EQ(vistos[4].nome, "SEM CIDADE");
  EXPECT_EQ(vistos[4].uf, "");
  EXPECT_EQ(vistos[4].ibge, 0);
  EXPECT_EQ(vistos[4].cep, "");
  EXPECT_EQ(vistos[4].telefone, "");
  EXPECT_TRUE(vistos[4].segmentos.empty());
  EXPECT_EQ(vistos[7].uf, "MT");
  EXPECT_EQ(vistos[7].ibge, 5103403);
  EXPECT_EQ(vistos[7].cep, "78005100");
}

class EmpresaSemGuardaTest : public erp_testing::ErpDatabaseTest {};

TEST_F(EmpresaSemGuardaTest, WithoutAGuardTheFirstFailureLeavesTheWalk) {
  ExecSQL("UPDATE TGerEmpresa SET Ativa = 'N' WHERE Codigo IN (1, 4, 5, 7)");  // only 6, the bad CRT, is left
  int chamadas = 0;
  EXPECT_THROW(ParaCadaEmpresa([&](TEmpresa&) { ++chamadas; }), EDfxException);
  EXPECT_EQ(chamadas, 0);
}

TEST_F(EmpresaTest, CallbackFailuresReachTheGuardWithTheCompanyCode) {
  std::set<int> falhas;
  ParaCadaEmpresa([](TEmpresa& empresa) { throw KroInvalidArgument("falhou " + empresa.NomeFantasia); },
                  [&](int codigo, const std::function<void()>& passo) {
                    try {
                      passo();
                    } catch (const KroInvalidArgument&) {
                      falhas.insert(codigo);
                    } catch (const std::exception&) {
                    }
                  });
  EXPECT_EQ(falhas, (std::set<int>{1, 4, 7}));
}

class EmpresaSaveTest : public erp_testing::ErpDatabaseTest {};

TEST_F(EmpresaSaveTest, SaveWritesTheRowBackWithItsOwnValues) {
  auto empresa = Create<TEmpresa>();
  empresa->Load(1);
  empresa->NomeFantasia = "LOJA D'OESTE";
  ASSERT_TRUE(empresa->Save());

  auto lida = Create<TEmpresa>();
  lida->Load(1);
  EXPECT_EQ(lida->NomeFantasia, "LOJA D'OESTE");
  EXPECT_EQ(lida->GetCpfCnpj(), "12345678000195");
  EXPECT_EQ(CRTToStr(lida->GetCRT()), "1");
  EXPECT_EQ(lida->GetEndereco().GetNumero(), "S/N");
  EXPECT_EQ(lida->GetSegmentosMercadoria(), (std::vector<std::string>{"A", "B", ""}));
  EXPECT_EQ(lida->JurosTipo, 2);
  EXPECT_DOUBLE_EQ(lida->Multa, 2.25);
  // The address had no CEP of its own: the city's is written, as digits that fit the column.
  EXPECT_EQ(QueryValueNoParams("SELECT CEP FROM TGerEmpresa WHERE Codigo = 1").AsString(), "01001000");
}

}  // namespace
