#pragma once

#include <string>

#include "comments/QKUserMessageTableViewCell.h"

// An entry of the activity feed. Kinds that cannot be opened are greyed and
// take no touches; a reused row is made dark and touchable again.
class QKUserMessageDynamicTableViewCell : public QKUserMessageTableViewCell {
  QK_OBJECT(QKUserMessageDynamicTableViewCell)

 public:
  using QKUserMessageTableViewCell::QKUserMessageTableViewCell;

  static std::string reuseIdentifier() {
    return reuseIdentifierFor<QKUserMessageDynamicTableViewCell>();
  }
  void updateCellWithObj(const platform::ObjectPtr& object) override;
};

// An announcement: its title, "Topping" before it when pinned, and when it
// last changed.
class QKUserMessageAnnouncementTableViewCell : public QKUserMessageTableViewCell {
  QK_OBJECT(QKUserMessageAnnouncementTableViewCell)

 public:
  using QKUserMessageTableViewCell::QKUserMessageTableViewCell;

  static std::string reuseIdentifier() {
    return reuseIdentifierFor<QKUserMessageAnnouncementTableViewCell>();
  }
  void updateCellWithObj(const platform::ObjectPtr& object) override;
};
