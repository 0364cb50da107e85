#include "app/wiring/QKDebugScreenSources.h"

#include "shell/QKSettingViewControllerVersionPublic.h"

#if !defined(NDEBUG) || defined(QK_DEBUG_INFO_SCREEN)
#include <memory>

#include "app/debug/QKDebugInfoViewController.h"

namespace {

class QKDebugInfoScreenPresenter : public QKSettingViewControllerVersionPublic::DebugInfoPresenter {
 public:
  void presentDebugInfoScreen(const std::shared_ptr<platform::UIViewController>& from) override {
    QKDebugInfoViewController::sharedInstance()->presentFromViewController(from);
  }
};

}  // namespace
#endif

void QKDebugScreenSources::installSources() {
#if !defined(NDEBUG) || defined(QK_DEBUG_INFO_SCREEN)
  QKSettingViewControllerVersionPublic::setDebugInfoScreenPresenter(std::make_shared<QKDebugInfoScreenPresenter>());
#endif
}
