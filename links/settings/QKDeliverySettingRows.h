#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/values/QKLocalizedString.h"
#include "ui/widgets/QKDetailTableViewCell.h"
#include "ui/widgets/QKSwitchTableViewCell.h"

// The rows every link settings screen builds the same way: a titled switch
// without a selection highlight, and a titled detail row without an icon.
// Titles are localisation keys.
inline std::shared_ptr<QKSwitchTableViewCell> qk_deliverySettingSwitchRow(const char* titleKey,
                                                                          std::function<void(bool)> block) {
  auto cell = std::make_shared<QKSwitchTableViewCell>();
  cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  cell->setTitle(QKUnity::getLocalizedString(std::string(titleKey)));
  cell->setSwitchStateChangedBlock(std::move(block));
  return cell;
}

inline std::shared_ptr<QKDetailTableViewCell> qk_deliverySettingDetailRow(const char* titleKey) {
  auto cell = std::make_shared<QKDetailTableViewCell>();
  cell->setIconImageHidden(true);
  cell->setTitle(QKUnity::getLocalizedString(std::string(titleKey)));
  return cell;
}
