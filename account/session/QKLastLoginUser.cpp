/*
 * Writes the last login to a keyed archive and reads it back. The coder methods share three key
 * names, which must stay the same for stored archives to remain readable.
 */
#include "account/session/QKLastLoginUser.h"

#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKLastLoginUser, platform::Object);

void QKLastLoginUser::encodeWithCoder(platform::NSCoder& coder) const {
  coder.encodeObject(userName ? platform::Value(*userName) : platform::Value(), "userName");
  coder.encodeObject(userRole ? platform::Value(*userRole) : platform::Value(), "userRole");
  coder.encodeInt64(loginType, "loginType");
}

bool QKLastLoginUser::initWithCoder(platform::NSCoder& coder) {
  // A name archived as an empty value is not a string, so the field keeps what it had: none in a
  // fresh record.
  if (auto name = coder.decodeObjectForKey("userName").get<std::string>()) userName = *name;
  if (auto role = coder.decodeObjectForKey("userRole").get<std::string>()) userRole = *role;
  loginType = coder.decodeInt64ForKey("loginType");
  return true;
}

std::optional<std::vector<uint8_t>> QKLastLoginUser::archivedData() const {
  // Archived from a shared record only (the archive refers to objects).
  platform::ObjectPtr self = std::const_pointer_cast<platform::Object>(weak_from_this().lock());
  // The lock gives null for a record that no shared_ptr owns, such as one on the stack.
  if (!self) return std::nullopt;
  return platform::NSKeyedArchiver::archivedDataWithRootObject(platform::Value(self));
}

std::shared_ptr<QKLastLoginUser> QKLastLoginUser::unarchived(const std::vector<uint8_t>& data) {
  // The cast turns an archived object of another class into null.
  return std::dynamic_pointer_cast<QKLastLoginUser>(
      platform::NSKeyedUnarchiver::unarchiveObjectWithData(data).object());
}
