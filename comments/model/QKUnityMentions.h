#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"

class QKLoginModel;

namespace platform {
class NSAttributedString;
class NSMutableAttributedString;
}  // namespace platform

namespace QKUnity {

// Mentions in comments (QKUnityMentions.cpp). A mention is "@", the user's
// display name, then U+2005 (see qk_regexAt()). The signed-in user comes
// from QKLoginModel: the caller's where it is handed, else the process's.
// Main thread (the login record is read unlocked).

// The text with each mention in the link blue, the signed-in user's own in
// a red.
std::shared_ptr<platform::NSAttributedString> commentAttributedContentWithContent(
    const std::string& content);
// The colour of a mention-list user (QKCommentUserModel or QKCommentUser):
// red for the signed-in user, else the link blue; none for no user.
std::optional<platform::UIColor> colorForUserNameWithUser(const platform::ObjectPtr& user,
                                                          const QKLoginModel& signedInUser);
// Each run from an "@" up to a U+2005 in blue (red for the signed-in
// user), and the last character in black; none for the empty text.
std::shared_ptr<platform::NSMutableAttributedString> markWorks(const std::string& text,
                                                               const QKLoginModel& signedInUser);
// The mention tokens ("@name" and U+2005) of the text, in order.
std::vector<std::string> usersFromContent(const std::string& content);

}  // namespace QKUnity
