#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// One grant of rights on a folder to a user or a team: a privilege role or
// custom masks. A plain value of its owner: no locking.
class QKAuthoriseModel : public platform::Object {
  QK_OBJECT(QKAuthoriseModel)

 public:
  // None for anything but a dictionary.
  static std::shared_ptr<QKAuthoriseModel> initWithDic(const Json& dictionary);
  // The grants of a listing's reply text: its "Modifiable" list when it has
  // one, else its "data" list. None when the text is not a JSON object or
  // the list is missing, so that a garbled reply never reads as "no grants".
  static std::optional<std::vector<std::shared_ptr<QKAuthoriseModel>>> responseToArray(
      const std::optional<std::string>& replyText);

  std::optional<std::string> authId;
  std::optional<std::string> agent_id;
  // "user", "team" or "all".
  std::optional<std::string> agent_type;
  std::optional<std::string> agent_name;
  // A number on the wire.
  std::optional<std::string> privilege_id;
  std::optional<std::string> allowed_mask;
  std::optional<std::string> denied_mask;
  std::optional<std::string> is_subteam_inheritable;
};
