// Card brands and acquirers against the ERP schema: every read is of the company given, brands of a
// reused acquirer never linger, adding brands, saving a new acquirer and the brand checks.

#include "erp/adquirente.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cadastros_fixture.h"
#include "foundation/data/client_dataset.h"
#include "foundation/data/kro_query.h"

namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The fixture copies the database for every test, so rows written by one test never reach another.
class AdquirenteTest : public erp_testing::CadastrosTest {};

// Reads the first value of a one-row query as int64, for the COUNT(*) checks.
int64_t Contar(const std::string& sql) { return QueryValue(sql, {}).AsInt64(); }

// Collects names through each item's ToString in list order, so the comparisons also check the
// order of the brands.
std::vector<std::string> NomesBandeiras(const TAdquirente& adquirente) {
  std::vector<std::string> nomes;
  for (int i = 0; i < adquirente.Bandeiras().Count(); ++i) nomes.push_back(adquirente.Bandeiras().Item(i).ToString());
  return nomes;
}

// Builds an unsaved brand item with only the brand's id and name set. Its acquirer link and
// IdBandeiraAdquirente stay as Create leaves them.
std::unique_ptr<TBandeiraAdquirente> NovaBandeira(int id_bandeira, const char* nome) {
  auto item = Create<TBandeiraAdquirente>();
  item->Bandeira().IdBandeira = id_bandeira;
  item->Bandeira().SetNome(nome);
  return item;
}

// By the fixture rows, 40 belongs to both companies, 41 only to company 1 and 42 only to company
// 7.
TEST_F(AdquirenteTest, ExistsOnlyForTheCompanyGiven) {
  EXPECT_TRUE(TAdquirente::Existe(1, 40));
  EXPECT_TRUE(TAdquirente::Existe(7, 40));
  EXPECT_TRUE(TAdquirente::Existe(1, 41));
  EXPECT_FALSE(TAdquirente::Existe(7, 41));  // company 1's acquirer
  EXPECT_FALSE(TAdquirente::Existe(1, 42));
}

// The stored layout of 40 in company 1 has only valor, with an empty header and position 5. Every
// other member comes from the default, and the header becomes "#5".
TEST_F(AdquirenteTest, LoadReadsTheCompanysAcquirerWithItsBrandsAndLayout) {
  auto adquirente = Create<TAdquirente>(Contexto(), 1);
  adquirente->Load(40);
  EXPECT_EQ(adquirente->ToString(), "CIELO");
  EXPECT_EQ(adquirente->CNPJ(), "01027058000191");
  EXPECT_EQ(adquirente->IdContaFinanceira, 3);
  EXPECT_EQ(adquirente->DiasCompensacaoDebito, 2);
  EXPECT_EQ(adquirente->FormatoArquivo, 1);
  EXPECT_TRUE(adquirente->Ativa);
  // After Load the record is in editing state. That is why a later Save updates its rows.
  EXPECT_EQ(adquirente->State(), TActiveRecordState::arsEditando);
  ASSERT_EQ(NomesBandeiras(*adquirente), (std::vector<std::string>{"VISA", "MASTERCARD"}));
  const TBandeiraAdquirente& master = adquirente->Bandeiras().Item(1);
  EXPECT_TRUE(master.Debito);
  EXPECT_FALSE(master.Credito);
  EXPECT_EQ(master.TaxaDebito, Currency::FromDouble(1.25));
  EXPECT_EQ(master.Bandeira().Tipo, bcMasterCard);
  EXPECT_EQ(adquirente->Bandeiras().Item(0).TaxaCredito, Currency::FromDouble(2.75));

  TEspecificacaoCSV layout = EspecificacaoCSVPadrao();
  layout.codificacao_arquivo = "ISO-8859-1";
  layout.linhas_ignorar = 2;
  layout.condicao_por_linha = "contem";
  // The values are posicao, cabecalho and formato. "#5" was derived from the stored position 5.
  layout.valor = {5, "#5", "%s"};
  EXPECT_EQ(adquirente->EspecificacaoCSV, layout);

  // Same id, other company: its brand rows are read for company 7 only, so only ELO.
  auto da_empresa_7 = Create<TAdquirente>(Contexto(), 7);
  da_empresa_7->Load(40);
  EXPECT_EQ(NomesBandeiras(*da_empresa_7), (std::vector<std::string>{"ELO"}));

  // 41 has a row only for company 1, so company 7's Load throws instead of reading it.
  EXPECT_THAT([&] { da_empresa_7->Load(41); }, ThrowsMessage<ERecordNotFound>("Adquirente 41 não encontrada!"));
}

// 42 has no brand rows and stores the unterminated text "{\"colunas\": [". A second Load must
// replace both the brands and the layout, and report the layout once, naming acquirer and company.
TEST_F(AdquirenteTest, AReusedAcquirerNeverKeepsTheBrandsOrLayoutOfTheOneBefore) {
  erp_testing::LogCapture log;
  auto adquirente = Create<TAdquirente>(Contexto(), 7, &log.Log());
  adquirente->Load(40);
  ASSERT_EQ(adquirente->Bandeiras().Count(), 1);
  // The NULL layout of 40 in company 7 is read as the default with no warning.
  ASSERT_TRUE(log.Lines().empty());
  adquirente->Load(42);  // no brand rows, a broken layout
  EXPECT_EQ(adquirente->Bandeiras().Count(), 0);
  EXPECT_EQ(adquirente->EspecificacaoCSV, EspecificacaoCSVPadrao());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("da adquirente 42 da empresa 7"), std::string::npos) << log.Lines()[0];

  auto da_empresa_1 = Create<TAdquirente>(Contexto(), 1);
  da_empresa_1->Load(40);
  // This reloads over an acquirer with a custom layout and two brands, so both must be dropped.
  da_empresa_1->Load(41);
  EXPECT_EQ(NomesBandeiras(*da_empresa_1), (std::vector<std::string>{"MINHABANDEIRA"}));
  EXPECT_EQ(da_empresa_1->EspecificacaoCSV, EspecificacaoCSVPadrao());  // 41 stores no layout
}

// For each company, the acquirers come back with their brands in the order the checks below
// expect, and the inactive 41 is included.
TEST_F(AdquirenteTest, LoadAllGivesTheCompanysAcquirersWithBrands) {
  auto empresa_1 = TAdquirentes::CarregarTodos(1);
  ASSERT_EQ(empresa_1->GetCount(), 2);
  EXPECT_EQ(empresa_1->GetItem(0).IdAdquirente, 40);
  EXPECT_EQ(NomesBandeiras(empresa_1->GetItem(0)), (std::vector<std::string>{"VISA", "MASTERCARD"}));
  EXPECT_EQ(empresa_1->GetItem(1).IdAdquirente, 41);
  EXPECT_FALSE(empresa_1->GetItem(1).Ativa);
  EXPECT_EQ(NomesBandeiras(empresa_1->GetItem(1)), (std::vector<std::string>{"MINHABANDEIRA"}));

  erp_testing::LogCapture log;
  auto empresa_7 = TAdquirentes::CarregarTodos(7, &log.Log());
  ASSERT_EQ(empresa_7->GetCount(), 2);
  EXPECT_EQ(empresa_7->GetItem(0).Empresa, 7);
  EXPECT_EQ(NomesBandeiras(empresa_7->GetItem(0)), (std::vector<std::string>{"ELO"}));
  EXPECT_EQ(empresa_7->GetItem(1).ToString(), "STONE");
  EXPECT_EQ(empresa_7->GetItem(1).EspecificacaoCSV, EspecificacaoCSVPadrao());
  EXPECT_EQ(log.Lines().size(), 1u);  // the broken layout of 42 is reported, the company goes on

  // A company without acquirer rows gives an empty list, not an exception.
  EXPECT_EQ(TAdquirentes::CarregarTodos(2)->GetCount(), 0);
}

// Adicionar returns the brand's index in the list, or -1 for a null item.
TEST_F(AdquirenteTest, AddingBrands) {
  auto adquirente = Create<TAdquirente>(Contexto(), 1);
  adquirente->Load(40);
  TBandeirasAdquirente& bandeiras = adquirente->Bandeiras();

  EXPECT_EQ(bandeiras.Adicionar(nullptr), -1);
  // Another object of a brand the list holds: freed, the held one's index.
  auto outra_mastercard = NovaBandeira(2, "MASTERCARD");
  EXPECT_EQ(bandeiras.Adicionar(std::move(outra_mastercard)), 1);
  // The list took the duplicate and freed it, and returned the index of the MASTERCARD it already
  // held.
  EXPECT_EQ(outra_mastercard, nullptr);
  // A brand saved for another acquirer is refused and stays the caller's.
  auto alheia = NovaBandeira(29, "MINHABANDEIRA");
  alheia->IdBandeiraAdquirente = 3;
  alheia->IdAdquirente = 41;
  EXPECT_THAT([&] { bandeiras.Adicionar(std::move(alheia)); },
              ThrowsMessage<KroException>("Adição da bandeira MINHABANDEIRA interrompida.\n\r"
                                          "A bandeira MINHABANDEIRA pertence a outra Adquirente."));
  // The refused brand stays with the caller, so the throw happened before ownership passed.
  ASSERT_NE(alheia, nullptr);
  EXPECT_EQ(alheia->GetNomeBandeira(), "MINHABANDEIRA");
  // A new brand joins the acquirer and its company.
  auto elo = NovaBandeira(5, "ELO");
  // Keeps a raw pointer before the move, to check the fields the list sets on the object it now
  // owns.
  TBandeiraAdquirente* elo_ptr = elo.get();
  EXPECT_EQ(bandeiras.Adicionar(std::move(elo)), 2);
  EXPECT_EQ(elo_ptr->IdAdquirente, 40);
  EXPECT_EQ(elo_ptr->Empresa, 1);
  EXPECT_EQ(NomesBandeiras(*adquirente), (std::vector<std::string>{"VISA", "MASTERCARD", "ELO"}));
}

// SaveToDataSet fills fields found by these names, one row per brand in list order. InstanceRef
// holds the item's address, so a row leads back to its object.
TEST_F(AdquirenteTest, TheBrandsGoIntoADataSetOneRowEach) {
  auto adquirente = Create<TAdquirente>(Contexto(), 1);
  adquirente->Load(40);
  TClientDataSet tabela;
  tabela.AddFieldDef("IdCartao", TFieldType::ftInteger);
  tabela.AddFieldDef("Nome", TFieldType::ftString, 40);
  tabela.AddFieldDef("Debito", TFieldType::ftBoolean);
  tabela.AddFieldDef("Credito", TFieldType::ftBoolean);
  tabela.AddFieldDef("TAXA_DEBITO", TFieldType::ftCurrency);
  tabela.AddFieldDef("TAXA_CREDITO", TFieldType::ftCurrency);
  tabela.AddFieldDef("InstanceRef", TFieldType::ftLargeint);
  tabela.CreateDataSet();
  adquirente->Bandeiras().SaveToDataSet(tabela);
  ASSERT_EQ(tabela.RecordCount(), 2);
  // First and then Next move to the second row, MASTERCARD.
  tabela.First();
  tabela.Next();
  EXPECT_EQ(tabela.FieldByName("IdCartao").AsInteger(), 2);
  EXPECT_EQ(tabela.FieldByName("Nome").AsString(), "MASTERCARD");
  EXPECT_TRUE(tabela.FieldByName("Debito").AsBoolean());
  EXPECT_FALSE(tabela.FieldByName("Credito").AsBoolean());
  EXPECT_EQ(tabela.FieldByName("TAXA_DEBITO").AsCurrency(), Currency::FromDouble(1.25));
  // The address is widened through intptr_t to int64 to match the ftLargeint field.
  EXPECT_EQ(tabela.FieldByName("InstanceRef").AsLargeInt(),
            static_cast<int64_t>(reinterpret_cast<intptr_t>(&adquirente->Bandeiras().Item(1))));
}

// Read for the SPED file, an acquirer has no parameters nor user to write its person with: saving
// it is refused before anything is written.
TEST_F(AdquirenteTest, AnAcquirerReadWithoutAContextIsNeverSaved) {
  auto lidas = TAdquirentes::CarregarTodos(1);
  ASSERT_GT(lidas->GetCount(), 0);
  TAdquirente& lida = lidas->GetItem(0);
  // Builds the WHERE clause once for the reads before and after the refused save.
  const std::string onde = Format(" FROM TGerPessoa WHERE IdPessoa = %d", lida.IdAdquirente);
  const std::string nome = QueryValue("SELECT Nome" + onde, {}).AsString();
  lida.SetNome("OUTRO NOME");
  EXPECT_THAT([&] { lida.Save(); },
              ThrowsMessage<KroException>(HasSubstr("não pode ser gravada: foi lida sem os parâmetros")));
  // The name is unchanged after the refusal, so the throw came before any row was written.
  EXPECT_EQ(QueryValue("SELECT Nome" + onde, {}).AsString(), nome);
}

// A new acquirer in company 7. The name is trimmed, the CNPJ keeps only its digits, the person is
// "J", and a link row to company 7 is written. The brand takes company 7 too.
TEST_F(AdquirenteTest, ANewAcquirerCreatesItsPersonRowAndBrands) {
  auto adquirente = Create<TAdquirente>(Contexto(), 7);
  adquirente->SetNome("  GETNET  ");
  adquirente->SetCNPJ("10.440.482/0001-54");
  adquirente->IdContaFinanceira = 8;
  adquirente->EspecificacaoCSV.linhas_ignorar = 1;
  adquirente->Bandeiras().Adicionar(NovaBandeira(1, "VISA"));
  adquirente->Save();

  const int id = adquirente->IdAdquirente;
  // The new person id comes after 42, the highest person id in the fixture rows.
  EXPECT_GT(id, 42);
  EXPECT_EQ(adquirente->State(), TActiveRecordState::arsEditando);
  EXPECT_EQ(QueryValue(Format("SELECT Nome FROM TGerPessoa WHERE IdPessoa = %d", id), {}).AsString(), "GETNET");
  EXPECT_EQ(QueryValue(Format("SELECT Pessoa FROM TGerPessoa WHERE IdPessoa = %d", id), {}).AsString(), "J");
  EXPECT_EQ(Contar(Format("SELECT COUNT(*) FROM TRecClienteEmpresa WHERE IdCliente = %d AND Empresa = 7", id)), 1);

  auto relida = Create<TAdquirente>(Contexto(), 7);
  relida->Load(id);
  EXPECT_EQ(relida->ToString(), "GETNET");
  EXPECT_EQ(relida->CNPJ(), "10440482000154");
  EXPECT_EQ(relida->IdContaFinanceira, 8);
  EXPECT_EQ(relida->EspecificacaoCSV, adquirente->EspecificacaoCSV);
  EXPECT_EQ(NomesBandeiras(*relida), (std::vector<std::string>{"VISA"}));
  EXPECT_EQ(relida->Bandeiras().Item(0).Empresa, 7);
  // Only company 7 was linked, so the acquirer does not exist for company 1.
  EXPECT_FALSE(TAdquirente::Existe(1, id));

  // Saved again, it updates its rows.
  relida->SetNome("GETNET SA");
  relida->Save();
  // After two saves there is still one row in each table, so the second save updated instead of
  // inserting.
  EXPECT_EQ(Contar(Format("SELECT COUNT(*) FROM TFinAdquirente WHERE IdAdquirente = %d", id)), 1);
  EXPECT_EQ(Contar(Format("SELECT COUNT(*) FROM TFinBandeira_Adquirente WHERE IdAdquirente = %d", id)), 1);
  EXPECT_EQ(QueryValue(Format("SELECT Nome FROM TGerPessoa WHERE IdPessoa = %d", id), {}).AsString(), "GETNET SA");
}

// Validate gathers every error, joined by "\r\n". A name of spaces counts as blank.
TEST_F(AdquirenteTest, AcquirerValidation) {
  auto sem_nome = Create<TAdquirente>(Contexto(), 1);
  sem_nome->SetNome("   ");
  EXPECT_FALSE(sem_nome->Validate());
  EXPECT_EQ(sem_nome->GetErrors().Text(),
            "É obrigatório informar um nome para a Adquirente!\r\nÉ obrigatório informar um CNPJ para a Adquirente!");

  auto com_registros = Create<TAdquirente>(Contexto(), 1);
  com_registros->Load(40);
  IQueryPtr marcar = NewQuery();
  marcar->SQL().SetText("UPDATE TRegRegistroForma SET IdAdquirente = 40 WHERE Empresa = 1 AND IdRegistro = 1");
  marcar->ExecSQL();
  // In deleting state Validate checks for linked financial records of the acquirer's own company.
  com_registros->SetState(TActiveRecordState::arsExcluindo);
  EXPECT_FALSE(com_registros->Validate());
  EXPECT_EQ(com_registros->GetErrors().Text(), "Existe registro financeiro vinculado a Adquirente CIELO.");
  auto outra_empresa = Create<TAdquirente>(Contexto(), 7);
  outra_empresa->Load(40);
  outra_empresa->SetState(TActiveRecordState::arsExcluindo);
  EXPECT_TRUE(outra_empresa->Validate());  // company 7 has no such record
}

// Each case builds its brand only when the loop calls it. "card" is found inside MASTERCARD,
// whatever its case. O'BRIEN passes, so its quote reaches the similarity query quoted.
TEST_F(AdquirenteTest, BrandChecks) {
  struct Caso {
    const char* nome;
    std::function<std::unique_ptr<TBandeiraCartao>()> bandeira;
    const char* erros;
  };
  auto nova = [](const char* nome) {
    auto bandeira = Create<TBandeiraCartao>();
    bandeira->SetNome(nome);
    return bandeira;
  };
  // Loads a stored brand and marks it for deletion, so Validate applies the deletion checks.
  auto excluir = [](int id) {
    auto bandeira = Create<TBandeiraCartao>();
    bandeira->Load(id);
    bandeira->SetState(TActiveRecordState::arsExcluindo);
    return bandeira;
  };
  const Caso casos[] = {
      {"a blank in the name", [&] { return nova("NOVA MARCA"); }, "Descrição da bandeira não pode conter espaço em branco."},
      {"contained in an existing name", [&] { return nova("card"); },
       "Cadastro negado!\r\nJá existe uma bandeira com nome semelhante para card."},
      {"a quote in the name reaches SQL quoted", [&] { return nova("O'BRIEN"); }, ""},
      {"pre-registered and used", [&] { return excluir(5); },
       "Exclusão cancelada!\r\nBandeira Pré-cadastrada não pode ser excluída.\r\n"
       "Exclusão cancelada!\r\nBandeira não pode ser excluída pois possui relação com Adquirentes."},
      {"used by an acquirer", [&] { return excluir(29); },
       "Exclusão cancelada!\r\nBandeira não pode ser excluída pois possui relação com Adquirentes."},
      {"unused", [&] { return excluir(30); }, ""},
  };
  for (const Caso& caso : casos) {
    auto bandeira = caso.bandeira();
    // Validate returns true exactly when no error text is expected.
    EXPECT_EQ(bandeira->Validate(), std::string(caso.erros).empty()) << caso.nome;
    EXPECT_EQ(bandeira->GetErrors().Text(), caso.erros) << caso.nome;
  }

  // "MASTER" is contained in MASTERCARD, so Save throws instead of writing.
  auto refusada = nova("MASTER");
  EXPECT_THROW(refusada->Save(), EBandeiraCartaoInvalida);
  auto aceita = nova("DINERS");
  aceita->Tipo = bcDinersClub;
  aceita->Save();
  // 31 follows 30, the highest brand id in the fixture.
  EXPECT_EQ(aceita->IdBandeira, 31);
  auto relida = Create<TBandeiraCartao>();
  relida->Load(31);
  EXPECT_EQ(relida->ToString(), "DINERS");
  EXPECT_EQ(relida->Tipo, bcDinersClub);
  // Saving a stored brand again must not match its own row as a similar name.
  aceita->Save();  // persisted: updated, not refused as similar to itself
  relida->Load(30);
  // Brand 30 stores Tipo 99, which is read back as bcOutros.
  EXPECT_EQ(relida->Tipo, bcOutros);  // a stored kind outside the NF-e table
}

}  // namespace
