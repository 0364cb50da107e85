#include "app/wiring/QKFloatWindowSources.h"

#include <memory>

#include "platform/ui/UIApplication.h"
#include "preview/float/QKPreviewFloatManager.h"

namespace {

// The parked previews' ball follows every screen.
class QKPreviewFloatWindow : public platform::UIApplication::ScreenObserver {
 public:
  void screenDidLoad(platform::UIViewController&) override {
    QKPreviewFloatManager::shareInstance()->setFloatDelegete();
  }
  void screenWillTransitionToSize(const platform::CGSize& size,
                                  const platform::UIViewControllerTransitionCoordinator& coordinator) override {
    QKPreviewFloatManager::shareInstance()->viewWillTransitionToSize(size, coordinator);
  }
};

}  // namespace

void QKFloatWindowSources::installSources(platform::UIApplication& app) {
  app.setScreenObserver(std::make_shared<QKPreviewFloatWindow>());
}
