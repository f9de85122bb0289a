// Product groups against the ERP schema: reading the purpose code, saving, deleting and the events.

#include "erp/grupo_produto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "cadastros_fixture.h"
#include "foundation/data/database_errors.h"
#include "foundation/data/kro_query.h"

namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Groups 7 to 11 are read from the rows the CadastrosTest base provides. The tests expect 99 to be
// absent and 12 to be the first free id.
class GrupoProdutoTest : public erp_testing::CadastrosTest {};

// Records the state of every TGrupoProdutoAtualizado published while it lives.
class OuvinteGrupos : public IEventHandler {
 public:
  // The groups of these tests are read through the main thread's connection.
  OuvinteGrupos() { Bus().Subscribe(this, {&TGrupoProdutoAtualizado::StaticClass()}); }
  // Unsubscribing here keeps the bus from being left with a pointer to a destroyed listener once
  // the test's local goes out of scope.
  ~OuvinteGrupos() override { Bus().Unsubscribe(this); }
  // Both the constructor's subscription and the destructor's removal go through this same bus of
  // the thread connection.
  static TEventBus& Bus() { return ThreadConnection->Events(); }
  void Handle(TEvent& event) override {
    // The subscription names only TGrupoProdutoAtualizado, which is what makes this static
    // downcast hold.
    auto& atualizado = static_cast<TGrupoProdutoAtualizado&>(event);
    // States and ids are pushed together, so estados[i] and ids[i] always describe the same
    // publication.
    estados.push_back(atualizado.Estado);
    ids.push_back(atualizado.Grupo.IdGrupo);
  }
  std::vector<TActiveRecordState> estados;
  std::vector<int> ids;
};

// Reads one column of one group straight from TEstGrupo as text, bypassing TGrupoProduto, so a
// test sees what Save actually wrote. Column and id are formatted into the SQL, so only literal
// column names belong here.
std::string Coluna(int id, const char* coluna) {
  return QueryValue(Format("SELECT %s FROM TEstGrupo WHERE IdGrupo = %d", coluna, id), {}).AsString();
}

TEST_F(GrupoProdutoTest, LoadReadsThePurposeFromItsCode) {
  struct Caso {
    int id;
    uint8_t finalidade;
    uint8_t tipo_produto;
    bool balanca;
    const char* texto;
  };
  // IdTipo is the purpose read from the group's code, TipoProduto and GrupoBalanca come from their
  // columns, and ToString pads the id to three digits before the description, so 7 gives
  // "007-BEBIDAS".
  const Caso casos[] = {
      {7, fgRevenda, 2, true, "007-BEBIDAS"},       // "rev": any case
      {8, fgUsoConsumo, 0, false, "008-LIMPEZA"},   // the code wins over the IdTipo column
      {9, fgIndefinida, 0, true, "009-ESTRANHO"},   // unknown code; balance flag "1"
  };
  for (const Caso& caso : casos) {
    auto grupo = Create<TGrupoProduto>();
    grupo->Load(caso.id);
    EXPECT_EQ(grupo->IdGrupo, caso.id);
    EXPECT_EQ(grupo->IdTipo, caso.finalidade) << caso.id;
    EXPECT_EQ(grupo->TipoProduto, caso.tipo_produto) << caso.id;
    EXPECT_EQ(grupo->GrupoBalanca, caso.balanca) << caso.id;
    EXPECT_EQ(grupo->ToString(), caso.texto);
    // A loaded group is in the editing state, so a later Save updates its row.
    EXPECT_EQ(grupo->State(), TActiveRecordState::arsEditando);
  }
  // CodigoFinalidade trims spaces and ignores case, so " sco " finds its code. A full purpose name
  // such as "REVENDA" is not a code and gives -1.
  EXPECT_EQ(CodigoFinalidade(" sco "), fgServicoComunicacao);
  EXPECT_EQ(CodigoFinalidade("REVENDA"), -1);
}

TEST_F(GrupoProdutoTest, AGroupBuiltFromARowOfTheProductData) {
  // The aliases give the columns the Grupo_ prefixed names the TGrupoProduto constructor reads.
  // This lets a group be built from a product query's row without a query of its own.
  IQueryPtr query = OpenQuery(
      "SELECT IdGrupo AS Grupo_ID, Tipo_Produto AS Grupo_Tipo_Produto, IdTipo AS Grupo_IdTipo, Tipo AS Grupo_Tipo, "
      "Descricao AS Grupo_Descricao, GrupoBalanca AS Grupo_Balanca FROM TEstGrupo WHERE IdGrupo = 8");
  // The constructor reads the data set's current row, which here is the only row, group 8.
  TGrupoProduto grupo(query->DataSet());
  EXPECT_EQ(grupo.IdGrupo, 8);
  EXPECT_EQ(grupo.IdTipo, fgUsoConsumo);
  EXPECT_EQ(grupo.Descricao, "LIMPEZA");
}

// The failed load is tried twice. This shows the first failure leaves group 7's fields as they
// were, and a second attempt still raises rather than reporting the old group as found.
TEST_F(GrupoProdutoTest, AFailedLoadKeepsTheGroupItWasAndRaisesAgain) {
  auto grupo = Create<TGrupoProduto>();
  grupo->Load(7);
  for (int tentativa = 0; tentativa < 2; ++tentativa) {
    EXPECT_THAT([&] { grupo->Load(99); }, ThrowsMessage<ERecordNotFound>("Grupo 99 não encontrado !!!"));
    EXPECT_EQ(grupo->IdGrupo, 7);
    EXPECT_EQ(grupo->Descricao, "BEBIDAS");
  }
}

// The listener is created before the first save so it records both publications.
TEST_F(GrupoProdutoTest, ANewGroupIsInsertedThenUpdatedWhenItsPurposeChanges) {
  OuvinteGrupos ouvinte;
  auto grupo = Create<TGrupoProduto>();
  grupo->Usuario = Usuario().Nome;  // the session user saves it
  // The surrounding spaces are dropped on save, so "  COMBUSTIVEIS " is stored as "COMBUSTIVEIS".
  grupo->Descricao = "  COMBUSTIVEIS ";
  grupo->IdTipo = fgRevendaCombustivel;
  grupo->GrupoBalanca = true;
  grupo->Save();
  EXPECT_EQ(grupo->IdGrupo, 12);  // the largest id plus one
  EXPECT_EQ(Coluna(12, "Descricao"), "COMBUSTIVEIS");
  // One purpose is written to three columns: the three-letter Tipo "COM", the Finalidade text and
  // the IdTipo ordinal 6. GrupoBalanca true is written as "S".
  EXPECT_EQ(Coluna(12, "Tipo"), "COM");
  EXPECT_EQ(Coluna(12, "Finalidade"), "REVENDA DE COMBUSTIVEL");
  EXPECT_EQ(Coluna(12, "IdTipo"), "6");
  EXPECT_EQ(Coluna(12, "GrupoBalanca"), "S");
  EXPECT_EQ(Coluna(12, "Usuario"), "TESSARAN");

  // Changing only the purpose updates row 12 in place, so the count of ids from 12 up stays at 1.
  grupo->IdTipo = fgPrestacaoServico;
  grupo->Save();
  EXPECT_EQ(QueryValue("SELECT COUNT(*) FROM TEstGrupo WHERE IdGrupo >= 12", {}).AsInt64(), 1);
  EXPECT_EQ(Coluna(12, "Tipo"), "SER");
  EXPECT_EQ(Coluna(12, "Finalidade"), "PRESTACAO DE SERVICO");
  // Each save publishes one event. The insert publishes arsIncluindo, the update publishes
  // arsEditando, and both carry group 12.
  EXPECT_EQ(ouvinte.estados,
            (std::vector<TActiveRecordState>{TActiveRecordState::arsIncluindo, TActiveRecordState::arsEditando}));
  EXPECT_EQ(ouvinte.ids, (std::vector<int>{12, 12}));
}

TEST_F(GrupoProdutoTest, AGroupWithoutPurposeIsRefusedBeforeTheDatabase) {
  OuvinteGrupos ouvinte;
  auto grupo = Create<TGrupoProduto>();
  grupo->Load(9);  // an unknown code reads as no purpose
  grupo->Descricao = "ALTERADO";
  // Validation fails before any SQL runs: the row keeps "ESTRANHO" and no event is published.
  EXPECT_THAT([&] { grupo->Save(); }, ThrowsMessage<EValidationError>("É obrigatório informar a finalidade do grupo"));
  EXPECT_EQ(Coluna(9, "Descricao"), "ESTRANHO");
  EXPECT_TRUE(ouvinte.estados.empty());
}

// Group 10 has sub-groups and is refused with KroException. Group 11's delete fails in the
// database, and that EDatabaseError passes through unchanged. Group 7 is deleted. The count of 2
// shows only 7 went, and only that delete published an event.
TEST_F(GrupoProdutoTest, DeletingAGroupWithSubGroupsIsRefusedAndOtherFailuresPassAsTheyAre) {
  OuvinteGrupos ouvinte;
  auto com_sub = Create<TGrupoProduto>();
  com_sub->Load(10);
  // A delete is requested by setting the state to arsExcluindo and then calling Save.
  com_sub->SetState(TActiveRecordState::arsExcluindo);
  EXPECT_THAT([&] { com_sub->Save(); },
              ThrowsMessage<KroException>("Não é possível excluir este Grupo pois existem sub-grupos vinculados a ele !!!"));

  auto travado = Create<TGrupoProduto>();
  travado->Load(11);
  travado->SetState(TActiveRecordState::arsExcluindo);
  EXPECT_THAT([&] { travado->Save(); },
              ThrowsMessage<EDatabaseError>(HasSubstr("Grupo travado pelo teste")));

  auto livre = Create<TGrupoProduto>();
  livre->Load(7);
  livre->SetState(TActiveRecordState::arsExcluindo);
  livre->Save();
  EXPECT_EQ(QueryValue("SELECT COUNT(*) FROM TEstGrupo WHERE IdGrupo IN (7, 10, 11)", {}).AsInt64(), 2);
  EXPECT_EQ(ouvinte.estados, (std::vector<TActiveRecordState>{TActiveRecordState::arsExcluindo}));
}

}  // namespace
