#include "ui/screens/QKKeyboardManager.h"


#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIWindow.h"

using namespace platform;

QK_CLASS(QKKeyboardInfo, Object);
QK_CLASS(_QKKeyboardTarget, Object);
QK_CLASS(QKKeyboardManager, Object);

namespace {

template <class T>
T infoValue(const NSNotification& notification, const char* key) {
  auto it = notification.userInfo.find(key);
  return it == notification.userInfo.end() ? T{} : it->second.as<T>();
}

// Installed when the process starts, as the tracker follows the keyboard
// from the beginning.
const bool kInstalled = [] {
  QKKeyboardManager::sharedManager();
  return true;
}();

void run(const QKKeyboardBlock& block, const std::shared_ptr<QKKeyboardInfo>& info) {
  if (block) {
    auto copy = block;  // the block may place a new request
    copy(info);
  }
}

}  // namespace

QKKeyboardInfo::QKKeyboardInfo(const NSNotification& notification)
    : beginFrame(infoValue<CGRect>(notification, UIKeyboardFrameBeginUserInfoKey)),
      endFrame(infoValue<CGRect>(notification, UIKeyboardFrameEndUserInfoKey)),
      animationDuration(infoValue<double>(notification, UIKeyboardAnimationDurationUserInfoKey)),
      animationCurve(infoValue<long>(notification, UIKeyboardAnimationCurveUserInfoKey)) {}

QKKeyboardManager& QKKeyboardManager::sharedManager() {
  // Made once, never destroyed: notifications may come until the process ends.
  static QKKeyboardManager* manager = [] {
    auto* made = new QKKeyboardManager();
    made->install();
    return made;
  }();
  (void)kInstalled;
  return *manager;
}

QKKeyboardManager::QKKeyboardManager() = default;

QKKeyboardManager::~QKKeyboardManager() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKKeyboardManager::install() {
  auto& center = NSNotificationCenter::defaultCenter();
  for (const char* name : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                           UIKeyboardWillHideNotification, UIKeyboardDidHideNotification}) {
    center.addObserver(this, name, [this](const NSNotification& n) { handle(n); });
  }
}

const std::shared_ptr<_QKKeyboardTarget>& QKKeyboardManager::showTarget() {
  if (!showTarget_) showTarget_ = std::make_shared<_QKKeyboardTarget>();
  return showTarget_;
}

const std::shared_ptr<_QKKeyboardTarget>& QKKeyboardManager::hideTarget() {
  if (!hideTarget_) hideTarget_ = std::make_shared<_QKKeyboardTarget>();
  return hideTarget_;
}

void QKKeyboardManager::handle(const NSNotification& notification) {
  auto info = std::make_shared<QKKeyboardInfo>(notification);
  const std::string& name = notification.name;
  if (name == UIKeyboardWillShowNotification) {
    showing_ = true;
    run(showTarget()->willShowBlock, info);
  } else if (name == UIKeyboardDidShowNotification) {
    hidden_ = false;
    showing_ = false;
    run(showTarget()->didShowBlock, info);
  } else if (name == UIKeyboardWillHideNotification) {
    hiding_ = true;
    run(hideTarget()->willHideBlock, info);
  } else if (name == UIKeyboardDidHideNotification) {
    hiding_ = false;
    hidden_ = true;
    run(hideTarget()->didHideBlock, info);
  }
}

void QKKeyboardManager::showKeyboardForView(const std::shared_ptr<UIView>& responder,
                                            QKKeyboardBlock willShowBlock,
                                            QKKeyboardBlock didShowBlock) {
  if (!responder) return;
  if (!hidden_) {
    run(willShowBlock, nullptr);
    run(didShowBlock, nullptr);
    return;
  }
  auto& target = *showTarget();
  target.target = responder;
  target.willShowBlock = std::move(willShowBlock);
  target.didShowBlock = std::move(didShowBlock);
  responder->becomeFirstResponder();
}

void QKKeyboardManager::dismissKeyboardWithWillHideBlock(QKKeyboardBlock willHideBlock,
                                                         QKKeyboardBlock didHideBlock) {
  if (hidden_) {
    run(willHideBlock, nullptr);
    run(didHideBlock, nullptr);
    return;
  }
  auto& target = *hideTarget();
  target.willHideBlock = std::move(willHideBlock);
  target.didHideBlock = std::move(didHideBlock);
  if (auto window = UIApplication::sharedApplication().keyWindow()) window->endEditing(true);
}

void QKKeyboardManager::resetForTesting() {
  hidden_ = true;
  showing_ = false;
  hiding_ = false;
  showTarget_.reset();
  hideTarget_.reset();
}
