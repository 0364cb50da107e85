#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"
#include "ui/screens/QKEmptySetView.h"

// Lets any screen lay a QKEmptySetView over its content while its data
// source says the content is empty; the screen calls qk_reloadEmptySet after
// every change of content or state. Every member of both protocols is
// optional: an answer of nullopt (the base) means "not answered", and the
// machinery's default holds. Data source and delegate are held weakly.
// Main thread only.

class QKEmptySetDataSource {
 public:
  virtual ~QKEmptySetDataSource() = default;
  // The view the empty view goes into; the screen's view without one.
  virtual std::shared_ptr<platform::UIView> attechedContainerViewForEmptySet(
      platform::UIViewController&) {
    return nullptr;
  }
  virtual std::optional<bool> isEmptyForEmptySet(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::shared_ptr<platform::NSAttributedString> titleForEmptySet(
      platform::UIViewController&) {
    return nullptr;
  }
  virtual std::shared_ptr<platform::UIFont> titleLabelFontForEmptySet(platform::UIViewController&) {
    return nullptr;
  }
  virtual std::optional<platform::UIColor> titleLabelTextColorForEmptySet(
      platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::shared_ptr<platform::NSAttributedString> descriptionForEmptySet(
      platform::UIViewController&) {
    return nullptr;
  }
  virtual std::shared_ptr<platform::UIFont> descriptionLabelFontForEmptySet(
      platform::UIViewController&) {
    return nullptr;
  }
  virtual std::optional<platform::UIColor> descriptionLabelTextColorForEmptySet(
      platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::shared_ptr<platform::UIImage> imageForEmptySet(platform::UIViewController&) {
    return nullptr;
  }
  virtual std::optional<long> numberOfLinesForButtonTitleLabel(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::optional<platform::UIColor> imageTintColorForEmptySet(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::shared_ptr<platform::CABasicAnimation> imageAnimationForEmptySet(
      platform::UIViewController&) {
    return nullptr;
  }
  // Asked for the normal and the highlighted state.
  virtual std::shared_ptr<platform::NSAttributedString> buttonTitleForEmptySet(
      platform::UIViewController&,
      platform::UIControlState) {
    return nullptr;
  }
  virtual std::shared_ptr<platform::UIImage> buttonImageForEmptySet(platform::UIViewController&,
                                                                    platform::UIControlState) {
    return nullptr;
  }
  virtual std::shared_ptr<platform::UIImage> buttonBackgroundImageForEmptySet(
      platform::UIViewController&,
      platform::UIControlState) {
    return nullptr;
  }
  virtual std::optional<platform::UIColor> backgroundColorForEmptySet(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::shared_ptr<platform::UIView> customViewForEmptySet(platform::UIViewController&) {
    return nullptr;
  }
  virtual std::optional<platform::CGFloat> verticalOffsetForEmptySet(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::optional<platform::CGFloat> spaceHeightForEmptySet(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::optional<platform::UIEdgeInsets> contentInsetsForEmptySet(
      platform::UIViewController&) {
    return std::nullopt;
  }
};

class QKEmptySetDelegate {
 public:
  virtual ~QKEmptySetDelegate() = default;
  virtual std::optional<bool> emptySetShouldFadeIn(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::optional<bool> emptySetShouldFadeOut(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::optional<bool> emptySetShouldDisplay(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::optional<bool> emptySetShouldAllowTouch(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual std::optional<bool> emptySetShouldAnimateImageView(platform::UIViewController&) {
    return std::nullopt;
  }
  virtual void emptySetDidTapView(platform::UIViewController&, platform::UIView&) {}
  virtual void emptySetDidTapButton(platform::UIViewController&, platform::UIButton&) {}
  virtual void emptySetWillAppear(platform::UIViewController&) {}
  virtual void emptySetDidAppear(platform::UIViewController&) {}
  virtual void emptySetWillDisappear(platform::UIViewController&) {}
  virtual void emptySetDidDisappear(platform::UIViewController&) {}
};

// The key of the image animation the machinery adds and removes.
inline constexpr const char* kQKEmptySetImageAnimationKey =
    "com.vantorhalvex.emptyset.imageAnimation";

std::shared_ptr<QKEmptySetDataSource> qk_emptySetDataSource(const platform::UIViewController& vc);
// nullptr, or replacing a data source that is gone, first invalidates.
void qk_setEmptySetDataSource(platform::UIViewController& vc,
                              const std::shared_ptr<QKEmptySetDataSource>& dataSource);
std::shared_ptr<QKEmptySetDelegate> qk_emptySetDelegate(const platform::UIViewController& vc);
// nullptr first invalidates.
void qk_setEmptySetDelegate(platform::UIViewController& vc,
                            const std::shared_ptr<QKEmptySetDelegate>& delegate);

// Whether the empty view exists and is not hidden.
bool qk_isEmptySetVisible(const platform::UIViewController& vc);
// Made on first call.
std::shared_ptr<QKEmptySetView> qk_emptySetView(platform::UIViewController& vc);
void qk_setEmptySetView(platform::UIViewController& vc, std::shared_ptr<QKEmptySetView> view);

// Shows, rebuilds or removes the empty view by the current answers.
void qk_reloadEmptySet(platform::UIViewController& vc);
