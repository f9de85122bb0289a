// In-process publish and subscribe: an entity announces that a record was saved and the live objects
// of the same kind refresh themselves. Each bus has one owner (every database connection owns the bus
// of the records read through it) and is used from that owner's thread. The bus owns every event
// published to it; it never owns its subscribers, which must unsubscribe before they die.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

//! Run-time description of an event class: its name and its parent, so that a subscription to an
//! ancestor also receives the events of its descendants.
struct TEventClass {
  const char* Name;
  const TEventClass* Parent;
  //! Whether this class is `other` or descends from it.
  bool InheritsFrom(const TEventClass& other) const;
};

// Declares the run-time class of an event type; put it in the public part of every concrete event.
#define KRO_DECLARE_EVENT_CLASS(Name, ParentEvent)                                        \
  static const TEventClass& StaticClass() {                                               \
    static const TEventClass info{#Name, &ParentEvent::StaticClass()};                    \
    return info;                                                                          \
  }                                                                                       \
  const TEventClass& ClassType() const override { return StaticClass(); }

class TEvent {
 public:
  TEvent() = default;
  virtual ~TEvent() = default;
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  static const TEventClass& StaticClass() {
    static const TEventClass info{"TEvent", nullptr};
    return info;
  }
  virtual const TEventClass& ClassType() const { return StaticClass(); }

  //! A handler sets it to stop delivery to the subscribers after it.
  bool Handled = false;
};

class IEventHandler {
 public:
  virtual ~IEventHandler() = default;
  virtual void Handle(TEvent& event) = 0;
};

//! The subscribers of one event class (and of its descendants), in subscription order. Its own list
//! operations are thread-safe; delivery runs on the publisher's thread.
class TEventHandlerGroup {
 public:
  explicit TEventHandlerGroup(const TEventClass& event_class) : event_class_(event_class) {}

  const TEventClass& EventClass() const { return event_class_; }
  //! Adds the subscriber unless it is already in the group.
  void Add(IEventHandler* subscriber);
  void Remove(IEventHandler* subscriber);
  int Count() const;
  //! The subscribers as they are now, in order.
  std::vector<IEventHandler*> Snapshot() const;
  bool Contains(const IEventHandler* subscriber) const;

 private:
  const TEventClass& event_class_;
  mutable std::mutex lock_;
  std::vector<IEventHandler*> subscribers_;
};

class TEventBus {
 public:
  TEventBus() = default;
  TEventBus(const TEventBus&) = delete;
  TEventBus& operator=(const TEventBus&) = delete;

  //! Subscribes to each class; a class whose ancestor already has a group joins that group.
  void Subscribe(IEventHandler* subscriber, const std::vector<const TEventClass*>& event_classes);
  //! Removes the subscriber from every group.
  void Unsubscribe(IEventHandler* subscriber);
  //! Delivers the event to its group until a handler sets Handled. The bus owns the event and frees
  //! it in every case; a handler's exception reaches the publisher.
  void Publish(std::unique_ptr<TEvent> event);

 private:
  TEventHandlerGroup* FindGroup(const TEventClass& event_class) const;

  std::vector<std::unique_ptr<TEventHandlerGroup>> groups_;
};
