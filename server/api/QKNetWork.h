#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "platform/foundation/Object.h"

// The server facade: the session's server address and CSRF text, and the
// addresses built from them. Plain names with edition twins reach the twin
// of the configured edition through the module framework.
//
// The session fields may be read and written from any thread; a reader gets
// whatever value is current when it asks.
class QKNetWork : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKNetWork)

 public:
  // The user default that mirrors the CSRF text across launches.
  static constexpr const char* kCsrfStringDefaultsKey = "KCsrfString";

  // The one facade of the process, made thread-safely on first use.
  static std::shared_ptr<QKNetWork> shardstance();

  // The server address exactly as it was given; none until one is set.
  std::optional<std::string> hostUrl() const;
  void setHostUrl(std::optional<std::string> hostUrl);
  // The session's file server (block transfers and file contents), as given;
  // none until one is set.
  std::optional<std::string> fileHostUrl() const;
  void setFileHostUrl(std::optional<std::string> fileHostUrl);
  // Takes the stored server address (QKSetting's settingServerAddress) as
  // the session's, so that later requests go there. Nothing changes while
  // no reader is installed.
  void isSetSeverInfo();
  // The preference store belongs to the app shell, a layer above this one:
  // the shell's sources give the reader of the stored server address. Any
  // thread.
  using ServerAddressReader = std::string (*)();
  static void setServerAddressReader(ServerAddressReader reader);
  // What the layers below read from the facade: the session's host for the
  // agreement pages and the password key, the hosts the session's cookies
  // may go to and the CSRF text for the transport, and the file host a
  // region move hands out, which becomes this facade's. Called once, by the
  // app's wiring at launch.
  static void installSources();
  // The private-deployment edition's CSRF text ("S").
  std::optional<std::string> csrfString() const;
  void setCsrfString(std::optional<std::string> csrfString);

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
  std::optional<std::string> hostUrl_;
  std::optional<std::string> fileHostUrl_;
  std::optional<std::string> csrfString_;
};
