/*
 * Gives tests of local files a fixed starting point without leftover folders. Members set the
 * edition and language, so both hold from before SetUp until after TearDown, while SetUp fills in
 * the session and deletes the folders that TearDown deletes again. Tests build records with
 * model() and go onto a cellular connection with onCellularData(), which TearDown undoes.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMContext.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "foundation/util/QKUnity.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/net/NetworkReachabilityMonitor.h"
#include "platform/ui/UIAlertView.h"
#include "testing/Edition.h"
#include "testing/ScopedOverride.h"
#include "testing/server/SessionScope.h"

namespace qktest {

// What the local-file tests share: the private edition, a session on
// "https://pan.example.com" for the preview addresses, English texts, a
// stopped reachability monitor, and none of the app's local-file folders.
class LocalFileTest : public testing::Test {
 protected:
  void SetUp() override {
    savedSession_.session().setServerHost("https://pan.example.com");
    savedSession_.session().setCsrfString(std::nullopt);
    removeLocalFolders();
  }

  void TearDown() override {
    removeLocalFolders();
    platform::UIAlertView::resetForTesting();
    platform::NetworkReachabilityMonitor::sharedMonitor().stopMonitoring();
    platform::SCNetworkReachability::clearDeviceFlags();
  }

  static std::filesystem::path home() { return platform::AppDirectories::home(); }

  // Passing nullopt leaves that field without a value; an omitted version is an empty string, not
  // nullopt. The ids and hash are fixed, so two records differ only by these arguments.
  static std::shared_ptr<QKFileListModel> model(std::optional<std::string> pathType,
                                                std::optional<std::string> filePath,
                                                std::optional<std::string> version = "") {
    auto record = std::make_shared<QKFileListModel>();
    record->pathType = std::move(pathType);
    // Copied, since the next line moves filePath away: "/docs/a.txt" becomes both the path and the
    // name, folders included.
    record->filePath = filePath;
    record->fileName = std::move(filePath);
    record->version = std::move(version);
    record->from = "0";
    record->prefix_neid = "p1";
    record->neid = "n1";
    record->filehash = "h1";
    record->fileVersion = "7";
    return record;
  }

  static void onCellularData() {
    // Reachable plus WWAN means a cellular link; the flags are in place before the monitor starts.
    platform::SCNetworkReachability::setDeviceFlags(platform::SCNetworkReachability::kReachable |
                                                    platform::SCNetworkReachability::kIsWWAN);
    platform::NetworkReachabilityMonitor::sharedMonitor().startMonitoring();
  }

 private:
  static void removeLocalFolders() {
    // remove_all accepts a missing folder, so this also works before a test has created one.
    for (const char* folder : {QKUnity::kLocalFileFolder, QKUnity::kLocalVersionFolder,
                               QKUnity::kPreviewImageCacheFolder, QKUnity::kLocalImageFolder,
                               "Documents/vantor", "AppGroups"}) {
      std::filesystem::remove_all(home() / folder);
    }
    std::filesystem::remove_all(platform::AppDirectories::tmp() / "vantorHalvex");
  }

  qktest::EditionScope edition_{"VersionPrivate"};

 protected:
  SessionScope savedSession_;
  ScopedOverride<std::vector<std::string>> languages_{
      &platform::NSLocale::preferredLanguages, &platform::NSLocale::setPreferredLanguages, {"en"}};
};

}  // namespace qktest
