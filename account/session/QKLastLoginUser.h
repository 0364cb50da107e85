#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/runtime/NSKeyedArchiver.h"

// Who signed in last and how, kept as a keyed archive so that the login
// screens can preset the login type and name. A plain value: no locking.
class QKLastLoginUser : public platform::Object, public platform::NSCoding {
  QK_OBJECT(QKLastLoginUser)

 public:
  std::optional<std::string> userName;
  std::optional<std::string> userRole;
  int64_t loginType = 0;

  void encodeWithCoder(platform::NSCoder& coder) const override;
  bool initWithCoder(platform::NSCoder& coder) override;

  // The archive's data; none when it cannot be written.
  std::optional<std::vector<uint8_t>> archivedData() const;
  // The record of archived data; none for anything else.
  static std::shared_ptr<QKLastLoginUser> unarchived(const std::vector<uint8_t>& data);
};
