#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "foundation/ui/QKColorHelper.h"
#include "ui/screens/QKChainableConfig.h"

// Which edge of the bubble carries the arrow; the bubble sits on the other
// side of its target. Top is the default and is drawn as TopEdge, but the
// search for another side never picks it.
enum QKGuideTipArrowPosition : long {
  QKGuideTipArrowPositionDefault = 0,
  QKGuideTipArrowPositionTop = 1,
  QKGuideTipArrowPositionLeft = 2,
  QKGuideTipArrowPositionBottom = 3,
  QKGuideTipArrowPositionRight = 4,
};

// The options of one guide tip, set in one chain:
//   config->setMaxWidth()(300)->setTextFont()(font).
// bubbleBackgroundColor, maxHeight, borderWidth, borderColor and showShadow
// are kept for callers but the bubble is always drawn in its one blue look.
class QKGuideTipViewConfig : public QKChainableConfig<QKGuideTipViewConfig> {
  QK_OBJECT(QKGuideTipViewConfig)

 public:
  static Ptr defaultConfig() { return std::make_shared<QKGuideTipViewConfig>(); }

  long arrowPostion() const { return arrowPostion_; }
  void setArrowPostion(long position) { arrowPostion_ = position; }

  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::UIEdgeInsets, contentInsets, ContentInsets,
                      platform::UIEdgeInsetsMake(5, 5, 5, 5))
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::UIEdgeInsets, textInsets, TextInsets,
                      platform::UIEdgeInsetsMake(10, 6, 10, 6))
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, std::shared_ptr<platform::UIFont>, textFont, TextFont,
                      platform::UIFont::systemFontOfSize(14))
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::UIColor, textColor, TextColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::NSTextAlignment, textAlignment, TextAlignment,
                      platform::NSTextAlignment::kCenter)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::UIColor, bubbleBackgroundColor,
                      BubbleBackgroundColor, qk_colorWithRGB(0x157BF8))
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, maxHeight, MaxHeight, 400)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, maxWidth, MaxWidth, 200)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, arrowWidth, ArrowWidth, 20)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, arrowHeight, ArrowHeight, 10)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, cornerRadius, CornerRadius, 4)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, borderWidth, BorderWidth, 1)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::UIColor, borderColor, BorderColor,
                      qk_colorWithRGB(0x157BF8))
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, bool, showShadow, ShowShadow, true)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::UIColor, shadowColor, ShadowColor,
                      platform::UIColor::colorWithWhite(0, 0.24))
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::CGSize, shadowOffset, ShadowOffset,
                      platform::CGSizeMake(0, 2))
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, shadowRadius, ShadowRadius, 5)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, shadowOpacity, ShadowOpacity, 1.0)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, bool, canTapBlankAreaToDismiss, CanTapBlankAreaToDismiss,
                      true)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::UIColor, blankViewColor, BlankViewColor,
                      platform::UIColor::clearColor())
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::CGAffineTransform, showInitialTransform,
                      ShowInitialTransform, (platform::CGAffineTransform{0, 0, 0, 0, 0, 0}))
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::CGAffineTransform, showFinalTransform,
                      ShowFinalTransform, platform::CGAffineTransform::identity())
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, platform::CGAffineTransform, dismissFinalTransform,
                      DismissFinalTransform, (platform::CGAffineTransform{0.1, 0, 0, 0.1, 0, 0}))
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, showAnimationDuration, ShowAnimationDuration, 0.25)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, dismissAnimationDuration,
                      DismissAnimationDuration, 0.2)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, showInitAlpha, ShowInitAlpha, 0.7)
  QK_CHAINABLE_OPTION(QKGuideTipViewConfig, double, dismissFinalAlpha, DismissFinalAlpha, 0.7)

 private:
  long arrowPostion_ = QKGuideTipArrowPositionDefault;
};
