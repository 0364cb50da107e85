#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "share/panel/QKShareMenuAction.h"

class QKDelivery;

// The items the older share sheet is filled with: plain values the caller
// makes and keeps. Main thread only.

// A channel or a link function; the same look as a channel of the panel.
class QKShareActionSheetItem : public QKShareMenuActionSubItem {
  QK_OBJECT(QKShareActionSheetItem)

 public:
  // WeChat, QQ, WeCom, DingTalk, copy link, e-mail.
  static std::vector<std::shared_ptr<QKShareActionSheetItem>> defaultShareItemsWithEnabled(bool enabled);
  static std::vector<std::shared_ptr<QKShareActionSheetItem>> defaultShareItems() {
    return defaultShareItemsWithEnabled(true);
  }
  // "Create link" and "Historic Links".
  static std::vector<std::shared_ptr<QKShareActionSheetItem>> defaultFunctionItems();
};

class QKShareActionSheetTitleItem : public platform::Object {
  QK_OBJECT(QKShareActionSheetTitleItem)

 public:
  std::optional<std::string> title;
  platform::UIColor titleColor = platform::UIColor::blackColor();
  std::optional<std::string> subtitle;
  platform::UIColor subtitleColor = platform::UIColor::blackColor();
  std::shared_ptr<platform::UIFont> font = platform::UIFont::systemFontOfSize(12);
};

// A RedazEvude link's counts and average viewing time (whole seconds).
class QKRedazEvudeActionSheetSetItem : public platform::Object {
  QK_OBJECT(QKRedazEvudeActionSheetSetItem)

 public:
  std::optional<std::string> downloadNum;
  std::optional<std::string> visitNum;
  std::optional<std::string> visitPeopleNum;
  std::optional<std::string> visitTime;
};

class QKShareActionSheetDescriptionItem : public platform::Object {
  QK_OBJECT(QKShareActionSheetDescriptionItem)

 public:
  std::shared_ptr<QKDelivery> delivery;
  bool enabled = true;
  bool isEnabled() const { return enabled; }
};

// Its presence shows the settings row.
class QKShareActionSheetSetItem : public platform::Object {
  QK_OBJECT(QKShareActionSheetSetItem)
};

class QKShareActionSheetCancelItem : public platform::Object {
  QK_OBJECT(QKShareActionSheetCancelItem)

 public:
  std::optional<std::string> title;
  platform::UIColor titleColor = platform::UIColor::blackColor();
  platform::UIColor titleHighlightColor = platform::UIColor::colorWithWhite(0.5);
  std::shared_ptr<platform::UIFont> titleFont = platform::UIFont::systemFontOfSize(16);
};
