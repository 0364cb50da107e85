/*
 * Shows the text stored under logKey_ in a read-only text view that fills the screen but for a
 * margin. The key is read once, in viewDidLoad, so it must be set before the view loads.
 */
#include "logging/viewer/QKLoggerLogDetailViewController.h"

#include "logging/QKLoggerManager.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKLoggerLogDetailViewController, platform::UIViewController);

void QKLoggerLogDetailViewController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  textView_ = std::make_shared<platform::UITextView>();
  textView_->setEditable(false);
  textView_->setFont(platform::UIFont::systemFontOfSize(14));
  view()->addSubview(textView_);
  // The callback holds the text view weakly, so a reply that comes after the screen is gone finds
  // nothing to fill.
  std::weak_ptr<platform::UITextView> weak = textView_;
  QKLoggerManager::sharedInstance()->getLogWithDay(
      logKey_, [weak](std::optional<std::string>, std::optional<std::string> text) {
        auto textView = weak.lock();
        // With no text for the key, the view stays as it was, empty.
        if (textView && text) textView->setText(*text);
      });
}

void QKLoggerLogDetailViewController::viewWillLayoutSubviews() {
  platform::UIViewController::viewWillLayoutSubviews();
  // There is nothing to place until viewDidLoad has made the text view.
  if (!textView_) return;
  platform::CGRect bounds = view()->bounds();
  textView_->setFrame({15, 15, std::max<platform::CGFloat>(0, bounds.width() - 30),
                       std::max<platform::CGFloat>(0, bounds.height() - 30)});
}
