/*
 * Sets the app-wide look of the bars and builds buttons, bar buttons and labels in the app's
 * styles. The setup functions write into the shared appearance objects of navigation bar, search
 * bar and tab bar item, so a later call replaces what an earlier one set. The factories return a
 * new object on each call and leave its text changes, placement and lifetime to the caller.
 * installSources passes the login button style on to the list screens through the mediator, so
 * that those screens need not know this code.
 */
#include "app/config/QKAppStyle.h"

#include "app/framework/QKMediator.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITabBarItem.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKStateViews.h"

using platform::UIColor;

namespace {

// Packed as 0xRRGGBB: red 44, green 125, blue 241. The login and border styles share it, so a
// change reaches both.
constexpr uint32_t kBrandBlue = 0x2C7DF1;
constexpr uint32_t kLinkText = 0x282E3D;

// The platform's named greys.
UIColor darkGrayColor() {
  // The 1.0 matters: 1 / 3 in integers would be 0, which is black.
  return UIColor::colorWithWhite(1.0 / 3);
}
UIColor grayColor() {
  return UIColor::colorWithWhite(0.5);
}

platform::CGFloat onePixel() {
  // The width is in points, so one device pixel is 0.5 at scale 2 and a third at scale 3.
  return 1.0 / platform::UIScreen::mainScreen().scale();
}

std::shared_ptr<platform::UIImage> namedImage(const std::optional<std::string>& name) {
  // A missing name and an empty one both give no image. The check has to come first, because the
  // next line reads the optional.
  if (qk_isEmptyWithString(name)) return nullptr;
  return platform::UIImage::imageNamed(*name);
}

std::shared_ptr<platform::UIButton> customButton(const std::optional<std::string>& title,
                                                 platform::CGFloat fontSize) {
  // Sets only title and font size; the colours for each state are left to the calling style.
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  qk_setTitle(*button, title);
  qk_setTitleFont(*button, platform::UIFont::systemFontOfSize(fontSize));
  return button;
}

void addTapAction(platform::UIButton& button,
                  const platform::ObjectPtr& target,
                  QKAppStyle::Action action) {
  // Calling an empty std::function throws, so a button without an action gets no target at all.
  if (!action) return;
  // The control keeps the target weakly and skips the action once it is gone.
  button.addTarget(
      target,
      [action = std::move(action)](platform::UIControl&, const platform::UIEvent*) { action(); },
      platform::UIControlEventTouchUpInside);
}

// The same square button as the screens' back arrow.
std::shared_ptr<platform::UIBarButtonItem> imageBarButton(const std::optional<std::string>& name,
                                                          const platform::ObjectPtr& target,
                                                          QKAppStyle::Action action) {
  return QKBaseBackViewController::imageBarButtonItem(namedImage(name), target, std::move(action));
}

std::shared_ptr<platform::UILabel> label(const std::optional<std::string>& text = std::nullopt) {
  auto made = std::make_shared<platform::UILabel>();
  // Without a text the label is left as it was made, which is not the same as setting an empty
  // string.
  if (text) made->setText(*text);
  return made;
}

}  // namespace

// --- Global appearance ---

void QKAppStyle::setupWithDefaultStyle() {
  setupWithStylePrimaryColor(UIColor::whiteColor(), UIColor::blackColor(), false);
}

// The secondary colour serves for the bar's title, its buttons and the search bar's button alike,
// so it has to be readable on the primary colour.
void QKAppStyle::setupWithStylePrimaryColor(const std::optional<UIColor>& primaryColor,
                                            const std::optional<UIColor>& secondaryColor,
                                            bool lightStatusBar) {
  platform::UIApplication::sharedApplication().setStatusBarStyle(
      lightStatusBar ? platform::UIStatusBarStyle::LightContent
                     : platform::UIStatusBarStyle::Default);
  setupNavigationBarWithBarBgColor(primaryColor, secondaryColor, secondaryColor,
                                   platform::UIFont::systemFontOfSize(18), std::nullopt);
  setupSearchBarWithColor(primaryColor, secondaryColor);
  // The tab bar's two colours are fixed here and do not follow the colours passed in.
  setupTabBarItemWithNormalColor(qk_colorWithRGB(0x647281), qk_colorWithRGB(0x217EF4));
}

void QKAppStyle::setupNavigationBarWithBarBgColor(const std::optional<UIColor>& barColor,
                                                  const std::optional<UIColor>& textColor,
                                                  const std::optional<UIColor>& buttonColor) {
  // No font and no shadow are passed on, and the title attributes are replaced as a whole. Called
  // after the default setup, this version therefore drops the 18 point title font.
  setupNavigationBarWithBarBgColor(barColor, textColor, buttonColor, nullptr, std::nullopt);
}

void QKAppStyle::setupNavigationBarWithBarBgColor(const std::optional<UIColor>& barColor,
                                                  const std::optional<UIColor>& textColor,
                                                  const std::optional<UIColor>& buttonColor,
                                                  const std::shared_ptr<platform::UIFont>& font,
                                                  const std::optional<platform::NSShadow>& shadow) {
  auto& appearance = platform::UINavigationBar::appearance();
  appearance.barTintColor = barColor;
  appearance.tintColor = buttonColor;
  appearance.titleTextAttributes = platform::UITextAttributes{font, textColor, shadow};
}

// The first colour fills the bar in three ways: bar tint, tint and a background image made from
// it. The second reaches only the title of the bar button.
void QKAppStyle::setupSearchBarWithColor(const std::optional<UIColor>& color,
                                         const std::optional<UIColor>& buttonTintColor) {
  auto& appearance = platform::UISearchBar::appearance();
  appearance.barTintColor = color;
  appearance.tintColor = color;
  appearance.backgroundImage = qk_imageWithColor(color);
  // Only the entry for the normal state is written; entries for other states stay as they were.
  appearance.barButtonTitleTextAttributes[platform::UIControlStateNormal] =
      platform::UITextAttributes{nullptr, buttonTintColor, std::nullopt};
}

void QKAppStyle::setupTabBarItemWithNormalColor(const std::optional<UIColor>& normalColor,
                                                const std::optional<UIColor>& selectedColor) {
  // Both states use the same 11 point font, so selecting a tab changes its colour but not the
  // width of its title.
  auto& appearance = platform::UITabBarItem::appearance();
  appearance.titleTextAttributes[platform::UIControlStateNormal] =
      platform::UITextAttributes{platform::UIFont::systemFontOfSize(11), normalColor, std::nullopt};
  appearance.titleTextAttributes[platform::UIControlStateSelected] = platform::UITextAttributes{
      platform::UIFont::systemFontOfSize(11), selectedColor, std::nullopt};
  // A negative vertical offset moves the title up, here by 3 points.
  appearance.titlePositionAdjustment = {0, -3};
}

// --- Buttons ---

std::shared_ptr<platform::UIButton> QKAppStyle::loginStyleButtonWithTitle(
    const std::optional<std::string>& title) {
  // Each of the three states has its own fill and title colour, so the caller only has to switch
  // the button's state.
  auto button = customButton(title, 17);
  qk_setNormalBackgroundColor(*button, qk_colorWithRGB(kBrandBlue));
  qk_setHighlightBackgroundColor(*button, qk_colorWithRGB(0x0E68E9));
  qk_setDisableBackgroundColor(*button, qk_colorWithRGB(0xA4C7F3));
  qk_setNormalTitleColor(*button, UIColor::whiteColor());
  qk_setHighlightTitleColor(*button, qk_colorWithRGB(kBrandBlue));
  qk_setDisableTitleColor(*button, UIColor::whiteColor());
  qk_setCornerRadius(*button, 2);
  // The border is one device pixel wide whatever the screen's scale.
  qk_setBorderWithColor(*button, UIColor::whiteColor(), onePixel());
  return button;
}

std::shared_ptr<platform::UIButton> QKAppStyle::logoutStyleButtonWithTitle(
    const std::optional<std::string>& title) {
  auto button = customButton(title, 17);
  qk_setNormalBackgroundColor(*button, UIColor::whiteColor());
  // White at rest, the button turns red only while it is pressed, and its title changes to white
  // along with it.
  qk_setHighlightBackgroundColor(*button, qk_colorWithRGB(0xEC3C39));
  qk_setDisableBackgroundColor(*button, qk_colorWithRGB(0xCCCCCC));
  qk_setNormalTitleColor(*button, qk_colorWithRGB(0x67707C));
  qk_setHighlightTitleColor(*button, UIColor::whiteColor());
  qk_setDisableTitleColor(*button, UIColor::whiteColor());
  qk_setCornerRadius(*button, 2);
  return button;
}

std::shared_ptr<platform::UIButton> QKAppStyle::borderStyleButtonWithTitle(
    const std::optional<std::string>& title) {
  auto button = customButton(title, 16);
  qk_setNormalBackgroundColor(*button, UIColor::whiteColor());
  qk_setHighlightBackgroundColor(*button, qk_colorWithRGB(kBrandBlue));
  // Disabling does not change the look of this style: the fill stays white, and no title colour of
  // its own is set for that state.
  qk_setDisableBackgroundColor(*button, UIColor::whiteColor());
  qk_setNormalTitleColor(*button, qk_colorWithRGB(kBrandBlue));
  qk_setHighlightTitleColor(*button, UIColor::whiteColor());
  qk_setCornerRadius(*button, 3);
  qk_setBorderWithColor(*button, qk_colorWithRGB(kBrandBlue), onePixel());
  return button;
}

std::shared_ptr<platform::UIButton> QKAppStyle::hyperLinkStyleButtonWithTitle(
    const std::optional<std::string>& title) {
  return hyperLinkStyleButtonWithTitle(title, std::nullopt);
}

std::shared_ptr<platform::UIButton> QKAppStyle::hyperLinkStyleButtonWithTitle(
    const std::optional<std::string>& title,
    const std::optional<UIColor>& textColor) {
  // Without a colour from the caller the link takes kLinkText. The same colour goes into the plain
  // title setting and into both attributed titles.
  const UIColor color = textColor.value_or(qk_colorWithRGB(kLinkText));
  // Does not go through customButton, because the title is set below as attributed text for each
  // state instead of as a plain string.
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  qk_setNormalBackgroundColor(*button, UIColor::clearColor());
  qk_setHighlightBackgroundColor(*button, UIColor::clearColor());
  qk_setNormalTitleColor(*button, color);
  qk_setTitleFont(*button, platform::UIFont::systemFontOfSize(14));
  // Without a title there is nothing to underline.
  if (title) {
    platform::NSAttributes plain;
    plain.foregroundColor = color;
    plain.underlineStyle = 0;
    // The pressed title is a copy of the normal one with only the underline changed, from 0 for
    // none to 1 for a single line. The link is thus underlined only while it is pressed.
    platform::NSAttributes underlined = plain;
    underlined.underlineStyle = 1;
    qk_setNormalAttributedTitle(*button, platform::NSAttributedString::make(*title, plain));
    qk_setHighlightAttributedTitle(*button, platform::NSAttributedString::make(*title, underlined));
  }
  return button;
}

std::shared_ptr<QKCheckBoxButton> QKAppStyle::checkBoxStyleButtonWithTitle(
    const std::optional<std::string>& title) {
  // Made by the check box's own factory, since customButton would return a plain button and not
  // this type.
  auto button = QKCheckBoxButton::buttonWithType(platform::UIButtonType::Custom);
  // The button is meant to be placed with constraints. Left on, the autoresizing mask would turn
  // into constraints of its own that conflict with the caller's.
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  qk_setTitle(*button, title);
  qk_setTitleFont(*button, platform::UIFont::systemFontOfSize(14));
  qk_setNormalTitleColor(*button, qk_colorWithRGB(kLinkText));
  // The two images belong to the normal and the selected state, so the box follows the button's
  // selected flag with no further code.
  qk_setNormalImage(*button, platform::UIImage::imageNamed("Authorise_Normal"));
  qk_setSelectedImage(*button, platform::UIImage::imageNamed("Authorise_Select"));
  qk_lineImageAndTitleWithSpace(*button, 4);
  return button;
}

std::shared_ptr<platform::UIButton> QKAppStyle::getVirusButton() {
  auto button = customButton(QKUnity::getLocalizedString("virus"), 10);
  qk_setNormalTitleColor(*button, qk_colorWithRGB(0xFF1B43));
  qk_setNormalBackgroundImage(*button, platform::UIImage::imageNamed("qk_current_virus"));
  // The button serves as a badge: with interaction off it takes no touches.
  button->setUserInteractionEnabled(false);
  return button;
}

// --- Bar buttons ---

std::shared_ptr<platform::UIBarButtonItem> QKAppStyle::barButtonWithImageName(
    const std::optional<std::string>& imageName,
    const std::optional<std::string>& title,
    long type,
    const platform::ObjectPtr& target,
    Action action) {
  // The type decides which arguments count: the title kind ignores the image name, and the image
  // kind ignores the title. An unknown type gives null, so callers must be ready for that.
  switch (type) {
    case kBarButtonImageAndTitle: {
      auto button = customButton(title, 12);
      qk_setNormalImage(*button, namedImage(imageName));
      // The button becomes the custom view of the bar item and needs a size of its own. It is
      // measured only now, when title, font and image are set.
      button->sizeToFit();
      addTapAction(*button, target, std::move(action));
      return std::make_shared<platform::UIBarButtonItem>(button);
    }
    case kBarButtonTitle: {
      // The item consists of its title alone, so without one there is no item. The kind with image
      // and title accepts a missing title.
      if (qk_isEmptyWithString(title)) return nullptr;
      platform::UIBarButtonItem::Action itemAction;
      // With no action, itemAction stays empty, rather than becoming a wrapper around a function
      // that can't be called.
      if (action) {
        // A weak pointer made from null counts as expired too, so hasTarget tells an item that
        // never had a target from one whose target is gone. The first still runs its action; the
        // second does nothing. The item doesn't keep the target alive.
        itemAction = [weakTarget = std::weak_ptr<platform::Object>(target), hasTarget = !!target,
                      action = std::move(action)](const auto&) {
          if (hasTarget && weakTarget.expired()) return;
          action();
        };
      }
      return std::make_shared<platform::UIBarButtonItem>(
          *title, platform::UIBarButtonItemStyle::Plain, std::move(itemAction));
    }
    case kBarButtonImage:
      // An empty image name still gives an item here, one without a picture, whereas
      // barButtonItemWithImageName returns null for it.
      return imageBarButton(imageName, target, std::move(action));
    default:
      return nullptr;
  }
}

std::shared_ptr<platform::UIBarButtonItem> QKAppStyle::barButtonItemWithImageName(
    const std::optional<std::string>& imageName,
    const platform::ObjectPtr& target,
    Action action) {
  if (qk_isEmptyWithString(imageName)) return nullptr;
  return imageBarButton(imageName, target, std::move(action));
}

// --- Labels ---

std::shared_ptr<platform::UILabel> QKAppStyle::propertyNameWithString(
    const std::optional<std::string>& text) {
  // Names are set to the right and values to the left, so that side by side they meet at the line
  // between them.
  auto made = label(text);
  made->setTextColor(darkGrayColor());
  made->setTextAlignment(platform::NSTextAlignment::kRight);
  // Cutting in the middle keeps the beginning and the end of a long text readable.
  made->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  return made;
}

std::shared_ptr<platform::UILabel> QKAppStyle::propertyValueWithString(
    const std::optional<std::string>& text) {
  auto made = label(text);
  made->setTextColor(grayColor());
  made->setTextAlignment(platform::NSTextAlignment::kLeft);
  // A value may take two lines before it is cut, while a name keeps the label's own line setting.
  made->setNumberOfLines(2);
  made->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  return made;
}

std::shared_ptr<platform::UILabel> QKAppStyle::loginTitleStyleLabel() {
  // The login labels come without text; the screen that uses them fills it in.
  auto made = label();
  made->setFont(platform::UIFont::boldSystemFontOfSize(26));
  made->setTextColor(qk_colorWithRGB(0x050F28));
  made->setTextAlignment(platform::NSTextAlignment::kCenter);
  return made;
}

std::shared_ptr<platform::UILabel> QKAppStyle::loginSubTitleStyleLabel() {
  auto made = label();
  made->setFont(platform::UIFont::boldSystemFontOfSize(16));
  made->setTextColor(qk_colorWithRGB(0x4D5365));
  made->setTextAlignment(platform::NSTextAlignment::kCenter);
  return made;
}

std::shared_ptr<platform::UILabel> QKAppStyle::loginErrorStyleLabel() {
  auto made = label();
  made->setFont(platform::UIFont::systemFontOfSize(14));
  made->setTextColor(qk_colorWithRGB(0xFC2E37));
  made->setTextAlignment(platform::NSTextAlignment::kCenter);
  // An error stays on one line, so a long message doesn't push the layout around.
  made->setNumberOfLines(1);
  return made;
}

std::shared_ptr<platform::UILabel> QKAppStyle::deliveryNameStyleLabel() {
  auto made = label();
  made->setFont(platform::UIFont::systemFontOfSize(16));
  made->setTextColor(UIColor::blackColor());
  made->setTextAlignment(platform::NSTextAlignment::kLeft);
  made->setNumberOfLines(1);
  return made;
}

namespace {

// The placeholders' login button in the configuration's login style.
class QKAppStyleLoginButtonMaker : public QKLoginPlaceholderView::LoginButtonMaker {
 public:
  std::shared_ptr<platform::UIButton> loginButtonWithTitle(const std::optional<std::string>& title) override {
    // Goes through the public factory, so a change to the login style reaches the placeholders
    // too.
    return QKAppStyle::loginStyleButtonWithTitle(title);
  }
};

}  // namespace

void QKAppStyle::installSources() {
  // The list screens are made by the container; the screens they open take
  // the maker from them.
  QKMediator::sharedInstance().prepareEachNew<QKBaseLoadingViewController>(
      [maker = std::make_shared<QKAppStyleLoginButtonMaker>()](
          QKBaseLoadingViewController& screen) { screen.setLoginButtonMaker(maker); });
}
