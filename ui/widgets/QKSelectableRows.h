#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/values/QKArrayHelper.h"
#include "platform/foundation/Object.h"
#include "platform/ui/NSIndexPath.h"

// The rows of a selectable list (table or grid): the data objects of each
// section under its decimal number, and the checked flag each list keeps
// on them. State 1 (all) or 2 (none) forces the flags of rows a rebuild
// brings; state 0 leaves them. Main thread only.
class QKSelectableRows {
 public:
  using Flag = bool (*)(const platform::Object&);
  using SetFlag = void (*)(const platform::Object&, bool);
  using Array = std::vector<platform::ObjectPtr>;

  QKSelectableRows(Flag flag, SetFlag setFlag) : flag_(flag), setFlag_(setFlag) {}

  const std::map<std::string, Array>& datas() const { return datas_; }

  // `fetch` answers a section's objects, none for an empty section; it is
  // asked for every section in order.
  void rebuild(long sections,
               unsigned long state,
               const std::function<std::optional<Array>(long section)>& fetch) {
    datas_.clear();
    for (long s = 0; s < sections; ++s) {
      auto array = fetch(s);
      if (!array) continue;
      for (const auto& object : *array) {
        if (!object) continue;
        if (state == 2) setFlag_(*object, false);
        if (state == 1) setFlag_(*object, true);
      }
      datas_[std::to_string(s)] = std::move(*array);
    }
  }

  long rowCount(long section) const {
    auto it = datas_.find(std::to_string(section));
    return it == datas_.end() ? 0 : static_cast<long>(it->second.size());
  }
  size_t total() const {
    size_t count = 0;
    for (const auto& entry : datas_) count += entry.second.size();
    return count;
  }
  platform::ObjectPtr at(const platform::NSIndexPath& path) const {
    if (path.row < 0) return nullptr;
    auto it = datas_.find(std::to_string(path.section));
    if (it == datas_.end()) return nullptr;
    return qk_objectOrNilAtIndex(it->second, static_cast<size_t>(path.row)).value_or(nullptr);
  }
  bool isChecked(const platform::ObjectPtr& object) const { return object && flag_(*object); }
  void setChecked(const platform::ObjectPtr& object, bool checked) const {
    if (object) setFlag_(*object, checked);
  }

  // In the order the sections' keys sort.
  Array all() const {
    Array out;
    for (const auto& [key, array] : datas_) out.insert(out.end(), array.begin(), array.end());
    return out;
  }
  Array checked() const {
    Array out;
    for (const auto& object : all())
      if (isChecked(object)) out.push_back(object);
    return out;
  }
  void checkAll(bool checked) const {
    for (const auto& object : all()) setChecked(object, checked);
  }
  // After a tap: 1 when every row is checked, else 0. An empty list has
  // nothing selected (2), never "all".
  unsigned long stateAfterTap() const {
    size_t count = total();
    if (count == 0) return 2;
    return checked().size() == count ? 1 : 0;
  }

 private:
  Flag flag_;
  SetFlag setFlag_;
  std::map<std::string, Array> datas_;
};

// The end-of-scrolling test both selectable lists make before they pass the
// platform's callback on: `delegate` answers the list's delegate (or none).
template <class List, class Delegate>
void qk_selectableListDidEndDragging(List& list, const Delegate& delegate, bool willDecelerate) {
  auto* d = delegate();
  if (d && !willDecelerate && list.isTracking() && !list.isDragging() && !list.isDecelerating())
    d->didEndScrollingAtTableView(list);
  if ((d = delegate())) d->scrollViewDidEndDragging(list, willDecelerate);
}

template <class List, class Delegate>
void qk_selectableListDidEndDecelerating(List& list, const Delegate& delegate) {
  auto* d = delegate();
  if (d && !list.isTracking() && !list.isDragging() && !list.isDecelerating())
    d->didEndScrollingAtTableView(list);
  if ((d = delegate())) d->scrollViewDidEndDecelerating(list);
}
