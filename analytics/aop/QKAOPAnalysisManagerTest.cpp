/*
 * Drives the manager's recording and upload path against a local TLS collector. Actions enter
 * either straight through act() or through taps and item selections that the application's hooks
 * turn into element identifiers. The tests then compare two views of the result: the property list
 * on disk, read by storedRecords(), and the requests the collector received at "/action". Records
 * are already on disk when an action returns, but uploads finish asynchronously, so a test pumps
 * the run loop before it judges what was sent. The fixture points the collector address, the
 * trusted certificate and the enable switch at the test's own setup, and the manager, a shared
 * singleton, is reset around each test.
 */
#include "analytics/aop/QKAOPAnalysisManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/ui/QKViewPathHelper.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/net/NSURLSession.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"

namespace aop_analysis_test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Answers a null Json when the file is absent or is no property list. Its size() is 0, so a size
// check then fails as an ordinary expectation instead of throwing.
Json storedRecords() {
  std::ifstream in(QKAOPAnalysisManager::recordsFile(), std::ios::binary);
  if (!in) return Json();
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return platform::NSPropertyListSerialization::propertyListWithData(bytes).value_or(Json());
}

// Fills the file behind the manager's back with numbered identifiers, "i0old0" upward, so that a
// test can tell which of the old records survived. The timestamp is the same for all of them; only
// their order matters.
void writeRecords(size_t count) {
  Json records = Json::array();
  for (size_t i = 0; i < count; ++i)
    records.push_back({{"element_id", "i0old" + std::to_string(i)}, {"timestamp", "1700000000"}});
  auto data = platform::NSPropertyListSerialization::dataWithPropertyList(
      records, platform::NSPropertyListSerialization::Format::XML);
  // SetUp removes this folder, and opening the output stream would not create it.
  fs::create_directories(QKAOPAnalysisManager::recordsFile().parent_path());
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // manager can read the file.
  std::ofstream(QKAOPAnalysisManager::recordsFile(), std::ios::binary)
      .write(reinterpret_cast<const char*>(data->data()), static_cast<long>(data->size()));
}

// Each test gets its own collector beside whatever the base fixture sets up. The test parameter is
// the server edition, which SetUp passes to the collector.
class QKAOPAnalysisManagerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::RefServer::Options options;
    options.edition = GetParam();
    options.tls = true;
    collector_ = std::make_unique<qktest::RefServer>(options);
    ASSERT_TRUE(collector_->start());
    // The collector runs over TLS with its own certificate, so sessions must be told to trust it
    // or the uploads would fail in the handshake.
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(collector_->certificateFile());
    // The override member collectorAddress_ was constructed before SetUp runs, so the address it
    // puts back is the one from before this line.
    QKNewSeverApi::setClickCollectorAddress(collector_->baseURL());
    manager().resetForTesting();
    // The error code overload keeps a failed removal from throwing out of SetUp.
    std::error_code ignored;
    fs::remove_all(QKAOPAnalysisManager::recordsFile().parent_path(), ignored);
    QKSettingsStore::shared().setAopAnalysisManagerEnable(true);
  }
  // The order matters: an upload still under way needs the collector and its certificate, so it is
  // waited for before either is taken away.
  void TearDown() override {
    qktest::pumpUntil([] { return !manager().isUploading(); });
    QKSettingsStore::shared().setAopAnalysisManagerEnable(false);
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
    collector_->stop();
    manager().resetForTesting();
    FacadeWireTest::TearDown();
  }

  static QKAOPAnalysisManager& manager() { return QKAOPAnalysisManager::manager(); }
  std::vector<qktest::RefRequest> uploads() const { return collector_->requestsTo("/action"); }
  // The identifier has the shape of a real one, "i0" and 32 characters, the length of an MD5 in
  // hex. All these records share it, so tests tell them apart by count and position.
  void act(size_t times) {
    for (size_t i = 0; i < times; ++i) manager().aopActionWith("i0" + std::string(32, 'a'));
  }
  // Counts the records in one upload, which travel as a JSON array in the "feature_info"
  // parameter. A request without that parameter counts as 0.
  static size_t sentCount(const qktest::RefRequest& request) {
    return Json::parse(request.parameter("feature_info").value_or("[]")).size();
  }

  std::unique_ptr<qktest::RefServer> collector_;
  // The click collector's address, put back after the test.
  qktest::ScopedOverride<std::string> collectorAddress_{&QKNewSeverApi::clickCollectorAddress,
                                                        &QKNewSeverApi::setClickCollectorAddress};
  // An application of the test's own, with the hooks as the wiring sets
  // them.
  static std::shared_ptr<platform::UIApplication> trackedApplication() {
    auto app = std::make_shared<platform::UIApplication>();
    // The selector is part of the path, so two actions on one control get two different
    // identifiers.
    app->setSentActionHook([](platform::UIControl& control, const std::string& selector) {
      manager().aopActionWith(
          QKAOPAnalysisManager::elementIdentifier(QKAOPAnalysisManager::controlPath(control, selector)));
    });
    app->setItemSelectionHook([](platform::UICollectionView& view, const platform::NSIndexPath& path) {
      manager().aopActionWith(
          QKAOPAnalysisManager::elementIdentifier(QKAOPAnalysisManager::collectionItemPath(view, path)));
    });
    return app;
  }
  // Installed while the fixture is constructed, thus before SetUp and before a test builds its
  // window.
  qktest::ScopedOverride<std::shared_ptr<platform::UIApplication>> app_{
      &platform::UIApplication::installShared, trackedApplication()};
};

// What the record file holds and what was sent, over a sequence of
// actions.
TEST_P(QKAOPAnalysisManagerTest, RecordsWaitForAHundredAndGoOnce) {
  // 99 wait; nothing sent.
  act(99);
  // No pumping is needed here: the file is written within the call itself.
  EXPECT_EQ(storedRecords().size(), 99u);
  EXPECT_TRUE(uploads().empty());
  // The 100th sends all 100; accepted, the file goes.
  act(1);
  // Both conditions are needed. The collector sees the request before the manager has handled the
  // reply, and the file is removed only once the upload is accepted.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !manager().isUploading() && uploads().size() == 1; }));
  EXPECT_EQ(sentCount(uploads().front()), 100u);
  EXPECT_FALSE(fs::exists(QKAOPAnalysisManager::recordsFile()));
  // No session cookie or id reaches the collector.
  EXPECT_FALSE(uploads().front().cookie("X-VANTOR-SESS-ID"));
  EXPECT_FALSE(uploads().front().parameter("S"));
  // An action after the accepted upload starts a new file with one record, so the hundred already
  // sent do not come back from memory.
  act(1);
  EXPECT_EQ(storedRecords().size(), 1u);
  const auto record = storedRecords()[0];
  EXPECT_EQ(record["element_id"], "i0" + std::string(32, 'a'));
  EXPECT_FALSE(record["timestamp"].get<std::string>().empty());
}

TEST_P(QKAOPAnalysisManagerTest, AFailedUploadKeepsEverythingAndTriesAgainLater) {
  // The fault is set for one request only: the first upload gets a service error, the second is
  // answered normally.
  collector_->injectFault("/action", qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError), 1);
  act(100);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !manager().isUploading() && uploads().size() == 1; }));
  EXPECT_EQ(storedRecords().size(), 100u);
  // Backing off: the next 19 actions send nothing, the 20th tries again.
  act(19);
  // Gives an upload that should not have started the time to reach the collector; without it the
  // count below could pass too early.
  qktest::pumpUntilIdle();
  EXPECT_EQ(uploads().size(), 1u);
  act(1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !manager().isUploading() && uploads().size() == 2; }));
  // The retry carries the 100 kept records and the 20 made while backing off, in a single request.
  EXPECT_EQ(sentCount(uploads().back()), 120u);
  EXPECT_FALSE(fs::exists(QKAOPAnalysisManager::recordsFile()));
}

TEST_P(QKAOPAnalysisManagerTest, AtMostAThousandAreKeptTheOldestDropped) {
  QKNewSeverApi::setClickCollectorAddress("");  // every upload refused
  // Written before the manager's first action after its reset, so the full file is what it starts
  // from.
  writeRecords(1000);
  act(1);
  qktest::pumpUntil([] { return !manager().isUploading(); });
  const auto records = storedRecords();
  ASSERT_EQ(records.size(), 1000u);
  // 1000 old records and one new make 1001, so one has to go: "i0old0" is dropped, "i0old1" moves
  // to the front and the new record stands last at index 999.
  EXPECT_EQ(records[0]["element_id"], "i0old1");
  EXPECT_EQ(records[999]["element_id"], "i0" + std::string(32, 'a'));
}

TEST_P(QKAOPAnalysisManagerTest, AnUnreadableFileIsMovedAsideNotEmptiedAndNothingEmptyIsSent) {
  fs::create_directories(QKAOPAnalysisManager::recordsFile().parent_path());
  std::ofstream(QKAOPAnalysisManager::recordsFile()) << "not a property list";
  act(1);
  auto aside = QKAOPAnalysisManager::recordsFile();
  aside += ".unreadable-1";
  ASSERT_TRUE(fs::exists(aside));
  std::ifstream kept(aside);
  // The old content must survive unchanged under the new name, while the record of this action
  // goes to a fresh file.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "not a property list");
  EXPECT_EQ(storedRecords().size(), 1u);
  // Drops the records held in memory while the one on disk stays, which sets up the case of an
  // upload asked for with nothing to send.
  manager().resetForTesting();
  manager().handleActionInfo();  // nothing in memory: nothing sent
  qktest::pumpUntilIdle();
  EXPECT_TRUE(uploads().empty());
}

// Uses real touches instead of act(), so it covers the way from the application's hooks through
// the path builders to the stored identifier.
TEST_P(QKAOPAnalysisManagerTest, ControlsAndCollectionItemsAreNamedByTheirPlace) {
  auto screen = std::make_shared<platform::UIViewController>();
  auto button = std::make_shared<platform::UIButton>(platform::CGRect{10, 10, 100, 40});
  int taps = 0;
  button->addAction([&](platform::UIControl&, const platform::UIEvent*) { ++taps; },
                    platform::UIControlEventTouchUpInside, "buttonTaped:");
  // A second action for the same event, with an empty handler, shows that recording goes by action
  // and not by tap.
  button->addAction([&](platform::UIControl&, const platform::UIEvent*) {}, platform::UIControlEventTouchUpInside,
                    "buttonTracked:");
  screen->view()->addSubview(button);
  auto window = std::make_shared<platform::UIWindow>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();

  // Switch off: the handler runs, nothing is written.
  QKSettingsStore::shared().setAopAnalysisManagerEnable(false);
  ASSERT_TRUE(qktest::tap(button));
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(fs::exists(QKAOPAnalysisManager::recordsFile()));

  QKSettingsStore::shared().setAopAnalysisManagerEnable(true);
  // Two taps with two actions each give four records, in the order Taped, Tracked, Taped, Tracked.
  // Hence records 0 and 2 match while 0 and 1 differ.
  ASSERT_TRUE(qktest::tap(button));
  ASSERT_TRUE(qktest::tap(button));
  auto records = storedRecords();
  ASSERT_EQ(records.size(), 4u);
  const std::string path = qk_obtainViewPath(*button);
  // The expected value is built independently of the manager: "i0", then the MD5 of the view path,
  // a dot and the selector.
  EXPECT_EQ(records[0]["element_id"], "i0" + *qk_toMD5(path + ".buttonTaped:"));
  EXPECT_EQ(records[1]["element_id"], "i0" + *qk_toMD5(path + ".buttonTracked:"));
  EXPECT_EQ(records[2]["element_id"], records[0]["element_id"]);
  EXPECT_NE(records[0]["element_id"], records[1]["element_id"]);

  // A collection item: the view's path and the texts of the cell's labels.
  struct Items : platform::UICollectionViewDataSource, platform::UICollectionViewDelegate {
    long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override { return 2; }
    std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::UICollectionView& view, const platform::NSIndexPath& path) override {
      auto cell = view.dequeueReusableCellWithReuseIdentifier("item", path);
      if (cell->contentView()->subviews().empty()) {
        auto label = std::make_shared<platform::UILabel>();
        label->setText(path.row == 0 ? "Photos" : "Videos");
        cell->contentView()->addSubview(label);
      }
      return cell;
    }
    std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(platform::UICollectionView&,
                                                                               const platform::NSIndexPath&) override {
      return platform::CGSize{100, 50};
    }
    void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&, const platform::NSIndexPath&) override {
      ++selected;
      // Notes how many records were on disk when the delegate ran. A value of 4, before the fifth
      // appears, proves that the hook records after the delegate's handler.
      selectedBeforeRecord = fs::exists(QKAOPAnalysisManager::recordsFile()) ? storedRecords().size() : 0;
    }
    int selected = 0;
    size_t selectedBeforeRecord = 0;
  };
  auto items = std::make_shared<Items>();
  auto collection = std::make_shared<platform::UICollectionView>(
      platform::CGRect{0, 100, 320, 200}, std::make_shared<platform::UICollectionViewFlowLayout>());
  collection->registerClass([] { return std::make_shared<platform::UICollectionViewCell>(); }, "item");
  screen->view()->addSubview(collection);
  collection->setDataSource(items);
  collection->setDelegate(items);
  // Layout creates the cells; the label text that goes into the identifier is read from them.
  collection->layoutIfNeeded();
  // Item 1 of section 0 is the second cell, labelled "Videos", which is the text expected at the
  // end of the hashed path.
  ASSERT_TRUE(collection->selectItemByTouch(platform::NSIndexPath::indexPathForItem(1, 0)));
  // The delegate's own handler first, once.
  EXPECT_EQ(items->selected, 1);
  EXPECT_EQ(items->selectedBeforeRecord, 4u);
  records = storedRecords();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[4]["element_id"],
            "i0" + *qk_toMD5(qk_obtainViewPath(*collection) + ".Videos"));
  window->setRootViewController(nullptr);
}

// Runs every TEST_P above once for each of the two editions.
INSTANTIATE_TEST_SUITE_P(Editions, QKAOPAnalysisManagerTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

// 40 by 20 leaves nothing over and 41 leaves 1. Zero counts as a whole multiple, and a divisor of
// 0 answers false instead of dividing.
TEST(QKAOPAnalysisJudgeTest, WholeQuotientsOnly) {
  EXPECT_TRUE(QKAOPAnalysisManager::judgeNumber(40, 20));
  EXPECT_FALSE(QKAOPAnalysisManager::judgeNumber(41, 20));
  EXPECT_TRUE(QKAOPAnalysisManager::judgeNumber(0, 20));
  EXPECT_FALSE(QKAOPAnalysisManager::judgeNumber(5, 0));
}

}  // namespace
}  // namespace aop_analysis_test
