/*
 * Checks the table source against a fake transfer list: which sections exist, how rows and paths
 * map to each other, and how the list's callbacks reach the delegate. The recorder writes each
 * report down as a short string, so a test can compare both what was said and in which order. A
 * test fills the fake's arrays and then calls reloadData() or fires a callback; filling the arrays
 * alone leaves the source's snapshot as it was.
 */
#include "transfer/screens/lists/QKTransmissionTableViewSource.h"

#include <gtest/gtest.h>

#include "transfer/screens/lists/QKTransmissionListsTesting.h"

namespace {

using namespace qktransferlists;
using platform::NSIndexPath;

// Every report of the table source, in a few words.
class Recorder : public QKTransmissionTableViewSourceDelegate {
 public:
  std::vector<std::string> said;
  // The path of the latest refresh only. Clearing `said` does not reset it.
  std::optional<NSIndexPath> lastPath;
  void didReloadedAtTableViewDataSource(QKTransmissionTableViewSource&) override { said.push_back("reloaded"); }
  void tableViewDataSourceDidFileModelRefreshed(QKTransmissionTableViewSource&, const Model& model,
                                                const std::optional<NSIndexPath>& path) override {
    said.push_back("refreshed " + FakeTransmissionList::nameOf(model));
    lastPath = path;
  }
  void tableViewDataSourceDidTransmissingStatusChanged(QKTransmissionTableViewSource&, int64_t status,
                                                       bool transmissing) override {
    // The suffix is added only when the flag is true, so expecting a bare "status 3" also checks
    // that the flag was false.
    said.push_back("status " + std::to_string(status) + (transmissing ? " transmissing" : ""));
  }
};

// The list and the recorder are members because the source holds both weakly; as temporaries they
// would be gone before the first check.
class QKTransmissionTableViewSourceTest : public testing::Test {
 protected:
  std::shared_ptr<FakeTransmissionList> list_ = std::make_shared<FakeTransmissionList>();
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  Model running_ = item("a.txt", kQKTransmissionStateTransferring);
  Model waiting_ = item("b.txt", kQKTransmissionStateWaiting);
  Model done_ = item("c.txt", kQKTransmissionStateFinished);

  // Connects list, source and recorder but takes no snapshot, so a test that needs rows calls
  // reloadData() itself. The caller must keep the result, or no callback arrives.
  std::shared_ptr<QKTransmissionTableViewSource> source() {
    auto source = QKTransmissionTableViewSource::initWithTransmission(list_);
    source->setDelegate(recorder_);
    return source;
  }
};

TEST_F(QKTransmissionTableViewSourceTest, SectionsFollowWhichKindsArePresent) {
  struct Case {
    Models transmissing, completed;
    long sections;
    long kindOfSection0, kindOfSection1;
    long rowsOfSection0;
  };
  // Kinds are 0 for transferring and 1 for completed. The first case reads: two transferring items
  // and one completed give 2 sections, of kinds 0 and 1, with 2 rows in section 0.
  const Case cases[] = {
      {{running_, waiting_}, {done_}, 2, 0, 1, 2},
      {{running_}, {}, 1, 0, 0, 1},
      // Only completed items: every section is of the completed kind.
      {{}, {done_}, 1, 1, 1, 1},
      {{}, {}, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.transmissing.size()) + " + " + std::to_string(c.completed.size()));
    list_->transmissing = c.transmissing;
    list_->completed = c.completed;
    // A new source for each case, which takes over as the list's delegate.
    auto s = source();
    s->reloadData();
    EXPECT_EQ(s->numberOfSections(), c.sections);
    EXPECT_EQ(s->modelTypeOfSection(0), c.kindOfSection0);
    EXPECT_EQ(s->modelTypeOfSection(1), c.kindOfSection1);
    // A section number out of range is not refused: with both kinds present it counts as
    // completed, otherwise it gets the same kind as section 0.
    EXPECT_EQ(s->modelTypeOfSection(7), c.sections == 2 ? 1 : c.kindOfSection0);
    EXPECT_EQ(s->numberOfRowsForSection(0), c.rowsOfSection0);
    EXPECT_EQ(s->isNoData(), c.sections == 0);
  }
}

TEST_F(QKTransmissionTableViewSourceTest, RowsAndPathsAreFoundByIdentity) {
  list_->transmissing = {running_, waiting_};
  list_->completed = {done_};
  auto s = source();
  s->reloadData();
  EXPECT_EQ(s->fileModelOfRowAtIndexPath({0, 1}), waiting_);
  EXPECT_EQ(s->fileModelOfRowAtIndexPath({1, 0}), done_);
  // Row 2 is the first one past the two items, so this pins the bound itself.
  EXPECT_EQ(s->fileModelOfRowAtIndexPath({0, 2}), nullptr) << "at the count";
  EXPECT_EQ(s->fileModelOfRowAtIndexPath({1, 9}), nullptr);
  EXPECT_EQ(s->indexPathForFileModel(waiting_), (NSIndexPath{0, 1}));
  EXPECT_EQ(s->indexPathForFileModel(done_), (NSIndexPath{1, 0}));
  // An equal copy is another object: not in the list.
  EXPECT_FALSE(s->indexPathForFileModel(done_->qk_copy()));
  EXPECT_EQ(s->completedFileModels(), Models{done_});

  // Only completed: the one section is section 0.
  list_->transmissing.clear();
  s->reloadData();
  // The same model was at {1, 0} above; it moved because the transferring section disappeared, not
  // because its own array changed.
  EXPECT_EQ(s->indexPathForFileModel(done_), (NSIndexPath{0, 0}));
  EXPECT_FALSE(s->indexPathForFileModel(running_));
  EXPECT_EQ(s->fileModelOfRowAtIndexPath({1, 0}), done_) << "section 1 still reads the completed snapshot";

  list_->completed.clear();
  s->reloadData();
  EXPECT_FALSE(s->indexPathForFileModel(done_));
  // With no items left, section 0 counts as completed, and that array has no row 0.
  EXPECT_EQ(s->fileModelOfRowAtIndexPath({0, 0}), nullptr);
}

TEST_F(QKTransmissionTableViewSourceTest, BeforeTheFirstSnapshotThereIsNothing) {
  list_->transmissing = {running_};
  auto s = source();
  EXPECT_EQ(s->numberOfSections(), 0);
  EXPECT_TRUE(s->isNoData());
  // Unset, not an empty array: the list already has an item, but the source has not asked for it.
  EXPECT_FALSE(s->transmissingItems());
  // Setting the delegate sends no report by itself.
  EXPECT_TRUE(recorder_->said.empty());
}

TEST_F(QKTransmissionTableViewSourceTest, TheListsCallbacksBecomeTableTerms) {
  list_->transmissing = {running_, waiting_};
  auto s = source();
  s->reloadData();
  // Drops the "reloaded" of the call above, so that the next comparison sees the callback's report
  // alone.
  recorder_->said.clear();

  // A model changed in place: no new snapshot, the row's path.
  running_->finishSize = "900";
  list_->refreshed(running_);
  // A single entry: a "reloaded" beside it would mean that a snapshot had been taken.
  EXPECT_EQ(recorder_->said, (std::vector<std::string>{"refreshed a.txt"}));
  EXPECT_EQ(recorder_->lastPath, (NSIndexPath{0, 0}));
  EXPECT_EQ(s->fileModelOfRowAtIndexPath({0, 0})->finishSize, "900") << "the snapshot holds the list's objects";

  // Moved to the other array before the reload: no path.
  list_->transmissing = {waiting_};
  list_->completed = {running_};
  // The model reported here was in neither array of the snapshot, which is why no path comes back.
  // running_ itself would still be found at {0, 0} until the next reload.
  list_->refreshed(item("elsewhere.txt", 2));
  EXPECT_FALSE(recorder_->lastPath);

  list_->itemsChanged();
  EXPECT_EQ(recorder_->said.back(), "reloaded");
  // The new snapshot has waiting_ transferring and running_ completed, hence two sections.
  EXPECT_EQ(s->numberOfSections(), 2);

  list_->statusChanged(kQKTransmissionStatusTransferring);
  list_->statusChanged(kQKTransmissionStatusFinished);
  EXPECT_EQ(recorder_->said[recorder_->said.size() - 2], "status 1 transmissing");
  EXPECT_EQ(recorder_->said.back(), "status 3");
}

TEST_F(QKTransmissionTableViewSourceTest, ASecondSourceTakesTheListsCallbacks) {
  auto first = source();
  auto secondRecorder = std::make_shared<Recorder>();
  auto second = QKTransmissionTableViewSource::initWithTransmission(list_);
  second->setDelegate(secondRecorder);
  list_->itemsChanged();
  // The first source is still alive here; it hears nothing because the second one replaced it as
  // the list's delegate.
  EXPECT_TRUE(recorder_->said.empty());
  EXPECT_EQ(secondRecorder->said, (std::vector<std::string>{"reloaded"}));
}

}  // namespace
