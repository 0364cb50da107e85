/*
 * Runs the launch wiring against a local reference server and checks, hook by hook, that something
 * is installed. The fixture installs the sources in SetUp; hooks() then builds rows of setter,
 * part and probe, and the first test runs the probes in row order. A probe either swaps a hook out
 * and back in or makes the wired path happen and looks at the result. The other tests write a
 * value on one side of a layer and read it on the other. Much of the state touched is
 * process-wide, so clean-up is shared between the probes, the cases and the fixture.
 */
#include "app/wiring/QKAppWiring.h"
#include "files/picker/QKCreateItemDataSource.h"
#include "messages/push/RemoteNotiStore.h"
#include "platform/sdk/PushServiceClient.h"
#include "platform/ui/UIApplication.h"
#include "transfer/engine/QKTransmissionNotification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/login/QKLoginSignIn.h"
#include "account/login/QKUserLoginViewControllerVersionPrivate.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKSessionRecords.h"
#include "account/session/QKUserSecurityManager.h"
#include "account/verify/QKSMSOAuthViewController.h"
#include "app/config/QKConfig.h"
#include "app/config/server/QKServerConfig.h"
#include "app/config/server/QKStyleModel.h"
#include "app/framework/QKMediator.h"
#include "app/wiring/QKDebugScreenSources.h"
#include "approvals/popup/QKApprovalTipsView.h"
#include "comments/QKCommentListViewController.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileModelHelper.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKRolePrivilegeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/CALayer.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "server/requests/QKSessionResponses.h"
#include "shell/QKEnterpriseSettingController.h"
#include "shell/QKHomeViewController.h"
#include "shell/QKLaunchImageViewController.h"
#include "shell/QKSetting.h"
#include "shell/QKSettingViewControllerVersionPublic.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBOperationBase.h"
#include "storage/QKDatabaseService.h"
#include "storage/QKSQLite.h"
#include "testing/Edition.h"
#include "testing/Preferences.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/server/SessionScope.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionHelper.h"
#include "transfer/engine/QKUploadTransmission.h"
#include "transport/NetworkTools.h"
#include "transport/QKAgreementPages.h"
#include "transport/QKDomain.h"
#include "transport/QKDomainHelper.h"
#include "transport/QKHttpClient.h"
#include "transport/QKPasswordHelper.h"
#include "transport/QKShareCookie.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKStateViews.h"

namespace {

namespace fs = std::filesystem;

// One hook: its setter as the code calls it, the part where one setter
// takes several (an environment member, a reply class), and a probe that
// answers whether something is installed there, by what it makes happen
// where the setter keeps it hidden.
//
// scripts/check-layers reads the setters of the wired() rows below:
// outside app/ and testing/, production code calls them only in an
// owner's install function. A step that adds a hook adds its row.
struct Hook {
  // Text for the failure trace and for the script; nothing here calls through it. A setter that is
  // renamed still compiles with the old text, so the row has to be changed by hand.
  std::string setter;
  // Empty where one setter stands for one hook. Otherwise it follows the setter in the trace after
  // a space, as in "QKNetWork::setTransportEnvironment isWriteLogAll", which tells rows of the
  // same setter apart.
  std::string part;
  // Runs when the test reaches the row, not when the row is built. It may change shared state, but
  // has to leave the installed hook in place, because later rows may depend on it.
  std::function<bool()> probe;
};

Hook wired(std::string setter, std::string part, std::function<bool()> probe) {
  return {std::move(setter), std::move(part), std::move(probe)};
}


bool isSessionOrigin(const std::string& url) {
  // Asks about the process facade's session as it stands at the moment of the call, so the answer
  // changes with the host and the file host set before. The temporary URL object lives to the end
  // of the full expression, which covers the raw pointer passed in.
  return QKShareCookie::isSessionOrigin(&QKNetWork::shardstance()->session(),
                                        platform::NSURL::URLWithString(url).get());
}

// The app's wiring, installed as at launch, against a reference server of
// the private deployment; the session and the preferences are put back
// afterwards.
class QKAppWiringTest : public qktest::RefServerTest {
 protected:
  // Has to agree with edition_ below: the server plays the private edition while the code under
  // test runs as "VersionPrivate".
  qktest::RefServer::Options serverOptions() const override {
    qktest::RefServer::Options options;
    options.edition = qktest::RefEdition::Private;
    return options;
  }

  // The order counts: the base brings the server up, then the preferences are emptied, and the
  // wiring comes last, so that an install function which reads a preference finds nothing left by
  // an earlier test.
  void SetUp() override {
    RefServerTest::SetUp();
    qktest::clearStandardPreferences();
    // The process's own user, as the root hands its context; no login user
    // manager in it: the process's is used.
    const QKUserContext processUser(QKNetWork::shardstance()->signedIn(), QKNetWork::shardstance(),
                                    QKSettingsStore::shared(), nullptr);
    // Installs afresh for each test, which replaces the shared helpers of the test before. The
    // context is a local that ends with SetUp; the template takes its own copy of the facade
    // pointer from it.
    QKAppWiring::installSources(processUser);
  }

  // The cookies and the password key are kept for the whole process and may come from this test's
  // server, so they go before the next test starts a server of its own. The base is torn down
  // last, the reverse of SetUp.
  void TearDown() override {
    QKShareCookie::cleanShareCookies();
    QKPasswordHelper::clearPublicKey();
    qktest::clearStandardPreferences();
    RefServerTest::TearDown();
  }

  // A FileListInfo row read through a database helper of its own, with the
  // app database's reader, comes out as a file record.
  static bool readsFileListRowsAsFileRecords() {
    const fs::path folder = platform::AppDirectories::home() / "wiring-db";
    // Removed before use as well as after: a row left by a run that broke off midway would
    // otherwise upset the insert or the count of exactly one row below.
    fs::remove_all(folder);
    auto helper = QKDBHelper::helperWithFilePath((folder / "appsqlite.sqlite").string());
    // The reader is the part under test. It is borrowed from the app's shared helper, while the
    // file, the tables and the row are new, so the result depends on the wiring and not on the
    // app's data.
    helper->setFileListRowReader(QKDBHelper::sharedDBHelper()->fileListRowReader());
    QKDBHelper::createAllTablesVersionPublic(helper.get());
    bool read = false;
    if (helper->insertOrUedateTableData(
            "insert into FileListInfo(id, userid, filename) values(?,?,?)",
            {"f1", "u1", "a.txt"})) {
      auto rows = helper->selectTableData("select * from FileListInfo");
      // The size is checked before the first row is touched. No rows, more than one row or no
      // record in the row all end as a null record, and so as false.
      auto record =
          rows && rows->size() == 1 ? (*rows)[0].as<std::shared_ptr<QKFileListModel>>() : nullptr;
      read = record && record->fileId == "f1";
    }
    // SQLite must not have its file deleted under an open connection, so the queue is closed
    // before the folder is removed.
    helper->dataBaseQueue()->close();
    fs::remove_all(folder);
    return read;
  }

  // The schema check of a new version empties the transfer records.
  static bool rebuildsTheTransferRecords() {
    auto table = QKDownloadTableOperation::shardDownloadTable();
    auto queue = QKDBOperationBase::getSharedDatabaseQueue(table->dbPath());
    auto count = [&] {
      // Stands for a count that could not be read. A database that does not open or a table that
      // is missing then gives -1, which cannot pass for an emptied table in the comparison with 0.
      int64_t rows = -1;
      queue->inDatabase([&](QKSQLiteDatabase* db) {
        auto result = db ? db->executeQuery("select count(*) from DownloadTable") : nullptr;
        if (result && result->next()) rows = result->longLongIntForColumnIndex(0);
      });
      return rows;
    };
    // An empty table proves something only if it held a row before, so the success of this insert
    // is part of the answer.
    bool inserted = false;
    queue->inDatabase([&](QKSQLiteDatabase* db) {
      inserted = db && db->executeUpdate("insert into DownloadTable(userId, taskId) values(?, ?)",
                                         {"u", "t"});
    });
    auto defaults = platform::NSUserDefaults::standardUserDefaults();
    // The stored version is set one above the code's own constant, so the two differ and the check
    // below has a change of version to act on.
    defaults->setInteger(QKDatabaseService::kDataBaseVersion + 1,
                         QKDatabaseService::kDataBaseVersionKey);
    QKDatabaseService::checkDataBaseVersion();
    // The key is removed rather than set to an earlier value, since SetUp has already emptied the
    // preferences. Left in place, the odd version would meet whoever checks next.
    defaults->removeObjectForKey(QKDatabaseService::kDataBaseVersionKey);
    QKDBHelper::sharedDBHelper()->dataBaseQueue()->close();
    return inserted && count() == 0;
  }

  // The blocking domain login tells the security tip of its reply.
  // The statistics beacon of the transfers names the signed-in user: one
  // sent now carries the ids (an empty text stands for no pair at all).
  // Other beacons may still come in meanwhile.
  bool theBeaconCarriesTheLoginsIds(const std::string& userId, const std::string& accountId) {
    // The beacon goes over https only.
    qktest::RefServer::Options options;
    options.tls = true;
    qktest::RefServer secure(options);
    // Leaves before any process-wide setting is touched, so there is nothing to undo on this path.
    if (!secure.start()) return false;
    // The second server's certificate is made known before the beacon is sent, because the default
    // reaches sessions made from then on. The fixture's own server does not use TLS and needs none
    // of this.
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
        secure.certificateFile());
    NetworkTools::setStatisticsURL(secure.url("/wired-beacon"));
    // The pair wired=1 marks this beacon among others that may reach the same address. The ids are
    // not passed in: they have to come from the session handed over here.
    NetworkTools(server().baseURL())
        .recordTransfer(QKNetWork::shardstance()->session(), Json{{"wired", "1"}});
    // Used both for the wait and for the pick afterwards, so the beacon that is examined is one of
    // the kind that was waited for.
    auto mine = [&](const auto& beacon) { return beacon.parameter("wired") == "1"; };
    const bool sent = qktest::pumpUntil([&] {
      const auto beacons = secure.requestsTo("/wired-beacon");
      return std::any_of(beacons.begin(), beacons.end(), mine);
    });
    // Both process-wide settings are undone before the early return below. A beacon that did not
    // come therefore leaves behind neither the address of a server that is about to stop nor its
    // certificate.
    NetworkTools::setStatisticsURL(std::nullopt);
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
    if (!sent) return false;
    const auto beacons = secure.requestsTo("/wired-beacon");
    // Dereferenced without a check: the wait answered true after it had seen a matching beacon,
    // and this relies on the server keeping the requests it has recorded.
    const auto beacon = *std::find_if(beacons.begin(), beacons.end(), mine);
    return beacon.parameter("uid").value_or("") == userId &&
           beacon.parameter("aid").value_or("") == accountId;
  }

  template <class Setter>
  static bool swapsSomethingOut(Setter setter) {
    auto installed = setter(nullptr);
    setter(installed);
    return installed != nullptr;
  }
  // The hook's owner, and its setter as a member.
  template <class Owner, class Setter>
  static bool swapsSomethingOut(Owner& owner, Setter setter) {
    // Relies on the setter handing back the hook it replaces: null goes in, the old hook comes
    // out, and null coming out means that nothing was installed. The hook is missing until the
    // next line puts it back, so nothing may use it in between.
    auto installed = std::invoke(setter, owner, nullptr);
    // Passed as an lvalue and not moved, because the return below still tests it.
    std::invoke(setter, owner, installed);
    return installed != nullptr;
  }

  // The sign-in of a screen of the class, made as the container makes it.
  template <class Screen>
  static QKLoginSignIn signInOf(const char* className) {
    // The container is asked by runtime class name, so the screen receives what the wiring sets at
    // its making. The cast gives null for a missing screen or one of another class, and the
    // sign-in is then an empty one.
    auto screen = std::dynamic_pointer_cast<Screen>(
        QKMServiceManager::sharedManager().makeInstance(platform::Runtime::classNamed(className)));
    // Returned by value, so the probe can go on using the sign-in after the screen, which may have
    // no other owner, has ended with this call.
    return screen ? screen->signIn() : QKLoginSignIn{};
  }

  static void registerLoginService() {
    // Called by each probe that goes through the login service instead of once for all of them, so
    // those rows hold in whatever order they stand.
    QKMediator::sharedInstance().registerServiceWithProtocol(
        platform::Runtime::protocolNamed("QKAuthorizeServiceProtocol"),
        platform::Runtime::classNamed("QKAuthorizeServiceVersionPrivate"));
  }

  // The reply makers the facade's request objects hold, where the wiring
  // installs them.
  static const QKReplyMakers& facadeMakers() {
    // Goes through a request object instead of asking the facade directly, so a probe that uses
    // this also shows that the registry travels to what the facade makes. The reference is good as
    // long as the facade holds the registry, not just the temporary request object.
    return *QKNetWork::shardstance()->getNewSeverApi()->replyMakers();
  }

  // Builds the rows without running a probe. What a probe captures therefore has to be held by
  // value or belong to the fixture, since the locals here are gone by the time it runs.
  std::vector<Hook> hooks() {
    const std::string base = server().baseURL();
    // Asks for the environment anew whenever a probe calls it, so the probe sees what is installed
    // then. It captures nothing, which lets the probes take a copy of it.
    auto env = [] { return QKNetWork::shardstance()->transportEnvironment(); };
    std::vector<Hook> rows = {
        // The server facade's.
        wired("QKRolePrivilegeHelper::setPrivilegesRequest", "",
              [] {
                // helper() is the shared object that the wiring made and installed, so the swap
                // looks at the instance the lower layers call. It shows that a request is there
                // without sending one.
                return swapsSomethingOut(QKRolePrivilegeHelper::helper(),
                                         &QKRolePrivilegeHelper::setPrivilegesRequest);
              }),
        wired("QKSecurityLevelInspector::setGroupQuestion", "",
              [] {
                return swapsSomethingOut(QKSecurityLevelInspector::sharedInspector(),
                                         &QKSecurityLevelInspector::setGroupQuestion);
              }),
        wired("QKFileModelHelper::setServerRequests", "",
              [] {
                return swapsSomethingOut(QKFileModelHelper::sharedHelper(),
                                         &QKFileModelHelper::setServerRequests);
              }),
        // The server configuration's.
        wired("QKNetWork::setSelfSpaceSink", "",
              [] {
                return swapsSomethingOut(*QKNetWork::shardstance(), &QKNetWork::setSelfSpaceSink);
              }),
        wired("QKNetWork::setConfigDomainReader", "",
              [] {
                auto& facade = *QKNetWork::shardstance();
                auto installed = facade.setConfigDomainReader(nullptr);
                // The reader goes back in before it is tried out. After that it has to answer the
                // domain of a config made here, so a reader that is present but reads some other
                // field fails the row.
                facade.setConfigDomainReader(installed);
                QKServerConfig config;
                config.currentDomain = "wired.example.com";
                return installed && installed->configDomain(config) == "wired.example.com";
              }),
        wired("QKReplyMakers::install", QKReplyMakers::kConfigResponse,
              [] {
                HttpResponse reply;
                // The smallest answer that carries a domain: one content item named vanhal_domain
                // with the values ["wired"]. The installed maker has to turn it into a config
                // whose currentDomain is "wired".
                reply.responseObject = Json{
                    {"content", Json::array({{{"name", "vanhal_domain"}, {"values", {"wired"}}}})}};
                auto config =
                    QKConfigResponse::responseWithHttpResponse(reply, facadeMakers())->config;
                return config && config->currentDomain == "wired";
              }),
        wired("QKReplyMakers::install", QKNewSeverApi::kStyleModelRecord,
              [] {
                auto style = QKStyleModel::shareStyleModel();
                // The style model is shared by the whole process, so its name is kept here and put
                // back once the result has been read.
                const auto saved = style->custom_my_space_zh_name;
                auto carrier = std::make_shared<HttpResponse>();
                carrier->responseObject = Json{{QKNewSeverApi::kMySpaceNameItem, "wired"}};
                // Called for its effect, and the record it returns is dropped. The maker is
                // expected to write the name from the reply into the shared style model, which the
                // next line reads.
                facadeMakers().make(QKNewSeverApi::kStyleModelRecord, carrier);
                const bool reached = style->custom_my_space_zh_name == "wired";
                style->custom_my_space_zh_name = saved;
                return reached;
              }),
        // The configuration's.
        wired("QKNetWork::setTransportEnvironment", "connectedToNetwork",
              [env] {
                auto installed = env();
                // Compared with the configuration's own answer and not with a fixed value, so the
                // row holds on a machine with a network and on one without.
                return installed && installed->connectedToNetwork() == QKUtil::connectedToNetwork();
              }),
        wired("QKNetWork::setTransportEnvironment", "currentLanguageShortening",
              [env] {
                auto installed = env();
                return installed &&
                       installed->currentLanguageShortening() == QKUtil::currentLanguageShortening();
              }),
        wired("QKNetWork::setTransportEnvironment", "isWriteLogAll",
              [env] {
                auto installed = env();
                QKConfigInfoModel model;
                // Set to true in a saved config, so an environment that merely answers false
                // cannot pass. The value has to travel through the config file to be seen.
                model.isWriteLogAll = true;
                fs::create_directories(QKConfig::configFilePath().parent_path());
                // The order of the operands matters: the config is saved before the environment is
                // asked, and a failed save ends the chain as false.
                bool follows =
                    installed && QKConfig::saveConfigInfo(model) && installed->isWriteLogAll();
                // The overload with an error code does not throw, so a file that was not written,
                // for instance when there was no environment, does not break off the probe.
                std::error_code ignored;
                fs::remove(QKConfig::configFilePath(), ignored);
                return follows;
              }),
        // Set on each loading screen the container makes; the screens
        // opened from them take it on.
        wired("QKBaseLoadingViewController::setLoginButtonMaker", "",
              [] {
                // The Files tab's list, asked for by name as the home screen does.
                auto screen = std::dynamic_pointer_cast<QKBaseLoadingViewController>(
                    QKMediator::sharedInstance().serviceWithProtocolString(
                        "QKFilesViewControllerProtocol"));
                auto maker = screen ? screen->loginButtonMaker() : nullptr;
                auto button = maker ? _QKGuestLoginView(maker.get()).loginButton() : nullptr;
                // The configuration's login style: rounded, unlike the
                // screen kit's plain button.
                return button && button->layer().cornerRadius() == 2;
              }),
        // The file model's, the transfer engine's, the settings store's.
        wired("QKDBHelper::setFileListRowReader", "",
              [] { return readsFileListRowsAsFileRecords(); }),
        wired("QKDBHelper::setTransferRecordTableRebuilder", "",
              [] { return rebuildsTheTransferRecords(); }),
        // Debug builds only: a release build leaves the eight taps inert.
        wired("QKSettingViewControllerVersionPublic::setDebugInfoScreenPresenter", "",
              [] {
                auto screen = std::dynamic_pointer_cast<QKSettingViewControllerVersionPublic>(
                    QKMServiceManager::sharedManager().makeInstance(
                        platform::Runtime::classNamed("QKSettingViewControllerVersionPublic")));
                // The presenter has to be there exactly when the debug screens are built in. That
                // makes the row true == true in a debug build and false == false in a release
                // build, while a screen that was not made fails in both.
                return screen &&
                       screen->hasDebugInfoScreenPresenter() == QKDebugScreenSources::kBuiltIn;
              }),
        wired("QKLoginUserManager::setLoginScreenPresenter", "",
              [] {
                // manager() is the object the login screens' and launch images' hooks went on,
                // because the context in SetUp names no login user manager and the template then
                // falls back to this one.
                return swapsSomethingOut(QKLoginUserManager::manager(),
                                         &QKLoginUserManager::setLoginScreenPresenter);
              }),
        wired("QKLoginUserManager::setLaunchImageCache", "",
              [] {
                return swapsSomethingOut(QKLoginUserManager::manager(),
                                         &QKLoginUserManager::setLaunchImageCache);
              }),
        // The login screens reach the login service and the manager above
        // them: with the service registered, each sign-in is taken, and
        // runs to its answer so that the next login is no overlapping one.
        wired("QKLoginSignIn::setService", "loginWithLoginKey",
              [] {
                registerLoginService();
                // The callback writes to this local by reference, which is one more reason for the
                // probe to wait for the answer once the sign-in is taken.
                bool answered = false;
                const auto signIn =
                    signInOf<QKUserLoginViewController>("QKUserLoginViewControllerVersionPrivate");
                const bool taken = signIn.loginWithLoginKey(
                    "", "", false, "", [&](bool, const auto&) { answered = true; });
                // Whether the login succeeds is ignored, as the credentials are empty. What counts
                // is that the service took the call and came back with some answer.
                return taken && qktest::pumpUntil([&] { return answered; });
              }),
        wired("QKLoginSignIn::setService", "ssoLoginWithToken",
              [] {
                registerLoginService();
                bool answered = false;
                const auto signIn =
                    signInOf<QKUserLoginViewController>("QKUserLoginViewControllerVersionPrivate");
                const bool taken = signIn.ssoLoginWithToken(
                    std::nullopt, "", [&](bool, const auto&) { answered = true; });
                return taken && qktest::pumpUntil([&] { return answered; });
              }),
        wired("QKLoginSignIn::setService", "LoginWithSessionId",
              [] {
                registerLoginService();
                bool answered = false;
                // Made as the enterprise settings screen and not the login screen, so the row also
                // shows that the sign-in reaches another class of screen.
                const auto signIn =
                    signInOf<QKEnterpriseSettingController>("QKEnterpriseSettingControllerVersionPrivate");
                const bool taken = signIn.LoginWithSessionId(
                    std::nullopt, [&](const auto&) { answered = true; });
                return taken && qktest::pumpUntil([&] { return answered; });
              }),
        wired("QKLoginSignIn::setService", "saveUserInfo",
              [] {
                QKLoginModel::shardStance().userName = "wired-sso-name";
                signInOf<QKLaunchImageViewController>("QKLaunchImageViewControllerVersionPrivate")
                    .saveUserInfo(8);
                // There is no callback to wait for: the type passed in, 8, has to be in the
                // settings store as soon as saveUserInfo returns. It is read before the
                // preferences are cleared below.
                const bool stored = QKSettingsStore::shared().loginType() == 8;
                QKLoginModel::shardStance().userName.reset();
                qktest::clearStandardPreferences();
                return stored;
              }),
        wired("QKUserLoginViewControllerVersionPrivate::setSecondVerificationMaker", "",
              [] {
                auto login = std::dynamic_pointer_cast<QKUserLoginViewControllerVersionPrivate>(
                    QKMServiceManager::sharedManager().makeInstance(
                        platform::Runtime::classNamed("QKUserLoginViewControllerVersionPrivate")));
                const auto maker = login ? login->secondVerificationMaker() : nullptr;
                // The maker is asked for a real screen, and both texts put in have to come out of
                // it in their own places. Exchanging "wired-token" and "wired-user" on the way
                // would fail the row.
                auto screen = std::dynamic_pointer_cast<QKSMSOAuthViewController>(
                    maker ? maker->secondVerificationScreen(qktest::processUser(), "wired-token",
                                                            "wired-user")
                          : nullptr);
                return screen && screen->vantorToken() == "wired-token" &&
                       screen->userSlug() == "wired-user";
              }),
        // The account session's.
        wired("QKReplyMakers::install", QKNewSeverApi::kUserInfoRecord,
              [] {
                // The cast asks for the record's own class, and the user_id of the JSON has to
                // have arrived as uid. A record of the plain base type would give null here.
                auto made = std::dynamic_pointer_cast<QKUserInfoRecord>(
                    QKNewSeverApi::getUserInfo(Json{{"user_id", "wired"}}, facadeMakers()));
                return made && made->userInfo && made->userInfo->uid == "wired";
              }),
        wired("QKReplyMakers::install", QKNewSeverApi::kAccountInfoRecord,
              [] {
                auto made =
                    std::dynamic_pointer_cast<AccountInfoRecord>(QKNewSeverApi::parseAccountInfo(
                        Json{{"domain", {{"first_level", "wired"}}}}, facadeMakers()));
                // The nested domain.first_level of the JSON has to come out as the flat
                // first_level_domain, which shows that the account session's own parsing ran.
                return made && made->accountInfo && made->accountInfo->first_level_domain == "wired";
              }),
        // The transfer lists'.
        wired("QKTransmission::setFileCreatedSink", "",
              [] {
                return swapsSomethingOut(QKTransmission::sharedInstance(),
                                         &QKTransmission::setFileCreatedSink);
              }),
        // The notes' forms.
        wired("QKCreateItemDataSourceFactory::setTextAndNoteDataSourceMaker", "",
              [] {
                // One kind is taken from each edition: type 1 of the private one has to give the
                // note source and type 0 of the public one the text source. Together the two calls
                // show that the maker serves both kinds.
                auto note = QKCreateItemDataSource::createItemDataSourceWithTypeVersionPrivate(
                    qktest::processUser(), 1);
                auto text = QKCreateItemDataSource::createItemDataSourceWithTypeVersionPublic(
                    qktest::processUser(), 0);
                return note && std::string(note->className()) == "QKCreateNoteDataSourceVersionPrivate" && text &&
                       std::string(text->className()) == "QKCreateTextDataSourceVersionPublic";
              }),
        // The previews' and the local image copies'.
        wired("QKPriviligeHelper::setDocsEditTypeCheck", "",
              [] {
                return swapsSomethingOut(QKPriviligeHelper::sharedHelper(),
                                         &QKPriviligeHelper::setDocsEditTypeCheck);
              }),
        wired("QKFileIconHelper::setImageAnswers", "",
              [] {
                return swapsSomethingOut(QKFileIconHelper::sharedHelper(),
                                         &QKFileIconHelper::setImageAnswers);
              }),
        // The transfer engine's.
        wired("QKNetWork::setTransferQueue", "",
              [] {
                return swapsSomethingOut(*QKNetWork::shardstance(), &QKNetWork::setTransferQueue);
              }),
        // The push handling's.
        wired("QKNetWork::setDeviceTokenSource", "",
              [] {
                RemoteNotiStore::saveDeviceToken({0x0a, 0xff});
                // The two bytes 0x0a and 0xff have to come back as "0aff": two lower-case hex
                // digits for a byte, with the leading zero kept. The comparison is made before the
                // preferences are cleared.
                const bool read = QKNetWork::shardstance()->getNewSeverApi()->deviceToken() ==
                                  std::optional<std::string>("0aff");
                qktest::clearStandardPreferences();
                return read;
              }),
        // Set on the transfer facade's notification, which its lists hand
        // to their screens.
        wired("QKTransmissionNotification::setLocalNotificationPoster", "",
              [] {
                auto& client = platform::PushServiceClient::sharedInstance();
                // Emptied first, so that a notice from an earlier step does not disturb the count
                // of exactly one below.
                client.resetForTesting();
                // A presenter that does nothing takes the place of the real one, so the test shows
                // no notification on the desktop, while the client still records it.
                client.setPresenterForTesting([](const auto&, auto) {});
                QKTransmission::sharedInstance()
                    .downloadTransmission()
                    ->notification()
                    ->localNotificationWithMessage("wired", {});
                // The count is checked before front() is used, which is undefined on an empty
                // container. Exactly one is wanted, so a notice posted twice fails as well.
                const bool posted = client.localNotifications().size() == 1 &&
                                    client.localNotifications().front().alertBody == "wired";
                client.resetForTesting();
                return posted;
              }),
        // The floating window's: told of every screen's load and size change.
        wired("UIApplication::setScreenObserver", "",
              [] {
                // The wiring puts the floating window's and click tracking's sources on one
                // application object before it becomes the shared one. This row and the two of
                // click tracking further down ask that same object.
                return swapsSomethingOut(platform::UIApplication::sharedApplication(),
                                         &platform::UIApplication::setScreenObserver);
              }),
        // The comment screens' input bar, made by the screen kit's factory
        // that the screen sets itself up with.
        wired("QKCommentListViewController::setInputBarFactory", "",
              [] {
                auto screen = std::dynamic_pointer_cast<QKCommentListViewController>(
                    QKMediator::sharedInstance().serviceWithProtocolString(
                        QKCommentListViewControllerProtocol::kProtocolName));
                auto bar = screen ? screen->inputBar() : nullptr;
                return bar && std::string(bar->className()) == "QKCommentInputBar" &&
                       bar->config()->inputBarHeight() == 49;
              }),
        // The home tab bar's raised button, set by the home screen as it
        // builds itself.
        wired("PlusButtonTabBarController::setPlusButtonClass", "",
              [] {
                auto home =
                    std::make_shared<QKHomeViewControllerVersionPublic>(qktest::processUser());
                // The launch wiring does not set this hook; init() does. The probe therefore
                // builds a home screen of its own and runs init() before it looks at the class and
                // its plusButton.
                home->init();
                return home->plusButtonClass() && home->plusButtonClass()->plusButton;
              }),
        // Click tracking's.
        wired("UIApplication::setSentActionHook", "",
              [] {
                return swapsSomethingOut(platform::UIApplication::sharedApplication(),
                                         &platform::UIApplication::setSentActionHook);
              }),
        wired("UIApplication::setItemSelectionHook", "",
              [] {
                return swapsSomethingOut(platform::UIApplication::sharedApplication(),
                                         &platform::UIApplication::setItemSelectionHook);
              }),
    };
    // The facade's listing records: a response comes back as its class.
    for (const auto& names :
         std::initializer_list<std::pair<const char*, const char*>>{
             {QKReplyMakers::kFolderInfoResponse, FolderInfoResponse::kClassName},
             {QKReplyMakers::kRevisionResponse, RevisionResponse::kClassName},
             {QKReplyMakers::kSearchResultResponse, QKSearchResultResponse::kClassName},
             {QKReplyMakers::kFileTempleteInfosResponse, QKFileTempleteInfosResponse::kClassName},
             {QKReplyMakers::kFileTempleteCreateResponse, QKFileTempleteCreateResponse::kClassName}}) {
      // The two pointers are copied out of the pair because the probe runs after this loop and its
      // list are gone. The texts they point to are class constants and stay.
      const char* replyClass = names.first;
      const char* madeClass = names.second;
      rows.push_back(wired("QKReplyMakers::install", replyClass, [replyClass, madeClass] {
        // A reply without a body is enough, since the class of what comes back is all that is
        // compared. The key asked for and the class made are named separately in the list.
        auto made = facadeMakers().make(replyClass, std::make_shared<HttpResponse>());
        return made && std::string(made->className()) == madeClass;
      }));
    }
    // The common-use replies, each made as the class of its name.
    for (const char* replyClass :
         {QKReplyMakers::kFavoriteFolerListResponse, QKReplyMakers::kBookmarkListResponse,
          QKReplyMakers::kRecentInfoListResponse, QKReplyMakers::kRecentPictureListResponse,
          QKReplyMakers::kRecentInfoCreateResponse, QKReplyMakers::kRecentInfoDeleteResponse}) {
      rows.push_back(wired("QKReplyMakers::install", replyClass, [replyClass] {
        auto reply = std::make_shared<HttpResponse>();
        // These replies are given an empty JSON object to read, unlike the listing records above.
        // Here the key is also the name of the class expected.
        reply->responseObject = Json::object();
        return std::string(facadeMakers().make(replyClass, reply)->className()) == replyClass;
      }));
    }
    return rows;
  }

  // The process-wide facade that the wiring works on, not one of the test's own. What the cases
  // write into its session lasts beyond the case, and savedSession_ is there for that.
  std::shared_ptr<QKNetWork> facade_ = QKNetWork::shardstance();

 private:
  // A member and not a step of SetUp: GoogleTest constructs the fixture before it calls SetUp, so
  // the private edition is already in force while the sources are installed, and it lasts until
  // after TearDown.
  qktest::EditionScope edition_{"VersionPrivate"};
  // Declared after edition_, so it is destroyed first and the session is dealt with while the
  // private edition still holds. It is also made before SetUp runs, ahead of any change by a test.
  qktest::SessionScope savedSession_{QKNetWork::shardstance()->signedIn()};
};

TEST_F(QKAppWiringTest, EveryHookIsInstalled) {
  for (const Hook& hook : hooks()) {
    SCOPED_TRACE(hook.setter + (hook.part.empty() ? "" : " " + hook.part));
    // An expectation and not an assertion, so one missing hook does not keep the rows after it
    // from being checked, and a single run lists the whole set that is missing.
    EXPECT_TRUE(hook.probe()) << "not installed by the app's wiring";
  }
}

// The preferences' readers below the shell read the settings store itself,
// and the shell's QKSetting is that store: what one side writes, the other
// reads, through the real launch.
TEST_F(QKAppWiringTest, TheSettingsStoreIsWhereItsReadersLook) {
  struct Case {
    const char* name;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {"the facade takes the stored server address",
       [this] {
         QKSetting::setSettingServerAddress("https://wired.example.com:8443");
         // Called for its effect and not for an answer: it makes the facade take the stored
         // address as its host. The port has to survive the way, so :8443 is part of the
         // comparison.
         facade_->isSetSeverInfo();
         return facade_->hostUrl() == "https://wired.example.com:8443";
       }},
      {"the public start-up takes the latest domain into the settings",
       [] {
         // Lasts until the lambda returns; after that the fixture's private edition is in force
         // again for the cases that follow.
         qktest::EditionScope publicEdition("VersionPublic");
         QKDomain::currentDomain()->setLatestServerDomain("wiring.cloud.example.test");
         QKDomainHelper::setup();
         return QKSetting::settingServerAddress() == "https://wiring.cloud.example.test";
       }},
      // Switched on, the enterprise login asks for the server's address
      // instead of refusing.
      {"the enterprise login reads the stored switch",
       [this] {
         (void)QKUserDefaults::qk_setBool(true, QKSetting::kEnterpriseAuthenticatedKey);
         (void)QKUserDefaults::qk_setString("", QKSetting::kEnterpriseCodeKey);
         (void)QKUserDefaults::qk_setString("", QKSetting::kEnterpriseAuthenticateServerAddressKey);
         // Tells three outcomes apart: no value while the answer is outstanding, an empty text for
         // an answer without an error, and the error's own message. The pump below waits for the
         // first to end.
         std::optional<std::string> message;
         facade_->entLoginWithLoginKey("wired", "wired", false, false,
                                       [&](bool, const std::shared_ptr<SessionResponse>& response) {
                                         message = response && response->errorInfo
                                                       ? response->errorInfo->message
                                                       : std::optional<std::string>("");
                                       });
         qktest::pumpUntil([&] { return message.has_value(); });
         return message == QKUnity::getLocalizedString(QKNetWork::kNoAuthServerMessageKey);
       }},
      {"a login's user id reaches the settings",
       [this] {
         // The guest login writes its own session and user into the shared facade, so both are
         // kept here and put back before the settings are read.
         const auto savedSession = facade_->sessionid();
         const auto savedUser = facade_->userid();
         bool done = false;
         facade_->guestLoginWithLoginKey(
             "wired-guest", QKNetWork::kLoginTypeGuest,
             [&](bool, const std::shared_ptr<SessionResponse>&) { done = true; });
         qktest::pumpUntil([&] { return done; });
         facade_->setSessionid(savedSession);
         facade_->setUserid(savedUser);
         QKLoginModel::shardStance().isLogin.reset();
         // The id stored is the device's, not the "wired-guest" passed as the login key. It is
         // read from the settings store, which the restored facade values do not touch.
         return QKSettingsStore::shared().loginUserId() == QKUtil::UUIDOfCurrentDevice();
       }},
      {"the approval popup's switch writes the preference",
       [] {
         QKApprovalTipsView::setDisplayUploadApprovalTips(QKSettingsStore::shared(), false);
         const bool off = !QKSettingsStore::shared().isDisplayUploadApprovalTips();
         // The false is read back before this line. With the stored value removed, the popup's
         // reader then has to fall back to its default, which is on, so the last line wants true.
         QKSettingsStore::shared().removeDisplayUploadApprovalTips();
         return off && QKApprovalTipsView::isDisplayUploadApprovalTips(QKSettingsStore::shared());
       }},
      {"the login manager stores a login where the preferences read it",
       [] {
         QKLoginModel record;
         record.userId = "wired-user";
         record.userName = "wired-name";
         record.role = "2";
         QKLoginUserManager::manager().saveUserInfoToUserDefaultsWithLoginModel(
             &record, QKNetWork::kLoginTypeAccount);
         // The record was handed to the manager alone, so the id, the name and the type can be in
         // the store only if the manager writes to the same preferences that the store reads.
         return QKSettingsStore::shared().loginUserId() == "wired-user" &&
                QKSettingsStore::shared().loginUserName() == "wired-name" &&
                QKSettingsStore::shared().loginType() == QKNetWork::kLoginTypeAccount;
       }},
      {"an uploaded photo takes the stored name prefix",
       [] {
         QKSettingsStore::shared().setPrefixName("wired-");
         auto target = std::make_shared<QKFileListModel>();
         target->filePath = "/Docs";
         auto picked = std::make_shared<QKImagePickerResult>();
         picked->absoluteURL = "kVantorDoredaLocalIdentifier:1";
         picked->fileName = "a.jpg";
         // The stored prefix "wired-" and the picked name "a.jpg" have to give "wired-a.jpg". The
         // prefix is in the preferences before the call, because the name is made during it.
         auto model = QKTransmissionHelper::uploadFileModelWithImagePickerResult(
             picked, target, QKSettingsStore::shared());
         return model && model->fileName == "wired-a.jpg";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.holds());
    // Clears what the case stored, such as the server address or the enterprise switch, so the
    // next case starts from empty preferences even when this one failed.
    qktest::clearStandardPreferences();
  }
}

// The layers below the facade read the session the facade writes and hands
// down: the hosts, the CSRF text, the user and the login record are the
// session's fields, not hooks of the facade.
TEST_F(QKAppWiringTest, TheLayersBelowReadTheFacadesSession) {
  const std::string base = server().baseURL();
  struct Case {
    const char* name;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {"the agreement pages are on the session's host",
       [this, base] {
         facade_->setHostUrl(base);
         return qk_privacyAgreementURL(facade_->session()) == base + "/privacy.html";
       }},
      {"the cookies' credentials go to the session's hosts",
       [this, base] {
         facade_->setHostUrl(base);
         // A host different from the main one, so that both have to be accepted on their own
         // account. The third address below belongs to neither and has to be refused, which rules
         // out an answer of true for everything.
         facade_->setFileHostUrl("https://files.wired.example");
         return isSessionOrigin(base + "/v2/metadata") &&
                isSessionOrigin("https://files.wired.example/v2/put") &&
                !isSessionOrigin("https://other.wired.example/v2/put");
       }},
      {"the password key comes from the session's host",
       [this, base] {
         facade_->setHostUrl(base);
         // A key kept from an earlier fetch would be handed out without a request, so it is
         // dropped first; the request recorded by the server is part of the result.
         QKPasswordHelper::clearPublicKey();
         // Fetched synchronously, which the main thread never does.
         auto key = std::make_shared<std::optional<std::string>>();
         // The result sits in a shared pointer that the worker's function holds too, so the text
         // has a place to go whatever the thread's timing. The wait ends after ten seconds, and
         // running out of time fails the case.
         return qktest::finishWithin(
                    std::chrono::seconds(10), {[this, key] {
                      *key = QKPasswordHelper::_publicKeyFromServer(facade_->session());
                    }}) &&
                key->has_value() && !server().requestsTo("/v2/system/get_publickey").empty();
       }},
      {"the private edition's bodies carry the session's CSRF text",
       [this, base] {
         facade_->setHostUrl(base);
         facade_->setCsrfString("wired-1");
         auto client = facade_->httpClientWithRequestMethod("POST", 2, "/wired", Json{{"a", "1"}});
         const auto& body = client->request()->HTTPBody();
         // The CSRF text follows the request's own parameters under the name S: with a=1 given and
         // "wired-1" in the session, the form body reads "a=1&S=wired-1".
         return std::string(body.begin(), body.end()) == "a=1&S=wired-1";
       }},
      {"a region move becomes the facade's file host",
       [this] {
         // The reply is handed in as JSON, so this covers the step from the request object to the
         // facade alone. The last test of the file makes the same move through an upload
         // authorisation from the server.
         facade_->getNewSeverApi()->checkRegionAddress(
             Json{{"region", "https://region.example.com"}});
         return facade_->fileHostUrl() == "https://region.example.com";
       }},
      {"the thumbnails are on the session's host with its CSRF text",
       [this, base] {
         facade_->setHostUrl(base);
         // Differs from the "wired-1" of the case before, so a text left in the session or
         // remembered by an address maker cannot pass for the one set here.
         facade_->setCsrfString("wired-3");
         auto url = QKFileIconHelper::thumbIconURLWithFileModelVersionPrivate(
             facade_->session(), std::make_shared<QKFileListModel>(), 10, 10);
         // rfind from position 0 that answers 0 means "starts with". The S parameter is looked for
         // anywhere in the address, so the order of the query does not matter.
         return url && url->absoluteString().rfind(base + "/v2/preview_router?", 0) == 0 &&
                url->absoluteString().find("S=wired-3") != std::string::npos;
       }},
      {"the file lists' preview addresses are on the session's host",
       [this, base] {
         facade_->setHostUrl(base);
         auto address =
             QKUtil::previewImageAddress(facade_->session(), {.path = "/a.png", .neid = "n1"});
         return address.rfind(base + "/v2/preview_router?", 0) == 0;
       }},
      {"the facade's domain login leaves the security tip of its answer",
       [this] {
         // Gives the server an earlier login of this user to report, with the city "Wired". The
         // tip built from it has to read "Last time you logined in Wired".
         server().setState("last_login_info", {{"demo", {{"city", "Wired"}}}});
         // The manager is shared, so a tip left by an earlier login is wiped first; otherwise it
         // could pass for the one this login should leave.
         QKUserSecurityManager::manager().reset();
         std::optional<bool> signedIn;
         facade_->loginWithUserName(
             "demo", "demo-password", false, "",
             [&](bool success, const std::shared_ptr<ErrorInfo>&,
                 const std::shared_ptr<SessionResponse>&) { signedIn = success; });
         qktest::pumpUntil([&] { return signedIn.has_value(); }, std::chrono::seconds(20));
         server().setState("last_login_info", Json());
         // Read before the reset below, which would wipe the very tip being checked.
         const bool tip = QKUserSecurityManager::manager().loginAtOtherPlace() &&
                          QKUserSecurityManager::manager().exceptionMessage() ==
                              "Last time you logined in Wired";
         QKUserSecurityManager::manager().reset();
         QKLoginModel::shardStance().isLogin.reset();
         // An optional without a value does not equal true, so a login that gave no answer within
         // the twenty seconds fails here just as a refused one does.
         return signedIn == true && tip;
       }},
      {"signed requests are for the facade's user",
       [this] {
         facade_->setUserid("wired-user");
         return facade_->getNewSeverApi()->currentUserId() == "wired-user";
       }},
      {"a login's record reaches the statistics, a logout takes it away",
       [this] {
         // The guest login names the device; the account is the login
         // record's as it stands.
         QKLoginModel::shardStance().accountId = "wired-account";
         bool done = false;
         facade_->loginWithLoginKey(
             "wired-guest", std::nullopt, QKNetWork::kLoginTypeGuest, false,
             [&](bool, const std::optional<std::string>&, const std::optional<std::string>&, long,
                 const std::shared_ptr<SessionResponse>&) { done = true; });
         qktest::pumpUntil([&] { return done; });
         const std::string device = QKUtil::UUIDOfCurrentDevice();
         // Worked out while the user is still signed in, and kept until after the logout. It
         // covers two readers of the session: the push registration's parameters and the
         // statistics beacon.
         const bool named =
             facade_->getNewSeverApi()->paramsForRegisterPush().value("uid", "") == device &&
             theBeaconCarriesTheLoginsIds(device, "wired-account");
         facade_->dispose();
         QKLoginModel::shardStance().isLogin.reset();
         QKLoginModel::shardStance().accountId.reset();
         // After the logout the uid has to be missing from the push parameters altogether, not
         // just empty. The beacon check is looser and counts an empty id and an absent one as the
         // same.
         return named && !facade_->getNewSeverApi()->paramsForRegisterPush().contains("uid") &&
                theBeaconCarriesTheLoginsIds("", "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.holds());
    // This empties the preferences but not the facade's session: a host or CSRF text set by one
    // case is still there in the next. Cases that depend on one therefore set it themselves.
    qktest::clearStandardPreferences();
  }
}

// A region move in an upload authorisation: the request layer hands the new
// file host up, the facade takes it and the session's cookies may go there.
TEST_F(QKAppWiringTest, ARegionMoveReachesTheFacadesFileHost) {
  const std::string base = server().baseURL();
  const std::string region = "http://region.example:8080";
  // Opens a session on the server side and copies its id and CSRF text into the facade below. The
  // upload request is then signed in without a login having to run first.
  auto session = server().openSession("demo");
  facade_->setHostUrl(base);
  // The file host starts out equal to the main host, so finding the region there at the end can
  // only come from a change made during the test.
  facade_->setFileHostUrl(base);
  facade_->setCsrfString(session.csrf);
  facade_->setSessionid(session.id);
  auto api = facade_->getNewSeverApi();
  // The region has to be in the server's state before the request goes out, because it is to come
  // back with the answer to that request.
  server().setState(qktest::kRefUploadRegionKey, region);
  // Checked before the move as well: without this, the same question answered true at the end
  // would not show that the region became an allowed host through the reply.
  EXPECT_FALSE(isSessionOrigin(region + "/v2/put"));

  std::shared_ptr<EntryResponse> reply;
  api->authUpload("/Documents/u.bin", std::nullopt, std::nullopt, std::nullopt, 5,
                  [&](const std::shared_ptr<EntryResponse>& r) { reply = r; });
  // An assertion and not an expectation, since the next line dereferences the reply and would
  // crash on a null one if no answer came.
  ASSERT_TRUE(qktest::pumpUntil([&] { return reply != nullptr; }));
  EXPECT_FALSE(reply->errorInfo);
  EXPECT_EQ(facade_->fileHostUrl(), region);
  EXPECT_TRUE(isSessionOrigin(region + "/v2/put"));
}

}  // namespace
