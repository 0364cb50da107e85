#include "app/wiring/QKDebugScreenSources.h"

#include "shell/QKSettingViewControllerVersionPublic.h"

#if !defined(NDEBUG) || defined(QK_DEBUG_INFO_SCREEN)
#include <memory>

#include "app/debug/QKDebugInfoViewController.h"
#include "app/framework/QKMediator.h"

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
  // Each settings screen the container makes shows the one debug screen.
  QKMediator::sharedInstance().prepareEachNew<QKSettingViewControllerVersionPublic>(
      [presenter = std::make_shared<QKDebugInfoScreenPresenter>()](
          QKSettingViewControllerVersionPublic& screen) { screen.setDebugInfoScreenPresenter(presenter); });
#endif
}
