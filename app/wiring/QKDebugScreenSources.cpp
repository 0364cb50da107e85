#include "app/wiring/QKDebugScreenSources.h"

#include "shell/QKSettingViewControllerVersionPublic.h"

#if !defined(NDEBUG) || defined(QK_DEBUG_INFO_SCREEN)
#include "app/debug/QKDebugInfoViewController.h"
#endif

void QKDebugScreenSources::installSources() {
#if !defined(NDEBUG) || defined(QK_DEBUG_INFO_SCREEN)
  QKSettingViewControllerVersionPublic::setDebugInfoScreenPresenter(
      [](const std::shared_ptr<platform::UIViewController>& from) {
        QKDebugInfoViewController::sharedInstance()->presentFromViewController(from);
      });
#endif
}
