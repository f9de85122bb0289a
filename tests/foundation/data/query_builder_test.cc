/*
 * Tests how the query builder turns values into Firebird literals for each column kind, assembles
 * INSERT, UPDATE, DELETE and UPDATE OR INSERT statements, and runs them. Column definitions are
 * read from the RecordsDatabaseTest tables, so ColumnLiteral sees the real types, nullability and
 * scales. Executed statements are read back with Scalar or TSQLQuery. Long texts and streams leave
 * the SQL as :NAME blob parameters, and statements given through SetSQL have whole markers
 * replaced outside literals and comments. The last tests call RawLiteral, TableNameOfSQL and
 * ReplaceMarker with no database.
 */
#include "foundation/data/query_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "foundation/data/database_errors.h"
#include "foundation/date_time.h"
#include "records_fixture.h"

namespace {

using ::testing::Property;
using ::testing::Throws;
using ::testing::ThrowsMessage;

using records_test::RecordsDatabaseTest;
using K = TQueryBuilderKind;

class QueryBuilderTest : public RecordsDatabaseTest {
 protected:
  // Fetches a column's TFieldDefinition from the table loaded through the connection's Tables().
  const TFieldDefinition& Field(const std::string& table, const std::string& column) {
    return Connection().Tables().GetTable(table, Connection()).FieldByName(column);
  }
};

// Column definitions come from the real table, so the kinds, sub-types and scales are Firebird's own.
TEST_F(QueryBuilderTest, LiteralsByColumnKindAndNotNull) {
  struct Case {
    const char* column;
    Variant value;
    const char* expected;
  };
  // A text is cut to the column's length in characters before anything else is checked, so 'NULL'
  // becomes 'NUL' in V3NN but stays the NULL word in V40. A boolean is S or N in a text column. A
  // double in a text column uses a comma. N43 rounds 1.0005 half away from zero to 1.001. A
  // nullable zero or blank gives NULL; a NOT NULL one gives zero, a blank, or the 1900 and
  // midnight defaults.
  const Case cases[] = {
      // texts: NULL or a blank when NOT NULL, cut to the column, quotes doubled, double quotes blanked
      {"V3", Variant("ABCDE"), "'ABC'"},
      {"V3", Variant("açúcar"), "'açú'"},
      {"V3", Variant("O'R"), "'O''R'"},
      {"V3", Variant("a\"b"), "'a b'"},
      {"V3", Variant(""), "NULL"},
      {"V3", Variant::Null(), "NULL"},
      {"V3NN", Variant(""), "' '"},
      {"V3NN", Variant::Null(), "' '"},
      {"V3NN", Variant("NULL"), "'NUL'"},  // cut before the word is read
      {"V40", Variant("NULL"), "NULL"},
      {"C1", Variant(true), "'S'"},
      {"C1", Variant(false), "'N'"},
      {"V40", Variant(12.5), "'12,5'"},
      // integers: a nullable 0 is NULL
      {"I", Variant(0), "NULL"},
      {"INN", Variant(0), "0"},
      {"I", Variant(42), "42"},
      {"I", Variant(" 17 "), "17"},
      {"I", Variant(""), "NULL"},
      {"INN", Variant(""), "0"},
      {"INN", Variant::Null(), "0"},
      {"I", Variant(true), "1"},
      {"SI", Variant(-5), "-5"},
      {"BI", Variant(int64_t{9000000000123}), "9000000000123"},
      // NUMERIC kept in an integer: the column's decimals, half away from zero
      {"N92", Variant(0), "NULL"},
      {"N92NN", Variant(0), "0.00"},
      {"N92NN", Variant(12.5), "12.50"},
      {"N92", Variant("12.5"), "12.50"},
      {"N92", Variant("12,5"), "12.50"},
      {"N92", Variant("-1.234,56"), "-1234.56"},
      {"N92", Variant(Currency::FromRaw(123450)), "12.35"},
      {"N92", Variant(7), "7.00"},
      {"N43", Variant(1.0005), "1.001"},
      // NUMERIC(15,2) is a double column: the value's own text
      {"N152", Variant(12.5), "12.5"},
      {"N152", Variant("12,5"), "12.5"},
      {"N152", Variant(Currency::FromRaw(12345678)), "1234.5678"},
      {"N152", Variant(0), "0"},
      {"N152", Variant::Null(), "NULL"},
      {"N152NN", Variant::Null(), "0.00"},
      {"N152NN", Variant(""), "0.00"},
      {"DP", Variant(0.1), "0.1"},
      {"DP", Variant(7), "7"},
      // dates: NULL, or 1 January 1900 in a NOT NULL column
      {"DT", Variant::FromDate(EncodeDate(2024, 2, 29)), "'29.02.2024'"},
      {"DT", Variant("29/02/2024"), "'29.02.2024'"},
      {"DT", Variant("não é data"), "NULL"},
      {"DT", Variant::Null(), "NULL"},
      {"DT", Variant::FromDate(0), "NULL"},
      {"DTNN", Variant::Null(), "'01.01.1900'"},
      {"DTNN", Variant::FromDate(0), "'01.01.1900'"},
      {"DTNN", Variant("xx"), "'01.01.1900'"},
      {"TS", Variant::FromDate(EncodeDateTime(2024, 2, 29, 13, 45, 30, 0)), "'29.02.2024 13:45:30'"},
      {"TS", Variant("01/03/2024 08:05:09"), "'01.03.2024 08:05:09'"},
      {"TSNN", Variant::Null(), "'01.01.1900 00:00:00'"},
      // times
      {"TM", Variant::FromDate(EncodeTime(13, 45, 30, 0)), "'13:45:30'"},
      {"TM", Variant("08:05"), "'08:05:00'"},
      {"TM", Variant("00:00:00"), "NULL"},
      {"TM", Variant("NULL"), "NULL"},
      {"TM", Variant::FromDate(EncodeDate(2024, 1, 1)), "NULL"},
      {"TMNN", Variant::Null(), "'00:00:00'"},
      {"TMNN", Variant("07:30:15"), "'07:30:15'"},
      // blobs: a marker-like text is still a quoted text
      {"MEMO", Variant(""), "NULL"},
      {"MEMO", Variant("texto d'água"), "'texto d''água'"},
      {"MEMO", Variant(":MEMO"), "':MEMO'"},
      {"MEMONN", Variant(""), "' '"},
      {"MEMONN", Variant("null"), "' '"},
  };
  for (const Case& c : cases) {
    // Every literal here must be inline: BlobParam stays false for all cases, the MEMO ones
    // included.
    const TColumnLiteral literal = ColumnLiteral(Field("TRECLIT", c.column), c.value, false);
    EXPECT_EQ(literal.Literal, c.expected) << c.column << " <- " << c.value.AsString();
    EXPECT_FALSE(literal.BlobParam) << c.column;
  }
}

TEST_F(QueryBuilderTest, TextThatIsNotANumberIsRefusedForNumberColumns) {
  struct Case {
    const char* column;
    const char* text;
  };
  // Each text holds something beyond a plain number: letters, a marker, a decimal in an integer
  // column, a second statement, a quote, two thousands separators or hex. Each must throw rather
  // than reach the SQL.
  const Case cases[] = {
      {"I", "12abc"}, {"INN", ":ID"},           {"I", "1.5"},
      {"N92", "1; DROP TABLE TRECLIT"},          {"N152", "12'3"},
      {"DP", "abc"},  {"N92NN", "1.234.567"},   {"BI", "0x10"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(ColumnLiteral(Field("TRECLIT", c.column), Variant(c.text), false), KroInvalidArgument)
        << c.column << " <- " << c.text;
  }
}

TEST_F(QueryBuilderTest, StatementAssemblyByKind) {
  struct Case {
    const char* name;
    std::function<void(IQueryBuilder&)> build;
    const char* expected;
  };
  // qbInsert ignores the prepared tail, while qbInsertReturning puts it after RETURNING. Column
  // names are upper-cased. Where adds two blanks before WHERE, but a prepared tail is joined with
  // one. A null condition becomes IS NULL. qbDelete drops values set on it. The tail of
  // qbUpdateOrInsert lists the MATCHING columns.
  const Case cases[] = {
      {"insert ignores the extra tail",
       [](IQueryBuilder& b) { b.Prepare(K::qbInsert, "TRECLIT", "RETURNING ID").SetValue("id", 1).SetValue("v3", "X"); },
       "INSERT INTO TRECLIT (ID, V3) VALUES (1, 'X')"},
      {"insert returning",
       [](IQueryBuilder& b) { b.Prepare(K::qbInsertReturning, "TRECLIT", "ID").SetValue("ID", 1).SetValue("I", 0); },
       "INSERT INTO TRECLIT (ID, I) VALUES (1, NULL) RETURNING ID"},
      {"update with Where: two blanks before WHERE",
       [](IQueryBuilder& b) {
         b.Prepare(K::qbUpdate, "TGerEmpresa").SetValue("NomeFantasia", "LOJA");
         b.Where("Codigo", 1);
       },
       "UPDATE TGerEmpresa SET NOMEFANTASIA='LOJA'  WHERE CODIGO=1"},
      {"update with a prepared tail",
       [](IQueryBuilder& b) { b.Prepare(K::qbUpdate, "TRECLIT", "WHERE ID=3").SetValue("V3", "X").SetValue("INN", 0); },
       "UPDATE TRECLIT SET V3='X', INN=0 WHERE ID=3"},
      {"update where a value is null and two conditions",
       [](IQueryBuilder& b) {
         b.Prepare(K::qbUpdate, "TRECLIT").SetValue("V3", "X");
         b.Where("V40", Variant::Null()).Where("ID", 2);
       },
       "UPDATE TRECLIT SET V3='X'  WHERE V40 IS NULL AND ID=2"},
      {"a condition set through the WHERE kind reaches the UPDATE",
       [](IQueryBuilder& b) {
         b.Prepare(K::qbUpdate, "TRECLIT").SetValue("V3", "X");
         // A value set while the kind is qbWhere becomes a condition; going back to qbUpdate keeps
         // both the SET value and that condition.
         b.SetKind(K::qbWhere).SetValue("ID", 4);
         b.SetKind(K::qbUpdate);
       },
       "UPDATE TRECLIT SET V3='X'  WHERE ID=4"},
      {"delete places no values",
       [](IQueryBuilder& b) { b.Prepare(K::qbDelete, "TRECLIT").SetValue("V3", "X").Where("ID", 5); },
       "DELETE FROM TRECLIT  WHERE ID=5"},
      {"delete with a prepared tail and an added condition",
       [](IQueryBuilder& b) { b.Prepare(K::qbDelete, "TRECLIT", "WHERE ID > 0"); },
       "DELETE FROM TRECLIT WHERE ID > 0"},
      {"update or insert matching",
       [](IQueryBuilder& b) { b.Prepare(K::qbUpdateOrInsert, "TRECLIT", "ID").SetValue("ID", 6).SetValue("V3", "Y"); },
       "UPDATE OR INSERT INTO TRECLIT (ID, V3) VALUES (6, 'Y') MATCHING (ID)"},
      {"update or insert without keys has no MATCHING",
       [](IQueryBuilder& b) { b.Prepare(K::qbUpdateOrInsert, "TRECLIT").SetValue("ID", 6); },
       "UPDATE OR INSERT INTO TRECLIT (ID) VALUES (6)"},
      {"ready values and conditions",
       [](IQueryBuilder& b) {
         // AddValue and AddCondition take ready SQL fragments and place them as given.
         b.Prepare(K::qbUpdate, "TRECLIT").AddValue("I = I + 1");
         b.AddCondition("ID = 1").AddCondition("INN > 0");
       },
       "UPDATE TRECLIT SET I = I + 1  WHERE ID = 1 AND INN > 0"},
  };
  for (const Case& c : cases) {
    // A fresh builder for each case, so no part carries over between cases.
    TQueryBuilder builder;
    c.build(builder);
    EXPECT_EQ(builder.GetSQL(), c.expected) << c.name;
  }
}

TEST_F(QueryBuilderTest, PrepareResetsThePartsAndNeedsATable) {
  TQueryBuilder builder;
  builder.Prepare(K::qbUpdate, "TRECLIT").SetValue("V3", "X").Where("ID", 1);
  EXPECT_TRUE(builder.HasValues());
  // Prepare drops the earlier values and conditions and keeps the table name trimmed but in the
  // case given.
  builder.Prepare(K::qbInsert, " treclit ").SetValue("ID", 2);
  EXPECT_EQ(builder.TableName(), "treclit");
  EXPECT_EQ(builder.GetSQL(), "INSERT INTO treclit (ID) VALUES (2)");
  // After SetKind, even to the current kind, HasValues reports false although ID was set.
  builder.SetKind(K::qbInsert);
  EXPECT_FALSE(builder.HasValues());
  EXPECT_THAT([&] { builder.Prepare(K::qbInsert, "  "); }, ThrowsMessage<Exception>("Nome da tabela não informado!"));
  builder.Prepare(K::qbInsert, "TRECLIT");
  // Column names are checked against the table when a value is set, not when the SQL is built.
  EXPECT_THROW(builder.SetValue("NAO_EXISTE", 1), EFieldNotFound);
}

TEST_F(QueryBuilderTest, ExecutesEveryKindAgainstTheDatabase) {
  TQueryBuilder builder;
  int before_execute = 0;
  // Counts each run of a statement. Five runs follow, Delete among them, so Delete fires the hook
  // too.
  builder.OnBeforeExecute = [&](TAbstractQueryBuilder&) { ++before_execute; };
  // Every NOT NULL column gets a value; the null for DTNN is written as the 1900 default.
  builder.Prepare(K::qbInsert, "TRECLIT")
      .SetValue("ID", 1)
      .SetValue("V3NN", "ção")
      .SetValue("INN", 0)
      .SetValue("N92", "12.5")
      .SetValue("N92NN", Currency::FromRaw(123456))
      .SetValue("N152NN", 98765432109.87)
      .SetValue("DTNN", Variant::Null())
      .SetValue("TSNN", Variant::FromDate(EncodeDateTime(2024, 2, 29, 13, 45, 30, 0)))
      .SetValue("TMNN", "07:30")
      .SetValue("MEMONN", "d'água");
  builder.Execute();
  // Read back through the server: Currency raw 123456 in N92NN is rounded to 12.35, and the 07:30
  // text is stored as 07:30:00.
  EXPECT_EQ(Scalar("SELECT V3NN || '|' || INN || '|' || N92 || '|' || N92NN || '|' || N152NN || '|' || DTNN || '|' || "
                   "TSNN || '|' || TMNN || '|' || MEMONN FROM TRECLIT WHERE ID = 1"),
            "ção|0|12.50|12.35|98765432109.87|1900-01-01|2024-02-29 13:45:30.0000|07:30:00.0000|d'água");

  // The RETURNING columns are read through builder.Query() once Execute has run.
  builder.Prepare(K::qbInsertReturning, "TRECLIT", "ID, V3NN")
      .SetValue("ID", 2)
      .SetValue("V3NN", "B")
      .SetValue("INN", 1)
      .SetValue("N92NN", 0)
      .SetValue("N152NN", 0)
      .SetValue("DTNN", EncodeDate(2020, 5, 1))
      .SetValue("TSNN", Variant::Null())
      .SetValue("TMNN", Variant::Null())
      .SetValue("MEMONN", "");
  builder.Execute();
  EXPECT_EQ(builder.Query().FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(builder.Query().FieldByName("V3NN").AsString(), "B");

  builder.Prepare(K::qbUpdate, "TRECLIT").SetValue("V40", "alterado").Where("ID", 2);
  builder.Execute();
  // ID 1 already exists, so UPDATE OR INSERT matching ID changes its V40 instead of adding a row.
  builder.Prepare(K::qbUpdateOrInsert, "TRECLIT", "ID").SetValue("ID", 1).SetValue("V40", "casado");
  builder.Execute();
  EXPECT_EQ(Scalar("SELECT V40 FROM TRECLIT WHERE ID = 1"), "casado");
  EXPECT_EQ(Scalar("SELECT V40 FROM TRECLIT WHERE ID = 2"), "alterado");

  // Delete prepares and runs in one call, and SQL() then holds the statement that ran.
  builder.Delete("TRECLIT", "WHERE ID = 1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TRECLIT"), "1");
  EXPECT_EQ(builder.SQL(), "DELETE FROM TRECLIT WHERE ID = 1");
  EXPECT_EQ(before_execute, 5);
}

TEST_F(QueryBuilderTest, LongTextsTravelAsBlobParameters) {
  // 250 letters plus five more characters make 255, including an apostrophe and a double quote.
  const std::string text255 = std::string(250, 'a') + "çã'é\"";
  // One character more makes 256, the first length that is sent as a parameter.
  const std::string text256 = "x" + text255;
  const std::string stored255 = std::string(250, 'a') + "çã'é ";  // the double quote becomes a blank
  const std::string stored256 = "x" + stored255;
  TQueryBuilder builder;
  auto insert = [&](int id, const std::string& text) -> TQueryBuilder& {
    builder.Prepare(K::qbInsert, "TRECLIT")
        .SetValue("ID", id)
        .SetValue("V3NN", "A")
        .SetValue("INN", 1)
        .SetValue("N92NN", 1)
        .SetValue("N152NN", 1)
        .SetValue("DTNN", Variant::Null())
        .SetValue("TSNN", Variant::Null())
        .SetValue("TMNN", Variant::Null())
        .SetValue("MEMONN", text)
        .SetValue("MEMO", text);
    return builder;
  };
  insert(1, text255);
  // At 255 characters the text is inline, with the apostrophe doubled and the double quote
  // blanked.
  EXPECT_TRUE(builder.BlobParams().empty());
  EXPECT_NE(builder.GetSQL().find("'" + std::string(250, 'a') + "çã''é '"), std::string::npos);
  builder.Execute();

  insert(2, text256);
  // At 256 characters both MEMO columns become the :MEMONN and :MEMO parameters, while the other
  // values stay inline.
  ASSERT_EQ(builder.BlobParams().size(), 2u);
  EXPECT_NE(builder.GetSQL().find("VALUES (2, 'A', 1, 1.00, 1, '01.01.1900', '01.01.1900 00:00:00', '00:00:00', "
                                  ":MEMONN, :MEMO)"),
            std::string::npos);
  builder.Execute();
  // Execute empties the blob parameters once they have been sent.
  EXPECT_TRUE(builder.BlobParams().empty());

  // Parameter parsing stays on afterwards: a later literal holding a colon must still go through.
  builder.Prepare(K::qbUpdate, "TRECLIT").SetValue("V40", "hora 10:30 :ID").Where("ID", 2);
  builder.Execute();

  TSQLQuery query(Connection());
  query.SetSQL("SELECT ID, MEMO, MEMONN, V40 FROM TRECLIT ORDER BY ID");
  query.Open();
  // The row written inline stored the text with its double quote blanked.
  EXPECT_EQ(query.FieldByName("MEMO").AsString(), stored255);
  EXPECT_EQ(query.FieldByName("MEMONN").AsString(), stored255);
  query.Next();
  EXPECT_EQ(query.FieldByName("MEMO").AsString(), text256);  // a parameter keeps the double quote
  EXPECT_EQ(query.FieldByName("MEMONN").AsString(), text256);
  EXPECT_EQ(query.FieldByName("V40").AsString(), "hora 10:30 :ID");
}

TEST_F(QueryBuilderTest, BlobStreamsAndHexBlobsKeepTheirBytes) {
  // The length 13 is given so the embedded zero bytes do not end the string.
  const std::string bytes("\x00\x01\xff\xfe<?xml?>\x80", 13);
  std::istringstream stream(bytes);
  TQueryBuilder builder;
  builder.Prepare(K::qbInsert, "TRECLIT")
      .SetValue("ID", 1)
      .SetValue("V3NN", "A")
      .SetValue("INN", 1)
      .SetValue("N92NN", 1)
      .SetValue("N152NN", 1)
      .SetValue("DTNN", Variant::Null())
      .SetValue("TSNN", Variant::Null())
      .SetValue("TMNN", Variant::Null())
      .SetHexBlob("MEMONN", TFirebirdHexBLOB::FromBytes("AB"))
      .SetBlob("BIN", stream);
  // The hex blob is written inline as a hex literal, and the stream goes as the :BIN parameter.
  EXPECT_NE(builder.GetSQL().find("x'4142', :BIN)"), std::string::npos);
  builder.Execute();

  // With inline hex on, the text for MEMO is also written as a hex literal of its bytes, while V40
  // is still cut to 40 characters.
  builder.SetHexBlobInline(true);
  builder.Prepare(K::qbUpdate, "TRECLIT").SetValue("MEMO", "çé").SetValue("V40", std::string(300, 'z')).Where("ID", 1);
  EXPECT_EQ(builder.GetSQL(), "UPDATE TRECLIT SET MEMO=x'E7E9', V40='" + std::string(40, 'z') + "'  WHERE ID=1");
  builder.Execute();

  TSQLQuery query(Connection());
  query.SetSQL("SELECT BIN, MEMONN, MEMO FROM TRECLIT WHERE ID = 1");
  query.Open();
  // The stream's bytes come back unchanged, zero bytes included.
  EXPECT_EQ(query.FieldByName("BIN").AsBytes(), bytes);
  EXPECT_EQ(query.FieldByName("MEMONN").AsString(), "AB");
  EXPECT_EQ(query.FieldByName("MEMO").AsString(), "çé");
}

TEST_F(QueryBuilderTest, ForeignKeyViolationIsClassified) {
  TQueryBuilder builder;
  // EMPRESA 9 with CODIGO NADA refers to no row, so the insert breaks a foreign key of TRECMOV.
  builder.Prepare(K::qbInsert, "TRECMOV").SetValue("ID", 1).SetValue("EMPRESA", 9).SetValue("CODIGO", "NADA");
  // Execute raises EForeignKeyViolation, with the table parsed from the server's message.
  EXPECT_THAT([&] { builder.Execute(); },
              Throws<EForeignKeyViolation>(Property(&EForeignKeyViolation::Table, "TRECMOV")));
}

TEST_F(QueryBuilderTest, RawStatementsSubstituteWholeMarkersOutsideLiterals) {
  TQueryBuilder builder;
  // Leading blanks are trimmed from the raw SQL, and the table name is taken from INSERT INTO.
  builder.SetSQL(
      "  INSERT INTO TRECLIT (ID, V40, I, V3NN, INN, N92NN, N152NN, DTNN, TSNN, TMNN, MEMONN)\n"
      "VALUES (:ID, :V40, :IDSPED, ':ID', :id, 0, :VALOR, :DATA, '01.01.2000', '00:00', 'x') -- :ID");
  EXPECT_EQ(builder.TableName(), "TRECLIT");
  // IDSPED is set before ID, so the shorter marker must not consume the longer one. The lower-case
  // :id also takes ID's value, while ':ID' in quotes and the one after -- are left alone. The text
  // is trimmed and its apostrophe doubled.
  builder.SetValue("IDSPED", 77).SetValue("ID", 5).SetValue("V40", "  O'R; DROP TABLE TRECLIT  ");
  builder.SetValue("VALOR", Currency::FromRaw(123456)).SetValue("DATA", Variant::FromDate(EncodeDate(2024, 2, 29)));
  EXPECT_EQ(builder.GetSQL(),
            "INSERT INTO TRECLIT (ID, V40, I, V3NN, INN, N92NN, N152NN, DTNN, TSNN, TMNN, MEMONN)\n"
            "VALUES (5, 'O''R; DROP TABLE TRECLIT', 77, ':ID', 5, 0, 12.3456, '29.02.2024', '01.01.2000', '00:00', "
            "'x') -- :ID");
  builder.Execute();
  // N152NN stores the 12.3456 written from Currency raw 123456 as 12.35.
  EXPECT_EQ(Scalar("SELECT ID || '|' || V40 || '|' || I || '|' || V3NN || '|' || N152NN FROM TRECLIT"),
            "5|O'R; DROP TABLE TRECLIT|77|:ID|12.35");
}

TEST(QueryBuilderRaw, LiteralsOfSubstitutedValues) {
  struct Case {
    Variant value;
    const char* expected;
  };
  // No column is known here: numbers keep their own text, Currency keeps four decimals, booleans
  // become 'S' or 'N', texts are trimmed and quoted, and a date with no time part is written
  // without one.
  const Case cases[] = {
      {Variant::Null(), "NULL"},
      {Variant(), "NULL"},
      {Variant(7), "7"},
      {Variant(int64_t{-9000000000}), "-9000000000"},
      {Variant(2.5), "2.5"},
      {Variant::OfType(TVarType::Single, Variant(2.5)), "2.5"},
      {Variant(Currency::FromRaw(-123456)), "-12.3456"},
      {Variant(true), "'S'"},
      {Variant(false), "'N'"},
      {Variant("  it's  "), "'it''s'"},
      {Variant::FromDate(EncodeDate(2024, 2, 29)), "'29.02.2024'"},
      {Variant::FromDate(EncodeDateTime(2024, 2, 29, 8, 5, 9, 0)), "'29.02.2024 08:05:09'"},
  };
  for (const Case& c : cases) EXPECT_EQ(RawLiteral(c.value), c.expected) << c.value.AsString();
}

TEST(QueryBuilderRaw, TableNameOfRawStatements) {
  struct Case {
    const char* sql;
    const char* table;
  };
  // Only INSERT, UPDATE, UPDATE OR INSERT and DELETE are read, with line breaks allowed between
  // the words. A SELECT, or a word that merely starts with UPDATE, gives an empty name. The name
  // ends at a parenthesis or comma, and a quoted name loses its quotes; every name is upper-cased.
  const Case cases[] = {
      {"INSERT INTO t (a) VALUES (1)", "T"},
      {"UPDATE OR INSERT INTO t (a) VALUES (1) MATCHING (a)", "T"},
      {"update or insert into TNfeNota(a,b) values (1,2)", "TNFENOTA"},
      {"UPDATE TGerEmpresa SET a=1", "TGEREMPRESA"},
      {"UPDATE\n  TGerEmpresa\nSET a=1", "TGEREMPRESA"},
      {"DELETE FROM TRecCliente WHERE a=1", "TRECCLIENTE"},
      {"DELETE * FROM TRecCliente", "TRECCLIENTE"},
      {"INSERT INTO \"Minha Tabela\" (a) VALUES (1)", "MINHA TABELA"},
      {"INSERT INTO t,x", "T"},
      {"SELECT * FROM t", ""},
      {"UPDATED t", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TableNameOfSQL(c.sql), c.table) << c.sql;
}

TEST(QueryBuilderRaw, ReplaceMarkerLeavesLiteralsCommentsAndLongerNamesAlone) {
  // Only a whole marker, in any case and outside quotes, double quotes and block comments, is
  // replaced; :IDSPED is longer than :ID and stays.
  EXPECT_EQ(ReplaceMarker("a=:ID AND b=:IDSPED AND c=':ID' AND d=\":ID\" /* :ID */ AND e=:id", "ID", "1"),
            "a=1 AND b=:IDSPED AND c=':ID' AND d=\":ID\" /* :ID */ AND e=1");
  // The replacement is inserted as is; the :ID inside it is not looked at.
  EXPECT_EQ(ReplaceMarker("x=:IDSPED", "IDSPED", "'it''s :ID'"), "x='it''s :ID'");
  // A marker brought in by one replacement, inside quotes, is not touched by the next replacement.
  EXPECT_EQ(ReplaceMarker(ReplaceMarker("x=:A, y=:B", "A", "':B'"), "B", "2"), "x=':B', y=2");
}

}  // namespace
