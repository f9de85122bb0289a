/*
 * Tests the in-memory dataset in two ways: filled whole from a SQL query acting as provider, and
 * built from field definitions and filled by hand. The fixture creates an ITEM table in a scratch
 * database and inserts four rows out of key order.
 */
#include "foundation/data/client_dataset.h"

#include <gtest/gtest.h>

#include "scratch_db.h"

namespace {

class ClientDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = db_.Connect();
    connection_->ExecuteDirect(
        "CREATE TABLE ITEM (IDNOTA INTEGER, IDITEM INTEGER, CST CHAR(3), NOME VARCHAR(20), VALOR NUMERIC(15,2), "
        "XML BLOB SUB_TYPE 0)");
    // Inserted out of (IDNOTA, IDITEM) order, so only the index makes "Pão" the first row; two
    // rows have a NULL XML blob.
    const char* rows[] = {"2, 1, '060', 'Café', 10.50, 'x2'", "1, 1, '000', 'Pão', 3.25, NULL",
                          "2, 2, '000', 'Açúcar', 7.00, 'y'", "1, 2, '060', 'Leite', 4.10, NULL"};
    for (const char* row : rows)
      connection_->ExecuteDirect(std::string("INSERT INTO ITEM VALUES (") + row + ")");
  }

  ScratchDatabase db_;
  std::unique_ptr<TSQLConnection> connection_;
};

TEST_F(ClientDataSetTest, ReadsTheProviderWholeAndSearchesFiltersAndOrdersInMemory) {
  TSQLQuery query(*connection_);
  query.SetSQL("SELECT * FROM ITEM");
  TClientDataSet items;
  items.SetProvider(&query);
  items.SetIndexFieldNames("IDNOTA; IDITEM");
  items.Open();
  EXPECT_FALSE(query.Active());  // read whole; the query's transaction is over
  EXPECT_FALSE(query.ForwardOnly());  // read forward-only for the copy, then as the caller left it
  EXPECT_EQ(items.RecordCount(), 4);
  EXPECT_EQ(items.FieldByName("NOME").AsString(), "Pão");  // index order

  // Field names in Locate match regardless of case, a match moves the cursor to that row, and an
  // unknown field throws instead of returning false.
  ASSERT_TRUE(items.Locate("IdNota;IdItem", {Variant(2), Variant(1)}));
  EXPECT_EQ(items.FieldByName("NOME").AsString(), "Café");
  EXPECT_EQ(items.FieldByName("XML").AsBytes(), "x2");
  // NUMERIC 10.50 reads as raw 105000, since Currency keeps four decimal places.
  EXPECT_EQ(items.FieldByName("VALOR").AsCurrency(), Currency::FromRaw(105000));
  EXPECT_TRUE(items.Locate("CST", Variant(std::string("000"))));
  EXPECT_FALSE(items.Locate("IDNOTA", Variant(9)));
  EXPECT_THROW(items.Locate("NADA", Variant(1)), EDatabaseError);

  // The filter is applied in memory. While filtering is on, Locate and RecordCount see only
  // passing rows, and a new filter takes effect at once.
  items.SetFilter("IdNota = 2");
  items.SetFiltered(true);
  std::vector<std::string> names;
  for (items.First(); !items.Eof(); items.Next()) names.push_back(items.FieldByName("NOME").AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"Café", "Açúcar"}));
  EXPECT_FALSE(items.Locate("NOME", Variant(std::string("Pão"))));  // filtered out
  items.SetFilter("IDNOTA = 1 AND CST = '060'");
  EXPECT_EQ(items.RecordCount(), 1);
  EXPECT_EQ(items.FieldByName("NOME").AsString(), "Leite");
  items.SetFiltered(false);
  EXPECT_EQ(items.RecordCount(), 4);
}

TEST_F(ClientDataSetTest, InMemoryRowsAreAppendedEditedPostedAndCancelled) {
  TClientDataSet totals;
  totals.AddFieldDef("CST", TFieldType::ftString, 3);
  totals.AddFieldDef("ALIQ_ICMS", TFieldType::ftFloat);
  totals.AddFieldDef("VL_OPR", TFieldType::ftFloat);
  totals.AddFieldDef("COD_OBS", TFieldType::ftString, 20);
  totals.CreateDataSet();
  EXPECT_TRUE(totals.IsEmpty());
  // Setting a field with no row being appended or edited throws.
  EXPECT_THROW(totals.FieldByName("CST").SetValue(Variant(std::string("x"))), EDatabaseError);

  struct Item {
    const char* cst;
    double aliq, value;
  };
  // The first and third items share ("000", 18), so they fold into one row worth 100 + 25.5 =
  // 125.5; the four items make three rows.
  const Item items[] = {{"000", 18, 100}, {"060", 0, 50}, {"000", 18, 25.5}, {"000", 12, 10}};
  for (const auto& item : items) {
    if (totals.Locate("CST;ALIQ_ICMS", {Variant(std::string(item.cst)), Variant(item.aliq)})) {
      totals.Edit();
    } else {
      totals.Append();
      totals.FieldByName("CST").SetValue(Variant(std::string(item.cst)));
      totals.FieldByName("ALIQ_ICMS").SetValue(Variant(item.aliq));
    }
    // A freshly appended row's VL_OPR is NULL and AsFloat reads it as 0, so the sum starts from
    // the item's value.
    totals.FieldByName("VL_OPR").SetValue(Variant(totals.FieldByName("VL_OPR").AsFloat() + item.value));
    totals.Post();
  }
  EXPECT_EQ(totals.RecordCount(), 3);
  ASSERT_TRUE(totals.Locate("CST;ALIQ_ICMS", {Variant(std::string("000")), Variant(18.0)}));
  EXPECT_DOUBLE_EQ(totals.FieldByName("VL_OPR").AsFloat(), 125.5);
  EXPECT_TRUE(totals.FieldByName("COD_OBS").IsNull());
  EXPECT_EQ(totals.FieldByName("COD_OBS").AsString(), "");

  totals.Edit();
  totals.FieldByName("VL_OPR").SetValue(Variant(0.0));
  // Cancel restores the posted value; below, Append followed by Cancel adds no row.
  totals.Cancel();
  EXPECT_DOUBLE_EQ(totals.FieldByName("VL_OPR").AsFloat(), 125.5);
  totals.Append();
  totals.Cancel();
  EXPECT_EQ(totals.RecordCount(), 3);

  // OnGetText changes only Text(); AsString inside the handler still gives the stored "000".
  totals.FieldByName("CST").OnGetText = [](TField& f) { return "CST " + f.AsString(); };
  EXPECT_EQ(totals.FieldByName("CST").Text(), "CST 000");
  totals.EmptyDataSet();
  EXPECT_TRUE(totals.IsEmpty());
  EXPECT_TRUE(totals.Eof());
}

}  // namespace
