#pragma once

// Small reply items of one entry, as each edition's server sends them.
namespace qktest::file_replies {

// The public cloud: "accessMode" only, is_shared beside isShared, the
// deleted marker as text, a lock as the number 0.
inline constexpr const char* kPublicAccessModeOnly = R"({
  "path": "/Reports/a.pdf", "path_type": "ent", "neid": 101, "hash": "h1",
  "rev": "r1", "rev_index": "4", "bytes": 2048, "accessMode": 2047,
  "is_team": "0", "isShared": false, "is_shared": true, "lock_uid": 0,
  "is_deleted": "1", "bookmark_id": "b9", "isvirus": 1,
  "folder_dc_type": "1", "delivery_code": "c1"
})";

// Both keys: "access_mode" wins.
inline constexpr const char* kPublicBothAccessKeys = R"({
  "path": "/x", "access_mode": "7", "accessMode": 2047, "isShared": true
})";

// The private deployment: a list of share codes, the lock as the text "0",
// the group fields and the space id.
inline constexpr const char* kPrivateDeliveryList = R"({
  "path": "/Docs", "path_type": "self", "neid": "202", "nsid": 33, "isDir": "1",
  "isShared": 1, "accessMode": "2303", "deliveryCode": ["d1", "d2"], "lock_uid": "0",
  "teamId": "", "is_deleted": 0, "dir_type": "6", "creator_uid": 7,
  "is_group": true, "group_id": 5, "protection_status": "p", "is_bookmark": "1"
})";

inline constexpr const char* kPrivateEmptyDeliveryList = R"({
  "path": "/Docs/b.txt", "deliveryCode": [], "lock_uid": 12
})";

// The same entries as listing entries (an Entry's attributes).
inline constexpr const char* kPublicEntryRestricted = R"({
  "path": "/r.txt", "access_restriction": "1", "neid": 1
})";
inline constexpr const char* kPublicEntryOpen = R"({
  "path": "/o.txt", "access_restriction": "0", "neid": 2
})";
inline constexpr const char* kPublicEntryNoRestriction = R"({
  "path": "/n.txt", "neid": 3, "lock_uid": 0
})";

}  // namespace qktest::file_replies
