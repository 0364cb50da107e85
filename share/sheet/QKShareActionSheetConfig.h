/*
 * Holds the measurements, colours and alignments of the older share sheet, each with a default
 * that applies until a setter replaces it. Reading goes through plain const getters. Writing goes
 * through functions that return a function: the first call picks the property, the second passes
 * the value and hands back a shared pointer to the config, which is what lets calls be chained.
 * The private helpers build those returned functions from a pointer to a field or from a store
 * callback.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"

// The older sheet's options, set in one chain:
//   config->setTitlePanelHeight()(50)->setMargin()(8);
// The numeric setters take a float: the alignments and the per-page count
// are truncated, the dimming's alpha clamped to 0..1.
class QKShareActionSheetConfig : public platform::Object {
  QK_OBJECT(QKShareActionSheetConfig)

 public:
  using NumberSetter = std::function<std::shared_ptr<QKShareActionSheetConfig>(double)>;
  using ColorSetter = std::function<std::shared_ptr<QKShareActionSheetConfig>(platform::UIColor)>;

  static std::shared_ptr<QKShareActionSheetConfig> defaultConfig();

  // 0 square items, 1 the width over the items, 2 over maximumItemCountPerPage.
  long shareItemAlignment() const { return shareItemAlignment_; }
  long functionItemAlignment() const { return functionItemAlignment_; }
  // Matters for alignment 2. A count of 0 is accepted, and the grid then falls back to square
  // items instead of dividing the width.
  unsigned long maximumItemCountPerPage() const { return maximumItemCountPerPage_; }
  double titlePanelHeight() const { return titlePanelHeight_; }
  double sharePanelHeight() const { return sharePanelHeight_; }
  double itemImageSize() const { return itemImageSize_; }
  double spaceBetweenImageAndTitle() const { return spaceBetweenImageAndTitle_; }
  double functionPanelHeight() const { return functionPanelHeight_; }
  double descriptionPanelHeight() const { return descriptionPanelHeight_; }
  double setCellPanelHeight() const { return setCellPanelHeight_; }
  double cancelButtonHeihgt() const { return cancelButtonHeihgt_; }
  double cancelButtonTopMargin() const { return cancelButtonTopMargin_; }
  double cancelButtonBottomMargin() const { return cancelButtonBottomMargin_; }
  // The colour getters return references into this object, so a reference shows later changes and
  // must not outlive the config.
  const platform::UIColor& separatorLineColor() const { return separatorLineColor_; }
  double margin() const { return margin_; }
  const platform::UIColor& contentBackgroundColor() const { return contentBackgroundColor_; }
  const platform::UIColor& dismissBackgroundViewColor() const { return dismissBackgroundViewColor_; }
  double dismissBackgroundViewAlpha() const { return dismissBackgroundViewAlpha_; }
  double animationDuration() const { return animationDuration_; }

  // Calling a setter with one pair of parentheses only makes the function; nothing is stored until
  // the second pair passes the value.
  NumberSetter setShareItemAlignment();
  NumberSetter setFunctionItemAlignment();
  NumberSetter setMaximumItemCountPerPage();
  NumberSetter setTitlePanelHeight();
  NumberSetter setSharePanelHeight();
  NumberSetter setItemImageSize();
  NumberSetter setSpaceBetweenImageAndTitle();
  NumberSetter setFunctionPanelHeight();
  NumberSetter setDescriptionPanelHeight();
  NumberSetter setSetCellPanelHeight();
  NumberSetter setCancelButtonHeihgt();
  NumberSetter setCancelButtonTopMargin();
  NumberSetter setCancelButtonBottomMargin();
  ColorSetter setSeparatorLineColor();
  NumberSetter setMargin();
  ColorSetter setContentBackgroundColor();
  ColorSetter setDismissBackgroundViewColor();
  NumberSetter setDismissBackgroundViewAlpha();
  NumberSetter setAnimationDuration();

 private:
  // Takes the storing step as a callback, so a value can be converted or limited on its way into a
  // field.
  NumberSetter setter(std::function<void(QKShareActionSheetConfig&, double)> store);
  // The pointer to member names the target field, so one helper can serve every colour.
  ColorSetter colorSetter(platform::UIColor QKShareActionSheetConfig::*field);
  NumberSetter numberSetter(double QKShareActionSheetConfig::*field);

  long shareItemAlignment_ = 2;
  long functionItemAlignment_ = 2;
  unsigned long maximumItemCountPerPage_ = 4;
  // With the default heights a full sheet adds up to 44 + 200 + 120 + 64.5 + 60 + 50 = 538.5. A
  // changed default shifts the heights the sheet's tests expect.
  double titlePanelHeight_ = 44;
  double sharePanelHeight_ = 200;
  double itemImageSize_ = 56;
  double spaceBetweenImageAndTitle_ = 8;
  double functionPanelHeight_ = 120;
  double descriptionPanelHeight_ = 64.5;
  double setCellPanelHeight_ = 60;
  // The height that remains when a sheet has no items at all, as both cancel margins start at 0.
  double cancelButtonHeihgt_ = 50;
  double cancelButtonTopMargin_ = 0;
  double cancelButtonBottomMargin_ = 0;
  platform::UIColor separatorLineColor_ =
      platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4);
  double margin_ = 0;
  platform::UIColor contentBackgroundColor_ =
      platform::UIColor::colorWithRed(248 / 255.0, 248 / 255.0, 248 / 255.0, 1);
  platform::UIColor dismissBackgroundViewColor_ = platform::UIColor::blackColor();
  double dismissBackgroundViewAlpha_ = 0.3;
  double animationDuration_ = 0.25;
};
