#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

class EntryResponse;
class QKNewSeverApi;
class QKUserInfo;

// The folder listing's switches of the legacy browsing.
class BrowsePathParameter : public platform::Object {
  QK_OBJECT(BrowsePathParameter)

 public:
  bool IsIncludeDel = false;
  bool with_seed = false;
  bool list = true;
  int32_t limit = 1000;
  std::optional<std::string> offset;
  std::optional<std::string> sortBy = "asc";
  std::optional<std::string> orderBy = "name";
  std::optional<std::string> path_type = "ent";
  std::optional<std::string> from;
  std::optional<std::string> contentType;
  std::optional<std::string> prefix_neid;
  std::optional<std::string> neid;
};

// One step of the browse history: a listing (type 0) or a search.
class QKBrowseObject : public platform::Object {
  QK_OBJECT(QKBrowseObject)

 public:
  static std::shared_ptr<QKBrowseObject> initWithPath(const std::optional<std::string>& path,
                                                      int32_t browseType,
                                                      const std::optional<std::string>& searchContent);

  int32_t type = 0;
  std::optional<std::string> path;
  std::optional<std::string> searchContent;
  std::optional<std::string> path_type;
  std::optional<std::string> from;
  std::optional<std::string> prefix_neid;
  std::optional<std::string> neid;
};

// The browsing of the legacy session object (QKUserSession, which keeps
// the session id below the facade): folder listings and searches over the
// request layer, with a history walked forward and back. Main thread.
class QKUserSessionBrowse : public platform::Object {
  QK_OBJECT(QKUserSessionBrowse)

 public:
  using Response = std::function<void(const std::shared_ptr<EntryResponse>& reply)>;
  // How long the waiting listing runs the main queue for its reply.
  static constexpr std::chrono::seconds kWaitLimit{60};

  static std::shared_ptr<QKUserSessionBrowse> shareUserSession();

  // Every logout of the legacy session ("Logout") empties the history,
  // puts the index before its start and the switches back to their
  // defaults: nothing browsed of one user is walked by the next.
  QKUserSessionBrowse();
  ~QKUserSessionBrowse() override;

  // A request object of the facade's hosts and the legacy session's id.
  std::shared_ptr<QKNewSeverApi> getQKNewServerApi() const;
  void initBrowePathParameter();

  // One listing of the folder, answered after waiting on the main queue
  // (none past kWaitLimit, or off the main thread).
  std::shared_ptr<EntryResponse> browsePath(const std::optional<std::string>& path,
                                            const std::optional<std::string>& pathType,
                                            const std::optional<std::string>& from,
                                            const std::optional<std::string>& prefixNeid,
                                            const std::optional<std::string>& contentType);
  void browsePath(const std::optional<std::string>& path, const std::optional<std::string>& pathType,
                  const std::optional<std::string>& from, const std::optional<std::string>& prefixNeid,
                  const std::optional<std::string>& contentType, Response result);
  // Lists (type 0) or searches, and keeps a successful listing in the
  // history.
  void browsePathWithHistory(const std::optional<std::string>& path, int32_t browseType,
                             const std::optional<std::string>& sarchContent, Response respose);
  // Each answers nothing, once, when there is no entry to go to.
  void goForword(Response respose);
  void goBack(Response respose);
  void refresh(Response respose);
  std::optional<std::string> selectPathType(const std::optional<std::string>& pathType) const {
    return pathType;
  }
  std::string getRemoteCurrentPath() const;
  std::shared_ptr<QKBrowseObject> getCurrentBrowseObject() const;

  std::shared_ptr<QKUserInfo> loginUserinfo;
  std::vector<std::shared_ptr<QKBrowseObject>> browseHistory;
  long currentBrowseIndex = 0;  // -1 after a logout
  std::shared_ptr<BrowsePathParameter> browsePathParameter = std::make_shared<BrowsePathParameter>();

 private:
  void requestAgain(const std::shared_ptr<QKBrowseObject>& entry, Response respose);
};
