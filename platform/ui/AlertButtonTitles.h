#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// The buttons of an alert view or action sheet: titles numbered in the
// order they were added, and which one cancels (-1 for none).
class AlertButtonTitles {
 public:
  // Answers the new button's index.
  long add(std::string title) {
    titles_.push_back(std::move(title));
    return count() - 1;
  }
  long count() const { return static_cast<long>(titles_.size()); }
  // Empty for an index out of range.
  std::string at(long index) const {
    if (index < 0 || index >= count()) return {};
    return titles_[static_cast<size_t>(index)];
  }

  long cancelIndex() const { return cancelIndex_; }
  void setCancelIndex(long index) { cancelIndex_ = index; }

  // The first button that neither cancels nor is `reserved` (a sheet's
  // destructive one); -1 when there is none.
  long firstOtherIndex(long reserved = -1) const {
    for (long i = 0; i < count(); ++i) {
      if (i != cancelIndex_ && i != reserved) return i;
    }
    return -1;
  }

  // ` buttons=["Cancel" "OK"]`, then ` cancel=0` when one cancels.
  std::string describe() const {
    std::string out = " buttons=[";
    for (size_t i = 0; i < titles_.size(); ++i) {
      if (i) out += ' ';
      out += '"' + titles_[i] + '"';
    }
    out += ']';
    if (cancelIndex_ >= 0) out += " cancel=" + std::to_string(cancelIndex_);
    return out;
  }

 private:
  std::vector<std::string> titles_;
  long cancelIndex_ = -1;
};

}  // namespace platform
