#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "platform/ui/UIAlertView.h"
#include "server/api/QKNetWorkCompletion.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"

class QKNewSeverApi;

// The server facade: the one door through which features reach the server.
// It keeps the session fields, decides per call whether the network may be
// used, makes a new request object of the request layer for each call from
// the session fields as they stand, and hands every outcome to the caller's
// block exactly once, on the main queue (QKNetWorkCompletion.h). Plain
// names with edition twins reach the twin of the configured edition through
// the module framework; where the running edition has no twin the plain name
// still answers its block once, with the empty answer.
//
// The session fields may be read and written from any thread; a reader gets
// whatever value is current when it asks.
class QKNetWork : public platform::Object,
                  public QKMediatorRedirectMethodEnable,
                  public platform::UIAlertViewDelegate {
  QK_OBJECT(QKNetWork)

 public:
  // The user default that mirrors the CSRF text across launches.
  static constexpr const char* kCsrfStringDefaultsKey = "KCsrfString";
  // The observed key of the CSRF text.
  static constexpr const char* kCsrfStringKey = "csrfString";
  // The toast of the connectivity gate (a localised-text key).
  static constexpr const char* kNotReachableMessageKey = HttpResponse::kNotReachableMessageKey;
  // The Info value of the build that holds the address of the app's page in
  // the app store.
  static constexpr const char* kAppStorePageInfoKey = "QKAppStorePageURL";

  // The one facade of the process, made thread-safely on first use.
  static std::shared_ptr<QKNetWork> shardstance();

  // Session fields ------------------------------------------------------
  // All none until written.

  // The session id every request carries; a login writes it, dispose()
  // clears it.
  std::optional<std::string> sessionid() const;
  void setSessionid(std::optional<std::string> sessionid);
  // The server address exactly as it was given; none until one is set.
  std::optional<std::string> hostUrl() const;
  void setHostUrl(std::optional<std::string> hostUrl);
  // The session's file server (block transfers and file contents), as given;
  // none until one is set.
  std::optional<std::string> fileHostUrl() const;
  void setFileHostUrl(std::optional<std::string> fileHostUrl);
  // The logged-in user's id.
  std::optional<std::string> userid() const;
  void setUserid(std::optional<std::string> userid);
  // Takes the stored server address (QKSetting's settingServerAddress) as
  // the session's, so that later requests go there; the session id stays.
  // Nothing changes while no reader is installed.
  void isSetSeverInfo();
  // The preference store belongs to the app shell, a layer above this one:
  // the shell's sources give the reader of the stored server address. Any
  // thread.
  using ServerAddressReader = std::string (*)();
  static void setServerAddressReader(ServerAddressReader reader);
  // What the layers below read from the facade: the session's host for the
  // agreement pages and the password key, the hosts the session's cookies
  // may go to and the CSRF text for the transport, the file host a region
  // move hands out, which becomes this facade's, and the file lists'
  // preview addresses. Called once, by the app's wiring at launch.
  static void installSources();
  // The private-deployment edition's CSRF text ("S"). Its observers (key
  // kCsrfStringKey) hear every setting, on the setting thread, after the
  // value is in place.
  std::optional<std::string> csrfString() const;
  void setCsrfString(std::optional<std::string> csrfString);
  // The server's message of the last refused private-edition blocking login.
  std::optional<std::string> getLoginError() const;
  void setLoginErrorMessage(std::optional<std::string> message);
  // Logout: clears every field of the session (its id, the user id, the
  // CSRF text and the file host), so that nothing of the previous user goes
  // to the next one's requests. The server address stays.
  void dispose();

  // The outdated-client alert of the blocking login: any button opens the
  // app's page in the app store (kAppStorePageInfoKey). Main thread.
  void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::UIAlertView>& alertView,
                                     long buttonIndex) override;

  // Connectivity and request objects ---------------------------------------

  // The gate of the older operations: online answers yes and does nothing
  // else; offline shows the toast kNotReachableMessageKey (on the main queue)
  // and answers no. Any thread.
  bool isConnectionAvailable();
  // The older operations' first step, in one line:
  //   if (!passesGate(completion, nullptr)) return;
  // offline, the block gets the empty answer given (once, on the main
  // queue) and nothing is sent.
  template <class... A, class... V>
  bool passesGate(const std::function<void(A...)>& completion, V&&... emptyAnswer) {
    if (isConnectionAvailable()) return true;
    QKNetWorkCompletion::now(completion, std::forward<V>(emptyAnswer)...);
    return false;
  }
  // A new request object on the session's host, file host and session id as
  // they stand now; the caller owns it for one call.
  std::shared_ptr<QKNewSeverApi> getNewSeverApi() const;
  // A new client of the session's host and session id for the path under
  // "/v<version>", not yet sent ("GET" or "POST").
  std::shared_ptr<QKHttpClient> httpClientWithRequestMethod(const std::string& method,
                                                            int32_t apiVersion,
                                                            const std::string& requestPath,
                                                            const std::optional<Json>& requestParams) const;

  // Requests to a full address outside the API paths (task and router
  // addresses the server handed out), the response unchanged to the block.
  // The address is used as it stands; the session goes only to a session
  // origin.
  void requestWithUrlString(const std::string& url,
                            const std::string& method,
                            QKHttpClient::Completion completion) const;
  // A GET with the parameters as the query.
  void GET(const std::string& url,
           const std::optional<Json>& params,
           QKHttpClient::Completion completion) const;
  // A POST with the parameters as the form body.
  void POST(const std::string& url,
            const std::optional<Json>& params,
            QKHttpClient::Completion completion) const;
  // The plain address form: user agent and cookie header only, no body.
  void normalRequestWithUrlString(const std::string& url,
                                  const std::string& method,
                                  QKHttpClient::Completion completion) const;

  // Preview addresses --------------------------------------------------------


  // The address of the server's preview image of a file at a size in
  // pixels. Served by the edition twin; "" where the running edition has
  // none. The file model's preview-address maker (installSources()).
  static std::string previewImage(const QKPreviewImageParts& parts);
  // The full address with an empty nsid, no thumbnail flag and the
  // revision included.
  static std::string previewImageVersionPrivate(const QKPreviewImageParts& parts);
  // The "/v2/preview_router" address on the session's server: the file's
  // identifiers, "rev" only with uploadRev, "S" when there is a CSRF text
  // (which is also stored under kCsrfStringDefaultsKey), the size for an
  // image path and the document markers otherwise, "preview_agent" "thumb"
  // for a thumbnail. "" when no address can be made (no server address).
  static std::string previewImage(const QKPreviewImageParts& parts,
                                  const std::string& nsid,
                                  bool isThumbImage,
                                  bool uploadRev);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> sessionid_;
  std::optional<std::string> hostUrl_;
  std::optional<std::string> fileHostUrl_;
  std::optional<std::string> userid_;
  std::optional<std::string> csrfString_;
  std::optional<std::string> loginErrorMessage_;
};
