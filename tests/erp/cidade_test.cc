// Cities with their state and country, and addresses, against the ERP schema.

#include "erp/cidade.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "erp/endereco.h"
#include "erp_fixture.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/sql_connection.h"

namespace {

using ::testing::ThrowsMessage;

// Each test works on the ERP schema fixture's database, so the city ids loaded below (100, 200,
// 300, 400, 401) are rows that database is expected to hold.
class CidadeTest : public erp_testing::ErpDatabaseTest {};

TEST_F(CidadeTest, LoadsTheCityWithStateAndCountry) {
  auto cidade = Create<TCidade>();
  // Load by id fills the public fields and also the state and country reached through
  // GetUnidadeFederativa, all from one read.
  cidade->Load(100);
  EXPECT_EQ(cidade->IdCidade, 100);
  EXPECT_EQ(cidade->Nome, "São Paulo");
  // The CEP comes back masked with dot and dash, although the save test shows the column itself
  // holds digits only.
  EXPECT_EQ(cidade->Cep, "01.001-000");
  EXPECT_EQ(cidade->CodigoIBGE, 3550308);
  EXPECT_EQ(cidade->DDD, "11");
  EXPECT_DOUBLE_EQ(cidade->IssQn, 2.5);
  EXPECT_EQ(cidade->Usuario, "ANA");
  // ToString joins the city's name and its UF with " - ".
  EXPECT_EQ(cidade->ToString(), "São Paulo - SP");
  const IUnidadeFederativa& uf = cidade->GetUnidadeFederativa();
  EXPECT_EQ(uf.GetUF(), "SP");
  EXPECT_EQ(uf.GetNome(), "São Paulo");
  EXPECT_EQ(uf.GetCodigoIBGE(), 35);
  EXPECT_EQ(uf.GetPais().GetSigla(), "BR");
  EXPECT_EQ(uf.GetPais().GetNome(), "Brasil");
  EXPECT_EQ(uf.GetPais().GetCodigo(), 1058);
  EXPECT_EQ(uf.GetPais().GetDDI(), "55");  // the joined query has no DDI column
}

// City 300 names a UF with no state row, so the city's own fields still load while the state and
// its country answer empty text and zero.
TEST_F(CidadeTest, CityOfAMissingStateHasNoStateNameNorCountry) {
  auto cidade = Create<TCidade>();
  cidade->Load(300);
  EXPECT_EQ(cidade->Nome, "Sem Estado");
  EXPECT_EQ(cidade->ToString(), "Sem Estado - ZZ");  // the city's own UF
  EXPECT_EQ(cidade->GetUnidadeFederativa().GetNome(), "");
  EXPECT_EQ(cidade->GetUnidadeFederativa().GetCodigoIBGE(), 0);
  EXPECT_EQ(cidade->GetUnidadeFederativa().GetPais().GetSigla(), "");
  EXPECT_EQ(cidade->GetUnidadeFederativa().GetPais().GetCodigo(), 0);
}

TEST_F(CidadeTest, MissingCityRaises) {
  auto cidade = Create<TCidade>();
  // A missing id raises ERecordNotFound, and its message carries the id that was asked for.
  EXPECT_THAT([&] { cidade->Load(999); }, ThrowsMessage<ERecordNotFound>("Cidade não localizada !!! (Id: 999)"));
}

TEST_F(CidadeTest, TheSameIdReadsOnceAndIdZeroLeavesNoCity) {
  auto cidade = Create<TCidade>();
  // Load skips the read when asked for the id it already holds, so the rename made in between
  // stays unseen until another id is loaded.
  cidade->Load(100);
  // Renamed behind its back: a second load of the same id must not read it again.
  ExecSQL("UPDATE TGerCidade SET Nome = 'Outra' WHERE IdCidade = 100");
  cidade->Load(100);
  EXPECT_EQ(cidade->Nome, "São Paulo");
  // Puts the name back, so the database holds what it held before this test.
  ExecSQL("UPDATE TGerCidade SET Nome = 'São Paulo' WHERE IdCidade = 100");

  // Id zero clears the city instead of raising: every field, the state and the country read empty
  // or zero.
  cidade->Load(0);
  EXPECT_EQ(cidade->IdCidade, 0);
  EXPECT_EQ(cidade->Nome, "");
  EXPECT_EQ(cidade->UF, "");
  EXPECT_EQ(cidade->CodigoIBGE, 0);
  EXPECT_EQ(cidade->GetUnidadeFederativa().GetUF(), "");
  EXPECT_EQ(cidade->GetUnidadeFederativa().GetPais().GetSigla(), "");
}

// TrimDDD trims spaces, keeps at most three characters and yields empty for a single one: " 1"
// trims to "1", too short, so ""; "1234" is cut to "123"; " 65" becomes "65".
TEST(TrimDDDTest, KeepsAtMostThreeCharactersAndDropsALoneOne) {
  const std::pair<const char*, const char*> cases[] = {
      {" 1", ""}, {"065", "065"}, {"1234", "123"}, {"11", "11"}, {"", ""}, {"9", ""}, {" 65", "65"}};
  // The input is streamed into the failure message so a failing case names itself.
  for (const auto& [in, out] : cases) EXPECT_EQ(TrimDDD(in), out) << "'" << in << "'";
}

TEST_F(CidadeTest, DDDColumnsAreTrimmedOnLoad) {
  auto cidade = Create<TCidade>();
  // Rows 400 and 401 hold raw DDD values that reach the field only after TrimDDD, giving "" and
  // "123".
  cidade->Load(400);
  EXPECT_EQ(cidade->DDD, "");
  cidade->Load(401);
  EXPECT_EQ(cidade->DDD, "123");
}

class CidadeSaveTest : public erp_testing::ErpDatabaseTest {};

TEST_F(CidadeSaveTest, NewCityAbroadCreatesItsStateAndCountryFirst) {
  auto cidade = Create<TCidade>();
  cidade->Nome = "Assunção";
  cidade->UF = "EX";
  cidade->Cep = "12.345-678";
  cidade->DDD = "59";
  // The UF "EX" has no state yet, so Save is expected to create the state and its country before
  // the city row that refers to them.
  ASSERT_TRUE(cidade->Save());
  EXPECT_EQ(cidade->IdCidade, 402);  // the largest id plus one

  auto lida = Create<TCidade>();
  lida->Load(cidade->IdCidade);
  EXPECT_EQ(lida->Nome, "Assunção");
  EXPECT_EQ(lida->Cep, "12.345-678");  // stored as digits, masked again on load
  EXPECT_EQ(lida->ToString(), "Assunção - EX");
  EXPECT_EQ(lida->GetUnidadeFederativa().GetNome(), "EXTERIOR");
  EXPECT_EQ(lida->GetUnidadeFederativa().GetCodigoIBGE(), 99);
  EXPECT_EQ(lida->GetUnidadeFederativa().GetPais().GetSigla(), "EXT");
  EXPECT_EQ(lida->GetUnidadeFederativa().GetPais().GetCodigo(), 9999);
  // The raw columns are read back: the CEP was stored unmasked and the city row carries the new
  // country's id.
  EXPECT_EQ(QueryValueNoParams("SELECT CEP FROM TGerCidade WHERE IdCidade = 402").AsString(), "12345678");
  EXPECT_EQ(QueryValueNoParams("SELECT IdPais FROM TGerCidade WHERE IdCidade = 402").AsInt64(), 9999);

  // A persisted city is updated in place.
  lida->Nome = "Asunción";
  // A second Save on a loaded city updates its row, so the table still holds six rows and only the
  // name changed.
  lida->Save();
  EXPECT_EQ(QueryValueNoParams("SELECT COUNT(*) FROM TGerCidade").AsInt64(), 6);
  EXPECT_EQ(QueryValueNoParams("SELECT Nome FROM TGerCidade WHERE IdCidade = 402").AsString(), "Asunción");
}

TEST_F(CidadeSaveTest, ExistenceChecksQuoteTheirText) {
  auto cidade = Create<TCidade>();
  // The UF and country text go into SQL; a value carrying a quote matches nothing instead of
  // widening the condition to every row.
  EXPECT_TRUE(ExisteUF(*cidade, "SP"));
  EXPECT_FALSE(ExisteUF(*cidade, "XX"));
  EXPECT_FALSE(ExisteUF(*cidade, "S' OR '1'='1"));
  EXPECT_TRUE(ExistePais(*cidade, "BR"));
  EXPECT_FALSE(ExistePais(*cidade, "B'R"));
}

class EnderecoTest : public erp_testing::ErpDatabaseTest {};

// A row of the company table names an address the way every owner's row does.
IQueryPtr EmpresaRow(int codigo) {
  // The company code is formatted into the SQL text with %d, so only an integer can reach it.
  return OpenQueryFmt("SELECT * FROM TGerEmpresa WHERE Codigo = %d", {codigo});
}

TEST_F(EnderecoTest, DefaultsAndTheKindConstructor) {
  // The default constructor fills placeholder text, "S/N" and city 3998 with Tipo 1, while the
  // uint8_t constructor sets only Tipo, leaving empty text and city 0.
  auto padrao = Create<TEndereco>();
  EXPECT_EQ(padrao->Tipo, 1);
  EXPECT_EQ(padrao->Endereco, "NÃO INFORMADO");
  EXPECT_EQ(padrao->Bairro, "NÃO INFORMADO");
  EXPECT_EQ(padrao->Numero, "S/N");
  EXPECT_EQ(padrao->IdCidade, 3998);
  auto outro = Create<TEndereco>(uint8_t{2});
  EXPECT_EQ(outro->Tipo, 2);
  EXPECT_EQ(outro->Endereco, "");
  EXPECT_EQ(outro->IdCidade, 0);
  // GetNumero answers "S/N" for an empty Numero, even though the field itself is empty.
  EXPECT_EQ(outro->GetNumero(), "S/N");
}

TEST_F(EnderecoTest, ReadsTheRowAndAnswersFromItsCity) {
  auto endereco = Create<TEndereco>();
  IQueryPtr row = EmpresaRow(1);
  // LoadFromDataSet reads the owner's row and loads the city that row names, which the CEP and UF
  // getters then fall back to.
  endereco->LoadFromDataSet(row->DataSet());
  EXPECT_EQ(endereco->GetEndereco(), "Rua Direita");
  EXPECT_EQ(endereco->GetNumero(), "S/N");        // empty column
  EXPECT_EQ(endereco->GetCEP(), "01.001-000");    // none of its own: the city's
  EXPECT_EQ(endereco->GetUF(), "SP");
  EXPECT_EQ(endereco->GetCodigoIBGE(), 3550308);
  EXPECT_EQ(endereco->GetTelefone(), "1134567890");
  EXPECT_EQ(endereco->Celular, "11987654321");
  EXPECT_EQ(endereco->GetFax(), "1134560000");
  EXPECT_EQ(endereco->GetComplemento(), "Sala 2");
  EXPECT_EQ(endereco->Email, "loja@um.com.br");
  EXPECT_EQ(endereco->GetIdCidade(), 100);
  EXPECT_EQ(endereco->GetCidadeIntf().GetNome(), "São Paulo");
  // ToString uses the raw Numero, not GetNumero, so the empty number leaves an empty slot between
  // the commas.
  EXPECT_EQ(endereco->ToString(), "Rua Direita, , São Paulo - SP");

  auto copia = Create<TEndereco>();
  // AssignTo carries the city link as well, so the copy still answers the city's CEP.
  endereco->AssignTo(*copia);
  EXPECT_EQ(copia->ToString(), endereco->ToString());
  EXPECT_EQ(copia->GetCEP(), "01.001-000");
}

TEST_F(EnderecoTest, TelefoneFallsBackToFoneAndOptionalColumnsMayBeAbsent) {
  auto endereco = Create<TEndereco>();
  // A one-row literal select on RDB$DATABASE stands in for an owner's row that lacks Fax, Celular,
  // Email and coordinate columns.
  IQueryPtr row = OpenQueryFmt(
      "SELECT 'Rua A' AS Endereco, '12' AS Numero, '78005100' AS CEP, 'Bairro' AS Bairro, 200 AS IdCidade, "
      "'' AS Telefone, '(12) 3456-7890' AS Fone FROM RDB$DATABASE",
      {});
  endereco->LoadFromDataSet(row->DataSet());
  // An empty Telefone falls back to Fone with its punctuation dropped: "(12) 3456-7890" becomes
  // "1234567890".
  EXPECT_EQ(endereco->Telefone, "1234567890");
  // The address's own CEP is returned as stored, digits without a mask, rather than the city's.
  EXPECT_EQ(endereco->GetCEP(), "78005100");
  EXPECT_EQ(endereco->Fax, "");
  EXPECT_EQ(endereco->Celular, "");
  EXPECT_EQ(endereco->Email, "");
  EXPECT_EQ(endereco->Coordenada.Latitude, "");
  EXPECT_EQ(endereco->GetUF(), "MT");
}

TEST_F(EnderecoTest, AMissingCityRaisesWhileLoading) {
  auto endereco = Create<TEndereco>();
  IQueryPtr row = EmpresaRow(5);
  // Company 5's row names city 999, so loading its address loads that city and raises the city's
  // not-found message.
  EXPECT_THAT([&] { endereco->LoadFromDataSet(row->DataSet()); },
              ThrowsMessage<ERecordNotFound>("Cidade não localizada !!! (Id: 999)"));
}

TEST_F(EnderecoTest, AssignAndSetCityTakeIdAndCep) {
  auto cidade = Create<TCidade>();
  cidade->Load(200);
  auto endereco = Create<TEndereco>(uint8_t{1});
  // AssignCidade copies the city's id and its masked CEP into the address.
  endereco->AssignCidade(*cidade);
  EXPECT_EQ(endereco->IdCidade, 200);
  EXPECT_EQ(endereco->CEP, "78.005-000");
  EXPECT_EQ(endereco->GetUF(), "MT");

  auto outra = Create<TCidade>();
  outra->Load(100);
  // SetCidade takes the loaded city by move and sets IdCidade from it, so no second read is
  // needed.
  endereco->SetCidade(std::move(outra));
  EXPECT_EQ(endereco->IdCidade, 100);
  EXPECT_EQ(endereco->GetCidadeIntf().GetNome(), "São Paulo");
}

}  // namespace
