/*
 * Makes and configures input bars through a factory, and gives bars their superview's size and
 * growing text views their attributed text.
 */
#include "ui/screens/QKInputBar.h"

#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKInputBar, platform::UIView);

std::shared_ptr<QKInputBar> QKInputBarFactory::inputBarWithConfig(
    std::shared_ptr<QKInputBarConfig> config) const {
  // The comment bar is the one kind.
  if (!config || config->type() != 0) return nullptr;
  auto found = makers_.find(config->type());
  // An unregistered type, an empty maker and a maker that returns null all end in nullptr.
  auto bar = found != makers_.end() && found->second ? found->second() : nullptr;
  if (bar) bar->setUpWithConfig(std::move(config));
  return bar;
}

std::shared_ptr<QKInputBar> QKInputBarFactory::inputBarWithConfigUseBlock(
    const std::function<void(const std::shared_ptr<QKInputBarConfig>&)>& block) const {
  auto config = QKInputBarConfig::defaultConfig();
  // The block runs before the type is checked, so a type it sets decides whether a bar is made.
  if (block) block(config);
  return inputBarWithConfig(std::move(config));
}

double QKInputBar::widthOfSuperView() const {
  auto parent = superview();
  // Without a superview the width is 0, so the value is useful only once the bar is added.
  return parent ? parent->frame().width() : 0;
}

double QKInputBar::heightOfSuperView() const {
  auto parent = superview();
  return parent ? parent->frame().height() : 0;
}

std::shared_ptr<platform::NSAttributedString> qk_attributedText(
    const platform::GrowingTextView& view) {
  return view.internalTextView()->attributedText();
}

void qk_setAttributedText(platform::GrowingTextView& view,
                          std::shared_ptr<platform::NSAttributedString> text) {
  const auto& internal = view.internalTextView();
  internal->setAttributedText(std::move(text));
  view.textViewDidChange(*internal);
}
