#include "ui/widgets/QKOptionsItem.h"

#include <algorithm>

#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"

namespace {

constexpr long kSecondsPerDay = 86400;
constexpr long kSecondsPerHour = 3600;
constexpr long kSecondsPerMinute = 60;

}  // namespace

std::shared_ptr<QKTimeOptionsItem> QKTimeOptionsItem::itemWithHours(unsigned long hours) {
  auto item = std::make_shared<QKTimeOptionsItem>();
  item->setNumber(static_cast<int64_t>(hours));
  item->setTimeUnit(kHour);
  return item;
}

long QKTimeOptionsItem::unitOfSeconds(long seconds) {
  if (seconds >= kSecondsPerDay) return kDay;
  if (seconds >= kSecondsPerHour) return kHour;
  return kMinute;
}

long QKTimeOptionsItem::numberOfUnitOfSeconds(long seconds) {
  if (seconds < 0) return 0;
  switch (unitOfSeconds(seconds)) {
    case kDay:
      return seconds / kSecondsPerDay;
    case kHour:
      return seconds / kSecondsPerHour;
    default:
      return seconds / kSecondsPerMinute;
  }
}

void QKTimeOptionsItem::setNumber(int64_t number) {
  number_ = number;
  setValue(qk_stringWithInteger(number));
}

const std::map<long, std::string>& QKTimeOptionsItem::timeUnitDictionary() {
  // Made once: the names stay in the language of that moment.
  static const std::map<long, std::string> table{
      {kDay, QKUnity::getLocalizedString("Day")},
      {kHour, QKUnity::getLocalizedString("Hour")},
      {kMinute, QKUnity::getLocalizedString("Minute")},
  };
  return table;
}

std::string QKTimeOptionsItem::timeUnitNameForKey(long unit) {
  const auto& table = timeUnitDictionary();
  auto it = table.find(unit);
  return it == table.end() ? std::string() : it->second;
}

long QKTimeOptionsItem::indexOfCurrentUnit() const {
  const auto& table = timeUnitDictionary();
  auto it = table.find(timeUnit_);
  return it == table.end() ? -1 : static_cast<long>(std::distance(table.begin(), it));
}

long QKTimeOptionsItem::timeUnitAtIndex(long index) {
  const auto& table = timeUnitDictionary();
  if (index < 0 || index >= static_cast<long>(table.size())) return kDay;
  return std::next(table.begin(), index)->first;
}

std::shared_ptr<QKOptionsGroup> QKOptionsGroup::groupWithItems(
    const std::vector<QKOptionsItemPtr>& items) {
  return std::make_shared<QKOptionsGroup>(items);
}

void QKOptionsGroup::initWithItems(const std::vector<QKOptionsItemPtr>& items) {
  items_.clear();
  for (const auto& item : items) addItem(item);
}

void QKOptionsGroup::setIndexOfSelectedItem(unsigned long index) {
  indexOfSelectedItem_ = index;
  for (size_t i = 0; i < items_.size(); ++i) {
    items_[i]->setSelected(i == index);
    if (i == index) selectedItem_ = items_[i];
  }
}

void QKOptionsGroup::addItem(const QKOptionsItemPtr& item) {
  if (item) items_.push_back(item);
}

void QKOptionsGroup::removeItem(const QKOptionsItemPtr& item) {
  if (!item) return;
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
}

QKOptionsItemPtr QKOptionsGroup::itemAtIndex(unsigned long index) const {
  return index < items_.size() ? items_[index] : nullptr;
}
