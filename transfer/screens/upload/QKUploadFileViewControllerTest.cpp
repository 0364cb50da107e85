/*
 * Checks the upload bar, the folder data source and the upload screen through live view objects,
 * comparing what a user would see and what reaches the transfer service. The bar and data source
 * tests need no window. The screen tests share a fixture with a key window, a root controller,
 * real files in a temporary folder and a service double that writes each hand-over as a line of
 * text into a static list. Such a test presents the screen, reads labels and bar state once the
 * run loop is idle, taps, and waits until the root presents nothing before it shows another
 * screen.
 */
#include "transfer/screens/upload/QKUploadFileViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"
#include "transfer/screens/upload/QKUploadToolBar.h"

namespace {

namespace fs = std::filesystem;

// Expected wording is looked up by key at run time, so an expectation follows the active language
// instead of fixing the English text.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// A function-local static outlives the single test, so SetUp clears it, and a test that shows a
// second screen clears it again in between.
std::vector<std::string>& handed() {
  static std::vector<std::string> calls;
  return calls;
}

// The twelve low bits set, against the lowest bit alone below: the tests use the first for folders
// that accept uploads and the second for folders that do not.
constexpr int kEveryUploadRight = 0xFFF;
constexpr int kPreviewOnly = 0x1;

// The model's name is the whole path, slash included, while the titles expected below show the
// last component alone: "/Docs" must read "Docs". The neid is derived from the path too, so
// folders with different paths get different ones.
std::shared_ptr<QKFileListModel> folder(const std::string& path,
                                        int rights,
                                        const std::string& pathType = "ent") {
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = path;
  model->fileName = path;
  model->pathType = pathType;
  model->isDir = true;
  model->neid = "n" + path;
  model->access_mode = Json(rights);
  return model;
}

// Reads one pixel of the normal background, with alpha in the top byte and red, green and blue
// after it. A button without an image gives 0, which differs from both colours the tests expect.
uint32_t uploadColour(QKUploadToolBar& bar) {
  auto image = bar.uploadButton()->backgroundImageForState(platform::UIControlStateNormal);
  return image && image->cgImage() ? image->cgImage()->pixelAt(0, 0) : 0;
}

TEST(QKUploadToolBarTest, TheUploadButtonsStateAndColourAndTheTwoTaps) {
  auto bar = std::make_shared<QKUploadToolBar>(platform::CGRect{0, 0, 375, 49});
  // The frames are set in layoutSubviews, so a layout pass has to run before they are compared.
  bar->layoutIfNeeded();
  // The title is absent rather than empty, because setPath has not been called yet.
  EXPECT_EQ(bar->selectPathButton()->titleForState(platform::UIControlStateNormal), std::nullopt);
  EXPECT_TRUE(bar->uploadButton()->isEnabled());
  EXPECT_EQ(bar->uploadButton()->titleForState(platform::UIControlStateNormal), text("Upload"));
  const uint32_t full = uploadColour(*bar);
  EXPECT_EQ(full, 0xFF2C7DF1u);
  // In a bar of 375 by 49 the button's left edge is 375 - 15 - 95 = 265 and its top (49 - 34) / 2
  // = 7.5. The folder button gets the 265 - 15 - 15 = 235 left over, and the arrow starts at 265 -
  // 25 - 6 = 234.
  EXPECT_EQ(bar->uploadButton()->frame(), (platform::CGRect{265, 7.5, 95, 34}));
  EXPECT_EQ(bar->selectPathButton()->frame(), (platform::CGRect{15, 7.5, 235, 34}));
  EXPECT_EQ(bar->arrowImageView()->frame(), (platform::CGRect{234, 19.5, 6, 10}));
  EXPECT_TRUE(bar->arrowImageView()->image());

  // Without blocks the taps do nothing.
  EXPECT_TRUE(qktest::tap(bar->uploadButton()));
  EXPECT_TRUE(qktest::tap(bar->selectPathButton()));

  // Both blocks append to one list, so the order of the taps is checked along with their content.
  // The upload entry must carry the title setPath gave the other button.
  std::vector<std::string> taps;
  bar->setItemTapedBlock([&](const std::string& title) { taps.push_back("upload with " + title); });
  bar->setSelectButtonTapedBlock([&] { taps.push_back("choose"); });
  bar->setPath("Upload path: Docs");
  EXPECT_TRUE(qktest::tap(bar->selectPathButton()));
  EXPECT_TRUE(qktest::tap(bar->uploadButton()));
  EXPECT_EQ(taps, (std::vector<std::string>{"choose", "upload with Upload path: Docs"}));

  // setEnable keeps the colour; setUploadButtonEnable shows the state.
  struct Case {
    bool viaUploadButtonEnable;
    bool enable;
    bool enabled;
    bool fullColour;
  } cases[] = {
      {false, false, false, true},
      {false, true, true, true},
      {true, false, false, false},
      {true, true, true, true},
  };
  // The rows share one bar, so their order matters. The first two go through setEnable while the
  // background is still full, which shows that disabling alone does not repaint it; the third dims
  // it and the fourth must bring the full colour back.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.viaUploadButtonEnable) + std::to_string(c.enable));
    if (c.viaUploadButtonEnable) {
      bar->setUploadButtonEnable(c.enable);
    } else {
      bar->setEnable(c.enable);
    }
    EXPECT_EQ(bar->uploadButton()->isEnabled(), c.enabled);
    EXPECT_EQ(uploadColour(*bar) == full, c.fullColour);
  }
  bar->setUploadButtonEnable(false);
  // Only the alpha byte is compared: 0.7 of 255 is 178.5, which rounds up to 179, or 0xB3.
  EXPECT_EQ(uploadColour(*bar) >> 24, 0xB3u) << "the accent at 0.7";
}

TEST(QKImagePickerUploadDataSourceTest,
     TheTargetFolderDecidesTitlesAndRightAndEveryAssignmentTells) {
  int told = 0;
  // The address of the counter is the observer's identity and the block holds the counter by
  // reference, so the observer has to be removed before the counter goes out of scope, as the last
  // statement does.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      &told, kQKImagePickerNotificationNameNeedReloadUpload,
      [&](const platform::NSNotification&) { ++told; });

  auto plain = std::make_shared<QKFileModelUploadDataSource>();
  EXPECT_EQ(plain->selectButtonTitle(), text("Select the upload location"));
  EXPECT_EQ(plain->uploadButtonTitle(), text("Upload"));
  EXPECT_FALSE(plain->isUploadEnable());
  EXPECT_EQ(told, 0) << "plain init posts nothing";
  EXPECT_FALSE(plain->imageUploadSelectBlock());

  // Rights alone do not decide: the root of "share_in" is refused with the same rights that open
  // the root of "ent". A root is titled by its path type, a deeper folder by its last component,
  // and the null row must bring back the title and state of a fresh source after a folder was set.
  struct Case {
    std::shared_ptr<QKFileListModel> target;
    std::string title;
    bool enable;
  } cases[] = {
      {folder("/a/b", kPreviewOnly), text("No permission"), false},
      {folder("/", kEveryUploadRight), text("Upload path") + ": " + text("ent"), true},
      {folder("/a/b", kEveryUploadRight), text("Upload path") + ": b", true},
      {folder("/", kEveryUploadRight, "share_in"), text("No permission"), false},
      {nullptr, text("Select the upload location"), false},
  };
  // Each row must add exactly one notification, the null folder included, so the count stands at
  // five after the loop.
  int expectedTold = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    plain->setTargetFileModel(c.target);
    EXPECT_EQ(plain->selectButtonTitle(), c.title);
    EXPECT_EQ(plain->isUploadEnable(), c.enable);
    EXPECT_EQ(told, ++expectedTold);
  }
  auto same = folder("/a/b", kEveryUploadRight);
  plain->setTargetFileModel(same);
  plain->setTargetFileModel(same);
  EXPECT_EQ(told, expectedTold + 2) << "the same folder twice tells twice";

  // The factory's source announces its folder as well: five from the table, two for the repeated
  // folder and this one make eight.
  auto made = QKFileModelUploadDataSource::dataSourceWithTargetFileModel(same);
  EXPECT_EQ(told, expectedTold + 3) << "once from the factory";
  EXPECT_TRUE(made->isUploadEnable());

  // The base only stores; its owner tells.
  auto base = std::make_shared<QKImagePickerUploadDataSource>();
  base->setUploadEnable(true);
  base->setSelectButtonTitle("x");
  EXPECT_EQ(told, expectedTold + 3);
  base->reloadUploadData();
  EXPECT_EQ(told, expectedTold + 4);
  platform::NSNotificationCenter::defaultCenter().removeObserver(&told);
}

// googletest makes a new fixture object for each test, so the window, root and double are never
// shared between tests; only the static list of hand-overs is.
class QKUploadFileViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handed().clear();
    // Each hand-over becomes a line such as "3 files to /Docs". A null target reads "none" and a
    // target without a path "?", so either would show up in a failed comparison rather than crash
    // the test.
    transfers_.expect(qktest::TransferCall::Kind::addUploadFilesWithPathArray, [](const qktest::TransferCall& call) {
      handed().push_back(std::to_string(call.paths.size()) + " files to " +
                         (call.target ? call.target->filePath.value_or("?") : "none"));
    });
    folder_ = fs::path(::testing::TempDir()) / "upload-screen";
    fs::create_directories(folder_);
    // The window must be visible and own the root controller before show() can present anything
    // from that root.
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    root_ = std::make_shared<platform::UIViewController>();
    window_->setRootViewController(root_);
  }

  // The views go first and the run loop is drained before the folder is deleted, so that work the
  // screen left queued still finds its files.
  void TearDown() override {
    window_.reset();
    root_.reset();
    qktest::pumpUntilIdle();
    fs::remove_all(folder_);
  }

  // Writes a file of exactly the given size, since the tests check totals to the byte. The stream
  // is a temporary, so the content is flushed and closed before the path is returned.
  std::string file(const std::string& name, size_t bytes) {
    const auto path = (folder_ / name).string();
    std::ofstream(path) << std::string(bytes, 'x');
    return path;
  }

  // Made by name as its openers make it, shown in a stack of its own.
  std::shared_ptr<QKUploadFileViewController> show(const std::shared_ptr<QKFileListModel>& target,
                                                   const std::vector<std::string>& paths,
                                                   uint64_t bytes) {
    // The three inputs are set through their runtime selectors and before the presentation,
    // because the screen needs them when its view loads. Draining the loop lets the presentation
    // finish, and the layout pass after it makes the frames ready to read.
    auto made = platform::Runtime::classNamed("QKUploadFileViewController")->instantiate();
    platform::Runtime::perform(made, "setFileModel:", platform::ObjectPtr(target));
    platform::Runtime::perform(made, "setFilePathArr:", paths);
    platform::Runtime::perform(made, "setFileSizes:", bytes);
    auto screen = std::dynamic_pointer_cast<QKUploadFileViewController>(made);
    root_->presentViewController(std::make_shared<platform::UINavigationController>(screen), false);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return screen;
  }

  // Lays the window out first, so that the picture shows the state just set. A failed write fails
  // the test but does not stop it.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2),
              std::nullopt);
  }

  fs::path folder_;
  qktest::TransferServiceDouble transfers_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> root_;
};

TEST_F(QKUploadFileViewControllerTest, ShowsThePicksAndTheTargetInItsThreeStates) {
  const std::vector<std::string> paths = {file("report.pdf", 1024), file("b.txt", 10),
                                          file("c", 5)};
  // The total is 1024 + 10 + 5 = 1039 bytes; divided by 1024 that is about 1.0146, shown as 1.01
  // KB.
  auto screen = show(nullptr, paths, 1039);
  EXPECT_EQ(screen->navigationItem()->title(), text("Please select an upload path"));
  EXPECT_EQ(screen->fileNameLabel()->text(),
            "report.pdf" + QKUnity::stringWithObjectFormat(text("%@ Files"), "3"));
  EXPECT_EQ(screen->countLabel()->text(),
            QKUnity::stringWithObjectFormat(text("Totally %@ files"), "3") + " (1.01 KB)");
  EXPECT_EQ(screen->fileTypeImageView()->image(), platform::UIImage::imageNamed("pdf_80"));
  EXPECT_EQ(screen->fileTypeImageView()->frame().size, (platform::CGSize{70, 70}));
  EXPECT_EQ(screen->uploadToolBar()->frame().height(), 49);
  EXPECT_EQ(screen->defaultNavigationBarShadowStyle(), 1);

  // The delegate call takes the chooser by reference, so the registered service is fetched just to
  // be passed along; the assertion keeps a null one from being dereferenced.
  auto chooser = QKMediator::sharedInstance().service<QKFileSelectionViewControllerProtocol>();
  ASSERT_TRUE(chooser);
  struct Case {
    std::shared_ptr<QKFileListModel> target;
    std::string path;
    bool enabled;
    // Serves both as the trace label of the row and as the picture's file name, so it has to be
    // unique.
    const char* png;
  } cases[] = {
      {nullptr, text("Select the upload location"), false, "upload-screen-no-target"},
      {folder("/Locked", kPreviewOnly), text("No permission"), false,
       "upload-screen-no-permission"},
      {folder("/Docs", kEveryUploadRight), text("Upload path") + ": Docs", true,
       "upload-screen-writable"},
  };
  // The null row comes first and skips the callback, so it sees the screen as it opened. The
  // writable folder comes last because the tap after the loop uploads into whatever target the
  // loop left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    // As the chooser reports its folder on closing.
    if (c.target)
      screen->fileSelectionViewControllerDidDismissedWithSelectedFileModel(*chooser, c.target);
    EXPECT_EQ(screen->uploadToolBar()->path(), c.path);
    EXPECT_EQ(screen->uploadToolBar()->isUploadButtonEnable(), c.enabled);
    writePNG(c.png);
  }

  ASSERT_TRUE(qktest::tap(screen->uploadToolBar()->uploadButton()));
  // The dismissal finishes on the run loop, so the test waits for it instead of checking right
  // after the tap.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); }));
  EXPECT_EQ(handed(), (std::vector<std::string>{"3 files to /Docs"}));
  for (const auto& path : paths) EXPECT_TRUE(fs::exists(path)) << "the copies stay for the uploads";
}

// A handed file whose name the upload refuses is named on the screen with
// the reason, and only the others are handed over; with none left the
// upload cannot be started.
TEST_F(QKUploadFileViewControllerTest, AFileWhoseNameIsRefusedIsNamedWithTheReasonAndNotHandedOver) {
  const std::string forbidden = text("File names can not contain any of the following characters /: *? “<> | ”");
  // The two refused names fail for different reasons and stand first and last. The first file that
  // passes is therefore second in the list, which proves that the name and icon come from a.txt
  // and not simply from the first path.
  const std::vector<std::string> paths = {file("what?.txt", 5), file("a.txt", 3), file("b.txt", 2),
                                          file(".hidden", 7)};
  // 17 is the sum of all four files, 5 + 3 + 2 + 7. The line expected below shows 3 + 2 = 5 bytes,
  // so the total passed in is not what is displayed once names are refused.
  auto screen = show(folder("/Docs", kEveryUploadRight), paths, 17);
  // Counted, sized and named are only the files that will be sent.
  EXPECT_EQ(screen->countLabel()->text(),
            QKUnity::stringWithObjectFormat(text("Totally %@ files"), "2") + " (5.00 B)");
  EXPECT_EQ(screen->fileNameLabel()->text(), "a.txt" + QKUnity::stringWithObjectFormat(text("%@ Files"), "2"));
  EXPECT_EQ(screen->fileTypeImageView()->image(), platform::UIImage::imageNamed("txt_80"));
  // One line for each refused file, in the order given, with a line break between them and none at
  // the end.
  EXPECT_EQ(screen->refusedNamesLabel()->text(),
            QKUnity::stringWithObjectFormat(text("%@ will not be uploaded."), "what?.txt") + " " + forbidden + "\n" +
                QKUnity::stringWithObjectFormat(text("%@ will not be uploaded."), ".hidden") + " " +
                text("The file or folder name can't begin with ."));
  // The text must take up room and fit between the count above and the bar below without
  // overlapping either.
  EXPECT_GT(screen->refusedNamesLabel()->frame().height(), 0);
  EXPECT_GE(screen->refusedNamesLabel()->frame().minY(), screen->countLabel()->frame().maxY());
  EXPECT_LE(screen->refusedNamesLabel()->frame().maxY(), screen->uploadToolBar()->frame().minY());
  writePNG("upload-screen-refused-names");
  ASSERT_TRUE(screen->uploadToolBar()->isUploadButtonEnable());
  ASSERT_TRUE(qktest::tap(screen->uploadToolBar()->uploadButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); }));
  EXPECT_EQ(handed(), (std::vector<std::string>{"2 files to /Docs"}));

  // The list still holds the first screen's hand-over, which would defeat the emptiness check
  // below.
  handed().clear();
  // The folder grants every right here, so the disabled button can only come from there being no
  // file left to send.
  auto none = show(folder("/Docs", kEveryUploadRight), {file("why?.txt", 1)}, 1);
  EXPECT_EQ(none->countLabel()->text(),
            QKUnity::stringWithObjectFormat(text("Totally %@ files"), "0") + " (0.00 B)");
  EXPECT_EQ(none->refusedNamesLabel()->text(),
            QKUnity::stringWithObjectFormat(text("%@ will not be uploaded."), "why?.txt") + " " + forbidden);
  EXPECT_FALSE(none->uploadToolBar()->isUploadButtonEnable());
  (void)qktest::tap(none->uploadToolBar()->uploadButton());
  // The tap's own result is ignored. Draining the loop gives an upload that was started after all
  // the time to reach the double before the list is checked.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(handed().empty());
  // This screen does not close by itself, and the root must be free before it can present the next
  // one.
  none->cancelButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); }));

  // Names that pass leave the line empty and take no room.
  auto plain = show(folder("/Docs", kEveryUploadRight), {file("fine.txt", 1)}, 1);
  EXPECT_EQ(plain->refusedNamesLabel()->text(), "");
  EXPECT_EQ(plain->refusedNamesLabel()->frame().height(), 0);
}

// The total line reads as a count in English: one file, two files.
TEST_F(QKUploadFileViewControllerTest, TheTotalLineReadsAsACount) {
  // The preferred languages apply beyond this test, so they are saved here and put back at the
  // end. English is forced because the expected lines are literal text.
  const auto languages = platform::NSLocale::preferredLanguages();
  platform::NSLocale::setPreferredLanguages({"en"});
  const struct {
    std::vector<size_t> sizes;
    std::string line;
  } cases[] = {
      {{1024}, "1 file in total (1.00 KB)"},
      {{1024, 1024}, "2 files in total (2.00 KB)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> files;
    uint64_t total = 0;
    // The sizes are added up as the files are written, so the total always matches them: two files
    // of 1024 bytes give 2048, shown as 2.00 KB.
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      files.push_back(file("count-" + std::to_string(i) + ".txt", c.sizes[i]));
      total += c.sizes[i];
    }
    auto screen = show(folder("/Docs", kEveryUploadRight), files, total);
    EXPECT_EQ(screen->countLabel()->text(), c.line);
    writePNG("upload-screen-total-of-" + std::to_string(c.sizes.size()));
    screen->cancelButtonTaped();
    ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); }));
  }
  platform::NSLocale::setPreferredLanguages(languages);
}

TEST_F(QKUploadFileViewControllerTest, OneFileShowsItsNameAloneAndTheIconFollowsItsType) {
  auto screen = show(folder("/Docs", kEveryUploadRight), {file("a.pdf", 1024)}, 1024);
  EXPECT_EQ(screen->fileNameLabel()->text(), "a.pdf");
  // One file takes the key that ends in "file"; the counts 0, 2 and 3 in the other tests take the
  // one that ends in "files".
  EXPECT_EQ(screen->countLabel()->text(),
            QKUnity::stringWithObjectFormat(text("Totally %@ file"), "1") + " (1.00 KB)");
  // A bar button item is not a view, so the tap goes to the control it carries as its custom view.
  ASSERT_TRUE(qktest::tap(screen->navigationItem()->rightBarButtonItem()->customView()
                              ? std::dynamic_pointer_cast<platform::UIControl>(
                                    screen->navigationItem()->rightBarButtonItem()->customView())
                              : nullptr));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); }));
  EXPECT_TRUE(handed().empty()) << "cancel hands nothing over";

  // No file is made for these paths, so the answer has to come from their text alone. The capital
  // "PDF" must match as lower case does, and an empty list counts like a name without an
  // extension.
  struct Case {
    std::vector<std::string> paths;
    std::string image;
  } cases[] = {
      {{"/x/README"}, "other_80"},
      {{"/x/a.PDF"}, "pdf_80"},
      {{"/x/a.qqqunknown"}, ""},
      {{}, "other_80"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QKUploadFileViewController::fileTypeImageName(c.paths), c.image);
}

}  // namespace
