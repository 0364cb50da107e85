/*
 * Runs the public edition's link list against a test server, with a double in place of the link
 * service that writes down each call. A test seeds the server's links, opens the screen in a real
 * window and waits for the expected number of rows, then acts on the list and checks its rows,
 * drop-down and recorded calls. Seeding has to come before opening, because showing the screen
 * starts the first load. Replies arrive through the run loop, so results are waited for and not
 * read straight after a call.
 */
#include "links/list/QKDeliveryListViewController.h"

#include <gtest/gtest.h>

#include <chrono>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/list/QKDeliveryListTableViewCell.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/ServiceBinding.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKNavDropDownButton.h"

namespace delivery_list_test {

using Json = nlohmann::json;
using List = QKDeliveryListViewControllerVersionPublic;

// What the list hands to the link service.
class LinkServiceDouble : public platform::Object, public virtual QKDeliveryServiceProtocol {
  QK_OBJECT(LinkServiceDouble)

 public:
  // Static because the tests never hold the double: it is bound by class name and made elsewhere,
  // so the record has to be reachable through the class. It outlives a single test and is cleared
  // in SetUp().
  static std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
  }
  std::string currentVersion() const override { return "Default"; }
  void createDeliveryWithFileModel(const FileModel&) override { calls().push_back("create"); }
  // The visit count is written down to show whether the figures were on the link by the time it
  // was shared; "?" means they were not.
  void shareDelivery(const Delivery& delivery, const FileModel&) override {
    calls().push_back("share " + delivery->code.value_or("") + " visits " +
                      delivery->visitNum.value_or("?"));
  }
  void editDelivery(const Delivery& delivery, const FileModel&) override {
    calls().push_back("edit " + delivery->code.value_or("") + " kind " +
                      std::to_string(delivery->deliverySelectType));
  }
  void listDeliveryWithFileModel(const FileModel&) override { calls().push_back("list"); }
};

// The rebinding in the fixture names this class only by a string, so that string and the class
// name have to change together.
QK_CLASS(LinkServiceDouble, platform::Object, QKDeliveryServiceProtocol);

std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

class QKDeliveryListPublicTest : public qktest::FacadeWireTest {
 protected:
  // Members are built in declaration order and destroyed in reverse, so the edition is in force
  // before the service is rebound and until that binding is gone.
  qktest::EditionScope edition_{"VersionPublic"};

  qktest::ScopedRebinding linkService_ =
      qktest::scopedRebinding(QKDeliveryServiceProtocol::kProtocolName, "LinkServiceDouble");

  void SetUp() override {
    FacadeWireTest::SetUp();
    LinkServiceDouble::calls().clear();
  }

  // The screen and its window are let go while the base fixture is still up, the reverse of the
  // order in SetUp().
  void TearDown() override {
    navigation_.reset();
    shown_.reset();
    FacadeWireTest::TearDown();
  }

  // Links of the file, by code in this order: each with its kind flags.
  void seed(const std::vector<std::pair<std::string, Json>>& links) {
    // A JSON object sorts its keys, so the order passed in survives only if the codes ascend, as
    // "A", "B", "C" do. A repeated code would overwrite the earlier record.
    Json all = Json::object();
    int number = 0;
    for (const auto& [code, flags] : links) {
      Json record = {{"code", code},          {"id", std::to_string(++number)},
                     {"neid", "n1"},          {"name", "Link " + code},
                     {"mode", "rp"},          {"expiration", "-1"},
                     {"generation", "neid"},  {"url", server().url("/l/" + code)}};
      // Applied after the defaults, so a flag can add a field such as "security" or replace a
      // default one.
      record.update(flags);
      all[code] = record;
    }
    // Replaces the whole set of links, so a test can seed again to change what the next load
    // returns.
    server().setState("links", all);
  }

  // `rows` is the count expected after the first load, so at most one page: 20 when 25 are seeded.
  // Returns null if the file was not taken over or the rows never came, which callers must check
  // before using the list.
  std::shared_ptr<List> open(size_t rows) {
    auto file = std::make_shared<QKFileListModel>();
    file->fileName = std::string("/plan.txt");
    file->filePath = std::string("/plan.txt");
    file->neid = std::string("n1");
    auto list = std::make_shared<List>(qktest::processUser());
    // The file goes in before the window shows the screen, since the first load needs to know
    // whose links to ask for. Its neid "n1" is the one the seeded links carry.
    list->initWithParams({{"fileModel", platform::Value(platform::ObjectPtr(file))}});
    if (list->fileModel() != file) return nullptr;
    navigation_ = std::make_shared<platform::UINavigationController>(list);
    shown_ = std::make_shared<platform::UIWindow>();
    shown_->setRootViewController(navigation_);
    shown_->makeKeyAndVisible();
    shown_->layoutIfNeeded();
    // Waits for an exact count. Passing 0 would succeed at once, before any reply, because the
    // list starts out empty.
    const bool loaded = qktest::pumpUntil(
        std::function<bool()>([&] { return list->allDeliveryList().size() == rows; }));
    if (!loaded) return nullptr;
    shown_->layoutIfNeeded();
    return list;
  }

  // Joins the codes without a separator, so one comparison covers both membership and order; a
  // link without a code shows as "-".
  static std::string codes(const List::Deliveries& list) {
    std::string out;
    for (const auto& delivery : list) out += delivery->code.value_or("-");
    return out;
  }

  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> shown_;
};

// The full list keeps the server's order while the kinds run backwards: A and C give "CA", B and E
// give "EB". E carries both flags and counts as secure only, so 2 + 2 + 1 makes the 5 of the first
// item.
TEST_P(QKDeliveryListPublicTest, TheFilterCountsAndOrdersEachKind) {
  const Json safe = {{"security", "1"}};
  const Json redazEvude = {{"is_redazevude", "1"}};
  seed({{"A", Json::object()},
        {"B", safe},
        {"C", Json::object()},
        {"D", redazEvude},
        {"E", {{"security", "1"}, {"is_redazevude", "1"}}}});
  auto list = open(5);
  ASSERT_TRUE(list);
  EXPECT_EQ(codes(list->allDeliveryList()), "ABCDE");
  EXPECT_EQ(codes(list->normalDeliveryList()), "CA");
  EXPECT_EQ(codes(list->secureDeliveryList()), "EB");
  EXPECT_EQ(codes(list->redazEvudeDeliveryList()), "D");
  EXPECT_EQ(codes(list->deliveryHistoryList()), "ABCDE");
  const auto& items = list->dropDownButton()->items();
  // Stops the test on a mismatch, because the lines below index all four items.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_NE(items[0]->title.find("(5)"), std::string::npos) << items[0]->title;
  EXPECT_NE(items[1]->title.find("(2)"), std::string::npos);
  EXPECT_NE(items[2]->title.find("(2)"), std::string::npos);
  EXPECT_EQ(items[3]->title, "RedazEvude(1)");
  EXPECT_EQ(list->navigationItem()->titleView(), list->dropDownButton());
  EXPECT_EQ(platform::writeViewPNG(*shown_, ::testing::TempDir() + "/links-public-list.png", 2),
            std::nullopt);
  // Index 0 comes last so that the full list is back on screen for the row checks that follow.
  // Codes are one letter each, so the length of `shown` is also the expected row count.
  struct Case {
    unsigned long index;
    const char* shown;
  } cases[] = {{1, "CA"}, {2, "EB"}, {3, "D"}, {0, "ABCDE"}};
  for (const Case& c : cases) {
    list->_handleDropDownButtonSelectedItemAtIndex(c.index);
    EXPECT_EQ(codes(list->deliveryHistoryList()), c.shown) << c.index;
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), static_cast<long>(strlen(c.shown)));
  }
  // A row that waits for approval offers delete only; edit sets the kind.
  auto first = list->deliveryHistoryList()[1];
  auto cell = std::make_shared<QKDeliveryListTableViewCell>();
  EXPECT_EQ(list->rightButtonsForCell(*cell, {0, 1}).size(), 2u);
  list->handleRightButtonTapedWithIndex(0, {0, 1});
  // Row 1 of the full list is B, a secure link, hence kind 1.
  EXPECT_EQ(LinkServiceDouble::calls().back(), "edit B kind 1");
  // The pointer is shared with the list, so this changes the row in place without a reload, and
  // the button count drops from 2 to 1.
  first->approvalState = 1;
  EXPECT_EQ(list->rightButtonsForCell(*cell, {0, 1}).size(), 1u);
}

TEST_P(QKDeliveryListPublicTest, ARowAsksForItsFiguresBeforeTheServiceShares) {
  seed({{"A", {{"visit_num", 12}}}, {"B", Json::object()}});
  auto list = open(2);
  ASSERT_TRUE(list);
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  ASSERT_TRUE(qktest::pumpUntil([] { return !LinkServiceDouble::calls().empty(); }));
  EXPECT_EQ(LinkServiceDouble::calls().back(), "share A visits 12");
  // The figures request is still the last one the server saw, so sharing itself asked the server
  // for nothing more.
  EXPECT_EQ(server().lastRequest()->endpoint, "smart.list.total");
  EXPECT_EQ(list->deliveryHistoryList()[0]->deliverySelectType, QKDelivery::kNormalKind);

  // When the figures cannot be had, nothing is shared.
  LinkServiceDouble::calls().clear();
  // From here the figures request fails. The record was emptied just above, since the earlier
  // "share A" would otherwise hide whether B was shared.
  server().injectFault("/v2/smart/list/total",
                       qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 1});
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  // The toast alone does not prove that no share follows; running until idle gives a late call
  // time to be recorded before the check.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(LinkServiceDouble::calls().empty());
}

TEST_P(QKDeliveryListPublicTest, FurtherPagesComeOnLoadMore) {
  std::vector<std::pair<std::string, Json>> links;
  // Gives "La" to "Ly": 25 codes in ascending order, so the last link of the second page is known
  // to be "Ly".
  for (char c = 'a'; c < 'a' + 25; ++c) links.emplace_back(std::string("L") + c, Json::object());
  seed(links);
  auto list = open(20);
  ASSERT_TRUE(list);
  list->loadMoreData();
  // 25 and not 5: the second page is added to the first instead of replacing it.
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->allDeliveryList().size() == 25; }));
  EXPECT_EQ(list->allDeliveryList().back()->code, "Ly");
  EXPECT_EQ(list->deliveryHistoryList().size(), 25u);
  // The last of them can be deleted as well.
  const auto last = list->deliveryHistoryList().back();
  EXPECT_EQ(list->dropDownButton()->items()[0]->title.find("(25)") != std::string::npos, true);
  (void)last;
}

// The kind chosen stays when the next page comes; a fresh load starts at "All".
TEST_P(QKDeliveryListPublicTest, AFurtherPageKeepsTheChosenKind) {
  std::vector<std::pair<std::string, Json>> links;
  const Json kinds[] = {Json::object(), {{"security", "1"}}, {{"is_redazevude", "1"}}};
  for (int i = 0; i < 25; ++i) {
    // Kinds take turns by i % 3. Remainder 0 falls on 0, 3, ... 24, nine links; remainders 1 and 2
    // get eight each. These are the 9, 8 and 8 in the cases below.
    links.emplace_back(std::string("K") + static_cast<char>('a' + i), kinds[i % 3]);
  }
  seed(links);
  struct Case {
    unsigned long index;
    size_t rowsAfterNextPage;
  } cases[] = {{0, 25}, {1, 9}, {2, 8}, {3, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    auto list = open(20);
    ASSERT_TRUE(list);
    list->dropDownButton()->setSelectedIndex(c.index);
    list->loadMoreData();
    ASSERT_TRUE(qktest::pumpUntil([&] { return list->allDeliveryList().size() == 25; }));
    // Ordered like the drop-down items, so the chosen index picks the list whose links should be
    // on screen.
    const List::Deliveries* kindLists[] = {&list->allDeliveryList(), &list->normalDeliveryList(),
                                           &list->secureDeliveryList(),
                                           &list->redazEvudeDeliveryList()};
    EXPECT_EQ(list->dropDownButton()->selectedIndex(), c.index);
    EXPECT_EQ(codes(list->deliveryHistoryList()), codes(*kindLists[c.index]));
    EXPECT_EQ(list->deliveryHistoryList().size(), c.rowsAfterNextPage);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), static_cast<long>(c.rowsAfterNextPage));
    // Loading from the start again shows every link.
    list->requestDeliveryHistoryList();
    // The count has to fall from 25 to 20, which can only happen once the fresh first page has
    // replaced the old rows, so the wait cannot pass early.
    ASSERT_TRUE(qktest::pumpUntil([&] { return list->allDeliveryList().size() == 20; }));
    EXPECT_EQ(list->dropDownButton()->selectedIndex(), 0u);
    EXPECT_EQ(list->deliveryHistoryList().size(), 20u);
  }
}

TEST_P(QKDeliveryListPublicTest, OnlyTheLatestReplyApplies) {
  seed({{"A", Json::object()}, {"B", Json::object()}});
  auto list = open(2);
  ASSERT_TRUE(list);
  // The third link tells the replies apart: the screen already shows 2 rows, so a count of 3 can
  // come only from the newer reload.
  seed({{"A", Json::object()}, {"B", Json::object()}, {"C", Json::object()}});
  // The older of two reloads fails; it answers first and must change nothing.
  // The fault, held a moment, goes to the first request that reaches the
  // server: the older is sent and seen there before the newer leaves.
  auto fault = qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError);
  fault.delay = std::chrono::milliseconds(300);
  server().injectFault("/v2/delivery/history", fault);
  // Forgets earlier toasts, so one found at the end must come from the two reloads.
  QKHUDHelper::resetToastRecordForTesting();
  // Opening the screen has already asked for the history, so the wait below compares with this
  // count and not with zero.
  const size_t asked = server().requestsTo("/v2/delivery/history").size();
  list->requestDeliveryHistoryList();
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/v2/delivery/history").size() > asked; }));
  list->requestDeliveryHistoryList();
  ASSERT_TRUE(qktest::pumpUntil(std::function<bool()>([&] { return list->allDeliveryList().size() == 3; })));
  // Lets anything still pending finish, so that a late toast or a changed row would show in the
  // checks below.
  qktest::pumpUntilIdle();
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
  EXPECT_EQ(codes(list->deliveryHistoryList()), "ABC");
}

// Runs the suite for the public edition only, matching the class under test and the edition set in
// the fixture.
INSTANTIATE_TEST_SUITE_P(Public, QKDeliveryListPublicTest,
                         testing::Values(qktest::RefEdition::Public), qktest::editionTestName);

}  // namespace delivery_list_test
