/*
 * Checks TEventBus delivery by event class. Handlers are subscribed to class groups, and Publish
 * takes ownership of the event and hands it to each subscriber of a matching group in subscription
 * order. Recorder writes each delivery into a journal and can mark the event handled or throw,
 * while Leaver unsubscribes during delivery. A global live-event counter, zeroed in SetUp and
 * checked in TearDown, proves that each published event is destroyed, whether or not anyone heard
 * it and even when a handler throws.
 */
#include "foundation/event_bus.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Raised by each event constructor and lowered by each destructor; it must be zero once Publish
// returns.
int g_live_events = 0;

class TRegistroSalvo : public TEvent {
 public:
  KRO_DECLARE_EVENT_CLASS(TRegistroSalvo, TEvent)
  explicit TRegistroSalvo(int id = 0) : Id(id) { ++g_live_events; }
  ~TRegistroSalvo() override { --g_live_events; }
  int Id;
};

// A descendant of TRegistroSalvo, used to show how groups of an ancestor and a descendant class
// interact; it inherits the counting constructor.
class TClienteSalvo : public TRegistroSalvo {
 public:
  KRO_DECLARE_EVENT_CLASS(TClienteSalvo, TRegistroSalvo)
  using TRegistroSalvo::TRegistroSalvo;
};

class TOutroEvento : public TEvent {
 public:
  KRO_DECLARE_EVENT_CLASS(TOutroEvento, TEvent)
  TOutroEvento() { ++g_live_events; }
  ~TOutroEvento() override { --g_live_events; }
};

// Records every delivery in a shared journal; can mark the event handled or throw.
class Recorder : public IEventHandler {
 public:
  Recorder(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
  void Handle(TEvent& event) override {
    // Each entry reads "subscriber:event class", which is the form the expected journals are
    // written in.
    journal_.push_back(name_ + ":" + event.ClassType().Name);
    // The event is marked handled before the throw, so one subscriber can do both.
    if (handles) event.Handled = true;
    if (throws) throw std::runtime_error("falha no assinante");
  }
  bool handles = false;
  bool throws = false;

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override { g_live_events = 0; }
  void TearDown() override { EXPECT_EQ(g_live_events, 0) << "an event was not freed"; }
  TEventBus bus;
  std::vector<std::string> journal;
};

// Three subscribers, the first subscribed twice: each hears the event once, in subscription order,
// until one marks it handled or throws; the event is freed whatever happens (TearDown counts).
TEST_F(EventBusTest, DeliversInSubscriptionOrderUntilHandledOrThrown) {
  const struct {
    const char* what;
    // An index into the subscribers array below: 0 is a, 1 is b, 2 is c.
    int handles;  // the subscriber that marks the event handled, -1 none
    int throws;   // the subscriber that throws, -1 none
    std::vector<std::string> heard;
  } cases[] = {
      {"nobody stops it", -1, -1, {"a:TRegistroSalvo", "b:TRegistroSalvo", "c:TRegistroSalvo"}},
      {"b marks it handled", 1, -1, {"a:TRegistroSalvo", "b:TRegistroSalvo"}},
      {"a throws", -1, 0, {"a:TRegistroSalvo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own bus and journal, so subscriptions made by one case cannot reach the
    // next.
    TEventBus own_bus;
    std::vector<std::string> heard;
    Recorder a("a", heard), b("b", heard), r("c", heard);
    Recorder* subscribers[] = {&a, &b, &r};
    if (c.handles >= 0) subscribers[c.handles]->handles = true;
    if (c.throws >= 0) subscribers[c.throws]->throws = true;
    for (Recorder* subscriber : subscribers) own_bus.Subscribe(subscriber, {&TRegistroSalvo::StaticClass()});
    // A second subscription of a to the same class must not add a second delivery, as the expected
    // journals show.
    own_bus.Subscribe(&a, {&TRegistroSalvo::StaticClass()});  // twice: still one delivery
    if (c.throws >= 0) {
      // A handler's exception propagates out of Publish, and subscribers after it are not reached.
      EXPECT_THROW(own_bus.Publish(std::make_unique<TRegistroSalvo>(7)), std::runtime_error);
    } else {
      own_bus.Publish(std::make_unique<TRegistroSalvo>(7));
    }
    EXPECT_EQ(heard, c.heard);
    // Checked per case as well, so a leak in the throwing case is caught at that case.
    EXPECT_EQ(g_live_events, 0) << "an event was not freed";
  }
}

TEST_F(EventBusTest, EventWithoutSubscribersIsFreed) {
  Recorder a("a", journal);
  bus.Subscribe(&a, {&TRegistroSalvo::StaticClass()});
  // No group exists for TOutroEvento, so nothing is delivered; the event is still freed, as it is
  // on a bus with no subscribers at all.
  bus.Publish(std::make_unique<TOutroEvento>());
  TEventBus empty_bus;
  empty_bus.Publish(std::make_unique<TRegistroSalvo>());
  EXPECT_TRUE(journal.empty());
}

TEST_F(EventBusTest, AncestorGroupReceivesDescendantsAndAbsorbsTheirSubscriptions) {
  Recorder a("a", journal), b("b", journal);
  bus.Subscribe(&a, {&TRegistroSalvo::StaticClass()});
  // The ancestor already has a group, so this lands there: b hears every TRegistroSalvo too.
  bus.Subscribe(&b, {&TClienteSalvo::StaticClass()});
  bus.Publish(std::make_unique<TClienteSalvo>());
  bus.Publish(std::make_unique<TRegistroSalvo>());
  EXPECT_EQ(journal, (std::vector<std::string>{"a:TClienteSalvo", "b:TClienteSalvo", "a:TRegistroSalvo",
                                               "b:TRegistroSalvo"}));
}

// A group for a descendant class does not receive events of its ancestor; only the TClienteSalvo
// is heard.
TEST_F(EventBusTest, DescendantGroupDoesNotHearItsAncestor) {
  Recorder a("a", journal);
  bus.Subscribe(&a, {&TClienteSalvo::StaticClass()});
  bus.Publish(std::make_unique<TRegistroSalvo>());
  bus.Publish(std::make_unique<TClienteSalvo>());
  EXPECT_EQ(journal, (std::vector<std::string>{"a:TClienteSalvo"}));
}

TEST_F(EventBusTest, UnsubscribeRemovesFromEveryGroup) {
  Recorder a("a", journal), b("b", journal);
  bus.Subscribe(&a, {&TRegistroSalvo::StaticClass(), &TOutroEvento::StaticClass()});
  bus.Subscribe(&b, {&TOutroEvento::StaticClass()});
  // One call removes a from both of its groups, while b stays subscribed.
  bus.Unsubscribe(&a);
  bus.Publish(std::make_unique<TRegistroSalvo>());
  bus.Publish(std::make_unique<TOutroEvento>());
  EXPECT_EQ(journal, (std::vector<std::string>{"b:TOutroEvento"}));
}

// A subscriber that takes itself and another one off the bus while the event is delivered.
class Leaver : public IEventHandler {
 public:
  Leaver(TEventBus& bus, std::vector<std::string>& journal, IEventHandler* other)
      : bus_(bus), journal_(journal), other_(other) {}
  void Handle(TEvent&) override {
    journal_.push_back("leaver");
    // Both removals happen while the bus is still delivering this event.
    bus_.Unsubscribe(this);
    bus_.Unsubscribe(other_);
  }

 private:
  TEventBus& bus_;
  std::vector<std::string>& journal_;
  IEventHandler* other_;
};

TEST_F(EventBusTest, SubscribersLeavingDuringDeliveryAreSkippedAndNobodyElseIs) {
  Recorder a("a", journal), gone("gone", journal), c("c", journal);
  Leaver leaver(bus, journal, &gone);
  bus.Subscribe(&a, {&TRegistroSalvo::StaticClass()});
  bus.Subscribe(&leaver, {&TRegistroSalvo::StaticClass()});
  bus.Subscribe(&gone, {&TRegistroSalvo::StaticClass()});
  bus.Subscribe(&c, {&TRegistroSalvo::StaticClass()});
  bus.Publish(std::make_unique<TRegistroSalvo>());
  bus.Publish(std::make_unique<TRegistroSalvo>());
  // In the first delivery gone is skipped because it left before its turn, while c is still
  // reached; the second delivery has neither the leaver nor gone.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:TRegistroSalvo", "leaver", "c:TRegistroSalvo", "a:TRegistroSalvo",
                                               "c:TRegistroSalvo"}));
}

}  // namespace
