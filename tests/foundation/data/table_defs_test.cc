/*
 * Checks the per-connection cache of table definitions read from Firebird's system tables. The
 * fixture creates PRODUTO, with a domain-typed key column and one column of each kind, and
 * SEM_CHAVE with no key, then clears the cache so each test reads definitions itself. Tests reach
 * tables through Tables().GetTable, which loads a table once and keeps it under its upper-case
 * name, and check kinds, scales, lengths, NOT NULL flags, the primary key, and the errors for
 * unknown tables, fields and type numbers.
 */
#include "foundation/data/table_defs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scratch_db.h"

namespace {

using ::testing::ThrowsMessage;

using K = TFirebirdFieldKind;

class TableDefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = db_.Connect();
    // CODIGO takes its NOT NULL from this domain, not from its own declaration.
    connection_->ExecuteDirect("CREATE DOMAIN D_CODIGO AS INTEGER NOT NULL");
    connection_->ExecuteDirect(
        "CREATE TABLE produto (codigo D_CODIGO, empresa INTEGER NOT NULL, nome VARCHAR(60), sigla CHAR(2), "
        "qtd SMALLINT, grande BIGINT, preco NUMERIC(9,2), total NUMERIC(15,2), taxa FLOAT, fator DOUBLE PRECISION, "
        "dia DATE, hora TIME, quando TIMESTAMP, obs BLOB SUB_TYPE 1 SEGMENT SIZE 80, "
        "CONSTRAINT PK_PRODUTO PRIMARY KEY (empresa, codigo))");
    connection_->ExecuteDirect("CREATE TABLE SEM_CHAVE (X INTEGER)");
    // Cleared so each test starts without any cached definition and reads the system tables
    // itself.
    connection_->Tables().Clear();
  }
  void TearDown() override { connection_->Tables().Clear(); }

  ScratchDatabase db_;
  std::unique_ptr<TSQLConnection> connection_;
};

TEST_F(TableDefsTest, KindsScalesAndNotNullFlagsComeFromTheSystemTables) {
  TTable& table = connection_->Tables().GetTable("produto", *connection_);
  EXPECT_EQ(table.Name(), "PRODUTO");
  struct Case {
    const char* name;
    K kind;
    int sub_type, scale;
    bool not_null;
  };
  // Decimal columns show as their kind plus sub-type 1 and scale -2 for two decimal places.
  const Case cases[] = {
      {"CODIGO", K::fkInteger, 0, 0, true},  {"EMPRESA", K::fkInteger, 0, 0, true},
      {"NOME", K::fkVarChar, 0, 0, false},   {"SIGLA", K::fkChar, 0, 0, false},
      {"QTD", K::fkSmallInt, 0, 0, false},   {"GRANDE", K::fkBigInt, 0, 0, false},
      {"PRECO", K::fkInteger, 1, -2, false}, {"TOTAL", K::fkDouble, 1, -2, false},
      {"TAXA", K::fkFloat, 0, 0, false},     {"FATOR", K::fkDouble, 0, 0, false},
      {"DIA", K::fkDate, 0, 0, false},       {"HORA", K::fkTime, 0, 0, false},
      {"QUANDO", K::fkTimestamp, 0, 0, false}, {"OBS", K::fkBlob, 1, 0, false},
  };
  ASSERT_EQ(table.Fields().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const TFieldDefinition& f = *table.Fields()[i];  // position order
    EXPECT_EQ(f.Name, c.name);
    EXPECT_EQ(f.Position, static_cast<int>(i));
    EXPECT_EQ(f.Kind, c.kind);
    EXPECT_EQ(f.SubType, c.sub_type);
    EXPECT_EQ(f.Scale, c.scale);
    EXPECT_EQ(f.NotNull, c.not_null);
  }
  EXPECT_EQ(table.FieldByName("nome").CharLength, 60);
  EXPECT_EQ(table.FieldByName("Obs").SegmentLength, 80);
  // Key fields come in column order, CODIGO first, although the constraint lists EMPRESA first.
  ASSERT_EQ(table.PrimaryKey().size(), 2u);
  EXPECT_EQ(table.PrimaryKey()[0]->Name, "CODIGO");
  EXPECT_EQ(table.PrimaryKey()[1]->Name, "EMPRESA");
  EXPECT_EQ(table.PrimaryKey()[1]->Kind, K::fkInteger);
}

TEST_F(TableDefsTest, CachedOnceUnderTheUpperCaseName) {
  EXPECT_EQ(connection_->Tables().Find("produto"), nullptr);
  TTable& first = connection_->Tables().GetTable("produto", *connection_);
  EXPECT_EQ(connection_->Tables().Find("PRODUTO"), &first);
  EXPECT_EQ(&connection_->Tables().GetTable("Produto", *connection_), &first);
  connection_->ExecuteDirect("ALTER TABLE PRODUTO ADD NOVO INTEGER");
  // ALTER TABLE does not refresh the cached definition, so the new column stays unknown.
  EXPECT_THROW(connection_->Tables().GetTable("PRODUTO", *connection_).FieldByName("NOVO"), EFieldNotFound);
  // A table without a primary key still loads, with an empty key list.
  EXPECT_TRUE(connection_->Tables().GetTable("SEM_CHAVE", *connection_).PrimaryKey().empty());
}

// Two databases with a table of the same name, as a test run or a second installation has them: each
// connection reads its own database's columns, never the ones another database's connection read.
TEST_F(TableDefsTest, EachConnectionKnowsItsOwnDatabasesColumns) {
  ScratchDatabase outro;
  std::unique_ptr<TSQLConnection> outra = outro.Connect();
  outra->ExecuteDirect("CREATE TABLE produto (codigo INTEGER NOT NULL, descricao VARCHAR(10))");
  // Both databases are open at once, and the first connection's PRODUTO is loaded before the
  // second's is asked for.
  ASSERT_EQ(connection_->Tables().GetTable("produto", *connection_).FieldByName("nome").CharLength, 60);
  TTable& dela = outra->Tables().GetTable("produto", *outra);
  EXPECT_EQ(dela.FieldByName("descricao").CharLength, 10);
  EXPECT_THROW(dela.FieldByName("nome"), EFieldNotFound);
}

TEST_F(TableDefsTest, FailuresRaiseWithTheirMessagesAndCacheNothing) {
  // A table with no columns in the system tables is refused, and Find afterwards shows nothing was
  // cached under its name.
  EXPECT_THAT([&] { connection_->Tables().GetTable("nao_existe", *connection_); },
              ThrowsMessage<Exception>("Tabela \"NAO_EXISTE\" não possui campos"));
  EXPECT_EQ(connection_->Tables().Find("NAO_EXISTE"), nullptr);
  EXPECT_THAT([&] { connection_->Tables().GetTable("produto", *connection_).FieldByName("falta"); },
              ThrowsMessage<EFieldNotFound>("Campo não econtrado !!!\r\nCampo: falta\r\nTabela: PRODUTO "));
  // A type number FieldKindOf doesn't know raises KroInvalidArgument naming that number.
  EXPECT_THAT([] { FieldKindOf(99, 0, 0); },
              ThrowsMessage<KroInvalidArgument>("Unknown Firebird field type number: \"99\""));
}

}  // namespace
