/*
 * Exercises TSQLQuery and TSQLConnection against a scratch WIN1252 database made fresh for each
 * test, in which the fixture creates TIPOS with one column of each type the tests read. Most tests
 * write rows through named parameters or ExecuteDirect and read them back through a second query's
 * fields, checking how types map, how text and bytes convert, what NULL reads as, how numbers
 * round and when blobs are fetched. HeldRows exposes the query's row storage so the forward-only
 * test can count what stays in memory, and Readings turns every getter of a row into text so two
 * walks can be compared. Later tests cover parameter parsing, transactions, commit behaviour,
 * connection lifetime and error texts.
 */
#include "foundation/data/sql_query.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/data/kro_query.h"
#include "foundation/date_time.h"
#include "scratch_db.h"
#include "support/test_database.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::ThrowsMessage;

// Each test gets its own ScratchDatabase member, so tables and sequences a test creates never
// reach the next one.
class SqlQueryTest : public ::testing::Test {
 protected:
  // TIPOS exists before any test body runs; tests that need other tables or a sequence create them
  // on this same connection.
  void SetUp() override {
    connection_ = db_.Connect();
    connection_->ExecuteDirect(
        "CREATE TABLE TIPOS (ID INTEGER NOT NULL PRIMARY KEY, C CHAR(5), V VARCHAR(40), S SMALLINT, "
        "I INTEGER, B BIGINT, N9 NUMERIC(9,2), N15 NUMERIC(15,2), D DOUBLE PRECISION, DT DATE, TM TIME, "
        "TS TIMESTAMP, MEMO BLOB SUB_TYPE 1, BIN BLOB SUB_TYPE 0)");
  }
  TSQLConnection& Connection() { return *connection_; }

  // Declared before connection_, so members are destroyed in reverse order and the connection goes
  // first.
  ScratchDatabase db_;
  // Held by pointer so a test can reset it to close the attachment early while queries or later
  // checks still run.
  std::unique_ptr<TSQLConnection> connection_;
};

// A NUMERIC(18,2) amount beyond what money holds (four decimals in 64 bits) is refused, and the
// message gives the column's value as the database holds it, not its unscaled integer.
TEST_F(SqlQueryTest, AnAmountBeyondMoneyIsRefusedWithTheColumnsValue) {
  // NUMERIC(18,2) accepts a value whose raw four-decimal form would be about 9.2e20, well beyond
  // the int64 range that money uses.
  Connection().ExecuteDirect("CREATE TABLE GRANDE (ID INTEGER NOT NULL PRIMARY KEY, N NUMERIC(18,2))");
  Connection().ExecuteDirect("INSERT INTO GRANDE VALUES (1, -92233720368547758.08)");
  TSQLQuery q(Connection());
  q.SetSQL("SELECT N FROM GRANDE");
  q.Open();
  // AsCurrency must throw, and the message shows the value with a comma decimal separator rather
  // than as an unscaled integer.
  EXPECT_THAT([&] { q.FieldByName("N").AsCurrency(); },
              ThrowsMessage<ECurrencyRangeError>(
                  HasSubstr("Valor da coluna N fora do limite de um valor monetário: -92233720368547758,08")));
  // Only the currency getter refuses; the same field still reads as text.
  EXPECT_EQ(q.FieldByName("N").AsString(), "-92233720368547758,08");
}

TEST_F(SqlQueryTest, TypesRoundTripThroughParametersWithNullsAsZeroAndEmpty) {
  TSQLQuery insert(Connection());
  insert.SetSQL(
      "INSERT INTO TIPOS (ID, C, V, S, I, B, N9, N15, D, DT, TM, TS, MEMO, BIN) "
      "VALUES (:ID, :C, :V, :S, :I, :B, :N9, :N15, :D, :DT, :TM, :TS, :MEMO, :BIN)");
  // 29 February of a leap year with 250 milliseconds, so both the date and the fraction of a
  // second are exercised.
  const TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 30, 250);
  // The length is given explicitly so the embedded zero byte does not end the string; the eight
  // bytes include zero and high bytes.
  const std::string binary("\x00\x01\xff\xfe\x80" "abc", 8);
  insert.ParamByName("ID").SetAsInteger(1);
  insert.ParamByName("C").SetAsString("ção");
  insert.ParamByName("V").SetAsString("Açúcar & Café – 5€");
  insert.ParamByName("S").SetValue(Variant(-12));
  insert.ParamByName("I").SetValue(Variant(2000000000));
  insert.ParamByName("B").SetValue(Variant(int64_t{9000000000123}));
  // Raw currency counts ten-thousandths: 12345600 / 10000 = 1234.56.
  insert.ParamByName("N9").SetValue(Variant(Currency::FromRaw(12345600)));  // 1234,56
  // A double sent to NUMERIC(15,2); read back as currency it is raw 987654321098700, that is
  // 98765432109.87 × 10000.
  insert.ParamByName("N15").SetValue(Variant(98765432109.87));
  insert.ParamByName("D").SetValue(Variant(3.25));
  insert.ParamByName("DT").SetValue(Variant::FromDate(EncodeDate(2024, 2, 29)));
  insert.ParamByName("TM").SetValue(Variant::FromDate(EncodeTime(13, 45, 30, 0)));
  insert.ParamByName("TS").SetValue(Variant::FromDate(when));
  insert.ParamByName("MEMO").SetAsMemo("Observação longa");
  insert.ParamByName("BIN").SetAsBlob(binary);
  insert.ExecSQL();
  EXPECT_EQ(insert.RowsAffected(), 1);
  // Row 2 sets only ID, so every other column is NULL for the loop further down.
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (2)");

  TSQLQuery q(Connection());
  q.SetSQL("SELECT * FROM TIPOS ORDER BY ID");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("C").AsString(), "ção  ");  // CHAR keeps its padding
  EXPECT_EQ(q.FieldByName("V").AsString(), "Açúcar & Café – 5€");
  // AsBytes gives the bytes as stored in the database's WIN1252 character set, not the text
  // AsString returns.
  EXPECT_EQ(q.FieldByName("V").AsBytes(), "A\xe7\xfa" "car & Caf\xe9 \x96 5\x80");
  EXPECT_EQ(q.FieldByName("S").AsInteger(), -12);
  EXPECT_EQ(q.FieldByName("S").DataType(), TFieldType::ftSmallint);
  EXPECT_EQ(q.FieldByName("I").AsInteger(), 2000000000);
  EXPECT_EQ(q.FieldByName("B").AsLargeInt(), 9000000000123);
  EXPECT_EQ(q.FieldByName("B").DataType(), TFieldType::ftLargeint);
  EXPECT_EQ(q.FieldByName("N9").AsCurrency(), Currency::FromRaw(12345600));
  // NUMERIC(9,2) is typed ftFMTBcd yet reads both as Currency and as text with a comma separator.
  EXPECT_EQ(q.FieldByName("N9").DataType(), TFieldType::ftFMTBcd);
  EXPECT_EQ(q.FieldByName("N9").AsString(), "1234,56");
  EXPECT_EQ(q.FieldByName("N15").AsCurrency(), Currency::FromRaw(987654321098700));
  EXPECT_DOUBLE_EQ(q.FieldByName("D").AsFloat(), 3.25);
  EXPECT_EQ(q.FieldByName("DT").AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(q.FieldByName("DT").DataType(), TFieldType::ftDate);
  // TIME and TIMESTAMP come back as day fractions, so they are compared within 1e-9 days rather
  // than exactly.
  EXPECT_NEAR(q.FieldByName("TM").AsDateTime(), EncodeTime(13, 45, 30, 0), 1e-9);
  EXPECT_NEAR(q.FieldByName("TS").AsDateTime(), when, 1e-9);
  // The text form is day/month/year and leaves out the 250 milliseconds.
  EXPECT_EQ(q.FieldByName("TS").AsString(), "29/02/2024 13:45:30");
  EXPECT_EQ(q.FieldByName("MEMO").DataType(), TFieldType::ftMemo);
  EXPECT_EQ(q.FieldByName("MEMO").AsString(), "Observação longa");
  EXPECT_EQ(q.FieldByName("BIN").DataType(), TFieldType::ftBlob);
  EXPECT_EQ(q.FieldByName("BIN").AsBytes(), binary);
  EXPECT_EQ(q.FieldByName("V").AsVariant(), Variant(std::string("Açúcar & Café – 5€")));

  q.Next();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  // Whatever its type, a NULL column reads as empty text, zero and a null Variant rather than
  // throwing.
  for (const char* name : {"C", "V", "S", "I", "B", "N9", "N15", "D", "DT", "TM", "TS", "MEMO", "BIN"}) {
    SCOPED_TRACE(name);
    TField& f = q.FieldByName(name);
    EXPECT_TRUE(f.IsNull());
    EXPECT_EQ(f.AsString(), "");
    EXPECT_EQ(f.AsInteger(), 0);
    EXPECT_EQ(f.AsFloat(), 0.0);
    EXPECT_TRUE(f.AsVariant().IsNull());
  }
  q.Next();
  EXPECT_TRUE(q.Eof());
  // After reaching Eof the query still holds both rows, so RecordCount is 2 and First can move
  // back and set Bof.
  EXPECT_EQ(q.RecordCount(), 2);
  q.First();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
  EXPECT_TRUE(q.Bof());
}

// Reading a decimal or floating value as a whole number rounds half to even, as the system's Round.
TEST_F(SqlQueryTest, WholeNumbersOfDecimalColumnsRoundHalfToEven) {
  struct Case {
    const char* n15;  // NUMERIC(15,2)
    double d;         // DOUBLE PRECISION
    int64_t expected;
  };
  // Half-way values go to the even neighbour: 2.5→2, 3.5→4, -2.5→-2, -3.5→-4, 0.5→0; others go to
  // the nearest, so 2.51→3 and -2.49→-2.
  const Case cases[] = {{"2.50", 2.5, 2}, {"3.50", 3.5, 4}, {"-2.50", -2.5, -2}, {"-3.50", -3.5, -4},
                        {"2.51", 2.51, 3}, {"-2.49", -2.49, -2}, {"0.50", 0.5, 0}, {"7.00", 7.0, 7}};
  int id = 0;
  for (const Case& c : cases) {
    TSQLQuery insert(Connection());
    // N15 is spliced in as a literal so the exact decimal is stored, while D goes through a double
    // parameter.
    insert.SetSQL("INSERT INTO TIPOS (ID, N15, D) VALUES (:ID, " + std::string(c.n15) + ", :D)");
    insert.ParamByName("ID").SetAsInteger(++id);
    insert.ParamByName("D").SetValue(Variant(c.d));
    insert.ExecSQL();
  }
  TSQLQuery q(Connection());
  q.SetSQL("SELECT N15, D FROM TIPOS ORDER BY ID");
  q.Open();
  for (const Case& c : cases) {
    ASSERT_FALSE(q.Eof());
    // The same expected whole number applies to AsLargeInt on the decimal column and AsInteger on
    // the double.
    EXPECT_EQ(q.FieldByName("N15").AsLargeInt(), c.expected) << c.n15;
    EXPECT_EQ(q.FieldByName("D").AsInteger(), c.expected) << c.d;
    q.Next();
  }
}

TEST_F(SqlQueryTest, Utf8XmlInABlobIsReadBackByteForByte) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><xNome>Jo\xc3\xa3o &amp; Filhos \xe2\x80\x93 "
      "Pe\xc3\xa7" "as</xNome></NFe>";
  // The same bytes written through SetAsBlob into a binary and a text blob must come back
  // unchanged from AsBytes in both.
  for (const char* column : {"BIN", "MEMO"}) {
    SCOPED_TRACE(column);
    Connection().ExecuteDirect("DELETE FROM TIPOS");
    TSQLQuery insert(Connection());
    insert.SetSQL(std::string("INSERT INTO TIPOS (ID, ") + column + ") VALUES (1, :X)");
    insert.ParamByName("X").SetAsBlob(xml);
    insert.ExecSQL();
    TSQLQuery q(Connection());
    q.SetSQL(std::string("SELECT ") + column + " FROM TIPOS");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsBytes(), xml);
  }
}

TEST_F(SqlQueryTest, BlobIsReadWhenTheFieldIsReadAndLargeBlobsSurvive) {
  std::string big;
  // 100000 bytes cycling through the alphabet; the id appended on insert makes each row's blob
  // distinct.
  for (int i = 0; i < 100000; ++i) big += static_cast<char>('a' + i % 26);
  TSQLQuery insert(Connection());
  insert.SetSQL("INSERT INTO TIPOS (ID, BIN) VALUES (:ID, :BIN)");
  for (int id = 1; id <= 3; ++id) {
    insert.ParamByName("ID").SetAsInteger(id);
    insert.ParamByName("BIN").SetAsBlob(big + std::to_string(id));
    insert.ExecSQL();
  }
  TSQLQuery q(Connection());
  q.SetSQL("SELECT ID, BIN FROM TIPOS ORDER BY ID");
  q.Open();
  q.Next();
  q.Next();  // rows 1 and 2 are fetched but their blobs were never read
  // The third row's blob is read only now and must still be found.
  EXPECT_EQ(q.FieldByName("BIN").AsBytes(), big + "3");
  q.First();
  // Going back to row 1 reads its blob at that moment, although it was skipped on the way down.
  EXPECT_EQ(q.FieldByName("BIN").AsBytes(), big + "1");
}

// A forward walk drops the documents it has passed and reads them again if it comes back.
TEST_F(SqlQueryTest, BlobsLeftBehindByAForwardWalkAreReadAgainOnReturn) {
  TSQLQuery insert(Connection());
  insert.SetSQL("INSERT INTO TIPOS (ID, BIN, MEMO) VALUES (:ID, :BIN, :MEMO)");
  for (int id = 1; id <= 3; ++id) {
    insert.ParamByName("ID").SetAsInteger(id);
    // Each blob is 70000 copies of the id's digit plus one high byte, 70001 bytes in all.
    insert.ParamByName("BIN").SetAsBlob(std::string(70000, static_cast<char>('0' + id)) + "\xff");
    insert.ParamByName("MEMO").SetAsMemo("ação " + std::to_string(id));
    insert.ExecSQL();
  }
  TSQLQuery q(Connection());
  q.SetSQL("SELECT ID, BIN, MEMO FROM TIPOS ORDER BY ID");
  q.Open();
  for (int id = 1; id <= 3; ++id, q.Next()) {
    EXPECT_EQ(q.FieldByName("BIN").AsBytes(), std::string(70000, static_cast<char>('0' + id)) + "\xff");
    EXPECT_EQ(q.FieldByName("MEMO").AsString(), "ação " + std::to_string(id));
  }
  EXPECT_TRUE(q.Eof());
  // After the walk has passed row 1, First must fetch its blob and memo again with identical
  // content.
  q.First();
  EXPECT_EQ(q.FieldByName("BIN").AsBytes(), std::string(70000, '1') + "\xff");
  EXPECT_EQ(q.FieldByName("MEMO").AsString(), "ação 1");
}

// What a forward-only query holds: its rows and the bytes of their values, blob contents included.
class HeldRows : public TSQLQuery {
 public:
  using TSQLQuery::TSQLQuery;
  size_t Rows() const { return rows_.size(); }
  // Sums capacity rather than size, so memory still reserved by reused buffers is counted too.
  size_t Bytes() const {
    size_t bytes = 0;
    for (const auto& row : rows_)
      for (const TFieldData& data : row) bytes += data.bytes.capacity();
    return bytes;
  }
};

// Every getter of every column, as text, for comparing two readings of the same row.
std::string Readings(TSQLQuery& q) {
  std::string out;
  for (int i = 0; i < q.FieldCount(); ++i) {
    TField& f = q.Fields(i);
    // Compared as text through the Variant, or as <null> when the Variant is null.
    const Variant value = f.AsVariant();
    out += f.FieldName() + (f.IsNull() ? " null" : " set") + " [" + f.AsString() + "] [" + f.AsBytes() + "] " +
           (value.IsNull() ? "<null>" : value.AsString());
    const TFieldType type = f.DataType();
    // Only columns that are not string, memo or blob also go through the numeric, currency, date
    // and boolean getters.
    if (type != TFieldType::ftString && type != TFieldType::ftMemo && type != TFieldType::ftBlob) {
      out += " " + std::to_string(f.AsLargeInt()) + " " + std::to_string(f.AsFloat()) + " " +
             std::to_string(f.AsCurrency().Raw()) + " " + std::to_string(f.AsDateTime()) + " " +
             (f.AsBoolean() ? "T" : "F");
    }
    out += "\n";
  }
  return out;
}

// A walk that keeps only its current row reads every type and every NULL exactly as a walk that
// keeps them all, even where a row of values follows a row of NULLs (the storage is reused).
TEST_F(SqlQueryTest, AForwardOnlyWalkReadsWhatTheKeepingWalkReadsHoldingOneRow) {
  TSQLQuery insert(Connection());
  insert.SetSQL(
      "INSERT INTO TIPOS (ID, C, V, S, I, B, N9, N15, D, DT, TM, TS, MEMO, BIN) VALUES (:ID, :C, :V, :S, :I, :B, "
      "12.35, 98765432109.87, :D, :DT, '13:45:30', :TS, :MEMO, :BIN)");
  // Rows 1, 3 and 4 get every column; with row 2 all NULL and row 5 holding only V, ordering by ID
  // puts a full row right after a NULL row.
  for (int id : {1, 3, 4}) {
    insert.ParamByName("ID").SetAsInteger(id);
    insert.ParamByName("C").SetAsString(id == 1 ? "ção" : "x");
    insert.ParamByName("V").SetAsString("Açúcar – " + std::to_string(id));
    insert.ParamByName("S").SetValue(Variant(-id));
    insert.ParamByName("I").SetValue(Variant(2000000000 + id));
    insert.ParamByName("B").SetValue(Variant(int64_t{9000000000123} * id));
    insert.ParamByName("D").SetValue(Variant(3.25 * id));
    insert.ParamByName("DT").SetValue(Variant::FromDate(EncodeDate(2024, 2, id)));
    insert.ParamByName("TS").SetValue(Variant::FromDate(EncodeDateTime(2024, 2, id, 13, 45, 30, 250)));
    insert.ParamByName("MEMO").SetAsMemo("Observação " + std::to_string(id));
    insert.ParamByName("BIN").SetAsBlob(std::string(70000, static_cast<char>('0' + id)) + "\xff");
    insert.ExecSQL();
  }
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (2)");
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID, V) VALUES (5, 'só texto')");

  std::vector<std::string> kept;
  TSQLQuery keeping(Connection());
  keeping.SetSQL("SELECT * FROM TIPOS ORDER BY ID");
  // A default query keeps every row, so its readings serve as the reference for the forward walk.
  for (keeping.Open(); !keeping.Eof(); keeping.Next()) kept.push_back(Readings(keeping));
  ASSERT_EQ(kept.size(), 5u);

  HeldRows forward(Connection());
  // Set before Open so the query holds only its current row.
  forward.SetForwardOnly(true);
  forward.SetSQL("SELECT * FROM TIPOS ORDER BY ID");
  forward.Open();
  EXPECT_FALSE(forward.IsEmpty());
  // The count matches the keeping walk though only one row is held at a time.
  EXPECT_EQ(forward.RecordCount(), 5);
  size_t row = 0;
  for (; !forward.Eof(); forward.Next(), ++row) {
    ASSERT_LT(row, kept.size());
    EXPECT_EQ(Readings(forward), kept[row]) << "row " << row;
    EXPECT_EQ(forward.Rows(), 1u);
    // One blob is 70001 bytes, so the bound leaves room for the current row's values only.
    EXPECT_LT(forward.Bytes(), 2 * 70001u);  // the blob of the row passed is gone
  }
  EXPECT_EQ(row, kept.size());
  // At the end the last row is still the current one, as in the keeping walk.
  EXPECT_EQ(forward.FieldByName("ID").AsInteger(), 5);
  EXPECT_FALSE(forward.IsEmpty());
  // Eof leaves the last row current rather than clearing it, so one row is still held.
  EXPECT_EQ(forward.Rows(), 1u);
}

// Going back is refused once the first row is passed; on the first row First is harmless.
TEST_F(SqlQueryTest, AForwardOnlyQueryRefusesToGoBackAndTellsAnEmptyResult) {
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (1)");
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (2)");
  // TKroQuery wraps a TSQLQuery; the forward-only flag is set on that inner query before opening.
  TKroQuery query(&Connection());
  query.Query().SetForwardOnly(true);
  query.OpenSQL("SELECT ID FROM TIPOS ORDER BY ID");
  // On the first row First does not need to go back, so it is allowed.
  query.First();
  EXPECT_EQ(query.FieldByName("ID").AsInteger(), 1);
  query.Next();
  EXPECT_EQ(query.FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(query.RecNo(), 2);
  EXPECT_EQ(query.CountRows(), 2);
  // Once Next has passed row 1, going back throws EDatabaseError.
  EXPECT_THROW(query.First(), EDatabaseError);
  // Reopened, the walk starts again from the first row.
  query.Open();
  EXPECT_EQ(query.FieldByName("ID").AsInteger(), 1);

  query.OpenSQL("SELECT ID FROM TIPOS WHERE ID > 2");
  EXPECT_TRUE(query.Eof());
  EXPECT_TRUE(query.IsEmpty());
  // With an empty result there is no current row, so reading a field throws instead of giving a
  // default.
  EXPECT_THROW(query.FieldByName("ID").AsInteger(), EDatabaseError);
}

TEST_F(SqlQueryTest, ParameterParsingSkipsLiteralsIdentifiersAndComments) {
  struct Case {
    const char* sql;
    const char* server;
    std::vector<std::string> names;
  };
  // Named markers become ?, a name used twice is listed twice, and a colon inside a string
  // literal, a quoted identifier, a line comment or a block comment is left as it is.
  const Case cases[] = {
      {"SELECT ':a' FROM T WHERE X = :b", "SELECT ':a' FROM T WHERE X = ?", {"b"}},
      {"SELECT 'it''s :x' FROM T WHERE X = :y AND Z = :y", "SELECT 'it''s :x' FROM T WHERE X = ? AND Z = ?",
       {"y", "y"}},
      {"SELECT \"A:B\" FROM T -- :c\nWHERE X=:d", "SELECT \"A:B\" FROM T -- :c\nWHERE X=?", {"d"}},
      {"SELECT /* :e */ 1 FROM T WHERE X=:f_1", "SELECT /* :e */ 1 FROM T WHERE X=?", {"f_1"}},
      {"SELECT '10:30' FROM T", "SELECT '10:30' FROM T", {}},
      {"SELECT 'unterminated :z", "SELECT 'unterminated :z", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    std::vector<std::string> names;
    EXPECT_EQ(ParseSQLParams(c.sql, names), c.server);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(SqlQueryTest, QuotesAndColonsInValuesAndLiteralsReachTheDatabaseIntact) {
  TSQLQuery insert(Connection());
  insert.SetSQL("INSERT INTO TIPOS (ID, V, C) VALUES (:ID, :V, 'a:b')");
  insert.ParamByName("ID").SetAsInteger(1);
  // Quotes, a semicolon and :ID inside the value travel as data, never parsed as SQL or as a
  // parameter.
  insert.ParamByName("V").SetAsString("O'Brien; DROP TABLE TIPOS; :ID");
  insert.ExecSQL();
  // QuotedStr doubles the apostrophe, so the literal reaches the server as the WHERE clause below
  // spells it.
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID, V) VALUES (2, " + QuotedStr("D'Ávila :x") + ")");

  TSQLQuery q(Connection());
  q.SetSQL("SELECT V, C FROM TIPOS WHERE V = :V OR V = 'D''Ávila :x' ORDER BY ID");
  q.ParamByName("V").SetAsString("O'Brien; DROP TABLE TIPOS; :ID");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.Fields(0).AsString(), "O'Brien; DROP TABLE TIPOS; :ID");
  // CHAR(5) pads 'a:b' with two spaces.
  EXPECT_EQ(q.Fields(1).AsString(), "a:b  ");
  q.Next();
  EXPECT_EQ(q.Fields(0).AsString(), "D'Ávila :x");
}

TEST_F(SqlQueryTest, ParamCheckOffSendsTheTextUntouched) {
  TSQLQuery q(Connection());
  // Set before SetSQL, so the text is not scanned: :X and :R are variables of the block, and no
  // parameters are created.
  q.SetParamCheck(false);
  q.SetSQL(
      "EXECUTE BLOCK RETURNS (R INTEGER) AS DECLARE VARIABLE X INTEGER = 41; "
      "BEGIN SELECT :X + 1 FROM RDB$DATABASE INTO :R; SUSPEND; END");
  EXPECT_EQ(q.Params().Count(), 0);
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 42);
}

TEST_F(SqlQueryTest, InsertReturningThroughOpenGivesTheRowAndCommits) {
  // A new sequence, so the first NEXT VALUE gives the ID 1 checked below.
  Connection().ExecuteDirect("CREATE SEQUENCE GEN_T");
  TSQLQuery q(Connection());
  q.SetSQL("INSERT INTO TIPOS (ID, V) VALUES (NEXT VALUE FOR GEN_T, :V) RETURNING ID, V");
  q.ParamByName("V").SetAsString("ação");
  // Open runs the INSERT and gives its RETURNING columns as a one-row result.
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("V").AsString(), "ação");
  // Another attachment sees it at once: it was committed.
  auto other = db_.Connect();
  TSQLQuery check(*other);
  check.SetSQL("SELECT COUNT(*) FROM TIPOS");
  check.Open();
  EXPECT_EQ(check.Fields(0).AsInteger(), 1);
}

TEST_F(SqlQueryTest, WriteDoneWhileACursorIsOpenSurvivesALaterFailure) {
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (1)");
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (2)");
  TSQLQuery cursor(Connection());
  cursor.SetSQL("SELECT ID FROM TIPOS ORDER BY ID");
  cursor.Open();
  // Reported done while the cursor is still open...
  EXPECT_EQ(Connection().ExecuteDirect("UPDATE TIPOS SET V = 'feito' WHERE ID = 1"), 1);
  // ...then a failure: a duplicate key.
  EXPECT_THROW(Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (2)"), EDatabaseError);
  cursor.Next();
  EXPECT_EQ(cursor.Fields(0).AsInteger(), 2);
  cursor.Close();
  connection_.reset();  // even closing the attachment keeps the done work
  auto again = db_.Connect();
  TSQLQuery check(*again);
  check.SetSQL("SELECT V FROM TIPOS WHERE ID = 1");
  check.Open();
  // The update made before the failing insert is still there after reconnecting.
  EXPECT_EQ(check.Fields(0).AsString(), "feito");
}

// A query its owner frees after the connection (a member declared before the connection, a query
// kept by a record that outlives it) lets go without reaching into the freed connection; one used
// after it says so instead.
TEST_F(SqlQueryTest, AQueryOutlivingItsConnectionNeverTouchesIt) {
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (1)");
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (2)");
  auto open = std::make_unique<TSQLQuery>(Connection());
  open->SetSQL("SELECT ID FROM TIPOS ORDER BY ID");
  open->Open();
  TSQLQuery later(Connection());
  later.SetSQL("SELECT ID FROM TIPOS");
  // Both queries were made while the connection lived; freeing it now leaves one open and one
  // unopened query behind.
  connection_.reset();
  // Opening afterwards raises the message about the freed connection rather than using it.
  EXPECT_THAT([&] { later.Open(); }, ThrowsMessage<EDatabaseError>(HasSubstr("depois de liberada a sua conexão")));
  EXPECT_THAT([&] { open->Next(); }, ThrowsMessage<EDatabaseError>(HasSubstr("depois de liberada a sua conexão")));
  // Freeing the open query after its connection must go through without reaching the connection.
  open.reset();
}

// A value above the caller's limit is never read: a blob's length comes from the server as it is
// opened, and the value read stays what AsBytes gives.
TEST_F(SqlQueryTest, AValueAboveALimitIsNotReadAndItsLengthIsTold) {
  // BIN receives 30000 'x' characters through a string literal.
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID, V, BIN) VALUES (1, 'ação', '" + std::string(30000, 'x') + "')");
  TSQLQuery q(Connection());
  q.SetSQL("SELECT V, BIN FROM TIPOS");
  q.Open();
  // Seeded with text to show that a refused read clears it.
  std::string bytes = "antes";
  int64_t size = 0;
  // A limit one below the length is refused, size reports 30000 and bytes is emptied.
  EXPECT_FALSE(q.FieldByName("BIN").AsBytesUpTo(29999, bytes, size));
  EXPECT_EQ(size, 30000);
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(q.FieldByName("BIN").AsBytesUpTo(30000, bytes, size));
  EXPECT_EQ(bytes, std::string(30000, 'x'));
  // 'ação' has four characters, each a single stored byte, so a limit of 3 is refused and 4 is
  // enough.
  EXPECT_FALSE(q.FieldByName("V").AsBytesUpTo(3, bytes, size));
  EXPECT_EQ(size, 4);  // the stored Windows-1252 bytes
  EXPECT_TRUE(q.FieldByName("V").AsBytesUpTo(4, bytes, size));
  EXPECT_EQ(bytes, q.FieldByName("V").AsBytes());
}

TEST_F(SqlQueryTest, ExplicitTransactionHoldsWritesUntilCommitOrRollback) {
  // One descriptor serves both transactions in turn.
  TTransactionDesc desc;
  Connection().StartTransaction(desc);
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (1)");
  // The row with ID 1 is rolled back, so only ID 2 is committed and LIST gives "2".
  Connection().Rollback(desc);
  Connection().StartTransaction(desc);
  Connection().ExecuteDirect("INSERT INTO TIPOS (ID) VALUES (2)");
  Connection().Commit(desc);
  TSQLQuery q(Connection());
  q.SetSQL("SELECT LIST(ID) FROM TIPOS");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "2");
}

TEST_F(SqlQueryTest, ServerErrorsAndMissingNamesRaiseWithTheirTexts) {
  TSQLQuery q(Connection());
  q.SetSQL("SELECT NADA FROM TIPOS");
  // The server's own message, naming the unknown column, is carried in the exception.
  EXPECT_THAT([&] { q.Open(); }, ThrowsMessage<EDatabaseError>(AllOf(HasSubstr("Column unknown"), HasSubstr("NADA"))));
  q.SetSQL("SELECT ID FROM TIPOS");
  q.Open();
  // FindField ignores case and gives null for a missing name, where FieldByName and ParamByName
  // throw.
  EXPECT_EQ(q.FindField("nada"), nullptr);
  EXPECT_NE(q.FindField("id"), nullptr);
  EXPECT_THROW(q.FieldByName("NADA"), EDatabaseError);
  EXPECT_THROW(q.ParamByName("X"), EDatabaseError);
  // The failed open left nothing behind: the new query on the empty table opens empty and at Eof.
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.Eof());
}

TEST(SqlConnectionTest, OpeningFailsClearlyWithoutDatabaseAndWithTheServerTextOtherwise) {
  TSQLConnection empty;
  // A connection with no database set refuses to open with its own message.
  EXPECT_THAT([&] { empty.Open(); }, ThrowsMessage<EDatabaseError>(HasSubstr("Banco de dados não informado")));
  tessaran::testing::TempDir dir("tessaran-data");
  TSQLConnection missing;
  missing.Params.SetValue("database", (dir.path() / "nao-existe.fdb").string());
  missing.Params.SetValue("user_name", "SYSDBA");
  missing.Params.SetValue("password", "segredo-de-teste");
  EXPECT_THAT([&] { missing.Open(); },
              ThrowsMessage<EDatabaseError>(AllOf(HasSubstr("nao-existe.fdb"), Not(HasSubstr("segredo-de-teste")))));
  // A failed open leaves the connection closed.
  EXPECT_FALSE(missing.Connected());
}

}  // namespace

namespace {

TEST(SqlQueryWideTest, StatementsWithManyColumnsAndParameters) {
  ScratchDatabase db;
  auto connection = db.Connect();
  std::string columns, params;
  for (int i = 1; i <= 60; ++i) {
    // Column Ci casts parameter Pi, set below to i × 3, so C1 reads 3 and C60 reads 180.
    columns += (i > 1 ? ", " : "") + std::string("CAST(:P") + std::to_string(i) + " AS INTEGER) AS C" + std::to_string(i);
  }
  TSQLQuery q(*connection);
  q.SetSQL("SELECT " + columns + " FROM RDB$DATABASE");
  ASSERT_EQ(q.Params().Count(), 60);
  for (int i = 1; i <= 60; ++i) q.ParamByName("P" + std::to_string(i)).SetAsInteger(i * 3);
  q.Open();
  ASSERT_EQ(q.FieldCount(), 60);
  EXPECT_EQ(q.FieldByName("C1").AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("C60").AsInteger(), 180);
}

}  // namespace
