/*
 * Tests TActiveCollection, an owning list of TActiveRecord items, and TActiveRecordDetails, a
 * record's set of details keyed by class. The test item counts its destructions in g_destroyed,
 * which the fixture resets, so each test can tell when the collection frees an item relative to
 * its OnAdd and OnRemove callbacks. TItens names TItem as its item class in Initialize, and Assign
 * and LoadFromDataSet need that class to make new items. A bare TActiveCollection has no item
 * class and raises. The fixture is a database test because LoadFromDataSet reads rows of TRECPROD.
 */
#include "foundation/data/active_collection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records_fixture.h"

namespace {

using ::testing::ThrowsMessage;

using records_test::RecordsDatabaseTest;

// Destructions of TItem within the current test, reset by the fixture's SetUp.
int g_destroyed = 0;

// An item that counts its deaths and can be copied.
class TItem : public TActiveRecord {
 public:
  ~TItem() override { ++g_destroyed; }
  std::string Codigo;
  std::string Nome;
  bool initialized = false;

  void Initialize() override { initialized = true; }
  // Extends the base record's property table with the two fields by name. That is how
  // LoadFromDataSet and SaveToDataSet match them to columns. The static table is built once and
  // shared by every item.
  const TPropertyTable& Properties() const override {
    static const TPropertyTable table(&TActiveRecord::Properties(),
                                      {Property("Codigo", &TItem::Codigo), Property("Nome", &TItem::Nome)});
    return table;
  }
  // Copies the two data fields only. dest must be a TItem, or the reference dynamic_cast throws
  // std::bad_cast.
  void AssignTo(TActiveRecord& dest) const override {
    auto& item = dynamic_cast<TItem&>(dest);
    item.Codigo = Codigo;
    item.Nome = Nome;
  }
  // Clears the earlier errors first, so a record fixed since the last call reports none. The
  // record is valid when no message was added.
  bool Validate() override {
    GetErrors().Clear();
    if (Nome.empty()) GetErrors().Add("Item " + Codigo + " sem nome");
    return GetErrors().Count() == 0;
  }
};

class TItens : public TActiveCollection {
 public:
  void Initialize() override { SetItemClass<TItem>(); }
};

std::unique_ptr<TItem> NewItem(const std::string& codigo, const std::string& nome = "x") {
  auto item = Create<TItem>();
  item->Codigo = codigo;
  item->Nome = nome;
  return item;
}

// Concatenates the item codes in collection order, a compact picture of the contents, such as
// "AC".
std::string Codes(const TActiveCollection& collection) {
  std::string codes;
  for (const auto& item : collection) codes += static_cast<const TItem&>(*item).Codigo;
  return codes;
}

class ActiveCollectionTest : public RecordsDatabaseTest {
 protected:
  void SetUp() override {
    RecordsDatabaseTest::SetUp();
    g_destroyed = 0;
  }
  // What the callbacks saw, in order, for the current test.
  std::vector<std::string> journal;
};

TEST_F(ActiveCollectionTest, AddAndRemoveNotifyAndRemoveFreesAfterTheNotification) {
  auto itens = Create<TItens>();
  itens->OnAdd = [&](TActiveRecord& item) { journal.push_back("+" + static_cast<TItem&>(item).Codigo); };
  itens->OnRemove = [&](TActiveRecord& item) {
    // Records g_destroyed during the callback. "vivos:0" shows the removed item is still alive
    // while OnRemove runs and is freed only afterwards.
    journal.push_back("-" + static_cast<TItem&>(item).Codigo + " vivos:" + std::to_string(g_destroyed));
  };
  EXPECT_EQ(itens->Add(NewItem("A")), 0);
  EXPECT_EQ(itens->Add(NewItem("B")), 1);
  EXPECT_EQ(itens->Add(NewItem("C")), 2);
  TActiveRecord* b = &itens->Items(1);
  // Remove returns the index the item had. For an item the collection no longer holds, it returns
  // -1 and changes nothing.
  EXPECT_EQ(itens->Remove(b), 1);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(itens->Remove(b), -1);  // no longer there: nothing happens
  EXPECT_EQ(Codes(*itens), "AC");
  EXPECT_EQ(journal, (std::vector<std::string>{"+A", "+B", "+C", "-B vivos:0"}));
}

TEST_F(ActiveCollectionTest, ClearNotifiesEveryItemThenFreesThem) {
  auto itens = Create<TItens>();
  itens->Add(NewItem("A"));
  itens->Add(NewItem("B"));
  itens->OnRemove = [&](TActiveRecord& item) { journal.push_back(static_cast<TItem&>(item).Codigo); };
  // Clear calls OnRemove for each item in order, then leaves the collection empty with every item
  // freed.
  itens->Clear();
  EXPECT_EQ(journal, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(itens->Count(), 0);
  EXPECT_EQ(g_destroyed, 2);
}

TEST_F(ActiveCollectionTest, FreeingTheCollectionFreesItemsWithoutNotifying) {
  auto itens = Create<TItens>();
  itens->Add(NewItem("A"));
  itens->Add(NewItem("B"));
  itens->OnRemove = [&](TActiveRecord&) { journal.push_back("removido"); };
  // Destroying the collection frees its items but fires no OnRemove.
  itens.reset();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(g_destroyed, 2);
}

TEST_F(ActiveCollectionTest, AssignCopiesTheSourceItems) {
  auto origem = Create<TItens>();
  origem->Add(NewItem("A", "um"));
  origem->Add(NewItem("B", "dois"));
  auto destino = Create<TItens>();
  destino->Add(NewItem("Z"));
  // Assign frees the destination's own items (Z) and fills it with new objects of the item class.
  // Each is copied from the source item through AssignTo, not shared with the source.
  destino->Assign(origem.get());
  EXPECT_EQ(Codes(*destino), "AB");
  EXPECT_NE(&destino->Items(0), &origem->Items(0));
  EXPECT_EQ(static_cast<TItem&>(destino->Items(1)).Nome, "dois");
  EXPECT_TRUE(static_cast<TItem&>(destino->Items(0)).initialized);
  EXPECT_EQ(g_destroyed, 1);  // Z

  // Assigning a collection to itself or from nullptr keeps the contents, while an empty source
  // empties it.
  destino->Assign(destino.get());  // onto itself: stays as it is
  EXPECT_EQ(Codes(*destino), "AB");
  destino->Assign(nullptr);
  EXPECT_EQ(Codes(*destino), "AB");
  auto vazia = Create<TItens>();
  destino->Assign(vazia.get());
  EXPECT_EQ(destino->Count(), 0);
}

TEST_F(ActiveCollectionTest, AssignWithoutItemClassRaisesBeforeClearing) {
  auto origem = Create<TItens>();
  origem->Add(NewItem("A"));
  auto sem_classe = Create<TActiveCollection>();
  sem_classe->Add(NewItem("Q"));
  // With no item class, Assign throws before touching the existing items, so Q survives.
  EXPECT_THAT([&] { sem_classe->Assign(origem.get()); },
              ThrowsMessage<Exception>("Falta definir o atributo \"ItemClass\" da classe TActiveCollection"));
  EXPECT_EQ(Codes(*sem_classe), "Q");
}

TEST_F(ActiveCollectionTest, LoadFromDataSetMakesOneInitializedItemPerRow) {
  // The rows go in out of order, and the query's ORDER BY gives the item order.
  Connection().ExecuteDirect("INSERT INTO TRECPROD (EMPRESA, CODIGO, NOME) VALUES (1, 'B', 'Bê')");
  Connection().ExecuteDirect("INSERT INTO TRECPROD (EMPRESA, CODIGO, NOME) VALUES (1, 'A', 'Á')");
  auto itens = Create<TItens>();
  itens->Add(NewItem("velho"));
  TSQLQuery query(Connection());
  query.SetSQL("SELECT CODIGO, NOME FROM TRECPROD ORDER BY CODIGO");
  query.Open();
  // LoadFromDataSet frees the old item and makes one item for each row, filling properties from
  // columns of the same name and marking each item Loaded. The rows are read to the end, which is
  // why First is called before the second load.
  itens->LoadFromDataSet(query);
  ASSERT_EQ(Codes(*itens), "AB");
  EXPECT_EQ(static_cast<TItem&>(itens->Items(0)).Nome, "Á");
  EXPECT_TRUE(static_cast<TItem&>(itens->Items(1)).initialized);
  EXPECT_TRUE(itens->Items(1).Loaded());
  EXPECT_EQ(g_destroyed, 1);

  auto sem_classe = Create<TActiveCollection>();
  query.First();
  EXPECT_THROW(sem_classe->LoadFromDataSet(query), Exception);
}

TEST_F(ActiveCollectionTest, ValidateGathersTheErrorsOfFailingItems) {
  auto itens = Create<TItens>();
  itens->Add(NewItem("A", ""));
  itens->Add(NewItem("B", "ok"));
  itens->Add(NewItem("C", ""));
  // Validate runs every item's Validate and joins the messages of failing items in item order,
  // separated by CRLF. After the fixes it returns true with no errors left, so earlier errors are
  // not kept.
  EXPECT_FALSE(itens->Validate());
  EXPECT_EQ(itens->GetErrors().Text(), "Item A sem nome\r\nItem C sem nome");
  static_cast<TItem&>(itens->Items(0)).Nome = "a";
  static_cast<TItem&>(itens->Items(2)).Nome = "c";
  EXPECT_TRUE(itens->Validate());
  EXPECT_EQ(itens->GetErrors().Count(), 0);
}

TEST_F(ActiveCollectionTest, EnumeratorWalksWithoutFreeingTheCollection) {
  auto itens = Create<TItens>();
  itens->Add(NewItem("A"));
  itens->Add(NewItem("B"));
  std::string walked;
  {
    // The enumerator walks the items by reference, and Reset starts again before the first item.
    // Ending its scope frees no item.
    TObjectListEnumerator e = itens->GetEnumerator();
    while (e.MoveNext()) walked += static_cast<TItem&>(e.GetCurrent()).Codigo;
    e.Reset();
    ASSERT_TRUE(e.MoveNext());
    walked += static_cast<TItem&>(e.GetCurrent()).Codigo;
  }
  EXPECT_EQ(walked, "ABA");
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(itens->Count(), 2);
}

TEST_F(ActiveCollectionTest, SaveToDataSetAppendsOneRowPerItem) {
  auto itens = Create<TItens>();
  itens->Add(NewItem("A", "um"));
  itens->Add(NewItem("B", "dois"));
  TClientDataSet grid;
  grid.AddFieldDef("Codigo", TFieldType::ftString, 10);
  grid.AddFieldDef("Nome", TFieldType::ftString, 40);
  grid.AddFieldDef("InstanceRef", TFieldType::ftLargeint);
  grid.CreateDataSet();
  // Appends one row for each item, filling the fields named like the properties. InstanceRef
  // receives the item's address, and the grid is left on its first row.
  itens->SaveToDataSet(grid);
  ASSERT_EQ(grid.RecordCount(), 2);
  EXPECT_EQ(grid.FieldByName("Codigo").AsString(), "A");  // back on the first row
  EXPECT_EQ(grid.FieldByName("InstanceRef").AsLargeInt(), static_cast<int64_t>(reinterpret_cast<intptr_t>(&itens->Items(0))));
  grid.Next();
  EXPECT_EQ(grid.FieldByName("Nome").AsString(), "dois");
}

// A detail that records its loads and saves.
class TObservacoes : public TActiveRecordDetail {
 public:
  // Counts its loads and builds its text from the key's condition, so a test can see how often it
  // loaded and with which key.
  void Load(const TPrimaryKey& key) override {
    ++loads;
    texto = "obs de " + PrimaryKeyCondition(key);
  }
  void Save(const TPrimaryKey& key) override { saved_with.push_back(PrimaryKeyCondition(key)); }
  // Copies only texto, so a copy keeps its own counters at their start values.
  void AssignTo(TActiveRecordDetail& dest) const override { static_cast<TObservacoes&>(dest).texto = texto; }
  int loads = 0;
  std::string texto;
  std::vector<std::string> saved_with;
};

class TContatos : public TActiveRecordDetail {
 public:
  void Load(const TPrimaryKey&) override {}
  void Save(const TPrimaryKey& key) override { saved_with.push_back(PrimaryKeyCondition(key)); }
  std::vector<std::string> saved_with;
};

TEST_F(ActiveCollectionTest, DetailsLoadOncePerClassSaveInOrderAndCopy) {
  TActiveRecordDetails details;
  const TPrimaryKey key = MakePrimaryKey({"IdCliente", 7});
  // Detail<T> creates and loads the detail of class T on first request. Later requests return the
  // same object without loading again. Each detail is owned by the set and shares its query
  // builder.
  TObservacoes& obs = details.Detail<TObservacoes>(key);
  EXPECT_EQ(&details.Detail<TObservacoes>(key), &obs);
  EXPECT_EQ(obs.loads, 1);
  EXPECT_EQ(obs.texto, "obs de IdCliente=7");
  EXPECT_EQ(obs.Owner(), &details);
  EXPECT_EQ(&obs.GetQueryBuilder(), &details.GetQueryBuilder());
  TContatos& contatos = details.Detail<TContatos>(key);
  EXPECT_EQ(details.Count(), 2);

  // Save passes the key it is given to every detail, in creation order, whatever key they were
  // loaded with.
  details.Save(MakePrimaryKey({"IdCliente", 8}));
  EXPECT_EQ(obs.saved_with, std::vector<std::string>{"IdCliente=8"});
  EXPECT_EQ(contatos.saved_with, std::vector<std::string>{"IdCliente=8"});

  TActiveRecordDetails copia;
  // Assign makes new details of the same classes, in the same order and owned by the copy. It
  // fills them through AssignTo without loading them, so Detail on the copy finds the existing
  // object.
  copia.Assign(details);
  ASSERT_EQ(copia.Count(), 2);
  auto& obs_copia = dynamic_cast<TObservacoes&>(copia.Items(0));
  EXPECT_EQ(obs_copia.texto, "obs de IdCliente=7");
  EXPECT_EQ(obs_copia.loads, 0);
  EXPECT_EQ(obs_copia.Owner(), &copia);
  EXPECT_NE(dynamic_cast<TContatos*>(&copia.Items(1)), nullptr);
  EXPECT_EQ(&copia.Detail<TObservacoes>(key), &obs_copia);  // found, not loaded again
}

}  // namespace
