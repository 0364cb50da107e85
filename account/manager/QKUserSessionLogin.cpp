/*
 * Signs a user in to the legacy session with two requests, login and then user information, and
 * fills the shared session, the user table and the configuration from the answers. A successful
 * login then asks for the region, and that answer creates the task manager. The requests answer
 * later, so the facade and the request object travel inside the completions. Order matters: the
 * session id is stored before the second request is built, and the row id before stored tasks are
 * loaded.
 */
#include "account/manager/QKUserSessionLogin.h"

#include <chrono>
#include <utility>

#include "account/session/QKUserInfo.h"
#include "account/session/QKUserSession.h"
#include "app/config/QKConfig.h"
#include "app/config/QKConfigInfoModel.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionResponses.h"
#include "storage/DBUserInfo.h"
#include "storage/QKDatabase.h"
#include "transfer/legacy/QKTaskManager.h"
#include "transfer/legacy/QKTaskStore.h"
#include "transfer/legacy/QKUserSessionTasks.h"
#include "transport/ErrorInfo.h"
#include "transport/QKTypedResponses.h"

namespace {

QKUserSession& session() { return QKUserSession::shareUserSession(); }

// Reads the configuration on each call; nothing comes back when there is no configuration or it
// names no host.
std::optional<std::string> configuredServerHost() {
  auto config = QKConfig::getInfoFromXMLConfig();
  return config ? config->serverHost : std::nullopt;
}

// With no reply, or a reply without an error, both message and code are passed on as nothing.
void keepError(const std::shared_ptr<SessionResponse>& response) {
  const auto& error = response ? response->errorInfo : nullptr;
  session().setLoginError(error ? error->message : std::nullopt, error ? error->code : std::nullopt);
}

// The user's row, with the protected password in the keychain when it is
// to be saved; the row's id, or nothing.
std::optional<std::string> recordUser(const std::string& user, const std::string& password, bool save) {
  const QKDatabase database;
  (void)database.createDatabase();  // false: it is there already
  // When the password is not to be saved the row gets an empty one, which savedPasswordForUser
  // reports as none.
  return database.insertUserWithUserSlug(user, save ? QKUtil::rc4EncryptPassword(password) : std::string());
}

void stopSessionTasks() {
  // Tasks are stopped before the manager is dropped, because afterwards nothing here could reach
  // it. This serves both as the session's stop hook and as the clean-up before a new manager is
  // set.
  auto& tasks = QKUserSessionTasks::shareUserSession();
  if (auto manager = tasks.taskManager()) manager->stopAllTasks();
  tasks.setTaskManager(nullptr);
}

// The region's file server carries the session's tasks; they end with it.
void startTasksInRegion(const std::shared_ptr<QKNetWork>& facade,
                        const std::shared_ptr<QKNewSeverApi>& api,
                        const std::optional<std::string>& host) {
  // Copied now for comparison when the answer comes. If the region is asked for under id "A" and
  // the user has since logged in as "B", the answer is ignored and B's own request sets up its
  // tasks.
  const auto sessionid = session().sessionid();
  api->regionGet([facade, host, sessionid](const std::shared_ptr<RegionResponse>& region) {
    // A failed region request leaves the login standing, only without a task manager;
    // loginWithUsername does not wait for this answer.
    if (!region || region->errorInfo) return;
    // Logged out, or in again, since it was asked: not this session's.
    if (!sessionid || session().sessionid() != sessionid) return;
    // A login can follow another without a logout between them, so the earlier manager may still
    // be running tasks.
    stopSessionTasks();
    auto param = NetworkParam::initWithServer(host, region->serverPath, sessionid,
                                              facade->signedIn(), facade->transportEnvironment());
    QKUserSessionTasks::shareUserSession().setTaskManager(QKTaskManager::initWithNetworkParam(param));
    // These hooks let the session object restart and stop the tasks without knowing the task
    // engine.
    session().setTasks(
        {.restartAll = &QKUserSessionLogin::startAllTasks, .stopAll = &stopSessionTasks});
    session().testDispatch_after();
    // Comes after setTaskManager, since the delayed block does nothing when it finds no manager.
    QKUserSessionLogin::loadTask();
  });
}

}  // namespace

// The session id is read at the time of the call, so a new login has to store its id before coming
// here.
std::shared_ptr<QKNewSeverApi> QKUserSessionLogin::getLDNewServerApi(const QKNetWork& facade) {
  auto api = QKNewSeverApi::initWithServer(facade.hostUrl(), configuredServerHost(),
                                           session().sessionid(), facade.signedIn(),
                                           facade.transportEnvironment());
  api->setReplyMakers(facade.replyMakers());
  return api;
}

void QKUserSessionLogin::getUserInfo(const QKNetWork& facade,
                                     std::function<void(const std::shared_ptr<SessionResponse>&)> completion) {
  getLDNewServerApi(facade)->getUserInfoByUserInformationResult(std::move(completion));
}

std::optional<std::string> QKUserSessionLogin::savedPasswordForUser(const std::string& user) {
  auto row = getUserWithUserName(user);
  // No row, no password and an empty password all give the same answer.
  if (!row || !row->password || row->password->empty()) return std::nullopt;
  return row->password;
}

std::optional<std::vector<std::shared_ptr<DBUserInfo>>> QKUserSessionLogin::getAllUser() {
  return QKDatabase().getAllUser();
}

std::shared_ptr<DBUserInfo> QKUserSessionLogin::getUserWithUserName(const std::string& userName) {
  return QKDatabase().getUserWithUserName(userName);
}

void QKUserSessionLogin::loadTask() {
  // The manager and the user are looked up when the block runs, not when it is queued. After a
  // logout within that second there is no manager, and nothing is loaded.
  platform::DispatchQueue::main().after(std::chrono::seconds(1), [] {
    if (auto manager = QKUserSessionTasks::shareUserSession().taskManager()) {
      (void)manager->loadTask(session().userUUID());
    }
  });
}

void QKUserSessionLogin::startAllTasks() {
  auto manager = QKUserSessionTasks::shareUserSession().taskManager();
  if (!manager) return;
  // The loop walks a local copy of the list. With tasks A, B and C in it, C is started first and A
  // last.
  const auto tasks = manager->getTaskArray();
  for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) (void)manager->startTask((*it)->getTaskId());
}

void QKUserSessionLogin::loginWithUsername(const std::shared_ptr<QKNetWork>& facade, const std::string& name,
                                           const std::string& password, bool isAutoLogin, bool isSavePassword,
                                           std::function<void(bool)> result) {
  // Both values are trimmed once and used in that form from here on, so the row, the configured
  // user and later lookups agree on the name.
  const std::string user = qk_trimWhiteSpaceAndNewline(name);
  const std::string secret = qk_trimWhiteSpaceAndNewline(password);
  const bool email = QKUtil::predicteEmail(user);
  const auto host = configuredServerHost();
  // The login itself goes to the configured host, for requests and files alike, and carries no
  // session id because none exists yet.
  auto api = QKNewSeverApi::initWithServer(host, host, std::nullopt, facade->signedIn(),
                                           facade->transportEnvironment());
  api->setReplyMakers(facade->replyMakers());
  // Whatever is not recognised as an email address counts as a mobile number: "13800138000"
  // becomes "mobile:13800138000".
  const std::string loginKey = (email ? "email:" : "mobile:") + user;
  api->loginWithUserName(loginKey, secret, [facade, api, user, secret, email, isAutoLogin, isSavePassword,
                                            result = std::move(result)](const std::shared_ptr<SessionResponse>& reply) {
    if (!reply || reply->errorInfo) {
      keepError(reply);
      if (result) result(false);
      return;
    }
    // The new id is read from the request object, which is why the completion holds on to it.
    // getUserInfo builds its own request from the session's id, so this must come first.
    session().setSessionid(api->sessionid());
    auto loginUser = reply->userInfo ? QKUserInfo::userInfoWithDictionary(*reply->userInfo) : nullptr;
    session().setLoginUserInfo(loginUser);
    session().setUserName(loginUser ? loginUser->userName : std::nullopt);
    getUserInfo(*facade, [facade, api, user, secret, email, isAutoLogin, isSavePassword,
                          result](const std::shared_ptr<SessionResponse>& info) {
      if (!info || info->errorInfo) {
        keepError(info);
        if (result) result(false);
        return;
      }
      session().setFirstUserInfo(info->userInfo ? QKUserInfo::userInfoWithDictionary(*info->userInfo) : nullptr);
      session().setLegacyLogin(user, secret, email);
      // The row's id becomes the session's user id; the task store below and loadTask later both
      // read it from the session.
      session().setUserUUID(recordUser(user, secret, isSavePassword));
      // The tasks of this session are written under that row until its
      // user ends.
      QKTaskStore::setUserId(*facade->signedIn(), session().userUUID());
      if (auto config = QKConfig::getInfoFromXMLConfig()) {
        // Automatic login needs both flags. With saving on and automatic login off, the stored
        // user becomes empty, which also clears a choice made at an earlier login.
        config->autoLoginUserId = isSavePassword && isAutoLogin ? user : std::string();
        (void)QKConfig::saveConfigInfo(*config);
      }
      // Only started here, so a caller told of success may not find a task manager yet.
      startTasksInRegion(facade, api, configuredServerHost());
      if (result) result(true);
    });
  });
}

void QKUserSessionLogin::isAutoLogin(const std::shared_ptr<QKNetWork>& facade, std::function<void(bool)> result) {
  auto config = QKConfig::getInfoFromXMLConfig();
  // A missing configuration, a missing user and an empty one all end up as the empty string, and
  // no request is sent.
  const std::string user = config && config->autoLoginUserId ? *config->autoLoginUserId : std::string();
  if (user.empty()) {
    if (result) result(false);
    return;
  }
  // Both flags are true so that a successful login writes the same user back; a false one would
  // switch automatic login off.
  loginWithUsername(facade, user, savedPasswordForUser(user).value_or(""), true, true, std::move(result));
}
