/*
 * Exercises the active-record base through a product entity mapped by hand. Create runs the
 * entity's Initialize and leaves it in the inserting state. Save validates, then writes an insert
 * or an update through the query builder according to that state. Carregar reads the row back
 * through LoadFromDataSet. The fixture's connection seeds rows directly and checks what reached
 * the table through Scalar or Products. Further tests cover deleting by the composite key, next-id
 * SQL, the errors an entity without overrides raises, the primary-key helpers, and copying
 * properties to and from datasets.
 */
#include "foundation/data/active_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/data/client_dataset.h"
#include "foundation/data/database_errors.h"
#include "foundation/data/kro_query.h"
#include "records_fixture.h"

namespace {

using ::testing::ThrowsMessage;

using records_test::RecordsDatabaseTest;

enum class TSituacao { Ativo, Suspenso, Encerrado };
// Indexed by the enum's underlying value, so the order must match TSituacao: Save writes
// kSituacoes[static_cast<int>(Situacao)], and the EnumProperty maps a stored name back to its
// value.
const std::vector<std::string> kSituacoes = {"Ativo", "Suspenso", "Encerrado"};

// A product of one company, keyed by company and code, mapped by hand as the ERP's entities are.
class TProduto : public TActiveRecord {
 public:
  int Empresa = 0;
  std::string Codigo;
  std::string Nome;
  Currency Preco;
  int64_t Estoque = 0;
  bool Ativo = false;
  TSituacao Situacao = TSituacao::Ativo;
  // Counts Initialize runs, so the Create test can prove it ran exactly once.
  int initialize_calls = 0;

  void Initialize() override {
    ++initialize_calls;
    Nome = "(novo)";
    Ativo = true;
  }
  std::string TableName() const override { return "TRECPROD"; }
  // Names and values alternate in the list; the helper test shows that an odd count throws
  // "Invalid PrimaryKey definition".
  TPrimaryKey GetPrimaryKey() const override { return MakePrimaryKey({"Empresa", Empresa, "Codigo", Codigo}); }
  const TPropertyTable& Properties() const override {
    // Built once, with the base class's table as parent; only the names listed here are published,
    // so SaveToDataSet leaves a dataset field with any other name null.
    static const TPropertyTable table(&TActiveRecord::Properties(),
                                      {Property("Empresa", &TProduto::Empresa), Property("Codigo", &TProduto::Codigo),
                                       Property("Nome", &TProduto::Nome), Property("Preco", &TProduto::Preco),
                                       Property("Estoque", &TProduto::Estoque), Property("Ativo", &TProduto::Ativo),
                                       EnumProperty("Situacao", &TProduto::Situacao, kSituacoes)});
    return table;
  }
  bool Validate() override {
    // Cleared first so an earlier call's errors do not pile up; both checks always run, and Text()
    // joins the messages with "\r\n", as the validation test expects.
    GetErrors().Clear();
    if (Codigo.empty()) GetErrors().Add("Código do produto não informado");
    if (Nome.empty()) GetErrors().Add("Nome do produto não informado");
    return GetErrors().Count() == 0;
  }
  bool Save() override {
    // Validation throws before any query is prepared, so an invalid entity sends nothing to the
    // server.
    if (!Validate()) throw EValidationError(GetErrors().Text());
    // In any other state, such as arsConsultando, no SQL is built, yet the state still becomes
    // arsEditando below.
    if (State() == TActiveRecordState::arsIncluindo || State() == TActiveRecordState::arsEditando) {
      TQueryBuilder& builder = GetQueryBuilder();
      if (State() == TActiveRecordState::arsIncluindo) {
        builder.Prepare(TQueryBuilderKind::qbInsert, TableName());
        // On insert the key columns go in as values; on update they become the WHERE condition,
        // which is why Empresa and Codigo are absent from the SetValue chain below.
        ApplyPrimaryKey(GetPrimaryKey(), &IQueryBuilder::SetValue, builder);
      } else {
        builder.Prepare(TQueryBuilderKind::qbUpdate, TableName());
        ApplyPrimaryKey(GetPrimaryKey(), &IQueryBuilder::Where, builder);
      }
      builder.SetValue("Nome", Nome).SetValue("Preco", Preco).SetValue("Estoque", Estoque).SetValue("Ativo", Ativo);
      builder.SetValue("Situacao", kSituacoes[static_cast<int>(Situacao)]);
      builder.Execute();
    }
    // After the first Save a second call takes the update branch; that is how the round-trip test
    // ends with one row instead of two.
    SetState(TActiveRecordState::arsEditando);
    return TActiveRecord::Save();
  }
  void Carregar(int empresa, const std::string& codigo) {
    Load(0);
    TSQLQuery& query = GetQuery();
    query.SetSQL("SELECT * FROM TRECPROD WHERE EMPRESA = " + std::to_string(empresa) + " AND CODIGO = " +
                 QuotedStr(codigo));
    // A missing row throws ERecordNotFound naming the code, before LoadFromDataSet touches the
    // entity's fields.
    if (!OpenDataSet(query)) throw ERecordNotFound("Produto " + codigo + " não encontrado!");
    LoadFromDataSet(query);
    FreeQuery();
  }
};

// An entity that overrides nothing.
class TSemNada : public TActiveRecord {};

class ActiveRecordTest : public RecordsDatabaseTest {
 protected:
  // Writes only the key columns and bypasses the entity, so every other column of the row is NULL.
  void InsertProduct(int empresa, const std::string& codigo) {
    Connection().ExecuteDirect("INSERT INTO TRECPROD (EMPRESA, CODIGO) VALUES (" + std::to_string(empresa) + ", " +
                               QuotedStr(codigo) + ")");
  }
  // Lists keys as "empresa:codigo" in key order, joined by commas; for example, rows (1,"B") and
  // (2,"A") give "1:B,2:A", and an empty code shows as "1:".
  std::string Products() {
    TSQLQuery query(Connection());
    query.SetSQL("SELECT EMPRESA || ':' || CODIGO FROM TRECPROD ORDER BY EMPRESA, CODIGO");
    query.Open();
    std::string list;
    for (; !query.Eof(); query.Next()) list += (list.empty() ? "" : ",") + query.Fields(0).AsString();
    return list;
  }
};

TEST_F(ActiveRecordTest, CreateRunsTheEntityInitializeOnce) {
  auto produto = Create<TProduto>();
  EXPECT_EQ(produto->initialize_calls, 1);
  EXPECT_EQ(produto->Nome, "(novo)");
  EXPECT_TRUE(produto->Ativo);
  EXPECT_EQ(produto->State(), TActiveRecordState::arsIncluindo);
  EXPECT_STREQ(ActiveRecordStateNames[static_cast<int>(produto->State())], "Incluindo");
}

// The raw Currency has four decimal places: FromRaw(123450) is stored in the two-decimal column as
// 12.35 and reads back as FromRaw(123500). Estoque goes past 32 bits, and Ativo false is stored as
// 'N'.
TEST_F(ActiveRecordTest, SaveInsertsThenUpdatesAndLoadReadsBack) {
  auto produto = Create<TProduto>();
  produto->Empresa = 1;
  produto->Codigo = "P1";
  produto->Nome = "Café";
  produto->Preco = Currency::FromRaw(123450);
  produto->Estoque = 9000000000LL;
  produto->Situacao = TSituacao::Suspenso;
  EXPECT_TRUE(produto->Save());
  EXPECT_EQ(produto->State(), TActiveRecordState::arsEditando);
  produto->Nome = "Café torrado";
  produto->Ativo = false;
  produto->Save();
  EXPECT_EQ(Scalar("SELECT COUNT(*) || '|' || MAX(NOME) || '|' || MAX(ATIVO) || '|' || MAX(PRECO) FROM TRECPROD"),
            "1|Café torrado|N|12.35");

  auto lido = Create<TProduto>();
  lido->Carregar(1, "P1");
  EXPECT_TRUE(lido->Loaded());
  EXPECT_EQ(lido->State(), TActiveRecordState::arsEditando);
  EXPECT_EQ(lido->Nome, "Café torrado");
  EXPECT_EQ(lido->Preco, Currency::FromRaw(123500));
  EXPECT_EQ(lido->Estoque, 9000000000LL);
  EXPECT_FALSE(lido->Ativo);
  EXPECT_EQ(lido->Situacao, TSituacao::Suspenso);
  EXPECT_THROW(lido->Carregar(1, "NAO"), ERecordNotFound);
}

// The first entity has a valid key but is in a browsing state; the second lacks a Codigo and has
// its initialized Nome cleared, so both messages appear.
TEST_F(ActiveRecordTest, BrowsingStatesWriteNothingAndValidationNeverReachesTheServer) {
  auto produto = Create<TProduto>();
  produto->Empresa = 1;
  produto->Codigo = "P1";
  produto->SetState(TActiveRecordState::arsConsultando);
  produto->Save();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TRECPROD"), "0");

  auto invalido = Create<TProduto>();
  invalido->Nome = "";
  EXPECT_THAT([&] { invalido->Save(); },
              ThrowsMessage<EValidationError>("Código do produto não informado\r\nNome do produto não informado"));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TRECPROD"), "0");
}

TEST_F(ActiveRecordTest, DeleteUsesTheWholeCompositeKey) {
  // Each pair shares Empresa or Codigo with another, so a delete that used only one key column
  // would remove more than one row; "O'R" checks quoting.
  for (auto [empresa, codigo] : std::vector<std::pair<int, std::string>>{{1, "A"}, {2, "A"}, {1, "B"}, {1, ""}, {1, "O'R"}}) {
    InsertProduct(empresa, codigo);
  }
  auto produto = Create<TProduto>();
  produto->Empresa = 1;
  produto->Codigo = "A";
  produto->Delete();
  EXPECT_EQ(Products(), "1:,1:B,1:O'R,2:A");
  produto->Codigo = "O'R";
  produto->Delete();
  EXPECT_EQ(Products(), "1:,1:B,2:A");
  // IsPrimaryKeyEmpty treats an empty string as an empty key, as the helper test shows.
  produto->Codigo = "";  // an empty key sends nothing, although a row would match it
  produto->Delete();
  EXPECT_EQ(Products(), "1:,1:B,2:A");
}

// The row in TRECMOV refers to product (1,"A"); the delete raises EForeignKeyViolation and the
// product row stays.
TEST_F(ActiveRecordTest, DeleteOfAReferencedRowIsAForeignKeyViolation) {
  InsertProduct(1, "A");
  Connection().ExecuteDirect("INSERT INTO TRECMOV (ID, EMPRESA, CODIGO) VALUES (1, 1, 'A')");
  auto produto = Create<TProduto>();
  produto->Empresa = 1;
  produto->Codigo = "A";
  EXPECT_THROW(produto->Delete(), EForeignKeyViolation);
  EXPECT_EQ(Products(), "1:A");
}

// With company 0 the WHERE clause is left out, leaving a trailing space. NextIdFor is MAX+1 and
// gives 1 when no row matches: company 2 has 5 and gives 6, all rows have a maximum of 9 and give
// 10, and company 7 has no rows and gives 1.
TEST_F(ActiveRecordTest, NextIdForIsMaxPlusOne) {
  auto produto = Create<TProduto>();
  EXPECT_EQ(produto->BuildNextIdSQL("TRECVAZIA", "ID", 0), "SELECT MAX(ID) Id FROM TRECVAZIA ");
  EXPECT_EQ(produto->BuildNextIdSQL("TRECVAZIA", "ID", 2), "SELECT MAX(ID) Id FROM TRECVAZIA WHERE Empresa = 2");
  EXPECT_EQ(produto->NextIdFor("TRECVAZIA", "ID", 0), 1);
  Connection().ExecuteDirect("INSERT INTO TRECVAZIA (ID, EMPRESA) VALUES (5, 2)");
  Connection().ExecuteDirect("INSERT INTO TRECVAZIA (ID, EMPRESA) VALUES (9, 3)");
  EXPECT_EQ(produto->NextIdFor("TRECVAZIA", "ID", 2), 6);
  EXPECT_EQ(produto->NextIdFor("TRECVAZIA", "ID", 0), 10);
  EXPECT_EQ(produto->NextIdFor("TRECVAZIA", "ID", 7), 1);
}

// Delete fails on the missing key before anything else. Save on a bare entity still returns true,
// and Equals fails across types.
TEST_F(ActiveRecordTest, BaseOperationsThatEntitiesMustProvide) {
  auto nada = Create<TSemNada>();
  auto produto = Create<TProduto>();
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"GetPrimaryKey", [&] { nada->GetPrimaryKey(); }, "Method TSemNada::GetPrimaryKey not implemented!"},
      {"GetNextId", [&] { nada->GetNextId(); }, "GetQueryProximoId não implementado na classe TSemNada !"},
      {"InternalSave", [&] { nada->InternalSave(); }, "TActiveRecord.Save is not implemented!"},
      {"Delete", [&] { nada->Delete(); }, "Method TSemNada::GetPrimaryKey not implemented!"},
      {"Assign", [&] { produto->Assign(*nada); }, "Cannot assign a TSemNada to a TProduto"},
  };
  for (const Case& c : cases) EXPECT_THAT(c.call, ThrowsMessage<Exception>(c.message)) << c.name;
  EXPECT_EQ(nada->TableName(), "TSemNada");
  EXPECT_TRUE(nada->Save());
  EXPECT_TRUE(nada->Equals(*nada));
  EXPECT_FALSE(nada->Equals(*produto));
}

// The address is printed as sixteen uppercase hex digits after a "$".
TEST_F(ActiveRecordTest, ToStringHoldsTheWholeAddress) {
  auto produto = Create<TProduto>();
  char expected[64];
  std::snprintf(expected, sizeof expected, "<TProduto instance at $%016llX>",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(produto.get())));
  EXPECT_EQ(produto->ToString(), expected);
}

TEST(PrimaryKey, Helpers) {
  // Integers are written bare and strings quoted, with single quotes doubled.
  EXPECT_EQ(PrimaryKeyCondition(MakePrimaryKey({"Empresa", 1, "Codigo", "A"})), "Empresa=1 AND Codigo='A'");
  EXPECT_EQ(PrimaryKeyCondition(MakePrimaryKey({"Codigo", "O'R"})), "Codigo='O''R'");
  struct Case {
    TPrimaryKey key;
    bool empty;
  };
  // A key counts as empty here when one of its values is 0, -1 or an empty string, or when it has
  // no pairs at all.
  const Case cases[] = {
      {MakePrimaryKey({"Empresa", 1, "Codigo", "A"}), false}, {MakePrimaryKey({"Codigo", "A", "Empresa", 0}), true},
      {MakePrimaryKey({"Id", -1}), true},                      {MakePrimaryKey({"Empresa", 1, "Codigo", ""}), true},
      {MakePrimaryKey({}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPrimaryKeyEmpty(c.key), c.empty) << PrimaryKeyCondition(c.key);
  EXPECT_THAT([] { MakePrimaryKey({"Empresa", 1, "Codigo"}); },
              ThrowsMessage<Exception>("Invalid PrimaryKey definition"));
}

TEST_F(ActiveRecordTest, ApplyPrimaryKeyHandsTheKeyToTheBuilder) {
  TQueryBuilder builder;
  builder.Prepare(TQueryBuilderKind::qbUpdate, "TRECPROD").SetValue("Nome", "X");
  ApplyPrimaryKey(MakePrimaryKey({"Empresa", 1, "Codigo", "A"}), &IQueryBuilder::Where, builder);
  // The builder upper-cases column names, and Where appends to a statement already holding a SET.
  EXPECT_EQ(builder.GetSQL(), "UPDATE TRECPROD SET NOME='X'  WHERE EMPRESA=1 AND CODIGO='A'");
}

// FieldValueDef returns the given default both when the column is NULL and when the query has no
// such field.
TEST_F(ActiveRecordTest, FieldValueDefFallsBackForAbsentAndNullFields) {
  Connection().ExecuteDirect("INSERT INTO TRECPROD (EMPRESA, CODIGO, NOME) VALUES (1, 'A', NULL)");
  TSQLQuery query(Connection());
  query.SetSQL("SELECT EMPRESA, NOME FROM TRECPROD");
  query.Open();
  EXPECT_EQ(FieldValueDef(query, "EMPRESA", Variant(0)).AsInt64(), 1);
  EXPECT_EQ(FieldValueDef(query, "NOME", Variant("padrão")).AsString(), "padrão");
  EXPECT_EQ(FieldValueDef(query, "NAO_HA", Variant(7)).AsInt64(), 7);
}

// Fields match properties regardless of case ("CODIGO" and Codigo). A 64-bit value and an enum
// name are written as text, Ativo is true from Initialize, and InstanceRef receives the object's
// address.
TEST_F(ActiveRecordTest, SaveToDataSetWritesPublishedPropertiesByKind) {
  auto produto = Create<TProduto>();
  produto->Codigo = "P1";
  produto->Estoque = 9000000000LL;
  produto->Situacao = TSituacao::Encerrado;
  TClientDataSet grid;
  grid.AddFieldDef("CODIGO", TFieldType::ftString, 10);
  grid.AddFieldDef("Estoque", TFieldType::ftString, 20);
  grid.AddFieldDef("Situacao", TFieldType::ftString, 20);
  grid.AddFieldDef("Ativo", TFieldType::ftBoolean);
  grid.AddFieldDef("InstanceRef", TFieldType::ftLargeint);
  grid.AddFieldDef("NaoPublicado", TFieldType::ftString, 10);
  grid.CreateDataSet();
  grid.Append();
  produto->SaveToDataSet(grid);
  grid.Post();
  EXPECT_EQ(grid.FieldByName("CODIGO").AsString(), "P1");
  EXPECT_EQ(grid.FieldByName("Estoque").AsString(), "9000000000");
  EXPECT_EQ(grid.FieldByName("Situacao").AsString(), "Encerrado");
  EXPECT_TRUE(grid.FieldByName("Ativo").AsBoolean());
  EXPECT_EQ(grid.FieldByName("InstanceRef").AsLargeInt(), static_cast<int64_t>(reinterpret_cast<intptr_t>(produto.get())));
  EXPECT_TRUE(grid.FieldByName("NaoPublicado").IsNull());
}

TEST_F(ActiveRecordTest, LoadFromDataSetReadsNullsAsEmptyValues) {
  Connection().ExecuteDirect("INSERT INTO TRECPROD (EMPRESA, CODIGO) VALUES (3, 'Z')");
  auto produto = Create<TProduto>();
  TSQLQuery query(Connection());
  query.SetSQL("SELECT * FROM TRECPROD");
  query.Open();
  produto->LoadFromDataSet(query);
  EXPECT_EQ(produto->Empresa, 3);
  EXPECT_EQ(produto->Codigo, "Z");
  // A NULL NOME overwrites the "(novo)" that Initialize set, leaving an empty string.
  EXPECT_EQ(produto->Nome, "");
  EXPECT_EQ(produto->Preco, Currency());
  EXPECT_FALSE(produto->Ativo);
  EXPECT_EQ(produto->Situacao, TSituacao::Ativo);  // a NULL names no value: the property keeps its own
  EXPECT_TRUE(produto->Loaded());
}

}  // namespace
