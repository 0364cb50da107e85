/*
 * Records taps as hashed element ids with a time, stores them in a property list file and sends
 * them in batches. The hooks build a path for the tapped element and pass its hash to
 * aopActionWith, which reads the file, appends, trims, writes it back and asks uploadDue whether
 * to call handleActionInfo. The reply then sets the back-off or drops the sent records.
 * featureInfoArr_ is the copy in memory from which an upload takes its batch. registerDeviceInfo
 * and registerUserInfo have to run before an upload, or it carries empty texts in their place.
 */
#include "analytics/aop/QKAOPAnalysisManager.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>

#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/ui/QKViewPathHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKNetWork.h"
#include "transport/HttpResponse.h"

QK_CLASS(QKAOPAnalysisManager, platform::Object);

namespace aop_analysis {
namespace {

std::string bundleVersion() {
  auto bundle = platform::NSBundle::mainBundle();
  auto value = bundle ? bundle->objectForInfoDictionaryKey("CFBundleVersion") : std::nullopt;
  return value && value->is_string() ? value->get<std::string>() : "";
}

// Both fields must be text. recordsText reads them without a check of its own, so lists from the
// file have to pass here first.
bool isRecord(const Json& record) {
  return record.is_object() && record.contains("element_id") && record["element_id"].is_string() &&
         record.contains("timestamp") && record["timestamp"].is_string();
}

std::string recordsText(const Json& records) {
  Json list = Json::array();
  for (const auto& record : records) list.push_back({{"element_id", record["element_id"]}, {"timestamp", record["timestamp"]}});
  return list.dump(2);
}

}  // namespace
}  // namespace aop_analysis

// Allocated once and not deleted, so the pointer an upload's callback holds stays valid until the
// process ends.
QKAOPAnalysisManager& QKAOPAnalysisManager::manager() {
  static QKAOPAnalysisManager* shared = new QKAOPAnalysisManager(nullptr);
  return *shared;
}

QKAOPAnalysisManager::QKAOPAnalysisManager(std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)) {
  std::error_code ignored;
  std::filesystem::create_directories(recordsFile().parent_path(), ignored);
}

std::filesystem::path QKAOPAnalysisManager::recordsFile() {
  return platform::AppDirectories::documents() / kFolderName / kFileName;
}

// The hooks capture nothing and fetch the manager at each event. They run for every action and
// selection; the switch is checked later, in aopActionWith.
void QKAOPAnalysisManager::installHookSources(platform::UIApplication& app) {
  app.setSentActionHook([](platform::UIControl& control, const std::string& selector) {
    manager().aopActionWith(elementIdentifier(controlPath(control, selector)));
  });
  app.setItemSelectionHook([](platform::UICollectionView& view, const platform::NSIndexPath& path) {
    manager().aopActionWith(elementIdentifier(collectionItemPath(view, path)));
  });
}

// Should the digest give nothing, the id is just "i0".
std::string QKAOPAnalysisManager::elementIdentifier(const std::string& path) {
  return "i0" + qk_toMD5(path).value_or("");
}

// The selector is part of the path, so one control that sends two actions gets two ids.
std::string QKAOPAnalysisManager::controlPath(platform::UIControl& control, const std::string& selector) {
  return qk_obtainViewPath(control) + "." + selector;
}

std::string QKAOPAnalysisManager::collectionItemPath(platform::UICollectionView& view,
                                                     const platform::NSIndexPath& indexPath) {
  std::string path = qk_obtainViewPath(view);
  // Without a cell for the index path, the id stands for the collection view as a whole and not
  // for the item.
  auto cell = view.cellForItemAtIndexPath(indexPath);
  if (!cell) return path;
  // Level by level: the labels of a level name the item; a level whose
  // views end early (a view after one without subviews) ends the walk.
  std::vector<std::shared_ptr<platform::UIView>> level = cell->subviews();
  while (!level.empty()) {
    bool found = false;
    bool stop = false;
    for (size_t i = 0; i < level.size(); ++i) {
      if (auto label = std::dynamic_pointer_cast<platform::UILabel>(level[i])) {
        // A cell holding one container with the labels "A" and "" adds ".A.(null)". The text goes
        // into the hash, so an item whose label changes gets a new id.
        path += "." + (label->text().empty() ? std::string("(null)") : label->text());
        found = true;
      } else if (i > 0 && level[i - 1]->subviews().empty()) {
        // The loop still runs on after this, so labels later in the same level are added before
        // the walk ends.
        stop = true;
      }
    }
    if (found || stop) break;
    // Only the last view's subviews are followed; labels under its siblings do not reach the path.
    level = level.back()->subviews();
  }
  return path;
}

// Tells whether number is a whole multiple of divNumber: 200 and 100 give 2 and true, 150 and 100
// give 1.5 and false. Zero counts as a multiple of any other divisor.
bool QKAOPAnalysisManager::judgeNumber(unsigned long number, unsigned long divNumber) {
  if (divNumber == 0) return false;
  const double quotient = static_cast<double>(number) / static_cast<double>(divNumber);
  return quotient == std::floor(quotient);
}

void QKAOPAnalysisManager::registerDeviceInfo() {
  const auto& device = platform::UIDevice::currentDevice();
  const std::string version = aop_analysis::bundleVersion();
  Json info = {{"system", device.systemVersion()},
               {"client", "QKClientIOS_" + version + "_" + device.model() + "_IOS" + device.systemVersion()},
               {"device_id", QKUtil::UUIDOfCurrentDevice()},
               {"version", version},
               {"h5_version", ""}};
  deviceInfoJsonString_ = info.dump(2);
}

// A snapshot of the login record at this moment: after a change of user the old ids are sent until
// this is called again.
void QKAOPAnalysisManager::registerUserInfo() {
  const auto& login = userLoginRecord();
  Json info = {{"uid", login.userId.value_or("")}, {"aid", login.accountId.value_or("")}};
  userInfoJsonString_ = info.dump(2);
}

// An absent file is a normal start and gives an empty list; no value means the content is
// unusable, which makes aopActionWith set the file aside. One malformed record rejects the whole
// list.
std::optional<Json> QKAOPAnalysisManager::readRecords() const {
  std::error_code error;
  if (!std::filesystem::exists(recordsFile(), error)) return Json::array();
  std::ifstream in(recordsFile(), std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto list = platform::NSPropertyListSerialization::propertyListWithData(bytes);
  if (!list || !list->is_array()) return std::nullopt;
  for (const auto& record : *list) {
    if (!aop_analysis::isRecord(record)) return std::nullopt;
  }
  return list;
}

bool QKAOPAnalysisManager::writeRecords(const Json& records) {
  auto data = platform::NSPropertyListSerialization::dataWithPropertyList(
      records, platform::NSPropertyListSerialization::Format::XML);
  if (!data) return false;
  // The folder is made with the manager; made again should it have gone.
  std::error_code ignored;
  std::filesystem::create_directories(recordsFile().parent_path(), ignored);
  return platform::writeFileAtomically(recordsFile(), data->data(), data->size());
}

void QKAOPAnalysisManager::moveUnreadableFileAside() {
  // Kept for whoever wants to look at it; a new file starts beside it.
  (void)platform::setFileAside(recordsFile(), ".unreadable-");
}

// After a failure with 100 records held, the step is 20 and the next try is due at 120; if that
// fails with 120 held, the step is 40 and the try is due at 160.
bool QKAOPAnalysisManager::uploadDue(size_t count) const {
  if (count < kUploadCount || uploading_) return false;
  return backOff_ == 0 || count >= retryAt_;
}

void QKAOPAnalysisManager::aopActionWith(const std::string& elementId) {
  if (!userSettings().isAopAnalysisManagerEnable()) return;
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The time is stored as text because isRecord accepts nothing else; a number here would make the
  // file unreadable at the next tap.
  Json record = {{"element_id", elementId}, {"timestamp", std::to_string(seconds)}};
  auto records = readRecords();
  if (!records) {
    moveUnreadableFileAside();
    records = Json::array();
  }
  records->push_back(std::move(record));
  // With 1,001 records the first one, the oldest, is erased.
  if (records->size() > kMaximumRecords) records->erase(records->begin(), records->end() - kMaximumRecords);
  featureInfoArr_ = *records;
  (void)writeRecords(featureInfoArr_);
  if (uploadDue(featureInfoArr_.size())) handleActionInfo();
}

void QKAOPAnalysisManager::handleActionInfo() {
  if (uploading_ || featureInfoArr_.empty()) return;
  // Set before the call, so that a reply arriving within it can clear the flag and have the last
  // word.
  uploading_ = true;
  // A copy, since taps during the upload replace featureInfoArr_; the callback needs the exact
  // batch to find it again in the file.
  const Json sent = featureInfoArr_;
  userFacade()->action(
      userInfoJsonString_.value_or(""), aop_analysis::recordsText(sent), deviceInfoJsonString_.value_or(""),
      [this, sent](const std::shared_ptr<HttpResponse>& response) {
        uploading_ = false;
        // On failure the records stay in the file and in memory. The next try counts from the
        // number held when the reply comes: 100 sent and 5 added meanwhile make it due at 125.
        if (!response || response->errorInfo) {
          backOff_ = backOff_ == 0 ? kFirstBackOff : std::min(backOff_ * 2, kMaximumBackOff);
          retryAt_ = featureInfoArr_.size() + backOff_;
          return;
        }
        backOff_ = 0;
        retryAt_ = 0;
        // Only what was sent goes: records added meanwhile follow it in the
        // file and stay.
        auto stored = readRecords();
        // The batch is matched by value from the front of the file: 100 sent and 103 stored keep
        // the last 3. If the front no longer equals the batch, the whole stored list is kept.
        Json kept = Json::array();
        if (stored) {
          size_t matched = 0;
          while (matched < sent.size() && matched < stored->size() && (*stored)[matched] == sent[matched]) ++matched;
          if (matched == sent.size()) kept = Json(stored->begin() + static_cast<long>(matched), stored->end());
          else kept = *stored;
        }
        featureInfoArr_ = kept;
        std::error_code error;
        if (kept.empty())
          std::filesystem::remove(recordsFile(), error);
        else
          (void)writeRecords(kept);
      });
}

// Leaves the records file in place; a test that needs an empty one has to remove it itself.
void QKAOPAnalysisManager::resetForTesting() {
  deviceInfoJsonString_.reset();
  userInfoJsonString_.reset();
  featureInfoArr_ = Json::array();
  uploading_ = false;
  retryAt_ = 0;
  backOff_ = 0;
}
