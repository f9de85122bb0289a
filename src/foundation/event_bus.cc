/*
 * Routes published events to subscriber groups keyed by event class, matching through each class's
 * parent chain. Subscribe finds or creates a group per requested class, Publish picks the first
 * group whose class the event's class is or descends from and delivers in subscription order, and
 * Unsubscribe removes a subscriber from all groups.
 */
#include "foundation/event_bus.h"

#include <algorithm>

bool TEventClass::InheritsFrom(const TEventClass& other) const {
  // Walks up through Parent until the chain ends at TEvent's null parent.
  for (const TEventClass* c = this; c != nullptr; c = c->Parent) {
    if (c == &other) return true;
  }
  return false;
}

void TEventHandlerGroup::Add(IEventHandler* subscriber) {
  std::lock_guard<std::mutex> guard(lock_);
  if (std::find(subscribers_.begin(), subscribers_.end(), subscriber) == subscribers_.end()) {
    subscribers_.push_back(subscriber);
  }
}

void TEventHandlerGroup::Remove(IEventHandler* subscriber) {
  std::lock_guard<std::mutex> guard(lock_);
  subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), subscriber), subscribers_.end());
}

int TEventHandlerGroup::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(subscribers_.size());
}

std::vector<IEventHandler*> TEventHandlerGroup::Snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return subscribers_;
}

bool TEventHandlerGroup::Contains(const IEventHandler* subscriber) const {
  std::lock_guard<std::mutex> guard(lock_);
  return std::find(subscribers_.begin(), subscribers_.end(), subscriber) != subscribers_.end();
}

TEventHandlerGroup* TEventBus::FindGroup(const TEventClass& event_class) const {
  for (const auto& group : groups_) {
    // Groups are searched in creation order and the first ancestor-or-self match wins, so an event
    // reaches exactly one group even when several of its ancestors have groups.
    if (event_class.InheritsFrom(group->EventClass())) return group.get();
  }
  return nullptr;
}

void TEventBus::Subscribe(IEventHandler* subscriber, const std::vector<const TEventClass*>& event_classes) {
  if (subscriber == nullptr) return;
  for (const TEventClass* event_class : event_classes) {
    if (event_class == nullptr) continue;
    TEventHandlerGroup* group = FindGroup(*event_class);
    if (group == nullptr) {
      // A class subscribed after one of its descendants gets its own group placed after the
      // descendant's, so that descendant's events keep going only to the descendant's group.
      groups_.push_back(std::make_unique<TEventHandlerGroup>(*event_class));
      group = groups_.back().get();
    }
    group->Add(subscriber);
  }
}

void TEventBus::Unsubscribe(IEventHandler* subscriber) {
  for (const auto& group : groups_) group->Remove(subscriber);
}

void TEventBus::Publish(std::unique_ptr<TEvent> event) {
  if (!event) return;
  TEventHandlerGroup* group = FindGroup(event->ClassType());
  if (group == nullptr) return;
  // A handler may unsubscribe itself or another subscriber while the event is delivered: walk a
  // copy of the list, and skip whoever has left it meanwhile (it may already be gone).
  for (IEventHandler* subscriber : group->Snapshot()) {
    if (!group->Contains(subscriber)) continue;
    subscriber->Handle(*event);
    // Delivery stops at once; the event is freed when Publish returns, also when a handler throws,
    // since the unique_ptr owns it.
    if (event->Handled) break;
  }
}
