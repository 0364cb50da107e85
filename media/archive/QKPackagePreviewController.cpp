/*
 * Shows the contents of an archive as a browsable list and starts previews, downloads and online
 * unpacking of its entries. A breadcrumb change requests the first page of a folder from the unzip
 * helper, whose callback fills displayedFiles_ and the table; the footer requests later pages.
 * Ticks collect in selectedFiles_, and for a download an empty selection means the whole archive.
 * Actions on an encrypted archive detour through a password prompt and then run again with the
 * cached password. Busy flags set when an action starts are cleared when the helper answers, and
 * layoutStrips() places the views from two strip heights.
 */
#include "media/archive/QKPackagePreviewController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/framework/QKMediator.h"
#include "app/framework/QKMNavigator.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "media/model/QKArchiveFailureMessage.h"
#include "media/model/QKArchivePaths.h"
#include "media/model/QKPackageModel.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "preview/QKPreviewRequest.h"
#include "preview/online/QKOnlinePreviewController.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKPackagePreviewController, QKBaseBackViewController, QKPackagePreviewControllerProtocol);

using platform::CGFloat;

namespace {

std::string packageText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

std::string entryName(const std::shared_ptr<QKExtractModel>& entry) {
  return entry ? qk_archive_path::lastPathComponent(entry->relativePath.value_or("")) : "";
}

// The value is a fraction: 0.05 is scaled to 5 and printed without decimals, so the prefix is
// followed by "5%".
std::string withPercent(const std::string& prefix, float value) {
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.f%%", static_cast<double>(value * 100.0f));
  return prefix + percent;
}

// The localised format with its two "%@" filled in order.
std::string fillTwo(std::string format, const std::string& first, const std::string& second) {
  // Each search starts again at the front, so the second value lands in the second placeholder
  // because the first has already been replaced. The first value must not contain "%@" itself; the
  // caller passes decimal counts. A format with fewer placeholders leaves the remaining values
  // unused.
  for (const std::string* value : {&first, &second}) {
    const size_t at = format.find("%@");
    if (at == std::string::npos) break;
    format.replace(at, 2, *value);
  }
  return format;
}

}  // namespace

// State of one timed progress animation. The controller holds the owning pointer while queued
// ticks hold weak ones, so dropping that pointer ends the animation.
struct QKPackagePreviewController::Ticker {
  float value = 0;
  float step = 0;
  bool stopped = false;
  std::function<void(float)> show;
};

QKPackagePreviewController::QKPackagePreviewController(std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)) {
  extractContentView_ = std::make_shared<QKExtractContentView>();
  extractContentView_->updateProgress(0.0);
  extractContentView_->updateMessage(packageText("extract_loading"));
  fileListTableView_ = std::make_shared<platform::UITableView>();
  fileListTableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // Needed before the first dequeue: tableViewCellForRowAtIndexPath() asks for this identifier and
  // relies on getting this class back.
  fileListTableView_->registerClassForCellReuseIdentifier<QKPackagePreviewCell>(QKPackagePreviewCell::reuseIdentifier());
  breadcrumbView_ = QKBreadcrumb::breadcrumbWithConfigUsingBlock([](QKBreadcrumbConfig& config) {
    config.setBackgroundColor()(qk_colorWithRGB(0xF8F8F8));
    config.setTitleColor()(qk_colorWithRGB(0x929CA9));
    config.setColor()(qk_colorWithRGB(0x929CA9));
    config.setActiveColor()(qk_colorWithRGB(0x282E3D));
    config.setSeparatorImage()(platform::UIImage::imageNamed("qk_breadcrumb_separator"));
    config.setCrumbFont()(platform::UIFont::systemFontOfSize(14));
    config.setSeparatorStringFont()(platform::UIFont::systemFontOfSize(14));
    config.setShadowColor()(qk_colorWithRGB(0xF8F8F8));
  });
  previewExtractingView_ = std::make_shared<QKPackagePreviewExtractingView>();
  previewExtractingView_->setExtractingMessage(packageText("preview_extracting"));
}

// A queued tick finds its ticker gone once the pointers are released; the flag also covers a
// ticker that a running tick still holds.
QKPackagePreviewController::~QKPackagePreviewController() {
  if (extractTicker_) extractTicker_->stopped = true;
  if (unzipTicker_) unzipTicker_->stopped = true;
}

// Has to run before viewDidLoad(), which reads fileModel_ for the title, the root crumb and the
// download right. A null request leaves the fields as they were.
void QKPackagePreviewController::setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) {
  if (!request) return;
  fileModel_ = request->fileModel;
  parentFileModel_ = request->parentFileModel;
  // showFileList() builds the bottom bar only while this is false; viewDidLoad() may still change
  // it to true.
  hideBottomView_ = request->fromExchange;
}

namespace {

// Looks at direct children only and returns the first match. A missing parent gives null, which
// lets the two finders below be called before their containers exist.
std::shared_ptr<platform::UIView> packageSubviewWithTag(const std::shared_ptr<platform::UIView>& parent, long tag) {
  if (!parent) return nullptr;
  for (const auto& sub : parent->subviews()) {
    if (sub->tag() == tag) return sub;
  }
  return nullptr;
}

}  // namespace

// Null until makeBottomActionView() has run, and it stays null when the bottom bar is hidden,
// which is why updateBottomActionView() tests the result.
std::shared_ptr<platform::UIButton> QKPackagePreviewController::unzipButton() const {
  return std::dynamic_pointer_cast<platform::UIButton>(packageSubviewWithTag(bottomActionView_, kUnzipButtonTag));
}

std::shared_ptr<platform::UILabel> QKPackagePreviewController::tipsLabel() const {
  return std::dynamic_pointer_cast<platform::UILabel>(packageSubviewWithTag(tipsView_, kTipsLabelTag));
}

void QKPackagePreviewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  // The links to this screen are made here: the constructor cannot share it.
  auto self = sharedAs<QKPackagePreviewController>();
  fileListTableView_->setDataSource(self);
  fileListTableView_->setDelegate(self);
  breadcrumbView_->setDelegate(self);
  // The breadcrumb callback sends its request through this helper, so it is created before
  // setupBreadcrumb() sets the root item.
  unzipOnlineHelper_ = QKUnzipOnlineHelper::initWithDelegate(userContext(), self);
  qk_setEmptySetDataSource(*this, self);
  qk_setEmptySetDelegate(*this, self);

  setTitle(qk_archive_path::lastPathComponent(fileModel_ ? fileModel_->fileName.value_or("") : ""));
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  // Decides both the tick buttons on the rows and the bottom bar: without the right to download,
  // neither is shown.
  currentFileModelDownloadable_ = QKPriviligeHelper::canDownloadWithModel(fileModel_);
  // Only switches the bar off, so a request that already hid it keeps its effect.
  if (!currentFileModelDownloadable_) hideBottomView_ = true;
  setupBreadcrumb();
  showExtractContentView();
  resumeExtractAnimating();
}

void QKPackagePreviewController::setupBreadcrumb() {
  view()->addSubview(breadcrumbView_);
  layoutStrips();
  auto root = std::make_shared<QKBreadcrumbItem>();
  root->title = qk_archive_path::lastPathComponent(fileModel_ ? fileModel_->fileName.value_or("") : "");
  root->active = true;
  // The root carries the archive's file model, not an entry; breadcrumbDidChangedWithCurrentItem()
  // uses "/" when the object is not a QKExtractModel.
  root->object = fileModel_;
  breadcrumbView_->rootWithItem(root);
}

void QKPackagePreviewController::showExtractContentView() {
  if (extractContentView_->superview()) return;
  extractContentView_->setFrame(view()->bounds());
  // Last added: in front of everything.
  view()->addSubview(extractContentView_);
}

void QKPackagePreviewController::hideExtractContentView() {
  // Runs after every finished page, though the overlay is up only for the first; on later pages
  // extractTicker_ is already null.
  if (extractTicker_) extractTicker_->stopped = true;
  extractTicker_.reset();
  extractContentView_->removeFromSuperview();
}

// One step of a ticker: advance, show, then queue the next step. The locked pointer keeps the
// ticker alive through show(), even if the controller drops it meanwhile.
void QKPackagePreviewController::runTick(const std::weak_ptr<Ticker>& weak) {
  auto ticker = weak.lock();
  if (!ticker || ticker->stopped) return;
  ticker->value += ticker->step;
  ticker->show(ticker->value);
  // The tick that reaches 0.9 is still shown, and is the last.
  if (ticker->value >= 0.9f) {
    ticker->stopped = true;
    return;
  }
  // The queued block holds only the weak pointer; a strong one would keep a dropped ticker alive
  // until its next step.
  platform::DispatchQueue::main().after(std::chrono::milliseconds(100), [weak] { runTick(weak); });
}

std::shared_ptr<QKPackagePreviewController::Ticker> QKPackagePreviewController::startTicker(
    float step, std::function<void(float)> show) {
  auto ticker = std::make_shared<Ticker>();
  ticker->step = step;
  ticker->show = std::move(show);
  // The first step runs at once, before the caller has stored the ticker, so show() starts with
  // the value of one step rather than 0.
  runTick(ticker);
  return ticker;
}

void QKPackagePreviewController::resumeExtractAnimating() {
  // The controller owns the ticker and the ticker owns the function below, so capturing the
  // controller strongly would make a cycle.
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  // The progress follows time, not the real work: steps of 0.005 every 100 ms need about 180
  // ticks, some 18 seconds, to reach 0.9, where the bar waits for hideExtractContentView().
  extractTicker_ = startTicker(0.005f, [weak](float value) {
    if (auto self = weak.lock()) self->extractContentView_->updateProgress(value);
  });
}

// Computes the frames from the current bounds and the two strip heights, so it can be repeated
// after any change; the strip animations work by changing a height and calling it again. Optional
// views without a superview are passed over.
void QKPackagePreviewController::layoutStrips() {
  if (!isViewLoaded()) return;
  const auto bounds = view()->bounds();
  // Both strips start at y = 0, so the breadcrumb moves down by the taller one, not by their sum:
  // heights of 48 and 0 put it at 48.
  const CGFloat top = std::max(tipsHeight_, unzipStripHeight_);
  if (tipsView_ && tipsView_->superview()) {
    tipsView_->setFrame({0, 0, bounds.width(), tipsHeight_});
    const CGFloat closeSide = 35;
    // A margin of 35 on both sides matches the width of the close button and keeps the text
    // centred in the strip, hence the width minus 70.
    if (auto label = tipsLabel())
      label->setFrame({35, 4, std::max<CGFloat>(0, bounds.width() - 70), std::max<CGFloat>(0, tipsHeight_ - 8)});
    for (const auto& sub : tipsView_->subviews()) {
      // Every child other than the label is taken for the close button and centred vertically at
      // the right edge: in a strip of 51, y is 25.5 - 17.5 = 8.
      if (sub->tag() != kTipsLabelTag)
        sub->setFrame({bounds.width() - closeSide, tipsHeight_ / 2 - closeSide / 2, closeSide, closeSide});
    }
  }
  if (unzipProgressView_ && unzipProgressView_->superview())
    unzipProgressView_->setFrame({0, 0, bounds.width(), unzipStripHeight_});
  breadcrumbView_->setFrame({0, top, bounds.width(), kBreadcrumbHeight});
  // The bottom bar and the table end above the safe area: a height of 800 with an inset of 34
  // gives 766.
  const CGFloat bottom = bounds.height() - view()->safeAreaInsets().bottom;
  CGFloat tableBottom = bottom;
  if (bottomActionView_ && bottomActionView_->superview()) {
    bottomActionView_->setFrame({0, bottom - kBottomHeight, bounds.width(), kBottomHeight});
    if (auto button = unzipButton())
      button->setFrame({15, 15, std::max<CGFloat>(0, bounds.width() - 30), kBottomHeight - 30});
    tableBottom = bottom - kBottomHeight;
  }
  if (fileListTableView_->superview()) {
    const CGFloat tableTop = top + kBreadcrumbHeight;
    fileListTableView_->setFrame({0, tableTop, bounds.width(), std::max<CGFloat>(0, tableBottom - tableTop)});
  }
  if (extractContentView_->superview()) extractContentView_->setFrame(bounds);
  if (previewExtractingView_->superview()) previewExtractingView_->setFrame(bounds);
}

void QKPackagePreviewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  layoutStrips();
}

void QKPackagePreviewController::breadcrumbDidChangedWithCurrentItem(QKBreadcrumb&,
                                                                     const std::shared_ptr<QKBreadcrumbItem>& item) {
  // Cleared before the new listing is requested, so that ticks made in the folder being left do
  // not count in a later unzip.
  resetTableViewSelection();
  std::string path = "/";
  // A missing item, an object of another type or an entry without a path all lead to the root
  // folder.
  if (auto entry = item ? std::dynamic_pointer_cast<QKExtractModel>(item->object) : nullptr)
    path = entry->relativePath.value_or("/");
  // Starts again at offset 0. The old entries stay in displayedFiles_ until the answer reaches
  // unzipHelperDidFinishExtraction().
  extractFile(fileModel_, passwordCache_, {.location = 0, .length = kPageSize}, path);
}

void QKPackagePreviewController::extractFile(const FileModel& file, const std::optional<std::string>& password,
                                             QKNetWork::ExtractRange range, const std::string& parentPath) {
  unzipOnlineHelper_->extractFilesInPackage(file, password, range, parentPath);
}

// Pushes a crumb and requests nothing itself. The listing is requested in
// breadcrumbDidChangedWithCurrentItem(), which reads the entry back from item->object.
void QKPackagePreviewController::enterFolder(const Entry& entry) {
  auto item = std::make_shared<QKBreadcrumbItem>();
  item->title = entryName(entry);
  item->active = true;
  item->object = entry;
  breadcrumbView_->pushAnItem(item);
}

// While package_ is null, passwordRequired() answers false.
void QKPackagePreviewController::unzipHelperDidGeneratePackageModel(const std::shared_ptr<QKPackageModel>& package) {
  package_ = package;
}

void QKPackagePreviewController::unzipHelperDidFinishExtraction(const std::optional<Entries>& entries,
                                                                const std::optional<std::string>& path,
                                                                const ErrorRef& error) {
  // Clears the flag that a tap on a folder row has set; otherwise further row taps and the unzip
  // button would be ignored.
  UIProcessing_ = false;
  updateRefreshFooterWithFileCount(entries ? static_cast<long>(entries->size()) : 0);
  // A failure on any page, not just the first, ends the screen: the reason is shown as a toast and
  // the controller is popped.
  if (error) {
    hideExtractContentView();
    showToastWithError(error);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return;
  }
  const std::string reported = path.value_or("/");
  // An answer for the path already shown is treated as a further page and appended; an answer for
  // another path replaces the list.
  if (reported == parentPath_) {
    if (entries) displayedFiles_.insert(displayedFiles_.end(), entries->begin(), entries->end());
  } else {
    parentPath_ = reported;
    displayedFiles_ = entries.value_or(Entries{});
  }
  hideExtractContentView();
  // The table joins the view with the first answer that has no error; later answers only reload
  // it.
  if (!fileListTableView_->superview()) {
    showFileList();
  } else {
    fileListTableView_->reloadData();
  }
  // Done after the table is in place, since the table is the container handed to the empty state.
  qk_reloadEmptySet(*this);
}

void QKPackagePreviewController::showFileList() {
  // The bar is added before layoutStrips() runs, because the table is shortened only when the bar
  // has a superview.
  if (!hideBottomView_) {
    makeBottomActionView();
    view()->addSubview(bottomActionView_);
  }
  view()->addSubview(fileListTableView_);
  layoutStrips();
  fileListTableView_->reloadData();
}

void QKPackagePreviewController::makeBottomActionView() {
  if (bottomActionView_) return;
  bottomActionView_ = std::make_shared<platform::UIView>();
  bottomActionView_->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTag(kUnzipButtonTag);
  button->setBackgroundColor(qk_colorWithRGB(0x0A64FA));
  button->layer().setCornerRadius(2);
  button->setTitle(packageText("unzip_all"), platform::UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  button->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->unzipFile();
      },
      platform::UIControlEventTouchUpInside);
  bottomActionView_->addSubview(button);
}

void QKPackagePreviewController::updateBottomActionView() {
  auto button = unzipButton();
  if (!button) return;
  // The title changes with the first tick and changes back when the last one is removed.
  const std::string title = packageText(selectedFiles_.empty() ? "unzip_all" : "unzip_to");
  if (button->titleForState(platform::UIControlStateNormal) != title)
    button->setTitle(title, platform::UIControlStateNormal);
}

// count is the size of the page just received, not the total. A page shorter than kPageSize is
// taken as the last one.
void QKPackagePreviewController::updateRefreshFooterWithFileCount(long count) {
  if (fileListTableView_->refreshFooter()) {
    refreshFooter_->endRefreshing();
    if (count < kPageSize) refreshFooter_->endRefreshingWithNoMoreData();
    return;
  }
  // A short first page has nothing after it, so no footer is attached.
  if (count < kPageSize) return;
  if (!refreshFooter_) {
    std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
    refreshFooter_ = QKRefreshFooter::footerWithRefreshingBlock([weak] {
      if (auto self = weak.lock()) self->loadMoreExtracts();
    });
  }
  fileListTableView_->setRefreshFooter(refreshFooter_);
}

void QKPackagePreviewController::loadMoreExtracts() {
  // The number of entries already held is the offset of the next page: with 40 entries the request
  // starts at location 40.
  extractFile(fileModel_, passwordCache_,
              {.location = static_cast<int64_t>(displayedFiles_.size()), .length = kPageSize}, parentPath_);
}

std::shared_ptr<platform::UITableViewCell> QKPackagePreviewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKPackagePreviewCell>(
      table.dequeueReusableCellWithIdentifier(QKPackagePreviewCell::reuseIdentifier(), path));
  cell->setDelegate(sharedAs<QKPackagePreviewController>());
  cell->setHideCheckBox(!currentFileModelDownloadable_);
  const auto& entry = displayedFiles_.at(static_cast<size_t>(path.row));
  const std::string name = entryName(entry);
  // Type 0 is a folder and is given no size; any other type is drawn as a file.
  if (entry->type != 0) {
    cell->setCellType(QKPackagePreviewCell::kFile);
    cell->setIconImage(platform::UIImage::imageNamed(QKFileIconHelper::localFileIconNameWithFileName(name)));
    cell->setSize(QKUnity::fileSizeFormat(std::to_string(entry->bytes)));
  } else {
    cell->setCellType(QKPackagePreviewCell::kFolder);
    cell->setIconImage(platform::UIImage::imageNamed(QKFileIconHelper::localFileIconNameWithFolderType(8)));
  }
  cell->setFileName(name);
  // The tick follows the selection, also on a row drawn again.
  const bool ticked = std::find(selectedFiles_.begin(), selectedFiles_.end(), entry) != selectedFiles_.end();
  cell->checkboxButton()->setSelected(ticked);
  // Comes last so that the layout works with the type, name and size set above.
  cell->setNeedsLayout();
  return cell;
}

void QKPackagePreviewController::tableViewDidSelectRowAtIndexPath(platform::UITableView&,
                                                                  const platform::NSIndexPath& path) {
  // One action at a time: while a folder is loading or a preview is being fetched, further taps
  // are dropped.
  if (UIProcessing_ || path.row < 0 || static_cast<size_t>(path.row) >= displayedFiles_.size()) return;
  UIProcessing_ = true;
  const auto entry = displayedFiles_[static_cast<size_t>(path.row)];
  // UIProcessing_ stays set on return. For a folder it is cleared when the listing arrives, for a
  // file when the preview url or error arrives or the password prompt is cancelled.
  if (entry->type == 0) return enterFolder(entry);
  // Kept because the url callback carries no entry; the name of this one becomes the title of the
  // preview screen.
  previewTaskObjectCache_ = entry;
  previewOnlineWithFileModel(entry);
}

void QKPackagePreviewController::packagePreviewCell(QKPackagePreviewCell& cell, bool selected) {
  // The row passes itself, not an index, so its present position is looked up; without one the
  // tick is ignored.
  auto path = fileListTableView_->indexPathForCell(cell);
  if (!path || path->row < 0 || static_cast<size_t>(path->row) >= displayedFiles_.size()) return;
  const auto& entry = displayedFiles_[static_cast<size_t>(path->row)];
  // Pointers are compared, not paths, so an entry matches only as the same object that
  // displayedFiles_ holds. Adding an entry already present or removing an absent one changes
  // nothing.
  auto found = std::find(selectedFiles_.begin(), selectedFiles_.end(), entry);
  if (selected && found == selectedFiles_.end()) selectedFiles_.push_back(entry);
  if (!selected && found != selectedFiles_.end()) selectedFiles_.erase(found);
  updateBottomActionView();
}

void QKPackagePreviewController::resetTableViewSelection() {
  selectedFiles_.clear();
  updateBottomActionView();
  // The rows are drawn again so that their ticks follow the now empty selection.
  fileListTableView_->reloadData();
}

std::shared_ptr<platform::UIView> QKPackagePreviewController::attechedContainerViewForEmptySet(
    platform::UIViewController&) {
  return fileListTableView_;
}

std::shared_ptr<platform::NSAttributedString> QKPackagePreviewController::titleForEmptySet(platform::UIViewController&) {
  return std::make_shared<platform::NSAttributedString>(
      packageText("package_empty_message"),
      platform::NSAttributes::text(platform::UIFont::systemFontOfSize(16), std::nullopt));
}

std::shared_ptr<platform::UIImage> QKPackagePreviewController::imageForEmptySet(platform::UIViewController&) {
  return platform::UIImage::imageNamed("qk_placeholder_empty_file_list");
}

// Actions ---------------------------------------------------------------------------

void QKPackagePreviewController::unzipFile() {
  // The three flags cover a running download, a running upload and a row action; any of them keeps
  // the sheet from opening.
  if (downloadUIProcessing_ || uploadUIProcessing_ || UIProcessing_) return;
  alertUnzipTo();
}

void QKPackagePreviewController::alertUnzipTo() {
  auto sheet = platform::UIAlertController::alertControllerWithTitle("", "", platform::UIAlertControllerStyle::ActionSheet);
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  sheet->addAction(platform::UIAlertAction::actionWithTitle(
      packageText("unzip_and_download"), platform::UIAlertActionStyle::Default,
      [weak](const std::shared_ptr<platform::UIAlertAction>&) {
        if (auto self = weak.lock()) self->unzipAndDownload();
      }));
  sheet->addAction(platform::UIAlertAction::actionWithTitle(
      packageText("unzip_and_upload"), platform::UIAlertActionStyle::Default,
      [weak](const std::shared_ptr<platform::UIAlertAction>&) {
        if (auto self = weak.lock()) self->unzipOnline();
      }));
  sheet->addAction(
      platform::UIAlertAction::actionWithTitle(packageText("action_cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
  // Where an action sheet appears as a popover, it needs a view to point at.
  if (const auto& popover = sheet->popoverPresentationController()) popover->setSourceView(unzipButton());
  presentViewController(sheet, true);
}

// A cached password is enough here, right or wrong; a wrong one is found out by the helper's error
// and dropped in showToastWithError(), after which this can ask again.
bool QKPackagePreviewController::passwordRequired() const {
  return !hasPasswordCache() && package_ && package_->encrypt;
}

// type and object remember the interrupted action. Done stores the password and runs that action
// again from its start, where passwordRequired() no longer stops it once hasPasswordCache() is
// true.
void QKPackagePreviewController::alertInputPasswordForUnzipType(long type, const platform::ObjectPtr& object) {
  auto alert = platform::UIAlertController::alertControllerWithTitle("", packageText("ask_password_message"),
                                                                     platform::UIAlertControllerStyle::Alert);
  alert->addTextFieldWithConfigurationHandler(
      [](const std::shared_ptr<platform::UITextField>& field) { field->setSecureTextEntry(true); });
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  // The alert owns the action and the action owns the function below; holding the alert weakly
  // there avoids a cycle.
  std::weak_ptr<platform::UIAlertController> weakAlert = alert;
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      packageText("action_done"), platform::UIAlertActionStyle::Default,
      [weak, weakAlert, type, object](const std::shared_ptr<platform::UIAlertAction>&) {
        auto self = weak.lock();
        auto shown = weakAlert.lock();
        if (!self || !shown) return;
        // Without a text field the password becomes an empty string, not an unset one.
        self->passwordCache_ = shown->textFields().empty() ? std::string() : shown->textFields().front()->text();
        self->continueActionWithType(type, object);
      }));
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      packageText("action_cancel"), platform::UIAlertActionStyle::Cancel,
      [weak](const std::shared_ptr<platform::UIAlertAction>&) {
        // Lets row taps through again when a preview was waiting for the password. The download
        // and upload flags need no reset here, as they are set only after the password check.
        if (auto self = weak.lock()) self->UIProcessing_ = false;
      }));
  // The delayed block holds the alert strongly because nothing else keeps it alive until it is
  // presented.
  platform::DispatchQueue::main().after(std::chrono::milliseconds(500), [weak, alert] {
    if (auto self = weak.lock()) self->presentViewController(alert, true);
  });
}

// Each action gets back the object it was started with. A download needs none: it reads
// selectedFiles_, which is not cleared until the password check has passed.
void QKPackagePreviewController::continueActionWithType(long type, const platform::ObjectPtr& object) {
  switch (type) {
    case kPreviewEntry:
      return previewOnlineWithFileModel(std::dynamic_pointer_cast<QKExtractModel>(object));
    case kUnzipAndDownload:
      return unzipAndDownload();
    case kUnzipOnline:
      return unzipOnlineViewControllerUnzipTo(std::dynamic_pointer_cast<QKFileListModel>(object));
    default:
      return;
  }
}

void QKPackagePreviewController::showPreviewExtractingView() {
  previewExtractingView_->stopAnimating();
  previewExtractingView_->showInView(view());
  previewExtractingView_->startAnimating();
}

void QKPackagePreviewController::hidePreviewExtractingView() {
  previewExtractingView_->stopAnimating();
  previewExtractingView_->removeFromSuperview();
}

void QKPackagePreviewController::previewOnlineWithFileModel(const Entry& entry) {
  // Also reached when the cast in continueActionWithType() yields null; the flag is cleared so
  // that the list does not stay blocked.
  if (!entry) {
    UIProcessing_ = false;
    return;
  }
  if (passwordRequired()) return alertInputPasswordForUnzipType(kPreviewEntry, entry);
  showPreviewExtractingView();
  unzipOnlineHelper_->requestPreviewFile(entry, package_, fileModel_, passwordCache_);
}

void QKPackagePreviewController::unzipHelperDidReceivedPreviewType(const std::optional<std::string>& type) {
  // Has to arrive before the url, because the url handler reads it when it opens the preview
  // screen.
  previewType_ = type;
}

void QKPackagePreviewController::unzipHelperDidReceivedPreviewUrl(const std::string& url) {
  hidePreviewExtractingView();
  UIProcessing_ = false;
  // A url received while a password is cached is taken as proof that the password fits. From then
  // on a wrong-password error no longer discards it.
  if (hasPasswordCache()) passwordCacheCorrect_ = true;
  auto screen = makeWithUserContext<QKOnlinePreviewController>(entryName(previewTaskObjectCache_), url,
                                                               previewType_.value_or(""));
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void QKPackagePreviewController::unzipHelperDidReceivedPreviewError(const ErrorRef& error) {
  hidePreviewExtractingView();
  UIProcessing_ = false;
  showToastWithError(error);
}

void QKPackagePreviewController::unzipAndDownload() {
  if (downloadUIProcessing_) return;
  // Asked before the download flag or the strip is set, so cancelling the prompt leaves no
  // download state to undo.
  if (passwordRequired()) return alertInputPasswordForUnzipType(kUnzipAndDownload, nullptr);
  downloadUIProcessing_ = true;
  showUnzipProgressView();
  startUnzipProgressingWithText(packageText("unzip_and_download_extracting"));
  // Copied first: resetTableViewSelection() empties selectedFiles_, and
  // unzipHelperReadyToDownloadFiles() still needs the chosen entries.
  downloadTaskObjectCache_ = selectedFiles_;
  resetTableViewSelection();
  unzipOnlineHelper_->prepareToDownloadExtracts(downloadTaskObjectCache_, package_, fileModel_, passwordCache_);
}

void QKPackagePreviewController::unzipHelperReadyToDownloadFiles() {
  closeUnzipProgressView(true);
  if (hasPasswordCache()) passwordCacheCorrect_ = true;
  std::vector<std::shared_ptr<QKFileListModel>> records;
  if (!downloadTaskObjectCache_.empty()) {
    for (const auto& entry : downloadTaskObjectCache_) {
      // Files of zero bytes are left out, while folders (type 0) pass even with a size of 0. If no
      // record remains, nothing is handed to the transfer.
      if (entry->type == 1 && entry->bytes == 0) continue;
      auto record = QKFileListModel::fileModelWithExtractModel(entry);
      if (!record) continue;
      record->extractPassword = passwordCache_;
      records.push_back(record);
    }
  } else if (fileModel_) {
    // The changes are made on the result of qk_copy(), as fileModel_ still serves later listings
    // and previews.
    auto whole = fileModel_->qk_copy();
    whole->pathType = "extract";
    // The whole archive is handed over as one folder. Its path is the archive's path without the
    // extension, used for both filePath and fileName.
    whole->isDir = true;
    whole->extractDownloadUrlString =
        userFacade()->generatePackageMetaUrlStringWithFileModel(fileModel_, std::nullopt);
    whole->extractPassword = passwordCache_;
    const std::string folder = qk_archive_path::deletingPathExtension(fileModel_->filePath.value_or(""));
    whole->filePath = folder;
    whole->fileName = folder;
    records.push_back(whole);
  }
  if (!records.empty()) QKTransmission::sharedInstance().downloadTransmission()->addToTransmissionWithFileModels(records);
  downloadUIProcessing_ = false;
}

void QKPackagePreviewController::unzipHelperFailedToDownloadFiles(const ErrorRef& error) {
  // Removed without animation because a message strip may take the same place right afterwards.
  closeUnzipProgressView(false);
  // For a wrong password the toast routine also drops the cached one, unless it has worked before,
  // so the next attempt asks again.
  if (passwordWrongError(error)) {
    showToastWithError(error);
  } else {
    showTipsViewWithMessage(std::make_shared<platform::NSAttributedString>(
        qk_archive_failure::shownMessage(error ? error->message : std::nullopt), normalTextAttributes()));
  }
  downloadUIProcessing_ = false;
}

void QKPackagePreviewController::unzipOnline() {
  // This screen only supplies the target folder; the work starts when it reports back through
  // unzipOnlineViewControllerUnzipTo().
  auto screen = QKUnzipOnlineViewController::unzipOnlineViewControllerWithFileModel(
      userContext(), fileModel_, parentFileModel_);
  screen->setDelegate(sharedAs<QKPackagePreviewController>());
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void QKPackagePreviewController::unzipOnlineViewControllerUnzipTo(const FileModel& folder) {
  if (!folder) return;
  // The folder travels through the prompt as the action's object and comes back to this method on
  // Done.
  if (passwordRequired()) return alertInputPasswordForUnzipType(kUnzipOnline, folder);
  uploadUIProcessing_ = true;
  showUnzipProgressView();
  startUnzipProgressingWithText(packageText("unzip_and_upload_extracting"));
  onlineUnzipDestinationFileModel_ = folder;
  // The helper gets this copy because the next line empties selectedFiles_.
  const Entries chosen = selectedFiles_;
  resetTableViewSelection();
  unzipOnlineHelper_->onlineUnzipFiles(chosen, package_, folder, passwordCache_);
}

void QKPackagePreviewController::unzipHelperDidFinishOnlineUnzip(const ErrorRef& error,
                                                                 std::optional<int64_t> numberOfSuccess,
                                                                 std::optional<int64_t> numberOfFailure) {
  uploadUIProcessing_ = false;
  // Done ahead of the returns below, so every outcome stops the ticker and removes the strip.
  closeUnzipProgressView(false);
  if (passwordWrongError(error)) return showToastWithError(error);
  if (multiplePasswordError(error)) {
    return showTipsViewWithMessage(std::make_shared<platform::NSAttributedString>(
        qk_archive_failure::shownMessage(error->message), normalTextAttributes()));
  }
  if (!error && hasPasswordCache()) passwordCacheCorrect_ = true;
  // Has to come before the label is looked up below: the first call creates the label, with taps
  // switched off.
  showTipsViewWithMessage(onlineUnzipResultMessageWithErrorInfo(error, numberOfSuccess, numberOfFailure));
  // redirectToPath() does nothing without a destination, so a failed run leaves no folder to jump
  // to.
  if (error) onlineUnzipDestinationFileModel_.reset();
  if (auto label = tipsLabel()) label->setUserInteractionEnabled(!error);
}

std::shared_ptr<platform::NSAttributedString> QKPackagePreviewController::onlineUnzipResultMessageWithErrorInfo(
    const ErrorRef& error, std::optional<int64_t> numberOfSuccess, std::optional<int64_t> numberOfFailure) const {
  if (error)
    return std::make_shared<platform::NSAttributedString>(qk_archive_failure::shownMessage(error->message),
                                                          normalTextAttributes());
  // A missing count is read as 0. With 3 successes and 2 failures the placeholders become 3 and 2;
  // without failures the plain success text is used.
  const int64_t failures = numberOfFailure.value_or(0);
  const std::string text =
      failures >= 1 ? fillTwo(packageText("unzip_and_upload_filtered"), std::to_string(numberOfSuccess.value_or(0)),
                              std::to_string(failures))
                    : packageText("unzip_and_upload_success");
  auto message = std::make_shared<platform::NSMutableAttributedString>(text, normalTextAttributes());
  // Both texts end with this highlighted part, but the tap is handled by the whole label.
  message->appendAttributedString(
      platform::NSAttributedString(packageText("unzip_and_upload_redirect_to"), highlightTextAttributes()));
  return message;
}

bool QKPackagePreviewController::passwordWrongError(const ErrorRef& error) {
  // This state makes showToastWithError() question the cached password. A null error gives false.
  return error && error->state == "409";
}

bool QKPackagePreviewController::multiplePasswordError(const ErrorRef& error) {
  return error && error->state == "412";
}

platform::NSAttributes QKPackagePreviewController::normalTextAttributes() {
  return platform::NSAttributes::text(platform::UIFont::systemFontOfSize(13), platform::UIColor::whiteColor());
}

platform::NSAttributes QKPackagePreviewController::highlightTextAttributes() {
  return platform::NSAttributes::text(platform::UIFont::systemFontOfSize(13), qk_colorWithRGB(0x0A64FA));
}

void QKPackagePreviewController::showToastWithError(const ErrorRef& error) {
  if (!error) return;
  std::optional<std::string> message = error->message;
  if (passwordWrongError(error)) {
    // If the password has worked before, the archive is taken to use more than one: the password
    // is kept and only the message changes. Otherwise it is dropped, so that passwordRequired()
    // can ask again.
    if (passwordCacheCorrect_) {
      message = packageText("multiple_password_error");
    } else {
      passwordCache_.reset();
    }
  }
  QKHUDHelper::showToastWithMessage(qk_archive_failure::shownMessage(message));
}

// The strips above the breadcrumb bar -------------------------------------------------

void QKPackagePreviewController::showUnzipProgressView() {
  // Both strips use the top edge, so an open message goes at once, without animation, before this
  // one opens.
  closeTipsView(false);
  if (!unzipProgressView_) unzipProgressView_ = std::make_shared<QKUnzipProgressView>();
  if (!unzipProgressView_->superview()) view()->addSubview(unzipProgressView_);
  // Laid out at height 0 first, so the animation has a closed strip to start from.
  unzipStripHeight_ = 0;
  layoutStrips();
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  platform::UIView::animateWithDuration(0.25, [weak] {
    if (auto self = weak.lock()) {
      self->unzipStripHeight_ = kStripHeight;
      self->layoutStrips();
    }
  });
}

void QKPackagePreviewController::stopUnzipProgressing() {
  if (unzipTicker_) unzipTicker_->stopped = true;
  unzipTicker_.reset();
}

void QKPackagePreviewController::closeUnzipProgressView(bool animated) {
  // Comes before the early return, so the ticker ends even when the strip is not on screen.
  stopUnzipProgressing();
  if (!unzipProgressView_ || !unzipProgressView_->superview()) return;
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  // After an animation this runs at its end, so the strip stays in the view while it closes. The
  // height is set here as well because the unanimated path skips the animation block.
  auto finish = [weak](bool) {
    if (auto self = weak.lock()) {
      self->unzipStripHeight_ = 0;
      self->unzipProgressView_->removeFromSuperview();
      self->layoutStrips();
    }
  };
  if (!animated) return finish(true);
  platform::UIView::animateWithDuration(
      0.25,
      [weak] {
        if (auto self = weak.lock()) {
          self->unzipStripHeight_ = 0;
          self->layoutStrips();
        }
      },
      finish);
}

void QKPackagePreviewController::startUnzipProgressingWithText(const std::string& text) {
  // Ends an earlier ticker, so that two never write to the same strip.
  stopUnzipProgressing();
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  // Steps of 0.05 reach 0.9 in about 18 ticks, roughly 1.8 seconds; the first text shown ends in
  // "5%".
  unzipTicker_ = startTicker(0.05f, [weak, text](float value) {
    auto self = weak.lock();
    if (!self || !self->unzipProgressView_) return;
    self->unzipProgressView_->updateProgress(value);
    self->unzipProgressView_->updateMessage(withPercent(text, value));
  });
}

void QKPackagePreviewController::makeTipsView() {
  if (tipsView_) return;
  tipsView_ = std::make_shared<platform::UIView>();
  tipsView_->setBackgroundColor(qk_colorWithRGB(0x2DCC71));
  // While the strip opens it is lower than its children: at height 0 the close button's y is
  // -17.5, and clipping hides what sticks out.
  tipsView_->setClipsToBounds(true);
  auto close = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  close->setImage(platform::UIImage::imageNamed("tips_close_button"), platform::UIControlStateNormal);
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  close->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->closeTipsViewAction();
      },
      platform::UIControlEventTouchUpInside);
  auto label = std::make_shared<platform::UILabel>();
  // The tag lets tipsLabel() find the label and layoutStrips() tell it from the close button, so
  // the button must not carry the same one.
  label->setTag(kTipsLabelTag);
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  label->setNumberOfLines(0);
  // The recogniser below gets no taps until unzipHelperDidFinishOnlineUnzip() switches them on.
  label->setUserInteractionEnabled(false);
  label->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
    if (auto self = weak.lock()) self->redirectToPath();
  }));
  tipsView_->addSubview(label);
  tipsView_->addSubview(close);
}

void QKPackagePreviewController::showTipsViewWithMessage(const std::shared_ptr<platform::NSAttributedString>& message) {
  if (!message) return;
  makeTipsView();
  if (!tipsView_->superview()) view()->addSubview(tipsView_);
  auto label = tipsLabel();
  label->setAttributedText(message);
  // Starts from a closed strip even when one is already open, so a new message slides in again.
  tipsHeight_ = 0;
  layoutStrips();
  const CGFloat width = std::max<CGFloat>(0, view()->bounds().width() - 70);
  // The 8 is the label's margin of 4 above and below, and 35 is the side of the close button: text
  // of height 20 gives 35, text of height 40 gives 48.
  const CGFloat height = std::max<CGFloat>(35, label->sizeThatFits({width, 0}).height + 8);
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  platform::UIView::animateWithDuration(0.25, [weak, height] {
    if (auto self = weak.lock()) {
      self->tipsHeight_ = height;
      self->layoutStrips();
    }
  });
}

// Does nothing when no message is up, which lets showUnzipProgressView() call it each time.
void QKPackagePreviewController::closeTipsView(bool animated) {
  if (!tipsView_ || !tipsView_->superview()) return;
  std::weak_ptr<QKPackagePreviewController> weak = sharedAs<QKPackagePreviewController>();
  // The strip leaves the view only after it has closed. A call without animation runs this
  // directly, so it has to reset the height itself.
  auto finish = [weak](bool) {
    if (auto self = weak.lock()) {
      self->tipsHeight_ = 0;
      self->tipsView_->removeFromSuperview();
      self->layoutStrips();
    }
  };
  if (!animated) return finish(true);
  platform::UIView::animateWithDuration(
      0.25,
      [weak] {
        if (auto self = weak.lock()) {
          self->tipsHeight_ = 0;
          self->layoutStrips();
        }
      },
      finish);
}

void QKPackagePreviewController::redirectToPath() {
  if (!onlineUnzipDestinationFileModel_) return;
  auto service = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  // Without a registered service the tap has no effect.
  if (service) service->redirectToFolder(onlineUnzipDestinationFileModel_);
}
