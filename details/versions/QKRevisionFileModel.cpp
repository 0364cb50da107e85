#include "details/versions/QKRevisionFileModel.h"

#include <algorithm>
#include <map>

#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKStringHelper.h"
#include "server/api/QKListingReplies.h"
#include "transport/Entry.h"

namespace revision_file_model {
namespace {

std::optional<std::string> textOf(const std::optional<Json>& value) {
  if (!value || value->is_null()) return std::nullopt;
  return qk_safeStringWithAnyValue(*value);
}

int64_t integerOf(const std::optional<Json>& value) {
  if (!value) return 0;
  if (value->is_number()) return value->get<int64_t>();
  if (value->is_string()) return qk_integerValue(value->get_ref<const std::string&>());
  return 0;
}

// What both editions take from the version's entry and the file.
std::shared_ptr<QKFileListModel> commonRecord(const Revision& revision,
                                              const QKFileListModel& file) {
  auto record = std::make_shared<QKFileListModel>();
  const Entry& entry = *revision.entry;
  record->team_id = entry.teamId;
  record->access_mode = file.access_mode;
  record->fileSize = textOf(entry.bytes);
  record->filehash = textOf(entry.fileHash);
  record->fileVersion = textOf(entry.rev);
  record->rev_index = integerOf(entry.rev_index);
  record->createTime = textOf(entry.modified);
  record->pathType = file.pathType;
  record->from = file.from;
  record->prefix_neid = file.prefix_neid;
  record->neid = file.neid;
  record->delivery_code = textOf(entry.deliveryCode);
  record->is_bookmark = textOf(entry.is_bookmark);
  record->bookmarkId = textOf(entry.bookmarkId);
  record->isDir = Revision::truthValue(entry.isDir);
  record->is_Shared = Revision::truthValue(entry.isShared);
  record->version = revision.version;
  record->user = revision.user;
  record->op = revision.op;
  record->milestone = revision.isMilestone();
  return record;
}

}  // namespace
}  // namespace revision_file_model

using namespace revision_file_model;

QKRevisionFileModel::FileModel QKRevisionFileModel::fileModelWithRevision(
    const std::shared_ptr<const Revision>& revision,
    const FileModel& file) {
  auto record =
      qkm_callEdition(&QKRevisionFileModel::fileModelWithRevisionVersionPrivate,
                      &QKRevisionFileModel::fileModelWithRevisionVersionPublic, revision, file);
  return record ? *record : fileModelWithRevisionVersionPrivate(revision, file);
}

QKRevisionFileModel::FileModel QKRevisionFileModel::fileModelWithRevisionVersionPrivate(
    const std::shared_ptr<const Revision>& revision,
    const FileModel& file) {
  if (!revision || !revision->entry || !file) return nullptr;
  auto record = commonRecord(*revision, *file);
  record->fileName = textOf(revision->entry->path);
  record->filePath = record->fileName;
  record->milestoneDesc = revision->milestoneDesc;
  record->nsid = file->nsid.get();
  record->previewEnable = file->previewEnable.get();
  record->protection_status = file->protection_status.get();
  return record;
}

QKRevisionFileModel::FileModel QKRevisionFileModel::fileModelWithRevisionVersionPublic(
    const std::shared_ptr<const Revision>& revision,
    const FileModel& file) {
  if (!revision || !revision->entry || !file) return nullptr;
  auto record = commonRecord(*revision, *file);
  record->fileName = file->fileName;
  record->filePath = file->filePath;
  record->milestone_desc = revision->milestone_desc;
  record->is_deleted = revision->entry->isDeleted;
  record->isVirus = revision->isVirus;
  record->comment = revision->comment;
  return record;
}

int64_t QKRevisionFileModel::sortNumber(const std::optional<std::string>& version) {
  if (!version) return 0;
  std::string digits;
  for (char c : *version) {
    if (c != 'v') digits.push_back(c);
  }
  return qk_integerValue(digits);
}

int64_t QKRevisionFileModel::versionNumber(const FileModel& record) {
  return record ? Revision::versionNumber(record->version) : 0;
}

QKRevisionFileModel::FileModels QKRevisionFileModel::keptRecords(const FileModels& records,
                                                                 const Page& page) {
  // Keyed by the version text; a later record of the same text replaces
  // the earlier one in its place.
  std::map<std::string, size_t> seen;
  FileModels kept;
  for (const auto& record : records) {
    if (!record) continue;
    if (page.tagsOnly && !record->milestone) continue;
    if (page.isProtected && versionNumber(record) != page.currentCount) continue;
    const std::string key = record->version.value_or("");
    auto found = seen.find(key);
    if (found != seen.end()) {
      kept[found->second] = record;
    } else {
      seen.emplace(key, kept.size());
      kept.push_back(record);
    }
  }
  std::stable_sort(kept.begin(), kept.end(), [](const FileModel& a, const FileModel& b) {
    return sortNumber(a->version) > sortNumber(b->version);
  });
  int64_t index = page.firstIndex;
  for (const auto& record : kept) record->rev_index = index++;
  return kept;
}

int64_t QKRevisionFileModel::currentCountOfPage(const FileModels& records, bool isProtected) {
  if (!isProtected) return static_cast<int64_t>(records.size());
  int64_t highest = 0;
  bool any = false;
  for (const auto& record : records) {
    const int64_t number = versionNumber(record);
    if (!any || number > highest) highest = number;
    any = true;
  }
  return highest;
}

bool QKRevisionFileModel::isCurrentRow(const FileModel& record, long row, int64_t currentCount) {
  return row == 0 && record && versionNumber(record) == currentCount;
}
