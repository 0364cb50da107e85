/*
 * Turns one dictionary of the activity feed into a record and sorts records by their action text.
 * convertDongTaiByDic reads the plain texts, then hands "operand" and "meta_data" to the types
 * that parse them, leaving either pointer null when its dictionary is absent. The three kind
 * checks look the action up in fixed lists, so an action that is not listed answers false to all
 * of them.
 */
#include "messages/model/QKDongTaiModel.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Json.h"
#include "transport/Entry.h"

namespace dongtai_model {
namespace {

// The size must equal the number of entries. A larger one would add empty strings at the end, and
// a record without an action would then count as interactable. The spellings are compared exactly,
// so they must stay as they are, "delivery_alread_invalid" included.
constexpr std::array<std::string_view, 21> kInteractableActions = {
    "create_folder",
    "upload_file",
    "upload_folder",
    "update_file",
    "create_approve",
    "update_approve",
    "delivery_alread_invalid",
    "auto_delivery_delete",
    "admin_delete",
    "download_number_exhaust",
    "hit_tag_policy_upload",
    "anti_virus_user",
    "anti_virus_admin",
    "exchange_send_success",
    "exchange_send_fail",
    "exchange_receive_success",
    "exchange_receive_fail",
    "exchange_auth_enterprise_space",
    "exchange_auth_personal_space",
    "exchange_delete_auth_enterprise_space",
    "exchange_delete_auth_personal_space",
};
// Both actions are in the interactable list too; an action added here or to the exchange list must
// also go there if its row is to be tappable.
constexpr std::array<std::string_view, 2> kApprovalActions = {"create_approve", "update_approve"};
// "exchange_receive_success" is left out on purpose of the check: it is interactable, yet
// isExchangeMessage answers false for it.
constexpr std::array<std::string_view, 3> kExchangeActions = {
    "exchange_send_success", "exchange_send_fail", "exchange_receive_fail"};

template <size_t N>
bool actionIn(const std::array<std::string_view, N>& list, const std::string& action) {
  // The whole text must match, including case; "upload" does not match "upload_file".
  for (auto item : list) {
    if (item == action) return true;
  }
  return false;
}

// The nullopt default keeps an absent text apart from one the server sent as "".
std::optional<std::string> operandText(const Json& dictionary, const char* key) {
  return qk_stringValueForKey(dictionary, key, std::nullopt);
}

}  // namespace
}  // namespace dongtai_model

std::shared_ptr<QKDongTaiOperand> QKDongTaiOperand::operandWithDic(const Json& dictionary) {
  using dongtai_model::operandText;
  if (!dictionary.is_object()) return nullptr;
  auto operand = std::make_shared<QKDongTaiOperand>();
  operand->nsid = operandText(dictionary, "nsid");
  operand->msgPath = operandText(dictionary, "msgPath");
  operand->oldAuth = operandText(dictionary, "oldAuth");
  // The member name and the key differ here, as they do for deletedGroupName, which is read from
  // "group_name".
  operand->authNew = operandText(dictionary, "newAuth");
  operand->updateUserName = operandText(dictionary, "updateUserName");
  operand->deletedGroupName = operandText(dictionary, "group_name");
  operand->updateUserSpace = operandText(dictionary, "updateUserSpace");
  operand->updateUserCloudSpace = operandText(dictionary, "updateUserCloudSpace");
  operand->updateEnterpriseCloudSpace = operandText(dictionary, "updateEnterpriseCloudSpace");
  operand->uploadThreshold = operandText(dictionary, "uploadThreshold");
  operand->downloadThreshold = operandText(dictionary, "downloadThreshold");
  operand->updateUserMail = operandText(dictionary, "updateUserMail");
  operand->updateUserPhone = operandText(dictionary, "updateUserPhone");
  operand->updateUserDataCenter = operandText(dictionary, "updateUserDataCenter");
  // These last two are plain strings, so an absent value cannot be told from an empty one.
  operand->lastLoginInfo = qk_stringValueForKey(dictionary, "lastLoginInfo");
  operand->notifyUids = qk_stringValueForKey(dictionary, "notifyUids");
  return operand;
}

std::shared_ptr<QKDongTaiModel> QKDongTaiModel::convertDongTaiByDic(const Json& dictionary) {
  auto model = std::make_shared<QKDongTaiModel>();
  // Callers get an empty record here, never null, whereas operandWithDic returns null for the same
  // input.
  if (!dictionary.is_object()) return model;
  model->dongTaiId = qk_stringValueForKey(dictionary, "id");
  model->userId = qk_stringValueForKey(dictionary, "user_id");
  model->userName = qk_stringValueForKey(dictionary, "user_name");
  model->action = qk_stringValueForKey(dictionary, "action");
  model->createTime = qk_stringValueForKey(dictionary, "ctime");
  model->content = qk_stringValueForKey(dictionary, "content");
  // The operand can therefore be null on a valid record, and must be tested before its texts are
  // read.
  if (const Json* operand = qk_dictionaryValueForKey(dictionary, "operand")) {
    model->operand = QKDongTaiOperand::operandWithDic(*operand);
  }
  if (const Json* metaData = qk_dictionaryValueForKey(dictionary, "meta_data")) {
    model->entry = Entry::initWithAttributes(*metaData);
  }
  return model;
}

std::string QKDongTaiModel::readableCreateTime() const {
  if (createTime.empty()) return createTime;
  // The division drops the milliseconds: "1700000000999" gives second 1700000000. A text that does
  // not start with a number parses as 0 and so reads as the start of 1970.
  const long long milliseconds = std::strtoll(createTime.c_str(), nullptr, 10);
  return qk_readableString(platform::NSDate(std::chrono::seconds(milliseconds / 1000)));
}

bool QKDongTaiModel::isInteractable() const {
  return dongtai_model::actionIn(dongtai_model::kInteractableActions, action);
}

bool QKDongTaiModel::isApprovalMessage() const {
  return dongtai_model::actionIn(dongtai_model::kApprovalActions, action);
}

bool QKDongTaiModel::isExchangeMessage() const {
  return dongtai_model::actionIn(dongtai_model::kExchangeActions, action);
}
