#pragma once

#include <string>
#include <vector>

#include "messages/web/QKBaseWebViewHandler.h"
#include "platform/foundation/Json.h"

// The script messages of the approval pages: back, a file's preview, the
// download of files, a link's share panel, a task's upload screen and a
// folder's opening. Only the main frame of the configured server is heard
// (the base's check). Main thread only.
class QKApprovalWebViewHandler : public QKBaseWebViewHandler {
  QK_OBJECT(QKApprovalWebViewHandler)

 public:
  std::vector<std::string> jsListnerStrings() override;
  void userContentControllerDidReceiveScriptMessage(platform::WKUserContentController& controller,
                                                    const platform::WKScriptMessage& message) override;

  void toBack();
  void previewFile(const Json& body);
  void downloadFile(const Json& body);
  void shareLink(const Json& body);
  void uploadFile(const Json& body);
  void previewFolder(const Json& body);

 public:
  explicit QKApprovalWebViewHandler(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKBaseWebViewHandler(context) {}
};
