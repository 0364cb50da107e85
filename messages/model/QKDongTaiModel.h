#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

class Entry;

// The details of one activity-feed entry: what changed, as the server
// describes it. Every text is none when the entry came without "operand".
class QKDongTaiOperand : public platform::Object {
  QK_OBJECT(QKDongTaiOperand)

 public:
  // None for anything but a dictionary.
  static std::shared_ptr<QKDongTaiOperand> operandWithDic(const Json& dictionary);

  std::optional<std::string> nsid;
  std::optional<std::string> msgPath;
  std::optional<std::string> oldAuth;
  std::optional<std::string> authNew;
  std::optional<std::string> updateUserName;
  std::optional<std::string> deletedGroupName;
  std::optional<std::string> updateUserSpace;
  std::optional<std::string> updateUserCloudSpace;
  std::optional<std::string> updateEnterpriseCloudSpace;
  std::optional<std::string> uploadThreshold;
  std::optional<std::string> downloadThreshold;
  std::optional<std::string> updateUserMail;
  std::optional<std::string> updateUserPhone;
  std::optional<std::string> updateUserDataCenter;
  std::string lastLoginInfo;
  std::string notifyUids;
};

// One entry of the activity feed: who did what to which file or folder. A
// plain value of its owner: no locking.
class QKDongTaiModel : public platform::Object {
  QK_OBJECT(QKDongTaiModel)

 public:
  // From one dictionary of the server's list. Texts read as received, a
  // number as its decimal text, none or null as "". The file concerned is
  // the entry made of "meta_data"; none without one. Anything but a
  // dictionary gives a record with every text "".
  static std::shared_ptr<QKDongTaiModel> convertDongTaiByDic(const Json& dictionary);

  std::string dongTaiId;
  std::string userId;
  std::string userName;
  // The kind of activity ("upload_file", "admin_delete", ...).
  std::string action;
  // Milliseconds since 1970, as the server sent them.
  std::string createTime;
  // The sentence the server wrote for the entry.
  std::string content;
  std::shared_ptr<QKDongTaiOperand> operand;
  std::shared_ptr<Entry> entry;

  // The time the list shows: the readable form of createTime's instant
  // (whole seconds), or createTime unchanged when it is empty.
  std::string readableCreateTime() const;
  // The text a row shows.
  std::string description() const override { return content; }

  // A row of these kinds can be tapped; the others are shown greyed.
  bool isInteractable() const;
  // Opens the approvals page.
  bool isApprovalMessage() const;
  // Opens the exchange space; a received file opens the file instead.
  bool isExchangeMessage() const;
};
