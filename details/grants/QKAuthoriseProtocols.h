#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "server/api/QKAuthoriseModel.h"

class QKAuthorisePrivilege;
class QKFileListModel;

// The grants of a file or folder, by the name "QKAuthoriseControllerProtocol":
// set the item, then present it; it closes itself.
class QKAuthoriseControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKAuthoriseControllerProtocol)

 public:
  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
};

// The privilege of one grant, by the name "QKSetAuthoriseControllerProtocol":
// it edits the grant in place and hands it back after every change.
class QKSetAuthoriseControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKSetAuthoriseControllerProtocol)

 public:
  using AuthoriseBlock = std::function<void(const QKAuthoriseModel::Grant& grant)>;

  virtual void setAgent_type(const std::string& type) = 0;
  virtual void setAuthoriseModel(QKAuthoriseModel::Grant grant) = 0;
  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
  virtual void setDisplayForbidenAccessOption(bool shown) = 0;
  virtual void setDisplayInheritOption(bool shown) = 0;
  virtual void setTargetFileModelIsDir(bool isDir) = 0;
  virtual void setDidSelectedAuthoriseBlock(AuthoriseBlock block) = 0;
};

// What each role allows, by the name "QKAuthoriseIntroViewControllerProtocol".
class QKAuthoriseIntroViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKAuthoriseIntroViewControllerProtocol)

 public:
  virtual void setListPrivileges(std::vector<std::shared_ptr<QKAuthorisePrivilege>> roles) = 0;
  virtual void setTargetFileModelIsDir(bool isDir) = 0;
};

// The users and teams to grant, by the name
// "QKAuthoriseSearchControllerProtocol": it goes back, then hands the new
// grants to didSelectedUSersBlock.
class QKAuthoriseSearchControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKAuthoriseSearchControllerProtocol)

 public:
  using UsersBlock = std::function<void(const QKAuthoriseModel::Grants& grants)>;

  virtual void setTargetFileModel(std::shared_ptr<QKFileListModel> file) = 0;
  virtual void setDidSelectedUSersBlock(UsersBlock block) = 0;
};

// A privilege of one's own, option by option, by the name
// "QKCustomAuthoriseControllerProtocol": on confirm it hands over the
// readable name and the allowed and denied masks as decimal texts.
class QKCustomAuthoriseControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCustomAuthoriseControllerProtocol)

 public:
  using CustomBlock = std::function<void(
      const std::string& description, const std::string& allowedMask, const std::string& deniedMask)>;

  virtual void setAllowMask(int64_t mask) = 0;
  virtual void setDeniedMask(int64_t mask) = 0;
  virtual void setNeedSetDefaultValue(bool fromMasks) = 0;
  virtual void setTargetFileModelIsDir(bool isDir) = 0;
  virtual void setDidCustomPrivilegeSelectedBlock(CustomBlock block) = 0;
};
