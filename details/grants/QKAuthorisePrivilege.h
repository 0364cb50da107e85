#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "server/api/QKAuthoriseModel.h"

// Option bits of a privilege. An option spanning two bits counts as allowed
// (or denied) only when both are in the mask.
namespace QKAuthoriseOption {
inline constexpr int64_t kPreview = 1;
inline constexpr int64_t kUpload = 2;
inline constexpr int64_t kDownload = 4;
inline constexpr int64_t kLinks = 24;
inline constexpr int64_t kCreate = 32;
inline constexpr int64_t kUpdate = 34;
inline constexpr int64_t kDelete = 64;
inline constexpr int64_t kRename = 128;
inline constexpr int64_t kMove = 256;
inline constexpr int64_t kCopy = 512;
inline constexpr int64_t kList = 1024;
inline constexpr int64_t kComments = 2048;
}  // namespace QKAuthoriseOption

// The number of a built-in role: private 0 to 6, public 0 to 14.
using QKAuthorisePrivilegeGroupType = int64_t;

// One privilege role: a name key and the masks a grant gets with it.
class QKAuthorisePrivilege : public platform::Object {
  QK_OBJECT(QKAuthorisePrivilege)

 public:
  using Role = std::shared_ptr<QKAuthorisePrivilege>;

  std::string name;
  std::string privilegeId;
  int64_t allowedOptions = 0;
  std::optional<std::string> allowedOptionsValue;
  int64_t deniedOptions = 0;
  std::optional<std::string> deniedOptionsValue;

  // The localised name; "" for no name.
  std::string localizedName() const;

  // The built-in role of a group type (0 forbidden, 1 preview, ...); an
  // unknown type is the nameless listing role "-1".
  static Role defaultAuthorisePrirvilegeWithGroupType(QKAuthorisePrivilegeGroupType groupType);
  static Role defaultAuthorisePrirvilegeWithGroupTypeVersionPrivate(int64_t groupType);
  static Role defaultAuthorisePrirvilegeWithGroupTypeVersionPublic(int64_t groupType);
  // The grantable roles of a folder or a file, forbidden last when asked.
  static std::vector<Role> authorisePrivilegesForFileModelIsDir(bool isDir, bool containsForbiden);
  static std::vector<Role> authorisePrivilegesForFileModelIsDirVersionPrivate(
      bool isDir,
      bool containsForbiden);
  static std::vector<Role> authorisePrivilegesForFileModelIsDirVersionPublic(
      bool isDir,
      bool containsForbiden);
};

// One option of a custom privilege and its status, with the options that
// become allowed with it and those that follow it when it is taken away.
class QKAuthorisePrivilegeOptionPackage : public platform::Object {
  QK_OBJECT(QKAuthorisePrivilegeOptionPackage)

 public:
  using Package = std::shared_ptr<QKAuthorisePrivilegeOptionPackage>;
  using Packages = std::vector<Package>;
  using WeakPackages = std::vector<std::weak_ptr<QKAuthorisePrivilegeOptionPackage>>;
  // QKAuthoriseOptionStatus.
  static constexpr int64_t kUnset = 0;
  static constexpr int64_t kDenied = 1;
  static constexpr int64_t kAllowed = 2;

  int64_t privilegeOption = 0;
  std::string optionName;
  int64_t status = kUnset;
  // Weak: the list the builder answers owns the packages.
  WeakPackages dependedPrivilegeOptionPackages;
  WeakPackages effectedPrivilegeOptionPackages;

  std::string localizedOptionName() const;

  static Package packagerWithPrivilegeOption(int64_t option, const std::string& optionName);
  static Package packagerWithPrivilegeOption(int64_t option,
                                             const std::string& optionName,
                                             int64_t status);
  // Allowed when every bit is allowed, else denied when every bit is denied.
  static Package packagerWithPrivilegeOption(int64_t option,
                                             const std::string& optionName,
                                             int64_t allowedMask,
                                             int64_t deniedMask);

  // The options of a folder or a file in display order, their statuses from
  // the masks (the public cloud knows no denied options), their relations set.
  static Packages authorisePrivilegeOptionPackagesForFileModelIsDir(bool isDir,
                                                                    int64_t allowedMask,
                                                                    int64_t deniedMask);
  static Packages authorisePrivilegeOptionPackagesForFileModelIsDir(bool isDir) {
    return authorisePrivilegeOptionPackagesForFileModelIsDir(isDir, 0, 0);
  }
  static Packages authorisePrivilegeOptionPackagesForFileModelIsDirVersionPrivate(
      bool isDir,
      int64_t allowedMask,
      int64_t deniedMask);
  static Packages authorisePrivilegeOptionPackagesForFileModelIsDirVersionPublic(
      bool isDir,
      int64_t allowedMask,
      int64_t deniedMask);
};

// The display rules the grant screens share.
class QKAuthorisePrivilegeHelper {
 public:
  static constexpr const char* kSuffixKey = "privilege name sufix";

  // The shown text of a privilege name: role keys localised; a server name
  // of option keys joined by ":" as their names joined by "/" and the suffix.
  static std::string localizedPrivilegeNameWithOriginName(const std::optional<std::string>& name);
  // The names joined by "/", "..." once the list reaches the limit; none
  // for no names.
  static std::optional<std::string> authorisePrivilegeReadableNameWithOptionNames(
      const std::vector<std::string>& names,
      size_t limitCount);
  // Whether the forbidden role and the inherit switch are offered for these
  // grantees; an empty list leaves both places as they are.
  static void canDisplayForbidenOption(bool* forbidden,
                                       bool* inherit,
                                       const QKAuthoriseModel::Grants& grantees);
  static void canDisplayForbidenOptionVersionPrivate(bool* forbidden,
                                                     bool* inherit,
                                                     const QKAuthoriseModel::Grants& grantees);
  static void canDisplayForbidenOptionVersionPublic(bool* forbidden,
                                                    bool* inherit,
                                                    const QKAuthoriseModel::Grants& grantees);
};
