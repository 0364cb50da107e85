#include "account/verify/QKCodeInputView.h"

#include <limits>

#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UITapGestureRecognizer.h"

QK_CLASS(QKCodeInputViewConfig, platform::Object);
QK_CLASS(QKCodeItemView, platform::UIView);
QK_CLASS(QKCodeInputView, platform::UIView);
QK_CLASS(QKCodeInputTableViewCell, QKBaseTableViewCell);

using platform::CGRect;
using platform::UIColor;

namespace {

// The text's characters (grapheme clusters), in order.
std::vector<std::string> charactersOf(std::string_view text) {
  std::vector<std::string> out;
  qk_enumerateCharactersUsingBlock(text, [&out](std::string_view c, size_t, bool&) { out.emplace_back(c); });
  return out;
}

}  // namespace

// --- Configuration ---

std::function<std::shared_ptr<QKCodeInputViewConfig>(unsigned long)> QKCodeInputViewConfig::setCodeLength() {
  std::weak_ptr<QKCodeInputViewConfig> weak = sharedAs<QKCodeInputViewConfig>();
  return [weak](unsigned long length) {
    auto self = weak.lock();
    if (self) self->codeLength_ = length == 0 ? 6 : length;
    return self;
  };
}

std::function<std::shared_ptr<QKCodeInputViewConfig>(platform::CGSize)>
QKCodeInputViewConfig::setCodeItemViewSize() {
  std::weak_ptr<QKCodeInputViewConfig> weak = sharedAs<QKCodeInputViewConfig>();
  return [weak](platform::CGSize size) {
    auto self = weak.lock();
    if (self && !(size.width == 0 && size.height == 0)) self->codeItemViewSize_ = size;
    return self;
  };
}

// --- One slot ---

QKCodeItemView::QKCodeItemView(std::shared_ptr<QKCodeInputViewConfig> config)
    : platform::UIView(CGRect{0, 0, config->codeItemViewSize().width, config->codeItemViewSize().height}),
      config_(std::move(config)) {}

std::shared_ptr<QKCodeItemView> QKCodeItemView::itemViewWithConfig(
    std::shared_ptr<QKCodeInputViewConfig> config) {
  if (!config) config = QKCodeInputViewConfig::defaultConfig();
  auto item = std::make_shared<QKCodeItemView>(std::move(config));
  item->_prepare();
  return item;
}

const std::shared_ptr<platform::UILabel>& QKCodeItemView::numberLabel() {
  if (!numberLabel_) {
    numberLabel_ = std::make_shared<platform::UILabel>();
    numberLabel_->setBackgroundColor(UIColor::clearColor());
    numberLabel_->setFont(config_->textFont());
    numberLabel_->setTextColor(config_->textColor());
    numberLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    numberLabel_->setNumberOfLines(1);
  }
  return numberLabel_;
}

const std::shared_ptr<platform::CAShapeLayer>& QKCodeItemView::cursorLayer() {
  if (!cursorLayer_) cursorLayer_ = std::make_shared<platform::CAShapeLayer>();
  return cursorLayer_;
}

void QKCodeItemView::_prepare() {
  setClipsToBounds(true);
  layer().setCornerRadius(config_->codeItemViewCornerRadius());
  layer().setBorderWidth(config_->codeItemViewBorderWidth());
  numberLabel()->setFrame(bounds());
  addSubview(numberLabel());
  if (config_->isShowCursor()) {
    cursorLayer()->setFrame(bounds());
    cursorLayer()->setPath(std::nullopt);
    layer().addSublayer(cursorLayer());
  }
  std::weak_ptr<QKCodeItemView> weak = sharedAs<QKCodeItemView>();
  addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
      [weak](platform::UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->viewTaped();
      }));
  setState(QKCodeItemViewStateNormal);
}

void QKCodeItemView::viewTaped() {
  if (delegate_) delegate_->codeItemViewDidTaped(*this);
}

bool QKCodeItemView::isCursorShown() const { return cursorLayer_ && cursorLayer_->path().has_value(); }

// The cursor is a bar cursorWith wide, 0.6 of the slot high, from 0.2 down.
void QKCodeItemView::showCursor(bool show, const UIColor& colour) {
  if (!config_->isShowCursor()) return;
  auto& cursor = *cursorLayer();
  cursor.setFillColor(colour);
  if (!show) {
    cursor.setPath(std::nullopt);
    cursor.removeAnimationForKey(kOpacityAnimationKey);
    return;
  }
  const auto size = config_->codeItemViewSize();
  cursor.setPath(CGRect{(size.width - config_->cursorWith()) / 2, size.height * 0.2, config_->cursorWith(),
                        size.height * 0.6});
  auto blink = platform::CABasicAnimation::animationWithKeyPath("opacity");
  blink->setFromValue(1);
  blink->setToValue(0);
  blink->setDuration(config_->cursorAnimationDuration());
  blink->setRepeatCount(std::numeric_limits<float>::max());
  cursor.addAnimation(blink, kOpacityAnimationKey);
}

void QKCodeItemView::setState(unsigned long state) {
  state_ = state;
  const auto& c = *config_;
  switch (state) {
    case QKCodeItemViewStateNormal: {
      const bool filled = code_.has_value();
      setBackgroundColor(filled ? c.codeItemViewSelectedBackgroundColor() : c.codeItemViewNormalBackgroundColor());
      layer().setBorderColor(filled ? c.codeItemViewSelectedBorderColor() : c.codeItemViewNormalBorderColor());
      showCursor(false, c.codeItemViewNormalBorderColor());
      setUserInteractionEnabled(true);
      break;
    }
    case QKCodeItemViewStateSelected:
      setBackgroundColor(c.codeItemViewSelectedBackgroundColor());
      layer().setBorderColor(c.codeItemViewSelectedBorderColor());
      showCursor(true, c.codeItemViewSelectedBorderColor());
      setUserInteractionEnabled(true);
      break;
    case QKCodeItemViewStateFilled:
      setBackgroundColor(c.codeItemViewSelectedBackgroundColor());
      layer().setBorderColor(c.codeItemViewSelectedBorderColor());
      showCursor(false, c.codeItemViewSelectedBorderColor());
      setUserInteractionEnabled(false);
      break;
    case QKCodeItemViewStateDisable:
      setBackgroundColor(c.codeItemViewDisableBackgroundColor());
      layer().setBorderColor(c.codeItemViewDisableBorderColor());
      showCursor(false, c.codeItemViewDisableBorderColor());
      setUserInteractionEnabled(false);
      setCode(std::nullopt);
      break;
    default:
      break;
  }
}

void QKCodeItemView::setCode(const std::optional<std::string>& code) {
  if (qk_isEmptyWithString(code)) {
    code_.reset();
  } else {
    code_ = charactersOf(*code).front();
  }
  numberLabel()->setHidden(!code_);
  numberLabel()->setText(code_.value_or(""));
}

// --- The row ---

QKCodeInputView::QKCodeInputView(const CGRect& frame, std::shared_ptr<QKCodeInputViewConfig> config)
    : platform::UIView(frame), config_(config ? std::move(config) : QKCodeInputViewConfig::defaultConfig()) {}

std::shared_ptr<QKCodeInputView> QKCodeInputView::inputViewWithFrame(
    const CGRect& frame, std::shared_ptr<QKCodeInputViewConfig> config) {
  auto view = std::make_shared<QKCodeInputView>(frame, std::move(config));
  view->_prepare();
  view->_placeSubViews();
  return view;
}

std::shared_ptr<QKCodeInputView> QKCodeInputView::inputViewWithFrame(const CGRect& frame,
                                                                     const ConfigUseBlock& configUseBlock) {
  auto config = QKCodeInputViewConfig::defaultConfig();
  if (configUseBlock) configUseBlock(*config);
  return inputViewWithFrame(frame, std::move(config));
}

const std::shared_ptr<platform::UITextField>& QKCodeInputView::fakeTextField() {
  if (!fakeTextField_) {
    fakeTextField_ = std::make_shared<platform::UITextField>(CGRect{});
    fakeTextField_->setKeyboardType(platform::UIKeyboardType::NumberPad);
  }
  return fakeTextField_;
}

const std::shared_ptr<platform::UIView>& QKCodeInputView::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<platform::UIView>();
    contentView_->setBackgroundColor(UIColor::clearColor());
  }
  return contentView_;
}

void QKCodeInputView::_prepare() {
  addSubview(fakeTextField());
  addSubview(contentView());
  fakeTextField_->setDelegate(std::shared_ptr<platform::UITextFieldDelegate>(
      sharedAs<QKCodeInputView>(), static_cast<platform::UITextFieldDelegate*>(this)));
  std::weak_ptr<QKCodeInputView> weak = sharedAs<QKCodeInputView>();
  fakeTextField_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->inputTextFieldChanged();
      },
      platform::UIControlEventEditingChanged);
  for (unsigned long i = 0; i < config_->codeLength(); ++i) {
    auto item = QKCodeItemView::itemViewWithConfig(config_);
    item->setDelegate(this);
    item->setTag(static_cast<long>(i));
    codeItems_.push_back(item);
    contentView_->addSubview(item);
  }
}

// The slots span the row: the first on the left edge, the last on the
// right, equal gaps between.
void QKCodeInputView::_placeSubViews() {
  const auto size = config_->codeItemViewSize();
  const double width = bounds().size.width;
  contentView()->setFrame({0, (bounds().size.height - size.height) / 2, width, size.height});
  const size_t n = codeItems_.size();
  const double gap = n > 1 ? (width - size.width * static_cast<double>(n)) / static_cast<double>(n - 1) : 0;
  for (size_t i = 0; i < n; ++i) {
    codeItems_[i]->setFrame({static_cast<double>(i) * (size.width + gap), 0, size.width, size.height});
  }
}

void QKCodeInputView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  _placeSubViews();
}


bool QKCodeInputView::textFieldShouldChangeCharactersInRangeReplacementString(platform::UITextField& field,
                                                                              platform::NSRange,
                                                                              const std::string& replacement) {
  if (replacement.empty()) return true;
  if (charactersOf(replacement).size() != 1) return false;
  if (charactersOf(field.text()).size() >= config_->codeLength()) return false;
  return debug_ || qk_isPureInt(replacement);
}

void QKCodeInputView::inputTextFieldChanged() {
  const std::string text = fakeTextField()->text();
  const auto chars = charactersOf(text);
  const size_t n = chars.size();
  for (size_t i = 0; i < codeItems_.size(); ++i) {
    auto& item = *codeItems_[i];
    if (i < n) {
      item.setState(QKCodeItemViewStateFilled);
      item.setCode(chars[i]);
    } else {
      item.setCode(std::nullopt);
      item.setState(i == n ? QKCodeItemViewStateSelected : QKCodeItemViewStateNormal);
    }
  }
  auto delegate = delegate_.lock();
  if (delegate) delegate->codeInputViewDidCodeChangedWithCode(*this, text);
  if (n == codeItems_.size() && editing_ && fakeTextField()->isFirstResponder()) {
    setEditing(false);
    if (delegate) delegate->codeInputViewDidCodeInputCompleteWihtCode(*this, text);
  }
}

void QKCodeInputView::setEditing(bool editing) {
  editing_ = editing;
  if (editing) {
    inputTextFieldChanged();
    fakeTextField()->becomeFirstResponder();
    return;
  }
  if (fakeTextField()->isFirstResponder()) fakeTextField()->resignFirstResponder();
  for (auto& item : codeItems_) item->setState(QKCodeItemViewStateNormal);
}

void QKCodeInputView::codeItemViewDidTaped(QKCodeItemView& item) {
  if (item.state() == QKCodeItemViewStateNormal || item.state() == QKCodeItemViewStateSelected) {
    setEditing(true);
  }
}

void QKCodeInputView::reset() {
  fakeTextField()->setText("");
  setEditing(false);
  for (auto& item : codeItems_) {
    item->setCode(std::nullopt);
    item->setState(QKCodeItemViewStateNormal);
  }
}

void QKCodeInputView::setDisable(bool disable) {
  disable_ = disable;
  for (auto& item : codeItems_) {
    item->setState(disable ? QKCodeItemViewStateDisable : QKCodeItemViewStateNormal);
  }
}

void QKCodeInputView::setDebug(bool debug) {
  debug_ = debug;
  fakeTextField()->setKeyboardType(debug ? platform::UIKeyboardType::ASCIICapable
                                         : platform::UIKeyboardType::NumberPad);
}

// --- The table row ---

QKCodeInputTableViewCell::QKCodeInputTableViewCell()
    : containerView_(std::make_shared<platform::UIView>()), titleLabel_(std::make_shared<platform::UILabel>()) {
  codeInputView_ = QKCodeInputView::inputViewWithFrame(CGRect{}, QKCodeInputView::ConfigUseBlock{});
  setBackgroundColor(UIColor::whiteColor());
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  containerView_->setBackgroundColor(UIColor::whiteColor());
  titleLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  titleLabel_->setNumberOfLines(1);
  contentView()->addSubview(containerView_);
  containerView_->addSubview(titleLabel_);
  containerView_->addSubview(codeInputView_);
}

void QKCodeInputTableViewCell::setDisplayTitle(std::optional<std::string> title) {
  displayTitle_ = std::move(title);
  titleLabel_->setText(displayTitle_.value_or(""));
}

// Title 20 high, the row 44 high 10 below it, 20 in from both sides; the
// whole vertically centred.
void QKCodeInputTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  const double height = 20 + 10 + 44;
  containerView_->setFrame({0, (bounds.size.height - height) / 2, bounds.size.width, height});
  titleLabel_->setFrame({0, 0, bounds.size.width, 20});
  codeInputView_->setFrame({20, 30, std::max(0.0, bounds.size.width - 40), 44});
  codeInputView_->layoutIfNeeded();
}
