/*
 * Checks TErrorList: messages kept in order and joined with CRLF, code 0 for Add, negative indexes
 * counted from the end, the adjusted index in the out-of-bounds error, capacity growing by four
 * and kept by Clear, and AddErrors taking a list's own items.
 */
#include "foundation/error_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/exceptions.h"

namespace {

using ::testing::ThrowsMessage;

TEST(ErrorListTest, CollectsInOrderAndJoinsWithCRLF) {
  TErrorList list;
  EXPECT_EQ(list.Text(), "");
  list.Add("A");
  list.AddError(7, "B");
  EXPECT_EQ(list.Text(), "A\r\nB");
  EXPECT_EQ(list.Items(0).Code, 0);
  // Negative indexes count from the end: -1 is the last item, -2 the one before it.
  EXPECT_EQ(list.Items(-1).Code, 7);
  EXPECT_EQ(list.Items(-1).Message, "B");
  EXPECT_EQ(list.Items(-2).Message, "A");
}

TEST(ErrorListTest, IndexOutsideTheListRaisesWithTheAdjustedIndex) {
  TErrorList list;
  list.Add("A");
  list.Add("B");
  const struct {
    int index;
    const char* message;
  } table[] = {{2, "List index out of bounds (2)"}, {-3, "List index out of bounds (-1)"}};
  for (const auto& c : table) EXPECT_THAT([&] { list.Items(c.index); }, ThrowsMessage<Exception>(c.message)) << c.index;
}

TEST(ErrorListTest, CapacityGrowsByFourAndSurvivesClear) {
  TErrorList list;
  for (int i = 0; i < 5; ++i) list.Add("x");
  // Five items need two steps of four, so the capacity is 8.
  EXPECT_EQ(list.Capacity(), 8);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 8);
}

TEST(ErrorListTest, AddErrorsCopiesEvenFromItself) {
  TErrorList a;
  a.AddError(1, "um");
  TErrorList b;
  b.AddItem(TError{2, "dois", 0});
  b.AddErrors(a);
  // Appending the list to itself copies the two items it held before the call, giving four; the
  // copies stay after the source list is cleared.
  b.AddErrors(b);
  EXPECT_EQ(b.Count(), 4);
  EXPECT_EQ(b.Text(), "dois\r\num\r\ndois\r\num");
  a.Clear();
  EXPECT_EQ(b.Items(1).Message, "um");
}

}  // namespace
