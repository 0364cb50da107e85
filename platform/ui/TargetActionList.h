#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

// The actions of a control or gesture recogniser. One added with a target
// object runs only while the target lives; actions run in the order they
// were added. Each action has a set of event bits (a control's events; a
// gesture recogniser's actions take every bit). Main thread only.
template <class Action>
class TargetActionList {
 public:
  using Events = unsigned long;
  static constexpr Events kAllEvents = ~Events{0};

  // An empty action, or one without events, is ignored.
  void add(const std::shared_ptr<Object>& target, Action action, Events events = kAllEvents,
           std::string name = {}) {
    if (!action || events == 0) return;
    entries_.push_back({target, target != nullptr, std::move(action), events, std::move(name)});
  }

  // Takes the events off the target's actions (every action's, for
  // nullptr); an action left without events, or without its target, goes.
  void remove(const Object* target, Events events = kAllEvents) {
    for (auto& entry : entries_) {
      if (!target || entry.target.lock().get() == target) entry.events &= ~events;
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.events == 0 || entry.isDead(); });
  }

  // The events that have at least one live action.
  Events allEvents() const {
    Events events = 0;
    for (const auto& entry : entries_) {
      if (!entry.isDead()) events |= entry.events;
    }
    return events;
  }

  // Runs the live actions of any of the events. An action may add or remove
  // actions: those added run from the next call on.
  template <class... Args>
  void run(Events events, Args&&... args) const {
    auto entries = entries_;
    for (const auto& entry : entries) {
      if (!(entry.events & events) || entry.isDead()) continue;
      entry.action(args...);
    }
  }
  // As run(), telling `after` each action's name once it has run.
  template <class After, class... Args>
  void runTelling(Events events, const After& after, Args&&... args) const {
    auto entries = entries_;
    for (const auto& entry : entries) {
      if (!(entry.events & events) || entry.isDead()) continue;
      entry.action(args...);
      after(entry.name);
    }
  }

 private:
  struct Entry {
    bool isDead() const { return hasTarget && target.expired(); }

    std::weak_ptr<Object> target;
    bool hasTarget = false;
    Action action;
    Events events = 0;
    std::string name;
  };

  std::vector<Entry> entries_;
};

}  // namespace platform
