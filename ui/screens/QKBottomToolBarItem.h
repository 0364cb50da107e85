#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"

// The common actions of the bottom tool bar; 0 and any value above 19 make
// an item without images or titles.
enum QKBottomToolBarItemType : long {
  QKBottomToolBarItemTypeCustom = 0,
  QKBottomToolBarItemTypeDownload = 1,
  QKBottomToolBarItemTypeCancelOffline = 2,
  QKBottomToolBarItemTypeCollect = 3,
  QKBottomToolBarItemTypeDelete = 4,
  QKBottomToolBarItemTypeShare = 5,
  QKBottomToolBarItemTypeCopy = 6,
  QKBottomToolBarItemTypeMove = 7,
  QKBottomToolBarItemTypeUpdate = 8,
  QKBottomToolBarItemTypeComment = 9,
  QKBottomToolBarItemTypeOpenIn = 10,
  QKBottomToolBarItemTypeSetCurrentVersion = 11,
  QKBottomToolBarItemTypeMore = 12,
  QKBottomToolBarItemTypeUncollect = 13,
  QKBottomToolBarItemTypeCreateCopy = 14,
  QKBottomToolBarItemTypeDocsEdit = 15,
  QKBottomToolBarItemTypeOnlineEditing = 16,
  QKBottomToolBarItemTypeExchange = 17,
  QKBottomToolBarItemTypeExchangeRetry = 18,
  QKBottomToolBarItemTypeExchangeSave = 19,
};

// One button of the bottom tool bar: looks for four states, the icons the
// same action uses in the More sheet, its type and a free tag. Screens make
// items by common type and then set enable, selected or tag. Plain fields.
class QKBottomToolBarItem : public platform::Object {
  QK_OBJECT(QKBottomToolBarItem)

 public:
  explicit QKBottomToolBarItem(long type = QKBottomToolBarItemTypeCustom);
  static std::shared_ptr<QKBottomToolBarItem> itemWithCommonType(long type);

  bool selected = false;
  bool enable = true;
  std::shared_ptr<platform::UIImage> normolImage;
  std::shared_ptr<platform::UIImage> highlightImage;
  std::shared_ptr<platform::UIImage> disableImage;
  std::shared_ptr<platform::UIImage> selectedImage;
  std::optional<std::string> bigImageName;
  std::optional<std::string> selectedBigImageName;
  std::optional<std::string> disableBigImageName;
  std::optional<platform::UIColor> normolBackgroundColor;
  std::optional<platform::UIColor> highlightBackgroundColor;
  std::optional<platform::UIColor> disableBackgroundColor;
  std::optional<platform::UIColor> selectedBackgroundColor;
  std::optional<std::string> normalTitle;
  std::optional<std::string> highlightTitle;
  std::optional<std::string> selectedTitle;
  std::optional<std::string> disableTitle;
  std::optional<platform::UIColor> normalTitleColor;
  std::optional<platform::UIColor> highlightTitleColor;
  std::optional<platform::UIColor> selectedTitleColor;
  std::optional<platform::UIColor> disableTitleColor;
  long type = QKBottomToolBarItemTypeCustom;
  long tag = 0;

  bool isSelected() const { return selected; }
  bool isEnable() const { return enable; }

  // The bundle image names of a common type: normal, highlighted, disabled,
  // selected; the title key; the sheet icons. None for other types.
  struct CommonType {
    const char* normal;
    const char* highlight;
    const char* disable;
    const char* selected;
    const char* titleKey;
    const char* bigImage;
    const char* selectedBigImage;
  };
  static const CommonType* commonType(long type);
};
