#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/Object.h"

class QKFileListModel;

// The comment list of a file, by the name
// "QKCommentListViewControllerProtocol": set the file, then present it.
class QKCommentListViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCommentListViewControllerProtocol)

 public:
  virtual const std::shared_ptr<QKFileListModel>& fileModel() const = 0;
  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
};

// The mention picker, by the name "QKCommentSelectUserViewControllerProtocol":
// it closes itself first, then hands the chosen user to didSelectUserBlock;
// canSelectUserBlock may refuse a choice, which keeps it open.
class QKCommentSelectUserViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCommentSelectUserViewControllerProtocol)

 public:
  using UserBlock = std::function<void(const platform::ObjectPtr& user)>;
  using CanSelectBlock = std::function<bool(const platform::ObjectPtr& user)>;

  virtual const std::shared_ptr<QKFileListModel>& fileModel() const = 0;
  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
  virtual void setDidSelectUserBlock(UserBlock block) = 0;
  virtual void setCanSelectUserBlock(CanSelectBlock block) = 0;
};

// The picker's results while searching, by the name
// "QKCommentUserSearchResultViewControllerProtocol".
class QKCommentUserSearchResultViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCommentUserSearchResultViewControllerProtocol)

 public:
  using UserBlock = std::function<void(const platform::ObjectPtr& user)>;

  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
  virtual void setDidSelectedUserBlock(UserBlock block) = 0;
  // 1 the loaded users filtered here, 2 a search of the server.
  virtual int64_t resultType() const = 0;
  virtual void showFilteredUsers(const std::vector<platform::ObjectPtr>& users) = 0;
  virtual void searchUserWithKeywords(const std::string& keywords) = 0;
  virtual const std::vector<platform::ObjectPtr>& searchedUsers() const = 0;
};
