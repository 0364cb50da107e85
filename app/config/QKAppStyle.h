#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/NSShadow.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKCheckBoxButton.h"

// The app's one look: the global appearance of navigation bars, search bars,
// tab-bar items and the status bar, set once at launch (it applies to the
// bars and items made afterwards), and factories of the styled controls the
// screens share. Each factory answers a new control owned by the caller.
// Main thread only.
class QKAppStyle {
 public:
  QKAppStyle() = delete;

  // What a bar button's target gets when it is tapped.
  using Action = std::function<void()>;

  // What barButtonWithImageName() makes.
  enum BarButtonType : long {
    kBarButtonImageAndTitle = 1,
    kBarButtonTitle = 2,
    kBarButtonImage = 3,
  };

  // --- Global appearance ---

  // White bars with black titles and buttons, dark status-bar content.
  static void setupWithDefaultStyle();
  // The status bar (light content when asked), navigation bars of the
  // primary colour with titles and buttons of the secondary colour in system
  // 18, search bars alike, and tab-bar items of the app's grey and blue.
  static void setupWithStylePrimaryColor(const std::optional<platform::UIColor>& primaryColor,
                                         const std::optional<platform::UIColor>& secondaryColor,
                                         bool lightStatusBar);
  // No font and no shadow.
  static void setupNavigationBarWithBarBgColor(const std::optional<platform::UIColor>& barColor,
                                               const std::optional<platform::UIColor>& textColor,
                                               const std::optional<platform::UIColor>& buttonColor);
  // The title attributes hold only what is given (none given: empty).
  static void setupNavigationBarWithBarBgColor(const std::optional<platform::UIColor>& barColor,
                                               const std::optional<platform::UIColor>& textColor,
                                               const std::optional<platform::UIColor>& buttonColor,
                                               const std::shared_ptr<platform::UIFont>& font,
                                               const std::optional<platform::NSShadow>& shadow);
  // Bar tint, tint and a one-colour background image of the colour; the
  // cancel button's normal title in the button colour.
  static void setupSearchBarWithColor(const std::optional<platform::UIColor>& color,
                                      const std::optional<platform::UIColor>& buttonTintColor);
  // Titles in system 11 of the two colours, moved 3 points up.
  static void setupTabBarItemWithNormalColor(const std::optional<platform::UIColor>& normalColor,
                                             const std::optional<platform::UIColor>& selectedColor);

  // --- Buttons ---

  static std::shared_ptr<platform::UIButton> loginStyleButtonWithTitle(
      const std::optional<std::string>& title);
  static std::shared_ptr<platform::UIButton> logoutStyleButtonWithTitle(
      const std::optional<std::string>& title);
  static std::shared_ptr<platform::UIButton> borderStyleButtonWithTitle(
      const std::optional<std::string>& title);
  // Not underlined, and underlined while pressed; #282E3D unless a colour is
  // given.
  static std::shared_ptr<platform::UIButton> hyperLinkStyleButtonWithTitle(
      const std::optional<std::string>& title);
  static std::shared_ptr<platform::UIButton> hyperLinkStyleButtonWithTitle(
      const std::optional<std::string>& title,
      const std::optional<platform::UIColor>& textColor);
  // The images "Authorise_Normal" and "Authorise_Select" beside the title.
  static std::shared_ptr<QKCheckBoxButton> checkBoxStyleButtonWithTitle(
      const std::optional<std::string>& title);
  // The "virus" badge of infected files: not interactive.
  static std::shared_ptr<platform::UIButton> getVirusButton();

  // --- Bar buttons ---

  // By type (BarButtonType): an image-and-title button, a plain title item
  // (none without a title) or a 21 x 21 image button; none for another type.
  // The action runs on a tap while the target lives (always without one).
  static std::shared_ptr<platform::UIBarButtonItem> barButtonWithImageName(
      const std::optional<std::string>& imageName,
      const std::optional<std::string>& title,
      long type,
      const platform::ObjectPtr& target,
      Action action);
  // The 21 x 21 image button; none for an empty image name.
  static std::shared_ptr<platform::UIBarButtonItem> barButtonItemWithImageName(
      const std::optional<std::string>& imageName,
      const platform::ObjectPtr& target,
      Action action);

  // --- Labels ---

  static std::shared_ptr<platform::UILabel> propertyNameWithString(
      const std::optional<std::string>& text);
  static std::shared_ptr<platform::UILabel> propertyValueWithString(
      const std::optional<std::string>& text);
  static std::shared_ptr<platform::UILabel> loginTitleStyleLabel();
  static std::shared_ptr<platform::UILabel> loginSubTitleStyleLabel();
  static std::shared_ptr<platform::UILabel> loginErrorStyleLabel();
  static std::shared_ptr<platform::UILabel> deliveryNameStyleLabel();

  // The loading screens the container makes draw their placeholders' login
  // button in this style; the app's wiring calls this at launch.
  static void installSources();
};
