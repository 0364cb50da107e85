#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"

namespace platform {

// The alert views (or action sheets) on screen, in the order they were
// shown, and the dismissal they share. T has delegate() and its delegate
// the will- and did-dismiss calls named by the caller. Main thread only.
template <class T>
class VisibleList {
 public:
  using Items = std::vector<std::shared_ptr<T>>;

  const Items& items() const { return items_; }
  bool contains(const T& item) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&item](const auto& shown) { return shown.get() == &item; });
  }
  void add(std::shared_ptr<T> item) { items_.push_back(std::move(item)); }

  // Tells the delegate `will` at once, takes the item off the screen and
  // the list, then tells it `did`: at once, or on the main queue when
  // animated. Each call goes to the delegate of that moment. An item not
  // visible stays as it is.
  template <class Delegate>
  void dismiss(T& item,
               long buttonIndex,
               bool animated,
               void (Delegate::*will)(const std::shared_ptr<T>&, long),
               void (Delegate::*did)(const std::shared_ptr<T>&, long)) {
    if (!contains(item)) return;
    auto self = item.template sharedAs<T>();
    if (auto delegate = item.delegate()) ((*delegate).*will)(self, buttonIndex);
    item.removeFromSuperview();
    std::erase(items_, self);
    auto didDismiss = [self, buttonIndex, did] {
      if (auto delegate = self->delegate()) ((*delegate).*did)(self, buttonIndex);
    };
    if (animated) {
      DispatchQueue::main().async(std::move(didDismiss));
    } else {
      didDismiss();
    }
  }

  // The user's tap on a button of a visible item: the delegate hears
  // `clicked`, then the item is dismissed, animated, with that index.
  template <class Delegate>
  void tap(T& item, long buttonIndex, void (Delegate::*clicked)(const std::shared_ptr<T>&, long)) {
    if (!contains(item)) return;
    auto self = item.template sharedAs<T>();
    if (auto delegate = item.delegate()) ((*delegate).*clicked)(self, buttonIndex);
    item.dismissWithClickedButtonIndex(buttonIndex, true);
  }

  // Takes every item off the screen without telling anyone.
  void removeAll() {
    auto items = std::move(items_);
    items_.clear();
    for (const auto& item : items) item->removeFromSuperview();
  }

 private:
  Items items_;
};

}  // namespace platform
