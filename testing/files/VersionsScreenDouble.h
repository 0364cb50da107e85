#pragma once

#include <functional>
#include <memory>
#include <string>

#include "files/service/QKFileRevisionViewControllerProtocol.h"
#include "platform/ui/UIViewController.h"

namespace qktest {

// The version list as a screen that opens it sees it: the block it was
// handed, which a test calls as a version made current would. A test binds
// it to the versions' protocol by the name versionsScreenDoubleName() gives.
class VersionsScreenDouble : public platform::UIViewController, public virtual QKFileRevisionViewControllerProtocol {
  QK_OBJECT(VersionsScreenDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void setFileModel(std::shared_ptr<QKFileListModel>) override {}
  void setParentFileModel(std::shared_ptr<QKFileListModel>) override {}
  void setDidDateChangedBlock(std::function<void()> block) override { versionMadeCurrent = std::move(block); }
  std::function<void()> versionMadeCurrent;
};

// The name the double is registered under (asking for it links the
// registration in).
const char* versionsScreenDoubleName();

}  // namespace qktest
