#pragma once

// What the received-link page reaches in the app, recorded for its tests:
// the folder screen it pushed, with the services bound to the doubles for a
// test's length (its downloads go to the shared transfer double). Tests only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediatorObject.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilesViewControllerProtocol.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIViewController.h"

namespace delivery_page_doubles {

// The Files tab's folder screen, as the page opens it.
class FolderScreenDouble : public platform::UIViewController,
                           public virtual QKFilesViewControllerProtocol {
  QK_OBJECT(FolderScreenDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void setCurrentFileModel(FileRecord folder) override { folder_ = std::move(folder); }
  const FileRecord& currentFileModel() const override { return folder_; }
  void setParentFileModel(FileRecord folder) override { parent_ = std::move(folder); }
  const FileRecord& parentFileModel() const override { return parent_; }
  void setRootPathType(const std::string&) override {}
  bool isRootStyle() const override { return false; }
  void setRootStyle(bool) override {}
  bool needRefresh() const override { return false; }
  void setNeedRefresh(bool) override {}

 private:
  FileRecord folder_;
  FileRecord parent_;
};
QK_CLASS(FolderScreenDouble, platform::UIViewController, QKFilesViewControllerProtocol);

// Binds each protocol, in every edition it has, to a class while it lives,
// and puts back what was bound before.
class ServiceBindings {
 public:
  ServiceBindings() {
    // The Files tab is not part of these programs: its protocol is made here.
    if (!platform::Runtime::protocolNamed(QKFilesViewControllerProtocol::kProtocolName)) {
      platform::Runtime::registerProtocol(platform::ProtocolInfo(
          QKFilesViewControllerProtocol::kProtocolName, {QKMServiceProtocol::kProtocolName}));
    }
  }
  ServiceBindings(const ServiceBindings&) = delete;
  ServiceBindings& operator=(const ServiceBindings&) = delete;
  ~ServiceBindings() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      QKMServiceManager::sharedManager().rebindServiceForTesting(
          platform::Runtime::protocolNamed(it->first), platform::Runtime::classNamed(it->second));
    }
  }

  void bind(const std::string& protocolName, const char* className) {
    for (const char* edition : {"", "VersionPrivate", "VersionPublic"}) {
      const std::string name = protocolName + edition;
      auto protocol = platform::Runtime::protocolNamed(name);
      if (!protocol) continue;
      if (auto before = QKMServiceManager::sharedManager().implClassNameForProtocolName(name)) {
        saved_.emplace_back(name, *before);
      }
      QKMServiceManager::sharedManager().rebindServiceForTesting(
          protocol, platform::Runtime::classNamed(className));
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace delivery_page_doubles
