#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/model/QKSecurityLevel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/ObservedProperty.h"

class Entry;
class QKEntry;
class QKExchangeFile;
class QKExtractModel;
class QKFileExchangeTask;
class QKPkgFileModel;

// A text that never reads as absent: what was stored, "" when none was.
struct QKSafeText : std::string {
  using std::string::string;
  QKSafeText() = default;
  QKSafeText(const std::string& text) : std::string(text) {}        // NOLINT: stores as a text
  QKSafeText(std::string&& text) : std::string(std::move(text)) {}  // NOLINT
  QKSafeText(const std::optional<std::string>& text)                // NOLINT: none is ""
      : std::string(text.value_or(std::string())) {}
  QKSafeText(std::nullopt_t) {}  // NOLINT
};

// The stored fields of a file record: a plain copyable value, so that a
// record's copy takes every one of them.
struct QKFileListModelFields {
  explicit QKFileListModelFields(platform::Object* owner = nullptr) : observedOwner(owner) {}

  // The record that the observed fields below announce their changes to
  // (the fields the record keeps beside its own storage do so). First, so
  // that it is set before them.
  platform::ObservedOwner observedOwner;
  using ObservedText = platform::ObservedProperty<std::optional<std::string>>;
  using ObservedFlag = platform::ObservedProperty<bool>;
  using ObservedInteger = platform::ObservedProperty<int64_t>;

  // The display name with its extension (the entry's full path on the
  // server, whose last component is the name).
  std::optional<std::string> fileName;
  // The entry's full path from the space root; "/" is the root folder.
  std::optional<std::string> filePath;
  // The space: "ent", "self", "share_out", "share_in", "extract", "delivery".
  std::optional<std::string> pathType;
  // Server identifiers sent back with every request about the entry; from
  // reads as "" when the entry had none.
  QKSafeText from;
  std::optional<std::string> prefix_neid;
  std::optional<std::string> neid;
  // The id of the space the entry lies in.
  ObservedText nsid{observedOwner, "nsid"};
  // Content hash, compared with the hash of a downloaded copy.
  std::optional<std::string> filehash;
  // The entry's version ("rev").
  std::optional<std::string> fileVersion;
  // The version of an older revision; empty for the current one.
  std::optional<std::string> version;
  // Size in bytes as received.
  std::optional<std::string> fileSize;
  // When the entry was created, as the server wrote it.
  std::optional<std::string> createTime;

  bool isDir = false;
  // The number of files of a folder, as received.
  std::optional<std::string> totalFile;
  // The server found a virus in the file.
  ObservedFlag isVirus{observedOwner, "isVirus"};
  // The server's folder kind (2 and 4 are the cloud folders).
  platform::ObservedProperty<std::optional<int64_t>> dir_type{observedOwner, "dir_type"};
  // The owning team's id as received: a text, a number or the null object;
  // absent when the reply had none.
  std::optional<Json> team_id;
  bool is_Shared = false;
  // The operation of a version record: "create", "restore", "delete",
  // "rename", "update".
  std::optional<std::string> op;

  // 5: the downloaded copy is on the device.
  int32_t fileState = 0;
  // The entry's state in a transfer list.
  int32_t transmissionState = 0;

  // The fields the app database's tables keep (FileListInfo, RecentInfo,
  // DownLoadInfo).
  std::optional<std::string> fileId;
  std::optional<std::string> userId;
  std::optional<std::string> parentId;
  // The privilege bit mask as received: a number or a text.
  std::optional<Json> access_mode;
  // The share-link code; absent when there is none.
  std::optional<std::string> delivery_code;
  std::optional<std::string> is_bookmark;
  std::optional<std::string> bookmarkId;
  // The task id of the record's transfer.
  std::optional<std::string> fileTaskId;
  std::optional<std::string> previewDateTime;
  std::optional<std::string> finishSize;
  std::optional<std::string> finishTime;
  // The region the entry is stored in.
  ObservedText region_id{observedOwner, "region_id"};
  // The content snapshot text of the private deployment.
  ObservedText snapShot{observedOwner, "snapShot"};
  // The deletion marks: the flag, the text form ("1" when deleted) and the
  // file state kFileStateDeleted.
  bool deleted = false;
  platform::ObservedProperty<std::optional<Json>> is_deleted{observedOwner, "is_deleted"};
  // From the extra metadata of a page: edited online now, comment count.
  ObservedFlag isCloudEdit{observedOwner, "isCloudEdit"};
  ObservedInteger commentsNumber{observedOwner, "commentsNumber"};
  // Set by the file information request; none until then.
  std::shared_ptr<QKSecurityLevel> securityLevel;

  // The id of the user who locked the file, as received; read it through
  // lockUid().
  std::optional<Json> lock_uid;
  // The version index; 0 when the reply had none.
  int64_t rev_index = 0;
  ObservedText utime{observedOwner, "utime"};
  ObservedText mimeType{observedOwner, "mimeType"};
  ObservedInteger fileBytes{observedOwner, "fileBytes"};
  std::optional<std::string> creator;
  ObservedText creatorId{observedOwner, "creatorId"};
  std::optional<std::string> updator;
  // Rights may be granted on the folder.
  bool authable = false;
  ObservedFlag isGroupDir{observedOwner, "isGroupDir"};
  ObservedInteger groupUserRole{observedOwner, "groupUserRole"};
  ObservedText groupId{observedOwner, "groupId"};
  ObservedText protection_status{observedOwner, "protection_status"};
  ObservedFlag previewEnable{observedOwner, "previewEnable"};
  ObservedFlag wpsOnlineEditingEnable{observedOwner, "wpsOnlineEditingEnable"};
  ObservedFlag wpsCanOnlineEditing{observedOwner, "wpsCanOnlineEditing"};
  ObservedText has_docs_lock{observedOwner, "has_docs_lock"};
  ObservedText access_restriction{observedOwner, "access_restriction"};
  // "0" normal, "1" local, "2" and "3" accelerated, "4" hybrid cloud.
  ObservedText folder_dc_type{observedOwner, "folder_dc_type"};
  int64_t folderType = 0;
  ObservedText comment_num{observedOwner, "comment_num"};
  // Share-link entries.
  ObservedText deliveryDownloadUrl{observedOwner, "deliveryDownloadUrl"};
  ObservedText deliverySharePerson{observedOwner, "deliverySharePerson"};
  ObservedText deliveryMetaURL{observedOwner, "deliveryMetaURL"};
  ObservedText deliveryMetaHost{observedOwner, "deliveryMetaHost"};
  ObservedText deliveryMetaDel{observedOwner, "deliveryMetaDel"};
  // Entries inside an archive on the server.
  ObservedText pkgExtractUrl{observedOwner, "pkgExtractUrl"};
  ObservedText pkgExtractPassword{observedOwner, "pkgExtractPassword"};
  std::optional<std::string> extractUniqueId;
  std::optional<std::string> extractDownloadUrlString;
  std::optional<std::string> extractPassword;
  // Version records.
  std::optional<std::string> user;
  ObservedFlag milestone{observedOwner, "milestone"};
  ObservedText milestoneDesc{observedOwner, "milestoneDesc"};
  ObservedText milestone_desc{observedOwner, "milestone_desc"};
  ObservedText comment{observedOwner, "comment"};
  // Local and list state.
  std::optional<std::string> localPath;
  std::optional<std::string> uploadedPath;
  std::optional<std::string> transFileSize;
  bool isOriginalImage = false;
  bool isSelected = false;
  bool isEditing = false;
  bool isShowNewVersion = false;
  uint64_t operatioinPath = 0;
};

// The record of a file or folder on the server, as every feature passes it
// around. Texts are absent (std::nullopt) until a constructor or a feature
// fills them. A plain mutable value of whoever holds it: no locking.
class QKFileListModel : public platform::Object, public QKFileListModelFields {
  QK_OBJECT(QKFileListModel)

 public:
  QKFileListModel() : QKFileListModelFields(this) {}

  // fileState of a file the server reports as deleted.
  static constexpr int32_t kFileStateDeleted = 2;
  // fileState of a download or preview item and of every archive entry.
  static constexpr int32_t kFileStateTransferItem = 6;
  // By the configured edition: the private deployment keeps the flag
  // setDeleted() stores; the public cloud reads fileState 2 or is_deleted.
  bool isDeleted() const;
  bool isDeletedVersionPrivate() const;
  bool isDeletedVersionPublic() const;
  // Does nothing in the public cloud, which derives the state.
  void setDeleted(bool flag);

  // lock_uid, but none for the number 0.
  std::optional<Json> lockUid() const;
  // The integer value of access_mode: 0 for none, for a text that names no
  // number, and for a value outside 0 to 2^31-1.
  int32_t accessModeValue() const;
  // team_id is a text neither empty, "(null)" nor "0", or a number other
  // than 0.
  bool isTeam() const;
  // access_mode is the number 0, or an empty text (none, "" or "(null)").
  bool isOutOfShared() const;
  // May the user comment on the entry (the privilege rules).
  bool canComment() const;

  // filePath, fileName, filehash and fileVersion equal (both none counts).
  bool isEqualToFileModel(const std::shared_ptr<const QKFileListModel>& other) const;
  // The safe texts of neid and pathType equal.
  bool isEqualToTheFileModel(const std::shared_ptr<const platform::Object>& other) const;
  // Same space and path.
  bool isSameWithTheFileModel(const std::shared_ptr<const QKFileListModel>& other) const;
  // This folder holds the other entry directly.
  bool isParentForFileModel(const std::shared_ptr<const QKFileListModel>& other) const;

  // The base model's map from property to reply key: the five fields its
  // dictionary filling, archiving and description use.
  static std::map<std::string, std::string> attributeMapDictionary();

  // A new unique id on every call.
  std::string getGuid() const;

  // A new record of the entry, by the configured edition. The public cloud
  // gives none for an entry whose access_restriction reads as yes (such
  // entries never become records); the private deployment always gives one
  // (with nothing set for no entry).
  static std::shared_ptr<QKFileListModel> convertFileListModelByEntry(
      const std::shared_ptr<const Entry>& entry);
  // The same from an entry its caller is done with (a listing's children):
  // the record takes the entry's texts and values over instead of copying
  // them, and the entry is left as moved from.
  static std::shared_ptr<QKFileListModel> convertFileListModelByEntry(Entry&& entry);
  static std::shared_ptr<QKFileListModel> convertFileListModelByEntryVersionPublic(
      const std::shared_ptr<const Entry>& entry);
  static std::shared_ptr<QKFileListModel> convertFileListModelByEntryVersionPrivate(
      const std::shared_ptr<const Entry>& entry);
  // A new record of a reply dictionary of one entry, by the configured
  // edition; missing keys leave their fields empty. The public cloud gives
  // none for anything but a dictionary, the private deployment an empty
  // record.
  static std::shared_ptr<QKFileListModel> fileListModelWithDictionary(const Json& dictionary);
  static std::shared_ptr<QKFileListModel> fileListModelWithDictionaryVersionPublic(
      const Json& dictionary);
  static std::shared_ptr<QKFileListModel> fileListModelWithDictionaryVersionPrivate(
      const Json& dictionary);
  // A file reference opened from a link or a notice.
  static std::shared_ptr<QKFileListModel> convertToFileModelFromQKEntry(
      const std::shared_ptr<const QKEntry>& entry);
  // An entry handed to the archive download ("path", "dlUrl", "type",
  // "bytes").
  static std::shared_ptr<QKFileListModel> fileListModelWithDlDic(const Json& dictionary);
  // An entry of an extracted archive.
  static std::shared_ptr<QKFileListModel> fileModelWithExtractModel(
      const std::shared_ptr<const QKExtractModel>& extract);
  static std::shared_ptr<QKFileListModel> fileModelWithExtractDictionaryInfo(
      const Json& dictionary);
  // An entry of a server-side archive listing. A folder's address asks for
  // the folder alone ("&with_child=false") and carries the archive's
  // password, percent-encoded, as "password"; the item itself is left as it
  // is.
  static std::shared_ptr<QKFileListModel> fileListModelWithPkgFileModel(
      const std::shared_ptr<const QKPkgFileModel>& item);
  // A file of an exchange task's content.
  static std::shared_ptr<QKFileListModel> fileListModelWithExchangeFile(
      const std::shared_ptr<const QKExchangeFile>& file);
  // The folder an exchange task puts its content in: the content's name
  // under the receive path, in the personal space when the task's
  // namespace is not 0, else in the enterprise space.
  static std::shared_ptr<QKFileListModel> fileListModelWithFileExchangeTask(
      const std::shared_ptr<const QKFileExchangeTask>& task);
  // A file offered by the share-link web page.
  static std::shared_ptr<QKFileListModel> fileListModelWithDeliveryDic(const Json& dictionary);

  // Copies the server's view of the other record (its address, content,
  // rights and state); the local fields stay.
  void setValueWithAnotherFileModel(const QKFileListModel& other);
  // A new record with every field of this one.
  std::shared_ptr<QKFileListModel> qk_copy() const;

  // Merges the server's extra metadata items (dictionaries with "neid")
  // into the records of the same neid, by the configured edition. The
  // reading happens off the main queue; the records change on the main
  // queue only, right before the block, which gets yes and the records in
  // their order. Returns at once; the block runs once.
  using CombineCompletion =
      std::function<void(bool, const std::vector<std::shared_ptr<QKFileListModel>>&)>;
  static void combineSourceArray(const Json& sourceArray,
                                 const std::vector<std::shared_ptr<QKFileListModel>>& dataArray,
                                 CombineCompletion block);
  static void combineSourceArrayVersionPublic(
      const Json& sourceArray,
      const std::vector<std::shared_ptr<QKFileListModel>>& dataArray,
      CombineCompletion block);
  static void combineSourceArrayVersionPrivate(
      const Json& sourceArray,
      const std::vector<std::shared_ptr<QKFileListModel>>& dataArray,
      CombineCompletion block);

  // The type word lists and icons use ("docx", "other", "folder" kinds...),
  // answered by the configured edition.
  std::string fileType() const;
  std::string fileTypeVersionPublic() const;
  // The icon image name of the entry, by the configured edition.
  std::string fileIcon() const;
  std::string fileIconVersionPublic() const;
};
