#include "foundation/json.h"

#include <gtest/gtest.h>

namespace {

std::string Text(const std::shared_ptr<IJson>& json) {
  std::string out;
  json->Stringify(out);
  return out;
}

// A builder that is not ours: nesting it adds nothing.
class ForeignJson : public IJson {
 public:
  void PutObject(std::string_view, const std::shared_ptr<IJson>&) override {}
  void PutString(std::string_view, std::string_view) override {}
  void PutInteger(std::string_view, long long) override {}
  void PutCurrency(std::string_view, Currency) override {}
  void PutDateTime(std::string_view, TDateTime) override {}
  void PutStringArray(std::string_view, const std::vector<std::string>&) override {}
  void Stringify(std::string& out) const override { out = "{}"; }
};

TEST(JsonTest, EmptyBuilderIsAnEmptyObject) { EXPECT_EQ(Text(NewJson()), "{}"); }

TEST(JsonTest, MembersKeepTheirOrderAndKinds) {
  auto json = NewJson();
  json->PutString("z", "Ação \"x\"");
  json->PutInteger("a", -42);
  json->PutCurrency("valor", Currency::FromRaw(123456));
  json->PutCurrency("zero", Currency());
  json->PutStringArray("linhas", {"um", "dois"});
  EXPECT_EQ(Text(json),
            R"({"z":"Ação \"x\"","a":-42,"valor":12.3456,"zero":0,"linhas":["um","dois"]})");
}

TEST(JsonTest, DateTimesAreWrittenInUTC) {
  auto json = NewJson();
  json->PutDateTime("quando", EncodeDateTime(2026, 3, 10, 22, 15, 0, 250));
  EXPECT_EQ(Text(json), R"({"quando":"2026-03-11T01:15:00.250Z"})");
}

TEST(JsonTest, NestedObjectsAreCopies) {
  auto inner = NewJson();
  inner->PutInteger("n", 1);
  auto outer = NewJson();
  outer->PutObject("dentro", inner);
  outer->PutObject("alheio", std::make_shared<ForeignJson>());
  inner->PutInteger("m", 2);
  outer->PutObject("eu", outer);
  EXPECT_EQ(Text(outer), R"({"dentro":{"n":1},"eu":{"dentro":{"n":1}}})");
}

TEST(JsonTest, WindowsTextStillGivesValidJson) {
  auto json = NewJson();
  json->PutString("nome", std::string("Jo\xE3o"));
  EXPECT_EQ(Text(json), R"({"nome":"João"})");
}

}  // namespace
