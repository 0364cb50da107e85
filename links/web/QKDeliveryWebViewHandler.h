#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "platform/foundation/Json.h"
#include "server/api/QKUserContextClient.h"

class QKFileListModel;

// The script handler of the service's own pages in the web container (a
// received link, the message list, the folder structure): it hands the
// page the link's code, its token and the user's e-mail address as cookies
// and turns the page's seven messages into app actions. Only the main
// frame of the opened page's host or of the session's hosts is heard; a
// page the user reached elsewhere says nothing. Main thread only.
class QKDeliveryWebViewHandler : public QKBaseWebViewHandler, public virtual QKUserContextClient {
  QK_OBJECT(QKDeliveryWebViewHandler)

 public:
  static constexpr const char* kOpenToDeliveryKey = QKSettingsStore::kOpenToDeliveryKey;
  static constexpr const char* kLoginOutNotification = "kLoginOutNotification";
  static constexpr const char* kPasswordCookie = "link-file-password";
  static constexpr const char* kTokenCookie = "linkToken";
  static constexpr const char* kAccountCookie = "redazEvudeAccount";
  // The record state a file queued from the page's list takes.
  static constexpr int32_t kQueuedFileState = 6;

  const std::string& deliveryPassword() const { return deliveryPassword_; }
  void setDeliveryPassword(const std::string& password) { deliveryPassword_ = password; }
  const std::string& deliveryToken() const { return deliveryToken_; }
  void setDeliveryToken(const std::string& token) { deliveryToken_ = token; }

  std::vector<std::string> jsListnerStrings() override;
  std::vector<std::shared_ptr<platform::NSHTTPCookie>> cookiesWillInjected() override;
  bool acceptsScriptMessageSender(const platform::WKFrameInfo& frame) const override;
  void userContentControllerDidReceiveScriptMessage(platform::WKUserContentController&,
                                                    const platform::WKScriptMessage& message) override;

  // Whether the address is the opened page's host or a session host.
  bool isPageOrSessionURL(const platform::NSURL* url) const;
  // A file of the page stays inside the download folder: no "..", no
  // empty segment tricks, no NUL.
  static bool isConfinedFile(const QKFileListModel& file);

 private:
  void handleFilePreview(const Json& body);
  void handleShareLink(const Json& body);
  void _gotoDownloadDeliveryFile(const Json& body);
  void _gotoDownloadDeliveryFiles(const Json& body);
  void handleGotoFolder(const Json& body);
  void handleGotoAuth();
  void openFolder(const std::shared_ptr<QKFileListModel>& folder);

  std::string deliveryPassword_;
  std::string deliveryToken_;

 public:
  explicit QKDeliveryWebViewHandler(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKBaseWebViewHandler(context) {}
};
