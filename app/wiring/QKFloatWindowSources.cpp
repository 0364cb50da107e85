#include "app/wiring/QKFloatWindowSources.h"

#include <memory>

#include "preview/float/QKPreviewFloatManager.h"
#include "ui/screens/QKBaseBackViewController.h"

namespace {

// The parked previews' ball follows every screen.
class QKPreviewFloatWindow : public QKBaseBackViewController::FloatWindow {
 public:
  void screenDidLoad(QKBaseBackViewController&) override {
    QKPreviewFloatManager::shareInstance()->setFloatDelegete();
  }
  void screenWillTransitionToSize(const platform::CGSize& size,
                                  const platform::UIViewControllerTransitionCoordinator& coordinator) override {
    QKPreviewFloatManager::shareInstance()->viewWillTransitionToSize(size, coordinator);
  }
};

}  // namespace

void QKFloatWindowSources::installSources() {
  QKBaseBackViewController::setFloatWindowHooks(std::make_shared<QKPreviewFloatWindow>());
}
