#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "server/api/QKUserContextClient.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"

class QKFileListModel;
class QKPkgFileModel;
namespace platform {
class NSURL;
}

// The client of the server's older archive task interface: listing pages of
// an archive's folders, extraction into a server folder, unpacking for the
// download list and an entry's online preview page. Every operation ends in
// exactly one completion on the main queue. Task addresses handed out by the
// server are followed only on the session's own origin, a second apart, for
// a bounded number of rounds, and only while their owner (when one is given)
// lives. Main thread only.
class QKPkgManager : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(QKPkgManager)

 public:
  using Files = std::vector<std::shared_ptr<QKPkgFileModel>>;
  using ErrorRef = std::shared_ptr<ErrorInfo>;
  using Response = std::shared_ptr<HttpResponse>;
  using ResponseBlock = std::function<void(const Response&)>;
  // A poll of an owner that is gone stops without a call.
  using Owner = std::optional<std::weak_ptr<const platform::Object>>;

  static constexpr double kPollInterval = 1.0;
  // About ten minutes of a task that never ends.
  static constexpr int kMaxPollRounds = 600;
  static constexpr int kPreviewTopPercent = 99;
  static constexpr const char* kPreviewPagePath = "js/module/preview/newPreview.html";
  static constexpr const char* kErrorType = "QKPkgManager";
  static constexpr const char* kForeignAddressCode = "-10004";
  static constexpr const char* kForeignAddressMessage = "The address is not of the current server.";
  static constexpr const char* kPollLimitCode = "-10005";
  static constexpr const char* kPollLimitMessage = "The task did not finish in time.";
  static constexpr const char* kNoAddressCode = "-10001";
  static constexpr const char* kNoAddressMessage = "Invalid response format";

  static QKPkgManager& shardstance();

  void metaData(const std::optional<std::string>& neid, const std::optional<std::string>& pathType,
                uint64_t offset, const std::optional<std::string>& metaUrl,
                std::function<void(std::optional<Files>, const ErrorRef&)> completion, Owner owner = {});
  void getPkgTaskInfo(const std::string& url, ResponseBlock completion, Owner owner = {});
  void extractPkgTask(const Files& files, const std::shared_ptr<QKFileListModel>& folder,
                      const std::string& password, std::function<void(bool, const ErrorRef&)> completion,
                      Owner owner = {});
  void extractPkgTaskInfo(const std::string& url, ResponseBlock completion, Owner owner = {});
  void dlPkgTask(const Files& files, const std::string& password,
                 std::function<void(bool, const ErrorRef&)> completion, Owner owner = {});
  void dlPkgTaskInfo(const std::string& url, const Files& pkgFileArr, const Files& pkgDirArr,
                     const std::string& password, ResponseBlock completion, Owner owner = {});
  using PreviewCompletion =
      std::function<void(bool, const ErrorRef&, bool canPreview, std::shared_ptr<platform::NSURL>)>;
  void packageFilePreviewWithPackageFile(const std::shared_ptr<QKPkgFileModel>& file,
                                         const std::string& password, std::function<void(double)> progress,
                                         PreviewCompletion completion, Owner owner = {});
  void _requestPreviewInfoWithURLString(
      const std::string& url, int64_t rate, std::function<void(int64_t)> progress,
      std::function<void(bool, const ErrorRef&, const std::optional<std::string>&)> completion, Owner owner = {});
  static std::shared_ptr<platform::NSURL> _previewURLWithURL(const std::string& preUrl,
                                                             const QKPkgFileModel& packageFile);
  void packageFilePreviewWithURLString(const std::string& url,
                                       std::function<void(bool, const ErrorRef&, const std::optional<Json>&)> completion);

  // The package token between the first "pkg_t=" and the next "&".
  static std::optional<std::string> packageTokenOfExtractUrl(const std::optional<std::string>& extractUrl);

  const std::string& pkgHost() const { return pkgHost_; }
  const std::string& pkg_t() const { return pkg_t_; }
  // The service host that handed out the token, kept for every archive
  // listed: tasks of one archive never go to another archive's host.
  std::optional<std::string> hostOfToken(const std::string& token) const;

 private:
  // One round of a task poll: `rounds` counts down to the limit.
  void followTask(const std::string& url, int rounds, bool firstRound, ResponseBlock completion, Owner owner);
  struct DownloadFollow {
    std::string url;
    int rounds = 0;
    bool firstRound = false;
    Files pkgFileArr;
    Files pkgDirArr;
    std::string password;
    ResponseBlock completion;
    Owner owner;
  };
  void followDownload(DownloadFollow follow);
  void previewRound(const std::string& url, int64_t rate, int rounds, std::function<void(int64_t)> progress,
                    std::function<void(bool, const ErrorRef&, const std::optional<std::string>&)> completion,
                    Owner owner);
  // A GET of an address the server handed out; another origin is refused.
  void getHandedOut(const std::string& url, ResponseBlock completion);
  // The host of the chosen entries' archive, from their token.
  std::string hostFor(const Files& files, std::string* token) const;

  std::string pkgHost_;
  std::string pkg_t_;
  std::map<std::string, std::string> hostsByToken_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
