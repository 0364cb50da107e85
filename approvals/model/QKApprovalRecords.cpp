/*
 * Turns dictionaries from server replies into approval and file exchange records, and writes an
 * approver back out as one. The modelWithDictionary factories share a pattern: refuse what is not
 * a dictionary, make a new record, then fill it key by key, calling one another for nested
 * records. A missing optional key does not fail the record, and list elements that cannot be built
 * are dropped. Two readers supply the text: textOf for most records, and exchangeDetailText for
 * channel details, which also turns numbers and flags into text. Nothing is kept between calls, so
 * the factories can be called in any order.
 */
#include "approvals/model/QKApproval.h"
#include "approvals/model/QKFileExchange.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"

namespace {

// The fallback is none rather than an empty string, so callers can test whether there was text at
// all, as approved_time and the approver's colour do.
std::optional<std::string> textOf(const Json& dictionary, const char* key) {
  return qk_stringValueForKey(dictionary, key, std::nullopt);
}

// Copies the elements out, so the result does not depend on the dictionary's lifetime. A missing
// list and an empty one both come back empty.
std::vector<Json> listOf(const Json& dictionary, const char* key) {
  const Json* list = qk_arrayValueForKey(dictionary, key);
  return list ? std::vector<Json>(list->begin(), list->end()) : std::vector<Json>{};
}

// Keeps the server's order but skips elements that are not dictionaries, so the result can be
// shorter than the list and its indexes need not match. No null pointer gets in, and callers can
// dereference each approver.
std::vector<std::shared_ptr<QKApprover>> approversOf(const Json& dictionary, const char* key) {
  std::vector<std::shared_ptr<QKApprover>> approvers;
  for (const Json& item : listOf(dictionary, key)) {
    if (auto approver = QKApprover::modelWithDictionary(item)) approvers.push_back(approver);
  }
  return approvers;
}

// Whole seconds since 1970; none when the key is absent.
std::optional<platform::NSDate> approvalSecondsOf(const Json& dictionary, const char* key) {
  // Without this test a missing key would still produce a date, made from whatever number the
  // reader falls back to. With it, 86400 gives 2 January 1970 and an absent key gives none.
  if (!qk_containsObjectForKey(dictionary, key)) return std::nullopt;
  return platform::dateByAddingSeconds(platform::NSDate{},
                                       qk_longlongValueForKey(dictionary, key));
}

// The system red of a badge without colour.
platform::UIColor approvalDefaultRed() {
  // The decimals matter: 59 / 255 in integers would be 0, while 59.0 / 255.0 is about 0.231. The
  // three parts together are #FF3B30.
  return platform::UIColor::colorWithRed(1.0, 59.0 / 255.0, 48.0 / 255.0);
}

}  // namespace

std::shared_ptr<QKApprovalPolicy> QKApprovalPolicy::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto policy = std::make_shared<QKApprovalPolicy>();
  policy->policyId = textOf(dictionary, "id");
  policy->createUserId = textOf(dictionary, "create_uid");
  policy->nsid = textOf(dictionary, "nsid");
  policy->filePath = textOf(dictionary, "path");
  policy->approvers = approversOf(dictionary, "approve_uids");
  policy->dlpApprovers = approversOf(dictionary, "dlp_uids");
  // These masks feed the need...Approval methods. An approvePdm of 6 is 0x2 + 0x4, so upload and
  // download need the normal approval and deletion does not; a dlpPdm of 64 is 0x40, which puts
  // deletion under the DLP approval.
  policy->approvalPathDeniedMask = qk_longlongValueForKey(dictionary, "approvePdm");
  policy->dlpPathDeniedMask = qk_longlongValueForKey(dictionary, "dlpPdm");
  policy->filePathDeniedMask = qk_longlongValueForKey(dictionary, "pdm");
  // The whole record is kept beside the parsed fields, so keys without a field of their own can
  // still be read.
  policy->attributes = dictionary;
  return policy;
}

std::shared_ptr<QKApprover> QKApprover::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto approver = std::make_shared<QKApprover>();
  approver->userId = textOf(dictionary, "id");
  // The choice rests on the key being reported, not on its text: once "name" is found, "user_name"
  // is not tried, even if "name" yields no text.
  approver->name = qk_containsObjectForKey(dictionary, "name") ? textOf(dictionary, "name")
                                                               : textOf(dictionary, "user_name");
  approver->email = textOf(dictionary, "email");
  // No default red here, unlike initWithApproveUid: an approver read straight from a reply may
  // have no colour, and users of the field must allow for that.
  approver->color = qk_colorWithHexString(textOf(dictionary, "color"));
  return approver;
}

// Converts a channel's approver into the type the approval records use. The source is already
// parsed, so there is no null answer as there is from modelWithDictionary, but any of the copied
// fields may still be none.
std::shared_ptr<QKApprover> QKApprover::initWithApproveUid(
    const QKFileExchangeTaskApproveUid& uid) {
  auto approver = std::make_shared<QKApprover>();
  approver->name = uid.name;
  approver->userId = uid.uid;
  approver->email = uid.email;
  // Only a record without colour text is red; text that does not read
  // leaves none.
  approver->color = uid.color ? qk_colorWithHexString(*uid.color)
                              : std::optional<platform::UIColor>(approvalDefaultRed());
  return approver;
}

// Uses the keys that modelWithDictionary reads, so the result can be parsed again; a name that
// came from "user_name" goes out as "name". Id, name and email are left out when none, whereas
// "color" is written in every case.
Json QKApprover::toDictionary() const {
  Json dictionary = Json::object();
  if (userId) dictionary["id"] = *userId;
  if (name) dictionary["name"] = *name;
  if (email) dictionary["email"] = *email;
  dictionary["color"] = color ? qk_hexString(*color) : std::string();
  return dictionary;
}

std::shared_ptr<QKApproval> QKApproval::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto approval = std::make_shared<QKApproval>();
  // As with an approver's name, "id" is used only when "task_id" is not reported at all.
  approval->taskId = qk_containsObjectForKey(dictionary, "task_id") ? textOf(dictionary, "task_id")
                                                                    : textOf(dictionary, "id");
  approval->ruleId = textOf(dictionary, "r_id");
  approval->status = qk_longlongValueForKey(dictionary, "status");
  approval->actionType = qk_longlongValueForKey(dictionary, "action_type");
  approval->snapshotFileNeid = textOf(dictionary, "snapshot_neid");
  approval->from = textOf(dictionary, "from");
  approval->deliveryId = textOf(dictionary, "business_id");
  approval->applyUserId = textOf(dictionary, "apply_uid");
  approval->applyUserName = textOf(dictionary, "apply_name");
  // Two similar keys fill two different fields: "approved_desc" goes here, and
  // "approvedDescription" goes to approvedDescription below. Neither stands in for the other.
  approval->approvalDescription = textOf(dictionary, "approved_desc");
  approval->approvedUserName = textOf(dictionary, "approved_name");
  approval->approvedDescription = textOf(dictionary, "approvedDescription");
  approval->createTime = approvalSecondsOf(dictionary, "ctime");
  approval->modifyTime = approvalSecondsOf(dictionary, "mtime");
  approval->expiredTime = approvalSecondsOf(dictionary, "etime");
  // Unlike the three times above, this one arrives as ISO text, so it needs the date parser and
  // not approvalSecondsOf. With no text, approvedTime stays none.
  if (auto text = textOf(dictionary, "approved_time"))
    approval->approvedTime = qk_dateWithISOFormatString(*text);
  approval->sourceFileModelJson = textOf(dictionary, "source_info");
  approval->deliveryJson = textOf(dictionary, "delivery_json");
  approval->approvers = approversOf(dictionary, "approve_uids");
  approval->attributes = dictionary;
  return approval;
}

// The colour stays as text here so that initWithApproveUid can later tell a missing colour, which
// becomes red, from one that does not parse, which becomes none.
std::shared_ptr<QKFileExchangeTaskApproveUid> QKFileExchangeTaskApproveUid::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto uid = std::make_shared<QKFileExchangeTaskApproveUid>();
  uid->email = textOf(dictionary, "email");
  uid->pId = textOf(dictionary, "p_id");
  uid->uid = textOf(dictionary, "id");
  uid->name = textOf(dictionary, "name");
  uid->color = textOf(dictionary, "color");
  return uid;
}

// Serves both ends of a transfer: QKFileExchangeTask builds its sender and its receiver with it.
// The threshold and quota stay as text, so a caller that calculates with them must convert them
// first.
std::shared_ptr<QKFileExchangeTaskSender> QKFileExchangeTaskSender::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto party = std::make_shared<QKFileExchangeTaskSender>();
  party->username = textOf(dictionary, "username");
  party->slug = textOf(dictionary, "slug");
  party->use_threshold = textOf(dictionary, "use_threshold");
  party->email = textOf(dictionary, "email");
  party->cloud_quota = textOf(dictionary, "cloud_quota");
  return party;
}

std::shared_ptr<QKFileExchangeTaskApproveInfo> QKFileExchangeTaskApproveInfo::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto info = std::make_shared<QKFileExchangeTaskApproveInfo>();
  info->createName = textOf(dictionary, "create_name");
  info->path = textOf(dictionary, "path");
  for (const Json& item : listOf(dictionary, "approve_uids")) {
    if (auto uid = QKFileExchangeTaskApproveUid::modelWithDictionary(item))
      info->approveUids.push_back(uid);
  }
  return info;
}

// Type, status and the times are carried as text, while the namespace, mode and the antivirus and
// DLP states become unsigned numbers.
std::shared_ptr<QKFileExchangeTask> QKFileExchangeTask::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto task = std::make_shared<QKFileExchangeTask>();
  task->taskId = textOf(dictionary, "id");
  task->serialNumber = textOf(dictionary, "serialNumber");
  task->type = textOf(dictionary, "type");
  task->status = textOf(dictionary, "status");
  task->elseStatus = textOf(dictionary, "elseStatus");
  task->exchangeContent = textOf(dictionary, "exchangeContent");
  task->sendPath = textOf(dictionary, "sendPath");
  task->receivePath = textOf(dictionary, "receivePath");
  // The cast to unsigned wraps a negative number: -1 would become 18446744073709551615. The same
  // holds for mode and the two scan states below.
  task->senderNamespace = static_cast<uint64_t>(qk_integerValueForKey(dictionary, "sendNamespace"));
  task->filenum = textOf(dictionary, "filenum");
  task->mtime = textOf(dictionary, "mtime");
  task->ctime = textOf(dictionary, "ctime");
  task->channelName = textOf(dictionary, "channelName");
  task->mode = static_cast<uint64_t>(qk_integerValueForKey(dictionary, "mode"));
  task->snapshotNeid = textOf(dictionary, "snapshotNeid");
  task->snapshotNsid = textOf(dictionary, "snapshotNsid");
  task->antivirusStatus =
      static_cast<uint64_t>(qk_integerValueForKey(dictionary, "antivirusStatus"));
  task->dlpStatus = static_cast<uint64_t>(qk_integerValueForKey(dictionary, "dlpStatus"));
  // A null party or policy leaves the field empty.
  if (const Json* sender = qk_dictionaryValueForKey(dictionary, "sender"))
    task->taskSender = QKFileExchangeTaskSender::modelWithDictionary(*sender);
  if (const Json* receiver = qk_dictionaryValueForKey(dictionary, "receiver"))
    task->taskReceiver = QKFileExchangeTaskSender::modelWithDictionary(*receiver);
  // The policy is a dictionary that holds its own "approve_uids" list, so the approvers end up one
  // level down, in taskApproveInfo->approveUids.
  if (const Json* policy = qk_dictionaryValueForKey(dictionary, "approvePolicy"))
    task->taskApproveInfo = QKFileExchangeTaskApproveInfo::modelWithDictionary(*policy);
  task->attributes = dictionary;
  return task;
}

std::shared_ptr<QKFileExchange> QKFileExchange::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  const Json* content = qk_dictionaryValueForKey(dictionary, "flittingContent");
  // The rule lists may sit inside "flittingContent" or directly in the reply; the three flags
  // above the lists are read from the outer dictionary either way. Both choices are existing
  // objects, so the reference copies nothing and is valid only as long as the dictionary is.
  const Json& rules = content ? *content : dictionary;
  auto exchange = std::make_shared<QKFileExchange>();
  exchange->isInWhiteList = textOf(dictionary, "is_in_whiteList");
  exchange->isPathValid = textOf(dictionary, "isPathValid");
  exchange->isAdmin = textOf(dictionary, "isAdmin");
  // The three lists stay as raw JSON; detailsOf turns one into details when a caller needs it.
  exchange->exchangeTimer = listOf(rules, "exchangeTimer");
  exchange->exchangeTimerCancel = listOf(rules, "exchangeTimerCancel");
  exchange->exchangeManual = listOf(rules, "exchangeManual");
  return exchange;
}

namespace {

// Numbers and flags as their decimal text.
std::optional<std::string> exchangeDetailText(const Json& dictionary, const char* key) {
  // The key is checked before the lookup because a const dictionary cannot gain an entry for a
  // missing one. The argument must already be known to be a dictionary, which the caller below
  // ensures.
  const Json* value = dictionary.contains(key) ? &dictionary[key] : nullptr;
  if (!value || value->is_null()) return std::nullopt;
  // Strings are returned directly, since dump would wrap them in quotes. True becomes "1", the
  // same text as the number 1, so callers compare against one form; 20 becomes "20". Lists and
  // dictionaries give none.
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return std::string(value->get<bool>() ? "1" : "0");
  if (value->is_number()) return value->dump();
  return std::nullopt;
}

}  // namespace

std::shared_ptr<QKFileExchangeDetail> QKFileExchangeDetail::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto detail = std::make_shared<QKFileExchangeDetail>();
  detail->senderId = exchangeDetailText(dictionary, "id");
  // This fallback looks at the value, not the key: an "id" that is null or a list also leads to
  // "senderId". An empty string counts as a value and stays.
  if (!detail->senderId) detail->senderId = exchangeDetailText(dictionary, "senderId");
  detail->name = exchangeDetailText(dictionary, "name");
  // The nested channel name wins over the outer one, but only when it has text. With an outer "A"
  // and a channel named "B" the result is "B"; if the channel's name is null, "A" stays.
  if (const Json* channel = qk_dictionaryValueForKey(dictionary, "exchangeChannel")) {
    if (auto name = exchangeDetailText(*channel, "name")) detail->name = name;
  }
  detail->receiver = exchangeDetailText(dictionary, "receiver");
  detail->fileSizeLimit = exchangeDetailText(dictionary, "fileSizeLimit");
  detail->fileSizeLimitLong = exchangeDetailText(dictionary, "fileSizeLimitLong");
  detail->fileTypeLimit = exchangeDetailText(dictionary, "fileTypeLimit");
  detail->fileTypeLimitType = exchangeDetailText(dictionary, "fileTypeLimitType");
  detail->cycle = exchangeDetailText(dictionary, "cycle");
  detail->cycleType = exchangeDetailText(dictionary, "cycleType");
  detail->approve = exchangeDetailText(dictionary, "approve");
  detail->renameValid = exchangeDetailText(dictionary, "renameValid");
  // Despite its plural key, this is read as a dictionary with the approver list inside it, in the
  // same shape as a task's "approvePolicy".
  if (const Json* approvers = qk_dictionaryValueForKey(dictionary, "approvers"))
    detail->taskApproveInfo = QKFileExchangeTaskApproveInfo::modelWithDictionary(*approvers);
  return detail;
}

// Rules that are not dictionaries are skipped, so an index into the result is not an index into
// the rules: of three rules with a null second, the third ends up at index 1.
std::vector<std::shared_ptr<QKFileExchangeDetail>> QKFileExchange::detailsOf(const std::vector<Json>& rules) {
  std::vector<std::shared_ptr<QKFileExchangeDetail>> details;
  for (const Json& rule : rules) {
    if (auto detail = QKFileExchangeDetail::modelWithDictionary(rule)) details.push_back(detail);
  }
  return details;
}

std::shared_ptr<QKExchangeFile> QKExchangeFile::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto file = std::make_shared<QKExchangeFile>();
  file->neid = textOf(dictionary, "neid");
  file->nsid = textOf(dictionary, "nsid");
  file->path = textOf(dictionary, "path");
  file->pathType = textOf(dictionary, "path_type");
  file->from = textOf(dictionary, "from");
  file->prefixNeid = textOf(dictionary, "prefix_neid");
  file->isDir = textOf(dictionary, "is_dir");
  file->dirType = textOf(dictionary, "dir_type");
  file->localModifyTime = textOf(dictionary, "localModifyTime");
  file->accessMode = textOf(dictionary, "access_mode");
  file->fileHash = textOf(dictionary, "hash");
  file->rev = textOf(dictionary, "rev");
  // These three are read as booleans, while "is_dir" above stays as text and must be compared as
  // text.
  file->wpsOnlineEditingEnable = qk_boolValueForKey(dictionary, "is_open_wps_edit");
  file->wpsCanOnlineEditing = qk_boolValueForKey(dictionary, "support_edit");
  file->previewEnable = qk_boolValueForKey(dictionary, "support_preview");
  return file;
}

std::shared_ptr<QKExchangeFileList> QKExchangeFileList::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto files = std::make_shared<QKExchangeFileList>();
  files->neid = textOf(dictionary, "neid");
  files->nsid = textOf(dictionary, "nsid");
  if (const Json* content = qk_arrayValueForKey(dictionary, "content")) {
    // Creating the list before the loop keeps two cases apart: an empty "content" gives an empty
    // list, while a missing one leaves exchangeFiles unset. Callers must check that it is set
    // before using it.
    files->exchangeFiles.emplace();
    for (const Json& item : *content) {
      if (auto file = QKExchangeFile::modelWithDictionary(item))
        files->exchangeFiles->push_back(file);
    }
  }
  return files;
}
