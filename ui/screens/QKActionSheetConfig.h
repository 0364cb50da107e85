/*
 * Holds the colours, fonts and sizes a grid action sheet is built from, each with a default, so a
 * caller sets what it wants to change and hands the object over. The panel keeps the shared object
 * rather than a copy of it. It reads colours, fonts and the cell size once, when it first builds
 * the subview concerned, but works out heights and margins from the current values at each
 * relayout. Options are therefore best settled before the panel is made.
 */
#pragma once

#include <memory>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "ui/screens/QKChainableConfig.h"

// The look of a grid action sheet, with a chainable setter per option.
class QKActionSheetConfig : public QKChainableConfig<QKActionSheetConfig> {
  QK_OBJECT(QKActionSheetConfig)

 public:
  // Each call makes a new object, so options set on one sheet's defaults do not reach another
  // sheet. The panel falls back on this when it is given a null config.
  static Ptr defaultConfig() { return std::make_shared<QKActionSheetConfig>(); }

  // The sizes depend on one another: the grid's margin is half of what itemHeight leaves after the
  // image, the gap and a 12-point line of title. The defaults give (80 - 40 - 10 - 12) / 2 = 9.
  // Image, gap and title line must fit in itemHeight, or the margin turns negative.
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      dismissBackgroundViewColor,
                      DismissBackgroundViewColor,
                      platform::UIColor::blackColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      double,
                      dismissBackgroundViewAlpha,
                      DismissBackgroundViewAlpha,
                      0.4)
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      titleColor,
                      TitleColor,
                      platform::UIColor::blackColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      std::shared_ptr<platform::UIFont>,
                      titleFont,
                      TitleFont,
                      platform::UIFont::systemFontOfSize(17))
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      titleBackgroundColor,
                      TitleBackgroundColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      titleSeparatorColor,
                      TitleSeparatorColor,
                      platform::UIColor::blackColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig, double, titleSeparatorWidth, TitleSeparatorWidth, 0.5)
  // Kept for the owner; the grid shows at most two rows whatever it says.
  QK_CHAINABLE_OPTION(QKActionSheetConfig, unsigned long, numberOfLines, NumberOfLines, 2)
  QK_CHAINABLE_OPTION(QKActionSheetConfig, double, itemHeight, ItemHeight, 80)
  QK_CHAINABLE_OPTION(QKActionSheetConfig, double, itemImageSize, ItemImageSize, 40)
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      double,
                      itemSpaceBetweenImageAndTitle,
                      ItemSpaceBetweenImageAndTitle,
                      10)
  QK_CHAINABLE_OPTION(QKActionSheetConfig, double, itemLineSpace, ItemLineSpace, 10)
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      contentBackgroundColor,
                      ContentBackgroundColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      cancelTitleColor,
                      CancelTitleColor,
                      platform::UIColor::blackColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      std::shared_ptr<platform::UIFont>,
                      cancelTitleFont,
                      CancelTitleFont,
                      platform::UIFont::systemFontOfSize(16))
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      cancelBackgroundColor,
                      CancelBackgroundColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig, bool, displayTitle, DisplayTitle, true)

 public:
  // Returns nothing, so it cannot be chained. The panel adds its title views once, while being
  // made, but checks this flag again for its height and layout, so it should not change in
  // between.
  void setDisplayTitle(bool display) { displayTitle_ = display; }
  // Cell width, the step to a second row and the page size (2 * 4 = 8) are derived from this one
  // number.
  static constexpr unsigned long itemCountPerLine() { return 4; }
};
