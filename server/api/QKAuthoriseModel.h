#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "transport/HttpResponse.h"

// One grant of rights on a file or folder to a user, a team or everybody in
// the enterprise: a privilege role or custom masks. The grant screens edit
// the same objects in place until Save. A plain value of its owner: no
// locking. Readers and rules answer for the configured edition.
class QKAuthoriseModel : public platform::Object {
  QK_OBJECT(QKAuthoriseModel)

 public:
  using Grant = std::shared_ptr<QKAuthoriseModel>;
  using Grants = std::vector<Grant>;

  static constexpr const char* kAllUserKey = "all user";
  static constexpr const char* kCustomPrivilegeName = "auto_define";

  // A new grant of the preview role, sub-teams inheriting it.
  static Grant defaultAuthoriseModel();
  // One reply object; none for anything but a dictionary.
  static Grant initWithDic(const Json& dictionary);
  static Grant initWithDicVersionPrivate(const Json& dictionary);
  static Grant initWithDicVersionPublic(const Json& dictionary);
  // The grants of a listing's reply text (the private edition's
  // "Modifiable" list when it has one, else "data"). Anything but a list
  // there (no key, null, an empty object) holds no grants: empty. None when
  // the text is no JSON object at all.
  static std::optional<Grants> responseToArray(const std::optional<std::string>& replyText);
  // The hits of a grantee search's reply text: its "content" list, empty
  // when it has none; none for no text.
  static std::optional<Grants> responseToSearchArr(const std::optional<std::string>& replyText);

  // The shown name: "all user" for everybody, else the server's name.
  std::string shownAgentName() const;
  // The same grantee: name, shown name, type and id compared, each only
  // when this grant has it.
  bool isEqualTo(const QKAuthoriseModel& other) const;
  // Whether the grant carries masks of its own rather than a role.
  bool isCustomPrivilegeGroup() const;
  bool isCustomPrivilegeGroupVersionPrivate() const;
  bool isCustomPrivilegeGroupVersionPublic() const;
  // The inherit flag read as a boolean ("true", "1", a number other than 0).
  bool inheritsToSubteams() const;

  std::optional<std::string> agent_id;
  // "user", "team" or "all".
  std::optional<std::string> agent_type;
  std::optional<std::string> agent_name;
  std::optional<std::string> email;
  // A number on the wire; -1 for a custom privilege made here.
  std::optional<std::string> privilege_id;
  std::optional<std::string> privilege_name;
  std::optional<std::string> profile_color;
  std::optional<std::string> allowed_mask;
  std::optional<std::string> denied_mask;
  std::optional<std::string> is_subteam_inheritable;
  std::optional<std::string> name;
  std::optional<std::string> user_name;
  std::optional<std::string> member_limit;
  std::optional<std::string> member_used;
  // The private edition's reader sets these.
  std::optional<std::string> fullPath;
  std::optional<std::string> path;
  bool isTeam = false;
  bool isGroup = false;
  std::optional<std::string> nsid;
  // The server's id of the grant: what a deletion names.
  std::optional<std::string> authId;
};

// The older privilege entry: the fields of the last element of a reply
// list, and one entry per element.
class ShareEntry : public platform::Object {
  QK_OBJECT(ShareEntry)

 public:
  // Anything but a list of objects gives an entry with nothing set.
  static std::shared_ptr<ShareEntry> initWithAttributes(const Json& attributes);

  std::optional<std::string> agent_id, agent_name, agent_type, allowed_mask, denied_mask, share_id,
      is_subteam_inheritable, mtime, neid, nsid, path, path_type, privilege_id, privilege_name,
      task_id;
  std::vector<std::shared_ptr<ShareEntry>> shareArray;
  int32_t direction = 0;
  int32_t task_state = 0;

 private:
  void readFields(const Json& element);
};

class ShareResponse : public HttpResponse {
  QK_OBJECT(ShareResponse)

 public:
  // The entry of the reply object carried by the response.
  static std::shared_ptr<ShareResponse> responseWithHttpResponse(const HttpResponse& response);
  std::shared_ptr<ShareEntry> entry;
};
