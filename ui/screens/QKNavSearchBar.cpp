/*
 * Builds a search bar from a background, a placeholder view and a text field, and passes the
 * field's editing events on to the bar's delegate. The factory creates the bar, prepare fills it
 * with subviews, and layoutSubviews places them from the config's sizes. Editing callbacks ask the
 * delegate first and then, with placeholder position 1, change placeHolderAtLeft_, which the
 * layout reads to put the placeholder at the left or in the centre. Typed text and text set in
 * code meet in textFieldDidChange, which updates the placeholder before telling the delegate.
 */
#include "ui/screens/QKNavSearchBar.h"

#include <algorithm>

#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

QK_CLASS(QKNavSearchBarPlaceHolderView, platform::UIView);
QK_CLASS(QKNavSearchBar, platform::UIView);

// QKNavSearchBarPlaceHolderView -------------------------------------------------------

QKNavSearchBarPlaceHolderView::QKNavSearchBarPlaceHolderView(
    std::shared_ptr<QKNavSearchBarConfig> config)
    : config_(config ? std::move(config) : QKNavSearchBarConfig::defaultConfig()) {
  // The getters create the views on first use and read config_, so config_ must be set by then;
  // the initializer list sees to that and replaces a null config with the default.
  addSubview(iconImageView());
  addSubview(placeHolderLabel());
}

std::shared_ptr<QKNavSearchBarPlaceHolderView>
QKNavSearchBarPlaceHolderView::placeHolderViewWithConfig(
    std::shared_ptr<QKNavSearchBarConfig> config) {
  return std::make_shared<QKNavSearchBarPlaceHolderView>(std::move(config));
}

const std::shared_ptr<platform::UIImageView>& QKNavSearchBarPlaceHolderView::iconImageView() {
  if (!iconImageView_) {
    iconImageView_ = std::make_shared<platform::UIImageView>();
    iconImageView_->setImage(config_->searchIcon());
    iconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  }
  return iconImageView_;
}

const std::shared_ptr<platform::UILabel>& QKNavSearchBarPlaceHolderView::placeHolderLabel() {
  if (!placeHolderLabel_) {
    placeHolderLabel_ = std::make_shared<platform::UILabel>();
    placeHolderLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
    placeHolderLabel_->setTextColor(config_->placeHolerTextColor());
    placeHolderLabel_->setFont(config_->placeHolderFont());
    placeHolderLabel_->setNumberOfLines(1);
  }
  return placeHolderLabel_;
}

// The text changes the width this view wants, but its frame is set by the bar, so the bar's own
// setPlaceHolder marks the bar for layout too.
void QKNavSearchBarPlaceHolderView::setPlaceHolder(std::string placeHolder) {
  placeHolder_ = std::move(placeHolder);
  placeHolderLabel()->setText(placeHolder_);
  setNeedsLayout();
}

// Only the hidden flag changes. The label still counts in contentWidth, so a centred icon does not
// shift when the text disappears.
void QKNavSearchBarPlaceHolderView::showPlaceHolder(bool show) {
  placeHolderLabel()->setHidden(!show);
}

// Must add up the same parts as layoutSubviews, or the label is clipped. With bar height 30, icon
// margins of 5, a label margin of 4 and a label 60 wide, the icon is 20 and the total 5 + 20 + 5 +
// 4 + 60 + 5 = 99. The left margin is used again as the space after the label.
double QKNavSearchBarPlaceHolderView::contentWidth() {
  const auto& m = config_->iconMargin();
  double side = std::max(0.0, config_->barHeight() - m.top - m.bottom);
  double label = placeHolderLabel()->sizeThatFits({0, 0}).width;
  return m.left + side + m.right + config_->placeHolderMarginLeft() + label + m.left;
}

void QKNavSearchBarPlaceHolderView::layoutSubviews() {
  auto bounds = this->bounds();
  const auto& m = config_->iconMargin();
  double side = std::max(0.0, bounds.height() - m.top - m.bottom);
  iconImageView()->setFrame({m.left, m.top, side, side});
  double labelX = m.left + side + m.right + config_->placeHolderMarginLeft();
  // In a view narrower than contentWidth the label takes the loss, down to a width of 0, and the
  // icon keeps its size.
  placeHolderLabel()->setFrame(
      {labelX, 0, std::max(0.0, bounds.width() - m.left - labelX), bounds.height()});
}

// QKNavSearchBar --------------------------------------------------------------------

QKNavSearchBar::QKNavSearchBar(Passkey,
                               const platform::CGRect& frame,
                               QKNavSearchBarConfig::Ptr config)
    : platform::UIView(frame),
      config_(config ? std::move(config) : QKNavSearchBarConfig::defaultConfig()) {}

std::shared_ptr<QKNavSearchBar> QKNavSearchBar::searchBarWithFrame(
    const platform::CGRect& frame,
    QKNavSearchBarConfig::Ptr config) {
  // The constructor makes no subviews, and prepare needs a bar already owned by a shared_ptr
  // because it calls sharedAs, so it has to run after make_shared. The layout pass gives the
  // subviews their frames before the caller gets the bar.
  auto bar = std::make_shared<QKNavSearchBar>(Passkey{}, frame, std::move(config));
  bar->prepare();
  bar->layoutIfNeeded();
  return bar;
}

std::shared_ptr<QKNavSearchBar> QKNavSearchBar::searchBarWithFrame(
    const platform::CGRect& frame,
    const ConfigBlock& configUserBlock) {
  auto config = QKNavSearchBarConfig::defaultConfig();
  // The block edits the config before any view is built. This matters because prepare copies
  // colours and fonts into the views once.
  if (configUserBlock) configUserBlock(config);
  return searchBarWithFrame(frame, std::move(config));
}

void QKNavSearchBar::prepare() {
  searchBackgroundView_ = std::make_shared<platform::UIView>();
  searchBackgroundView_->setBackgroundColor(config_->searchBarNormalBackgroundColor());
  searchBackgroundView_->layer().setCornerRadius(config_->effectiveCornerRadius());

  placeHolderView_ = QKNavSearchBarPlaceHolderView::placeHolderViewWithConfig(config_);

  textField_ = std::make_shared<platform::UITextField>();
  textField_->setBackgroundColor(platform::UIColor::clearColor());
  textField_->setTintColor(config_->searchBarTintColor());
  textField_->setTextColor(config_->searchBarTextColor());
  textField_->setFont(config_->searchBarTextFont());
  textField_->setBorderStyle(platform::UITextBorderStyle::None);
  textField_->setContentVerticalAlignment(platform::UIControlContentVerticalAlignment::Center);
  textField_->setReturnKeyType(platform::UIReturnKeyType::Search);
  // Keeps the return key disabled while the field is empty, so the on-screen keyboard does not
  // start a search without words.
  textField_->setEnablesReturnKeyAutomatically(true);
  textField_->setClearButtonMode(platform::UITextFieldViewMode::WhileEditing);
  textField_->setDelegate(sharedAs<QKNavSearchBar>());
  // The bar owns the field and the button, and they own these actions. A strong pointer in them
  // would form a cycle and the bar would never be freed.
  std::weak_ptr<QKNavSearchBar> weak = sharedAs<QKNavSearchBar>();
  textField_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->textFieldDidChange();
      },
      platform::UIControlEventEditingChanged);

  // Made even when the config does not show it, so cancelButton() is not null after prepare; only
  // adding it to the bar depends on the config.
  cancelButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  cancelButton_->setContentEdgeInsets(config_->cancelButtonMargin());
  cancelButton_->setTitle(QKUnity::getLocalizedString("cancel"), platform::UIControlStateNormal);
  cancelButton_->setTitleColor(config_->cancelButtonNormalTitleColor(),
                               platform::UIControlStateNormal);
  if (cancelButton_->titleLabel())
    cancelButton_->titleLabel()->setFont(config_->cancelButtonTitleFont());
  cancelButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->cancelButtonTaped();
      },
      platform::UIControlEventTouchUpInside);

  addSubview(searchBackgroundView_);
  searchBackgroundView_->addSubview(placeHolderView_);
  // Added after the placeholder, so the field lies above it and gets the touches; its clear
  // background lets the placeholder show through.
  searchBackgroundView_->addSubview(textField_);
  if (config_->showCancelButton()) addSubview(cancelButton_);
  setNeedsLayout();
}

void QKNavSearchBar::setPlaceHolder(std::string placeHolder) {
  placeHolder_ = std::move(placeHolder);
  placeHolderView_->setPlaceHolder(placeHolder_);
  setNeedsLayout();
}

void QKNavSearchBar::setText(std::string text) {
  textField_->setText(std::move(text));
  // UITextField sends no editing-changed event for text set in code, so the step is made by hand.
  // A delegate that calls setText from searchBarTextDidChange therefore re-enters that same
  // callback.
  textFieldDidChange();
}

void QKNavSearchBar::setKeyboardType(platform::UIKeyboardType type) {
  keyboardType_ = type;
  textField_->setKeyboardType(type);
}

void QKNavSearchBar::setInputView(std::shared_ptr<platform::UIView> view) {
  inputView_ = std::move(view);
  textField_->setInputView(inputView_);
}

void QKNavSearchBar::setInputAccessoryView(std::shared_ptr<platform::UIView> view) {
  inputAccessoryView_ = std::move(view);
  textField_->setInputAccessoryView(inputAccessoryView_);
}

// A width of 0 or less means no offer, and the current width is kept. The offered height is
// ignored: a bar 44 high offered 320 by 100 answers 320 by 44.
platform::CGSize QKNavSearchBar::sizeThatFits(const platform::CGSize& size) const {
  return {size.width > 0 ? size.width : frame().width(), frame().height()};
}

// Works from the outside in: the cancel button takes its width from the right, the background gets
// the rest, and the placeholder and field are placed inside the background. With bounds 375 by 44,
// bar height 30, side margins of 10 and a cancel button 50 wide, the background is at x = 10, y =
// 7 and is 305 wide.
void QKNavSearchBar::layoutSubviews() {
  auto bounds = this->bounds();
  double barHeight = config_->barHeight();
  double top = (bounds.height() - barHeight) / 2;
  double left = config_->marginLeft();
  double right = bounds.width() - config_->marginRight();
  if (config_->showCancelButton()) {
    // The button's fitting size includes its content insets, so cancelButtonMargin also makes the
    // gap to the background.
    auto size = cancelButton_->sizeThatFits({0, 0});
    cancelButton_->setFrame(
        {right - size.width, (bounds.height() - size.height) / 2, size.width, size.height});
    right -= size.width;
  }
  double backgroundWidth = std::max(0.0, right - left);
  searchBackgroundView_->setFrame({left, top, backgroundWidth, barHeight});

  // Limited to the background's width, so the centred x cannot become negative. In a background
  // 305 wide, a placeholder of 99 starts at 103.
  double width = std::min(placeHolderView_->contentWidth(), backgroundWidth);
  double x = placeHolderAtLeft_ ? 0 : (backgroundWidth - width) / 2;
  placeHolderView_->setFrame({x, 0, width, barHeight});

  const auto& m = config_->iconMargin();
  // The field starts after the space of an icon at the left edge, wherever the placeholder stands
  // now. With bar height 30 and icon margins of 5 that is 20 + 5 + 5 = 30.
  double fieldX = barHeight - m.top - m.bottom + m.left + m.right;
  double fieldHeight = std::min(barHeight, textField_->sizeThatFits({0, 0}).height);
  textField_->setFrame({fieldX, (barHeight - fieldHeight) / 2,
                        std::max(0.0, backgroundWidth - fieldX), fieldHeight});
}

void QKNavSearchBar::movePlaceHolder(bool toLeft) {
  auto self = sharedAs<QKNavSearchBar>();
  // The flag and the forced layout belong inside the block: frames set there are animated, while a
  // layout left for later would make the placeholder jump. The flag stays set, so later layout
  // passes keep the new place.
  platform::UIView::animateWithDuration(kPlaceHolderAnimationDuration, [self, toLeft] {
    self->placeHolderAtLeft_ = toLeft;
    self->setNeedsLayout();
    self->layoutIfNeeded();
  });
}

void QKNavSearchBar::textFieldDidChange() {
  placeHolderView_->showPlaceHolder(textField_->text().empty());
  if (auto* d = delegate()) d->searchBarTextDidChange(*this, textField_->text());
}

void QKNavSearchBar::cancelButtonTaped() {
  // Resigning comes first, so the delegate normally hears that editing ended before it hears of
  // the cancel. The text is left as it is.
  resignFirstResponder();
  if (auto* d = delegate()) d->searchBarCancelButtonClicked(*this);
}

bool QKNavSearchBar::textFieldShouldBeginEditing(platform::UITextField&) {
  // Asked before anything moves, so a refused start leaves the placeholder where it was.
  if (auto* d = delegate(); d && !d->searchBarShouldBeginEditing(*this)) return false;
  if (config_->placeHolderPosition() == 1) movePlaceHolder(true);
  return true;
}

void QKNavSearchBar::textFieldDidBeginEditing(platform::UITextField&) {
  if (auto* d = delegate()) d->searchBarTextDidBeginEditing(*this);
}

bool QKNavSearchBar::textFieldShouldEndEditing(platform::UITextField&) {
  if (auto* d = delegate(); d && !d->searchBarShouldEndEditing(*this)) return false;
  // With text in the field the placeholder stays left; otherwise its icon would slide back to the
  // centre, under the words.
  if (config_->placeHolderPosition() == 1 && textField_->text().empty()) movePlaceHolder(false);
  return true;
}

void QKNavSearchBar::textFieldDidEndEditing(platform::UITextField&) {
  if (auto* d = delegate()) d->searchBarTextDidEndEditing(*this);
}

bool QKNavSearchBar::textFieldShouldChangeCharactersInRangeReplacementString(
    platform::UITextField&,
    platform::NSRange range,
    const std::string& replacement) {
  auto* d = delegate();
  return !d || d->searchBarShouldChangeTextInRangeReplacementText(*this, range, replacement);
}

bool QKNavSearchBar::textFieldShouldClear(platform::UITextField&) {
  // Called before the field is emptied, so text() still returns the old words during the call and
  // the delegate must go by the empty argument. The clear itself cannot be refused.
  if (auto* d = delegate()) d->searchBarTextDidChange(*this, std::string());
  return true;
}

// The field keeps the keyboard: a person refines the words and searches
// again; a screen that wants it gone says so in its delegate call.
bool QKNavSearchBar::textFieldShouldReturn(platform::UITextField&) {
  if (auto* d = delegate()) d->searchBarSearchButtonClicked(*this);
  return true;
}
