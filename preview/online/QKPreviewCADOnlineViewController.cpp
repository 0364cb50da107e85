/*
 * Asks the preview helper for a viewer address and loads it into the inherited web page. First
 * display and both kinds of reload run the base class step and then meet in reloadURL, the one
 * place where this class starts a load. Its _reloadURL is empty, so a base step that calls it
 * loads nothing.
 */
#include "preview/online/QKPreviewCADOnlineViewController.h"

#include "app/config/QKUtilNetworkLanguage.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "preview/QKPreviewHelper.h"

QK_PROTOCOL(QKPreviewCADOnlineViewControllerProtocol, QKPreviewScreenProtocol);
QK_CLASS(QKPreviewCADOnlineViewController, QKPreviewOnlineViewController, QKPreviewCADOnlineViewControllerProtocol)
    .method("initWithParams:", &QKPreviewCADOnlineViewController::initWithParams);

void QKPreviewCADOnlineViewController::prepare() {
  QKPreviewOnlineViewController::prepare();
  // Has to follow the base prepare, or buttons set there would remain.
  navigationItem()->setRightBarButtonItems({});
  reloadURL();
}

void QKPreviewCADOnlineViewController::reloadURL() {
  const auto& request = previewRequest();
  if (!request) return;
  // The loading view goes up before the network check, and the no-network view then takes over if
  // there is no connection.
  showPreviewLoadingView();
  if (!QKUtil::connectedToNetwork()) return showNoNetworkView();
  // The strong capture keeps the screen alive until the helper drops the callback, so a late
  // answer still has a valid target.
  auto self = sharedAs<QKPreviewCADOnlineViewController>();
  QKPreviewHelper::routerOnlinePreviewRequestWithPreviewRequest(
      *userFacade(), request, [self](bool converting, const std::shared_ptr<platform::NSURLRequest>& url,
                      const std::optional<std::string>&, const std::shared_ptr<ErrorInfo>& error) {
        if (!error && !converting && url) return self->loadShownRequest(url);
        self->showPreviewFailedView();
      });
}

void QKPreviewCADOnlineViewController::didReloadData() {
  QKPreviewOnlineViewController::didReloadData();
  reloadURL();
}

void QKPreviewCADOnlineViewController::didPreviewReload() {
  QKPreviewOnlineViewController::didPreviewReload();
  reloadURL();
}
