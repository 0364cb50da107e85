/*
 * Supplies the built-in privilege roles, the options of a custom privilege with their relations,
 * and the rules for showing names and switches on the grant screens. Most entry points hand their
 * arguments to qkm_callEdition, which picks the private or the public variant; when it gives no
 * result, the private variant is used. Roles come from constant tables indexed by group type, and
 * options from lists whose relations are written as option keys and then turned into weak
 * pointers. No state is kept between calls: each one builds fresh objects that the caller owns.
 */
#include "details/grants/QKAuthorisePrivilege.h"

#include <algorithm>
#include <map>

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"

namespace authorise_privilege {
namespace {

using Package = QKAuthorisePrivilegeOptionPackage::Package;
using Packages = QKAuthorisePrivilegeOptionPackage::Packages;
namespace O = QKAuthoriseOption;

std::string localized(const std::string& key) {
  // The nameless fallback role and the empty parts of a split name end here, without a lookup.
  if (key.empty()) return "";
  return QKUnity::getLocalizedString(key);
}

// The position of a row in its table is its group type, and the lists of grantable roles refer to
// these positions. Inserting a row in the middle would shift the meaning of every number after it.
struct RoleRow {
  const char* name;
  // Identifies the role where the mask cannot: the public roles 2010 and 2003 both allow 1599.
  const char* id;
  // A sum of option bits: 3073 is 2048 + 1024 + 1, so comments, list and preview.
  int64_t allowed;
  // Denied bits, used in the private table only. The listing role there denies 3071, which is 4095
  // without the list bit 1024.
  int64_t denied;
};

// Group types 0 to 6.
constexpr RoleRow kPrivateRoles[] = {
    {"forbidden", "3006", 0, 4095},
    {"auth_preview", "3001", 3073, 0},
    {"auth_upload", "3002", 3130, 0},
    {"auth_download", "3003", 3613, 0},
    {"auth_upload_download", "3004", 3647, 0},
    {"auth_edit", "3005", 4095, 0},
    {"auth_list", "3007", 1024, 3071},
};

// Group types 0 to 14.
constexpr RoleRow kPublicRoles[] = {
    {"forbidden", "3006", 0, 0},
    {"auth_preview", "3001", 1025, 0},
    {"auth_upload", "3002", 1058, 0},
    {"auth_download", "3003", 1541, 0},
    {"auth_upload_download", "3004", 1575, 0},
    {"auth_edit", "3005", 2047, 0},
    {"auth_nodelivery_List", "3007", 1024, 0},
    {"auth_update_download_link", "2010", 1599, 0},
    {"auth_create_delivery", "2002", 1048, 0},
    {"auth_upload_download_link", "2003", 1599, 0},
    {"auth_download_link", "2005", 1565, 0},
    {"auth_upload_link", "2007", 1082, 0},
    {"auth_preview_upload", "2012", 1187, 0},
    {"auth_nodelete_edit", "2014", 1727, 0},
    {"auth_nodelivery_edit", "2013", 2023, 0},
};

// The table length N is deduced from the array, so the accepted range grows with the table.
template <size_t N>
QKAuthorisePrivilege::Role roleOf(const RoleRow (&table)[N], int64_t type, bool privateEdition) {
  auto role = std::make_shared<QKAuthorisePrivilege>();
  // Stays in force for a type outside the table: no name, id "-1", and only the list bit allowed.
  RoleRow row{"", "-1", 1024, 0};
  // Both ends are checked because the type is signed; -1 must not reach the index.
  if (type >= 0 && type < static_cast<int64_t>(N)) row = table[type];
  role->name = row.name;
  role->privilegeId = row.id;
  role->allowedOptions = row.allowed;
  role->deniedOptions = row.denied;
  // The text forms differ by edition. Private roles carry their masks as decimal text, such as
  // "3073" and "0"; public ones carry "-1" for the allowed mask and leave the denied text unset.
  if (privateEdition) {
    role->allowedOptionsValue = std::to_string(row.allowed);
    role->deniedOptionsValue = std::to_string(row.denied);
  } else {
    // The public cloud's roles carry no masks of their own.
    role->allowedOptionsValue = "-1";
  }
  return role;
}

// Keeps the order of the types given. Each number goes back through the edition dispatch, so it is
// looked up in the table of the edition then in force.
std::vector<QKAuthorisePrivilege::Role> rolesOf(std::initializer_list<int64_t> types,
                                                bool containsForbiden) {
  std::vector<QKAuthorisePrivilege::Role> roles;
  for (int64_t type : types) {
    roles.push_back(QKAuthorisePrivilege::defaultAuthorisePrirvilegeWithGroupType(type));
  }
  if (containsForbiden) {
    // Type 0 is the forbidden role in both tables.
    roles.push_back(QKAuthorisePrivilege::defaultAuthorisePrirvilegeWithGroupType(0));
  }
  return roles;
}

// The key serves both as the label to localise and as the name by which relations refer to the
// option, so it must be unique within one list.
struct OptionRow {
  int64_t bits;
  const char* key;
};

// An option's relations, by the option keys.
struct Relation {
  // Every key named in a relation must also be in the option list it is built with.
  const char* option;
  std::vector<const char*> depended;
  std::vector<const char*> effected;
};

// Works in two passes: all packages are made first, then linked, because relations point forward
// as well as back. Preview, first in its folder list, depends on list, which comes last there.
Packages packagesOf(const std::vector<OptionRow>& options,
                    const std::vector<Relation>& relations,
                    int64_t allowedMask,
                    int64_t deniedMask) {
  Packages packages;
  std::map<std::string, Package> byKey;
  for (const OptionRow& option : options) {
    auto package = QKAuthorisePrivilegeOptionPackage::packagerWithPrivilegeOption(
        option.bits, option.key, allowedMask, deniedMask);
    packages.push_back(package);
    byKey[option.key] = package;
  }
  // The links have to be weak because relations run in circles: Preview names Comments as effected
  // and Comments names Preview. A caller must hold on to the returned list, or the links expire.
  auto weakOf = [&](const std::vector<const char*>& keys) {
    QKAuthorisePrivilegeOptionPackage::WeakPackages set;
    // at throws std::out_of_range for a key that is not in the option list, so a misspelt relation
    // fails on the first build.
    for (const char* key : keys) set.push_back(byKey.at(key));
    return set;
  };
  // An option without a relation row keeps two empty sets.
  for (const Relation& relation : relations) {
    const Package& package = byKey.at(relation.option);
    package->dependedPrivilegeOptionPackages = weakOf(relation.depended);
    package->effectedPrivilegeOptionPackages = weakOf(relation.effected);
  }
  return packages;
}

}  // namespace
}  // namespace authorise_privilege

using namespace authorise_privilege;

// Roles -------------------------------------------------------------------------

std::string QKAuthorisePrivilege::localizedName() const {
  return localized(name);
}

QKAuthorisePrivilege::Role QKAuthorisePrivilege::defaultAuthorisePrirvilegeWithGroupType(
    int64_t groupType) {
  auto role =
      qkm_callEdition(&QKAuthorisePrivilege::defaultAuthorisePrirvilegeWithGroupTypeVersionPrivate,
                      &QKAuthorisePrivilege::defaultAuthorisePrirvilegeWithGroupTypeVersionPublic,
                      groupType);
  // An empty answer from the dispatch falls back to the private table.
  return role ? *role : defaultAuthorisePrirvilegeWithGroupTypeVersionPrivate(groupType);
}

QKAuthorisePrivilege::Role
QKAuthorisePrivilege::defaultAuthorisePrirvilegeWithGroupTypeVersionPrivate(int64_t groupType) {
  return roleOf(kPrivateRoles, groupType, true);
}

QKAuthorisePrivilege::Role
QKAuthorisePrivilege::defaultAuthorisePrirvilegeWithGroupTypeVersionPublic(int64_t groupType) {
  return roleOf(kPublicRoles, groupType, false);
}

std::vector<QKAuthorisePrivilege::Role> QKAuthorisePrivilege::authorisePrivilegesForFileModelIsDir(
    bool isDir,
    bool containsForbiden) {
  auto roles =
      qkm_callEdition(&QKAuthorisePrivilege::authorisePrivilegesForFileModelIsDirVersionPrivate,
                      &QKAuthorisePrivilege::authorisePrivilegesForFileModelIsDirVersionPublic,
                      isDir, containsForbiden);
  return roles ? *roles : authorisePrivilegesForFileModelIsDirVersionPrivate(isDir, containsForbiden);
}

std::vector<QKAuthorisePrivilege::Role>
QKAuthorisePrivilege::authorisePrivilegesForFileModelIsDirVersionPrivate(bool isDir,
                                                                          bool containsForbiden) {
  // Folders get all six grantable roles; files leave out types 2 and 4, the two upload roles.
  if (isDir) return rolesOf({1, 2, 3, 4, 5, 6}, containsForbiden);
  return rolesOf({1, 3, 5, 6}, containsForbiden);
}

std::vector<QKAuthorisePrivilege::Role>
QKAuthorisePrivilege::authorisePrivilegesForFileModelIsDirVersionPublic(bool isDir,
                                                                         bool containsForbiden) {
  // The order is that of display, not of number: ids 3001, 3005, 3002, 2007 and so on, with the
  // listing role last. Type 7 is offered for files and type 9 for folders, though their masks are
  // equal; type 8 is in neither list.
  if (isDir) return rolesOf({1, 5, 2, 11, 3, 10, 4, 9, 12, 13, 14, 6}, containsForbiden);
  return rolesOf({1, 7, 3, 10}, containsForbiden);
}

// Option packages --------------------------------------------------------------------

std::string QKAuthorisePrivilegeOptionPackage::localizedOptionName() const {
  return localized(optionName);
}

QKAuthorisePrivilegeOptionPackage::Package QKAuthorisePrivilegeOptionPackage::packagerWithPrivilegeOption(
    int64_t option,
    const std::string& optionName) {
  return packagerWithPrivilegeOption(option, optionName, kUnset);
}

// The overloads differ only in how many numbers follow the name: one is a status, two are masks.
QKAuthorisePrivilegeOptionPackage::Package QKAuthorisePrivilegeOptionPackage::packagerWithPrivilegeOption(
    int64_t option,
    const std::string& optionName,
    int64_t status) {
  auto package = std::make_shared<QKAuthorisePrivilegeOptionPackage>();
  package->privilegeOption = option;
  package->optionName = optionName;
  package->status = status;
  return package;
}

QKAuthorisePrivilegeOptionPackage::Package QKAuthorisePrivilegeOptionPackage::packagerWithPrivilegeOption(
    int64_t option,
    const std::string& optionName,
    int64_t allowedMask,
    int64_t deniedMask) {
  int64_t status = kUnset;
  // Allowed is tested first, so it wins when both masks hold the option. For option 24, an allowed
  // mask of 8 gives 8 & 24 = 8, which is not 24, and the status stays unset unless the denied mask
  // holds both bits.
  if ((allowedMask & option) == option) {
    status = kAllowed;
  } else if ((deniedMask & option) == option) {
    status = kDenied;
  }
  return packagerWithPrivilegeOption(option, optionName, status);
}

QKAuthorisePrivilegeOptionPackage::Packages
QKAuthorisePrivilegeOptionPackage::authorisePrivilegeOptionPackagesForFileModelIsDir(
    bool isDir,
    int64_t allowedMask,
    int64_t deniedMask) {
  // A negative number has its high bits set, and -1 has all of them, so without the clamp -1 would
  // mark every option as allowed.
  allowedMask = std::max<int64_t>(0, allowedMask);
  auto packages = qkm_callEdition(
      &QKAuthorisePrivilegeOptionPackage::authorisePrivilegeOptionPackagesForFileModelIsDirVersionPrivate,
      &QKAuthorisePrivilegeOptionPackage::authorisePrivilegeOptionPackagesForFileModelIsDirVersionPublic,
      isDir, allowedMask, deniedMask);
  return packages ? *packages
                  : authorisePrivilegeOptionPackagesForFileModelIsDirVersionPrivate(
                        isDir, allowedMask, deniedMask);
}

QKAuthorisePrivilegeOptionPackage::Packages
QKAuthorisePrivilegeOptionPackage::authorisePrivilegeOptionPackagesForFileModelIsDirVersionPrivate(
    bool isDir,
    int64_t allowedMask,
    int64_t deniedMask) {
  // Clamped again because this variant can also be called directly; a second clamp changes
  // nothing.
  allowedMask = std::max<int64_t>(0, allowedMask);
  if (isDir) {
    // Every other option depends on list, and list in turn names all ten others as effected. A new
    // folder option therefore needs its own row and a place in the row of list.
    return packagesOf(
        {{O::kPreview, "Preview"}, {O::kDownload, "download"}, {O::kUpload, "Upload"},
         {O::kCreate, "create dir/file"}, {O::kLinks, "external link"}, {O::kDelete, "delete"},
         {O::kRename, "Rename"}, {O::kCopy, "copy"}, {O::kMove, "move"},
         {O::kComments, "Comments"}, {O::kList, "list"}},
        {{"Preview", {"list"}, {"download", "Comments", "move", "copy"}},
         {"download", {"Preview", "list"}, {"move", "copy"}},
         {"Upload", {"list"}, {}},
         {"create dir/file", {"list"}, {}},
         {"external link", {"Preview", "Upload", "download", "list"}, {}},
         {"delete", {"list"}, {"move"}},
         {"Rename", {"list"}, {}},
         {"copy", {"Preview", "download", "list"}, {"move"}},
         {"move", {"Preview", "download", "delete", "copy", "list"}, {}},
         {"Comments", {"Preview", "list"}, {"Preview"}},
         {"list",
          {},
          {"Preview", "download", "Upload", "create dir/file", "external link", "delete", "Rename",
           "copy", "move", "Comments"}}},
        allowedMask, deniedMask);
  }
  // For a file, one update option of value 34 stands where a folder has Upload (2) and create
  // (32). It needs both bits, so an allowed mask of 2 leaves it unset.
  return packagesOf({{O::kPreview, "Preview"}, {O::kDownload, "download"}, {O::kUpdate, "update"},
                     {O::kLinks, "external link"}, {O::kCopy, "copy"}, {O::kComments, "Comments"},
                     {O::kList, "list"}},
                    {{"Preview", {"list"}, {"download", "copy", "Comments"}},
                     {"download", {"Preview", "list"}, {"copy"}},
                     {"update", {"list"}, {}},
                     {"external link", {"Preview", "download", "update", "list"}, {}},
                     {"copy", {"Preview", "download", "list"}, {}},
                     {"Comments", {"Preview", "list"}, {"Preview"}},
                     {"list",
                      {},
                      {"Preview", "download", "update", "external link", "copy", "Comments"}}},
                    allowedMask, deniedMask);
}

QKAuthorisePrivilegeOptionPackage::Packages
QKAuthorisePrivilegeOptionPackage::authorisePrivilegeOptionPackagesForFileModelIsDirVersionPublic(
    bool isDir,
    int64_t allowedMask,
    int64_t /*deniedMask*/) {
  allowedMask = std::max<int64_t>(0, allowedMask);
  // The public cloud knows no denied options.
  if (isDir) {
    // The list bit appears here under the key auth_nodelivery_edit and has no relation row. Upload
    // and create dir/file depend on each other. The denied mask is passed as 0, so a status is
    // either unset or allowed.
    return packagesOf(
        {{O::kPreview, "Preview"}, {O::kUpload, "Upload"}, {O::kDownload, "download"},
         {O::kLinks, "external link"}, {O::kMove, "move"}, {O::kCopy, "copy"},
         {O::kRename, "Rename"}, {O::kDelete, "delete"}, {O::kCreate, "create dir/file"},
         {O::kList, "auth_nodelivery_edit"}},
        {{"Preview", {}, {"download", "external link", "move", "copy"}},
         {"Upload", {"create dir/file"}, {"external link", "create dir/file"}},
         {"download", {"Preview"}, {"external link", "move", "copy"}},
         {"external link", {"Preview", "Upload", "download", "create dir/file"}, {}},
         {"move", {"Preview", "download", "delete"}, {}},
         {"copy", {"Preview", "download"}, {}},
         {"delete", {}, {"move"}},
         {"create dir/file", {"Upload"}, {"Upload", "external link"}}},
        allowedMask, 0);
  }
  // Files have no list option in this edition, so Preview stands without dependencies.
  return packagesOf({{O::kPreview, "Preview"}, {O::kDownload, "download"},
                     {O::kLinks, "external link"}, {O::kCopy, "copy"}, {O::kUpdate, "update"}},
                    {{"Preview", {}, {"download", "external link", "copy", "update"}},
                     {"download", {"Preview", "copy"}, {"copy"}},
                     {"external link", {"Preview", "download"}, {}},
                     {"copy", {"Preview", "download"}, {}},
                     {"update", {"Preview", "download"}, {}}},
                    allowedMask, 0);
}

// Display rules ------------------------------------------------------------------------

std::string QKAuthorisePrivilegeHelper::localizedPrivilegeNameWithOriginName(
    const std::optional<std::string>& name) {
  if (!name || name->empty()) return "";
  // Role keys are localised whole and get no suffix. rfind from position 0 matches the prefix only
  // at the very start of the name.
  if (*name == "auto_define" || *name == "forbidden" || name->rfind("auth_", 0) == 0) {
    return localized(*name);
  }
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t colon = name->find(':', start);
    // On the last part colon is npos, and substr cuts the oversized length at the end of the
    // string. The part is stored before the loop ends, so a name without a colon still gives one
    // part.
    parts.push_back(name->substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  // A single part whose lookup returns the key itself has no translation and is taken as a plain
  // name: "Reviewer" is shown as it is, while "download" goes on and gets the suffix.
  if (parts.size() == 1 && localized(parts[0]) == parts[0]) return *name;
  std::string joined;
  for (const std::string& part : parts) {
    const std::string shown = localized(part);
    // Skipping empty parts keeps "Preview::download" from showing two slashes in a row.
    if (shown.empty()) continue;
    if (!joined.empty()) joined += "/";
    joined += shown;
  }
  return joined + localized(kSuffixKey);
}

std::optional<std::string> QKAuthorisePrivilegeHelper::authorisePrivilegeReadableNameWithOptionNames(
    const std::vector<std::string>& names,
    size_t limitCount) {
  if (names.empty()) return std::nullopt;
  const size_t count = std::min(names.size(), limitCount);
  std::string joined;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) joined += "/";
    joined += names[i];
  }
  // The dots also appear when the names exactly fill the limit: with a limit of 3, three names
  // give "a/b/c..." and two give "a/b".
  if (count >= limitCount) joined += "...";
  return joined;
}

void QKAuthorisePrivilegeHelper::canDisplayForbidenOption(bool* forbidden,
                                                          bool* inherit,
                                                          const QKAuthoriseModel::Grants& grantees) {
  const bool called =
      qkm_callEdition(&QKAuthorisePrivilegeHelper::canDisplayForbidenOptionVersionPrivate,
                      &QKAuthorisePrivilegeHelper::canDisplayForbidenOptionVersionPublic,
                      forbidden, inherit, grantees);
  // The results travel through the pointers, so the dispatch can only report whether a variant
  // ran; if none did, the private rule fills them in.
  if (!called) canDisplayForbidenOptionVersionPrivate(forbidden, inherit, grantees);
}

namespace authorise_privilege {
namespace {

struct AgentKinds {
  bool user = false;
  bool team = false;
  bool all = false;
};

// Collects which kinds occur at all; counts and order do not matter. A null grant or one of
// another type sets no flag.
AgentKinds kindsOf(const QKAuthoriseModel::Grants& grantees) {
  AgentKinds kinds;
  for (const auto& grant : grantees) {
    if (!grant) continue;
    kinds.user = kinds.user || grant->agent_type == "user";
    kinds.team = kinds.team || grant->agent_type == "team";
    kinds.all = kinds.all || grant->agent_type == "all";
  }
  return kinds;
}

// Either place may be null when the caller wants only the other answer.
void setFlag(bool* place, bool value) {
  if (place) *place = value;
}

}  // namespace
}  // namespace authorise_privilege

void QKAuthorisePrivilegeHelper::canDisplayForbidenOptionVersionPrivate(
    bool* forbidden,
    bool* inherit,
    const QKAuthoriseModel::Grants& grantees) {
  if (grantees.empty()) return;
  const AgentKinds kinds = kindsOf(grantees);
  setFlag(forbidden, true);
  // One user among the grantees turns inherit off, even beside a team. A non-empty list without a
  // known kind gives forbidden true and inherit false.
  setFlag(inherit, !kinds.user && (kinds.team || kinds.all));
}

void QKAuthorisePrivilegeHelper::canDisplayForbidenOptionVersionPublic(
    bool* forbidden,
    bool* inherit,
    const QKAuthoriseModel::Grants& grantees) {
  if (grantees.empty()) return;
  const AgentKinds kinds = kindsOf(grantees);
  // A user decides first: inherit goes off, and forbidden is offered only without a team beside
  // it. A team without a user gives the reverse pair, even if an "all" grantee is present.
  if (kinds.user) {
    setFlag(inherit, false);
    setFlag(forbidden, !kinds.team);
  } else if (kinds.team) {
    setFlag(forbidden, false);
    setFlag(inherit, true);
  } else {
    // Only "all" or unknown kinds are left here, so both answers follow that one flag.
    setFlag(forbidden, kinds.all);
    setFlag(inherit, kinds.all);
  }
}
