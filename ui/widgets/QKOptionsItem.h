#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

// Put into the value of the plain item that stands for "no limit" or "none".
inline constexpr const char* QKOptionValueNone = "QKOptionValueNone";

// One choice of the options picker. The kind is fixed by the class and picks
// the row that shows it. The value is the text typed into the row (for a
// plain item whatever the caller puts there). Plain model; main thread.
class QKOptionsItem : public platform::Object {
  QK_OBJECT(QKOptionsItem)

 public:
  enum Type : long { kPlain = 0, kNumber = 1, kText = 2, kTime = 3 };

  QKOptionsItem() = default;

  long type() const { return type_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  unsigned long tag() const { return tag_; }
  void setTag(unsigned long tag) { tag_ = tag; }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
  const std::optional<std::string>& value() const { return value_; }
  virtual void setValue(std::optional<std::string> value) { value_ = std::move(value); }
  const std::optional<std::string>& promptMessage() const { return promptMessage_; }
  void setPromptMessage(std::optional<std::string> message) { promptMessage_ = std::move(message); }

 protected:
  explicit QKOptionsItem(long type) : type_(type) {}

 private:
  long type_ = kPlain;
  bool selected_ = false;
  bool selectable_ = true;
  unsigned long tag_ = 0;
  std::optional<std::string> title_;
  std::optional<std::string> value_;
  std::optional<std::string> promptMessage_;
};

// A choice that carries a count typed by the user; the bounds are inclusive.
class QKNumberOptionsItem : public QKOptionsItem {
  QK_OBJECT(QKNumberOptionsItem)

 public:
  QKNumberOptionsItem() : QKOptionsItem(kNumber) {}

  int64_t maximumNumber() const { return maximumNumber_; }
  void setMaximumNumber(int64_t number) { maximumNumber_ = number; }
  int64_t minimumNumber() const { return minimumNumber_; }
  void setMinimumNumber(int64_t number) { minimumNumber_ = number; }

 private:
  int64_t maximumNumber_ = std::numeric_limits<int64_t>::max();
  int64_t minimumNumber_ = 1;
};

// A choice that carries a text; lengths count UTF-16 units.
class QKTextOptionsItem : public QKOptionsItem {
  QK_OBJECT(QKTextOptionsItem)

 public:
  QKTextOptionsItem() : QKOptionsItem(kText) {}

  long maximumTextLength() const { return maximumTextLength_; }
  void setMaximumTextLength(long length) { maximumTextLength_ = length; }
  const std::optional<std::string>& maxBeyondPromptPMessage() const { return maxMessage_; }
  void setMaxBeyondPromptPMessage(std::optional<std::string> m) { maxMessage_ = std::move(m); }
  long minimumTextLength() const { return minimumTextLength_; }
  void setMinimumTextLength(long length) { minimumTextLength_ = length; }
  const std::optional<std::string>& minBeyondPromptPMessage() const { return minMessage_; }
  void setMinBeyondPromptPMessage(std::optional<std::string> m) { minMessage_ = std::move(m); }
  const std::optional<std::string>& allowedRegex() const { return allowedRegex_; }
  void setAllowedRegex(std::optional<std::string> regex) { allowedRegex_ = std::move(regex); }
  const std::string& illegalSpecialCharacters() const { return illegal_; }
  void setIllegalSpecialCharacters(std::optional<std::string> c) { illegal_ = c.value_or(""); }
  // The platform keyboard type; 1 is the ASCII-capable keyboard.
  long keyboardType() const { return keyboardType_; }
  void setKeyboardType(long type) { keyboardType_ = type; }

 private:
  long maximumTextLength_ = 20;
  std::optional<std::string> maxMessage_;
  long minimumTextLength_ = 0;
  std::optional<std::string> minMessage_;
  std::optional<std::string> allowedRegex_;
  std::string illegal_ = " ";
  long keyboardType_ = 1;
};

// A choice that carries a number of days, hours or minutes. The bounds apply
// to the number in the item's own unit.
class QKTimeOptionsItem : public QKOptionsItem {
  QK_OBJECT(QKTimeOptionsItem)

 public:
  enum TimeUnit : long { kDay = 0, kHour = 1, kMinute = 2 };

  QKTimeOptionsItem() : QKOptionsItem(kTime) {}

  static std::shared_ptr<QKTimeOptionsItem> itemWithHours(unsigned long hours);
  // Day from 86400 s, hour from 3600 s, else minute (zero and below too).
  static long unitOfSeconds(long seconds);
  // Whole units of unitOfSeconds' unit; a negative span counts as 0.
  static long numberOfUnitOfSeconds(long seconds);

  int64_t number() const { return number_; }
  // Also sets the value to the number's decimal text.
  void setNumber(int64_t number);
  int64_t maximumNumber() const { return maximumNumber_; }
  void setMaximumNumber(int64_t number) { maximumNumber_ = number; }
  int64_t minimumNumber() const { return minimumNumber_; }
  void setMinimumNumber(int64_t number) { minimumNumber_ = number; }
  long timeUnit() const { return timeUnit_; }
  void setTimeUnit(long unit) { timeUnit_ = unit; }

  // The unit names, localised once per process on first use.
  static const std::map<long, std::string>& timeUnitDictionary();
  // The empty text for a unit not in the table.
  static std::string timeUnitNameForKey(long unit);
  std::string timeUnitName() const { return timeUnitNameForKey(timeUnit_); }
  long indexOfCurrentUnit() const;
  // Day for a position outside the table.
  static long timeUnitAtIndex(long index);

 private:
  int64_t number_ = 0;
  int64_t maximumNumber_ = std::numeric_limits<int64_t>::max();
  int64_t minimumNumber_ = 1;
  long timeUnit_ = kDay;
};

using QKOptionsItemPtr = std::shared_ptr<QKOptionsItem>;

// The picker's options, in display order, and which one is chosen. Only
// setIndexOfSelectedItem keeps the flags and selectedItem in step.
class QKOptionsGroup : public platform::Object {
  QK_OBJECT(QKOptionsGroup)

 public:
  QKOptionsGroup() = default;
  explicit QKOptionsGroup(const std::vector<QKOptionsItemPtr>& items) { initWithItems(items); }
  static std::shared_ptr<QKOptionsGroup> groupWithItems(const std::vector<QKOptionsItemPtr>& items);

  // Replaces the items; the selection is left as it is.
  void initWithItems(const std::vector<QKOptionsItemPtr>& items);

  unsigned long indexOfSelectedItem() const { return indexOfSelectedItem_; }
  // Marks exactly the item at the index; outside the list every item is
  // unmarked and selectedItem stays.
  void setIndexOfSelectedItem(unsigned long index);
  const QKOptionsItemPtr& selectedItem() const { return selectedItem_; }
  void setSelectedItem(QKOptionsItemPtr item) { selectedItem_ = std::move(item); }
  std::vector<QKOptionsItemPtr>& items() { return items_; }
  void setItems(std::vector<QKOptionsItemPtr> items) { items_ = std::move(items); }
  unsigned long itemsCount() const { return items_.size(); }

  // nullptr is ignored.
  void addItem(const QKOptionsItemPtr& item);
  // Removes every entry of the item; the selection is not adjusted.
  void removeItem(const QKOptionsItemPtr& item);
  QKOptionsItemPtr itemAtIndex(unsigned long index) const;
  std::vector<QKOptionsItemPtr> optionsItems() const { return items_; }

 private:
  unsigned long indexOfSelectedItem_ = 0;
  QKOptionsItemPtr selectedItem_;
  std::vector<QKOptionsItemPtr> items_;
};
