#pragma once

// What the facade's login flows share; for their sources only.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "server/api/QKNetWork.h"

class QKNewSeverApi;
class SessionResponse;

namespace qklogin {

std::string text(const std::optional<std::string>& value);
// The reply, or a new one, with the error of a user that cannot be read
// unless it carries one already.
std::shared_ptr<SessionResponse> withUnreadableUser(std::shared_ptr<SessionResponse> response);
// A login whose user could not be read sets no session: its id is dropped,
// here and in the keychain, and the record reads logged out. Any thread.
void dropSession(QKNetWork& facade);
// The region of the login's request object: its file host becomes the
// facade's while the facade still holds that session, and the transfer
// service gets the session's addresses and user. A failure changes nothing.
void takeRegion(const std::shared_ptr<QKNetWork>& facade, const std::shared_ptr<QKNewSeverApi>& api);
// An accepted login reply of a flow that brings no password: the facade
// takes the reply's session id (else the request object's) and the private
// session handling runs off the main queue; when the user cannot be read the
// session is dropped again. The stored password stays as it is.
// The login's generation: a reply of an ended one is taken up no more.
struct SessionReply {
  std::shared_ptr<QKNetWork> facade{};
  std::shared_ptr<QKNewSeverApi> api{};
  std::shared_ptr<SessionResponse> reply{};
  std::optional<std::string> userName{};
  bool domainLogin = false;
  QKSession::Generation generation = 0;
};
void takeSessionReply(const SessionReply& taken, QKNetWork::SessionLoginCompletion done);

// A sign-in over a live session (one with an id or a signed-in record)
// ends that session's generation first: what its user began answers nobody
// and its per-user state goes. A login of the current generation that still
// runs keeps it, and refuses the new one as before. Called first by every
// sign-in, before it wraps its block. Any thread.
void endLiveSession(QKNetWork& facade);

// The session's login record follows the process's login record: its user
// and account while it reads logged in, none otherwise. Called wherever a
// login flow changes whether the record reads logged in.
void publishLoginRecord(QKNetWork& facade);

// The sign-on page's ADFS switch: "adfs" "ADFS" inside the JSON text of the
// personal configuration's "customize_setting"; NO for anything else.
bool adfsOf(const std::optional<Json>& personalConfiguration);

}  // namespace qklogin
