#pragma once

#include "preview/online/QKPreviewOnlineViewController.h"

// The CAD viewer screen, by the name "QKPreviewCADOnlineViewControllerProtocol".
class QKPreviewCADOnlineViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewCADOnlineViewControllerProtocol)
};

// Shows a CAD drawing in the server's web CAD viewer page, with everything
// of the online viewer but its load: any answer of the router other than
// an address ends in the preview failed state at once (a drawing still
// converting too), whose reload asks again. Never parked.
class QKPreviewCADOnlineViewController : public QKPreviewOnlineViewController,
                                         public virtual QKPreviewCADOnlineViewControllerProtocol {
  QK_OBJECT(QKPreviewCADOnlineViewController)

 public:
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKPreviewOnlineViewController::setPreviewRequest(std::move(request));
  }
  std::string currentVersion() const override { return "Default"; }
  void _reloadURL() override {}
  void prepare() override;
  void reloadURL();
  void didReloadData() override;
  void didPreviewReload() override;

 public:
  explicit QKPreviewCADOnlineViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewOnlineViewController(context) {}
};
