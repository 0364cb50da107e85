#include "app/wiring/QKFloatWindowSources.h"

#include "preview/float/QKPreviewFloatManager.h"
#include "ui/screens/QKBaseBackViewController.h"

void QKFloatWindowSources::installSources() {
  QKBaseBackViewController::setFloatWindowHooks({
      .screenDidLoad = [](QKBaseBackViewController&) { QKPreviewFloatManager::shareInstance()->setFloatDelegete(); },
      .screenWillTransitionToSize =
          [](const platform::CGSize& size, const platform::UIViewControllerTransitionCoordinator& coordinator) {
            QKPreviewFloatManager::shareInstance()->viewWillTransitionToSize(size, coordinator);
          },
  });
}
