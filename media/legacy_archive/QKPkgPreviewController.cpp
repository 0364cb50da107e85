/*
 * Shows the contents of an archive on the server, folder by folder, and lets the user preview an
 * entry or extract entries to the device or to a server folder. Moves between folders go through
 * the breadcrumb bar: its delegate call sets metaUrlString_ and asks QKPkgManager for a first
 * page, and the refresh footer asks for later ones. Page tickets keep late replies out of a newer
 * listing. Extraction works on workingEntries(), asks for a password when the archive is
 * encrypted, then runs between beginTask() and taskEnded(). The progress bar is moved by a local
 * timer, and taskGeneration_ and finishTask_ tell that timer when to stop.
 */
#include "media/legacy_archive/QKPkgPreviewController.h"

#include <algorithm>
#include <chrono>

#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "app/config/server/QKServerConfig.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMNavigator.h"
#include "files/model/QKFilesViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPrivilege.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "media/legacy_archive/QKPkgManager.h"
#include "media/model/QKArchiveFailureMessage.h"
#include "media/model/QKArchivePaths.h"
#include "media/model/QKPkgFileModel.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLocale.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "ui/screens/QKHUDHelper.h"

QK_PROTOCOL(QKPkgPreviewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKPkgPreviewController, QKBaseBackViewController, QKPkgPreviewControllerProtocol)
    .method("initWithParams:", &QKPkgPreviewController::initWithParams);

using platform::CGFloat;

namespace {

std::string legacyText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Only a numeric 0 counts as a folder. An entry with no type, or with the text "0", is treated as
// a file and goes to the preview path.
bool isLegacyFolderEntry(const QKPkgFileModel& file) {
  return file.type && file.type->is_number() && file.type->get<double>() == 0;
}

std::shared_ptr<platform::UIImage> colourImage(platform::UIColor colour) {
  return qk_imageWithColor(colour);
}

}  // namespace

// A missing "fileModel", or one of another class, leaves fileModel_ unset. The screen still loads
// then, with an empty title and the extract button disabled.
void QKPkgPreviewController::initWithParams(const platform::Dictionary& params) {
  if (auto it = params.find("fileModel"); it != params.end()) {
    if (auto object = it->second.get<platform::ObjectPtr>())
      fileModel_ = std::dynamic_pointer_cast<QKFileListModel>(*object);
  }
}

// Handed to the manager with each request, so that its polling stops once this screen is gone. The
// reference is weak, so a long server task does not keep the screen alive through it.
std::optional<std::weak_ptr<const platform::Object>> QKPkgPreviewController::pollOwner() {
  return std::weak_ptr<const platform::Object>(sharedAs<const platform::Object>());
}

void QKPkgPreviewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  prepare();
  placeSubviews();
}

// Builds the views once and ends by setting the root crumb. Subviews added later lie above earlier
// ones, so the loading view, added last, covers the rest while a listing is fetched.
void QKPkgPreviewController::prepare() {
  setTitle(qk_archive_path::lastPathComponent(fileModel_ ? fileModel_->fileName.value_or("") : ""));
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  auto self = sharedAs<QKPkgPreviewController>();
  std::weak_ptr<QKPkgPreviewController> weak = self;

  breadCrumbView_ = QKBreadcrumb::breadcrumbWithConfigUsingBlock([](QKBreadcrumbConfig& config) {
    config.setBackgroundColor()(qk_colorWithRGB(0xF8F8F8));
    config.setCrumbFont()(platform::UIFont::systemFontOfSize(14));
    config.setSeparatorImage()(platform::UIImage::imageNamed("qk_breadcrumb_separator"));
    config.setColor()(qk_colorWithRGB(0x929CA9));
    config.setSeparatorColor()(qk_colorWithRGB(0x929CA9));
    config.setActiveColor()(qk_colorWithRGB(0x282E3D));
    config.setShadowWidth()(16);
    config.setShadowColor()(qk_colorWithRGB(0xF8F8F8));
    config.setCrumbMaxWidth()(200);
  });
  // The delegate has to be in place before _prepareData() sets the root crumb: nothing here asks
  // for the first page directly, the listing starts from breadcrumbDidChangedWithCurrentItem.
  breadCrumbView_->setDelegate(self);
  view()->addSubview(breadCrumbView_);

  pkgTableView_ = std::make_shared<platform::UITableView>();
  pkgTableView_->setSeparatorColor(qk_colorWithRGB(0xC6CDD7));
  pkgTableView_->setSeparatorInset({0, 65, 0, 0});
  pkgTableView_->setDataSource(self);
  pkgTableView_->setDelegate(self);
  pkgTableView_->registerClassForCellReuseIdentifier<QKPkgPreviewCell>(QKPkgPreviewCell::reuseIdentifier());
  view()->addSubview(pkgTableView_);

  bottomBackView_ = std::make_shared<platform::UIView>();
  bottomBackView_->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  extractButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  extractButton_->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  extractButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  extractButton_->setTitle(legacyText("Extract all"), platform::UIControlStateNormal);
  extractButton_->setBackgroundImage(colourImage(qk_colorWithRGB(0x0A64FA)), platform::UIControlStateNormal);
  extractButton_->setBackgroundImage(colourImage(qk_colorWithRGB(0x0A64FA, 0.5)), platform::UIControlStateDisabled);
  // Stays disabled until a listing arrives; updateExtractButton() then decides from the entries
  // and the user's rights.
  extractButton_->setEnabled(false);
  // The screen owns the button and the button owns this block, so a strong capture would make a
  // cycle and keep the screen from being freed.
  extractButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto s = weak.lock()) s->extractButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  bottomBackView_->addSubview(extractButton_);
  view()->addSubview(bottomBackView_);

  const CGFloat screenWidth = platform::UIScreen::mainScreen().bounds().width();
  pkgProgressView_ = std::make_shared<QKPkgProgressView>(platform::CGRect{0, 0, screenWidth, kBarHeight});
  // The bar waits just above the top edge of the view, and _hidePkgProgressView slides it down to
  // 0 and back.
  pkgProgressView_->setFrame({0, -kBarHeight, screenWidth, kBarHeight});
  pkgProgressView_->setMaxValue(100);
  pkgProgressView_->bgimg()->setBackgroundColor(qk_colorWithRGB(0x637282));
  pkgProgressView_->leftimg()->setBackgroundColor(qk_colorWithRGB(0x2DCC71));
  pkgProgressView_->presentlab()->setTextColor(platform::UIColor::whiteColor());
  pkgProgressView_->presentlab()->setFont(platform::UIFont::systemFontOfSize(13));
  jumpSelectPathButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  jumpSelectPathButton_->setBackgroundColor(platform::UIColor::clearColor());
  jumpSelectPathButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(13));
  const std::string done = legacyText("Extract successfully, please click to view");
  auto title = std::make_shared<platform::NSMutableAttributedString>(
      done, platform::NSAttributes::text(platform::UIFont::systemFontOfSize(13), std::nullopt));
  // Outside English the last two characters of the text are coloured like a link and the rest is
  // white. For a text of 12 characters, 0 to 9 become white and 10 to 11 blue. An empty language
  // list takes this branch too.
  if (platform::NSLocale::preferredLanguages().empty() ||
      platform::NSLocale::preferredLanguages().front().rfind("en", 0) != 0) {
    // The length is made signed so that subtracting 2 from a text of 0 or 1 characters gives a
    // negative number, which max turns into 0, instead of wrapping to a huge range.
    const long length = static_cast<long>(title->length());
    title->addAttributes(platform::NSAttributes::text(nullptr, platform::UIColor::whiteColor()),
                         {0, static_cast<size_t>(std::max<long>(0, length - 2))});
    if (length >= 2)
      title->addAttributes(platform::NSAttributes::text(nullptr, qk_colorWithRGB(0x0A64FA)),
                           {static_cast<size_t>(length - 2), 2});
  }
  jumpSelectPathButton_->setAttributedTitle(title, platform::UIControlStateNormal);
  jumpSelectPathButton_->setHidden(true);
  // The button is a child of the bar, so it takes the bar's bounds, not its frame: the frame
  // starts at -kBarHeight and would put the button outside the bar.
  jumpSelectPathButton_->setFrame(pkgProgressView_->bounds());
  jumpSelectPathButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto s = weak.lock()) s->jumpSelectPathTaped();
      },
      platform::UIControlEventTouchUpInside);
  pkgProgressView_->addSubview(jumpSelectPathButton_);
  view()->addSubview(pkgProgressView_);

  backgroundView_ = std::make_shared<platform::UIView>();
  backgroundView_->setBackgroundColor(platform::UIColor::whiteColor());
  emptyImageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_placeholder_empty_file_list"));
  emptyLabel_ = std::make_shared<platform::UILabel>();
  emptyLabel_->setText(legacyText("file list no data"));
  emptyLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  emptyLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  emptyLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  backgroundView_->addSubview(emptyImageView_);
  backgroundView_->addSubview(emptyLabel_);
  backgroundView_->setHidden(true);
  view()->addSubview(backgroundView_);

  pkgLoadingView_ = std::make_shared<QKPkgLoadingView>();
  view()->addSubview(pkgLoadingView_);

  progressView_ = QKProgressView::progressViewWithTitle(legacyText("Extracting files from the archive, please wait..."));
  progress_ = 0;
  // The bar lays its crumbs out in the frame it has when the root comes.
  placeSubviews();
  _prepareData();
}

void QKPkgPreviewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  placeSubviews();
}

// The one place that sets the frames of the main views, called on load, on layout and inside the
// bar's animation. It can be repeated freely, since it depends only on the view's bounds and
// progressBarShown_.
void QKPkgPreviewController::placeSubviews() {
  // Layout may be asked for before prepare() has made the views; the breadcrumb bar stands for all
  // of them here.
  if (!breadCrumbView_) return;
  const auto bounds = view()->bounds();
  // A shown progress bar pushes the content down by its own height. The crumbs then start at
  // kBarHeight and the table at twice that; with the bar hidden they start at 0 and kBarHeight.
  const CGFloat top = progressBarShown_ ? kBarHeight : 0;
  breadCrumbView_->setFrame({0, top, bounds.width(), kBarHeight});
  bottomBackView_->setFrame({0, bounds.height() - kBottomHeight, bounds.width(), kBottomHeight});
  extractButton_->setFrame({15, 15, std::max<CGFloat>(0, bounds.width() - 30), kBottomHeight - 30});
  const CGFloat tableTop = top + kBarHeight;
  pkgTableView_->setFrame({0, tableTop, bounds.width(), std::max<CGFloat>(0, bounds.height() - kBottomHeight - tableTop)});
  backgroundView_->setFrame({0, tableTop, bounds.width(), std::max<CGFloat>(0, bounds.height() - tableTop)});
  const auto empty = backgroundView_->bounds();
  // The 120-point image is centred 32 points above the middle and the label follows 10 points
  // below it. In an area 600 high the middle is 300, so the image spans 208 to 328 and the label
  // starts at 338.
  emptyImageView_->setFrame({empty.midX() - 60, empty.midY() - 32 - 60, 120, 120});
  emptyLabel_->setFrame({0, empty.midY() - 32 + 60 + 10, empty.width(), 22});
  pkgLoadingView_->setFrame(bounds);
}

// The root crumb carries the archive's name without its extension: "/docs/report.zip" gives
// "report". Its kRootTag is what later tells a return to the top level from a return to a folder.
void QKPkgPreviewController::_prepareData() {
  auto root = std::make_shared<QKBreadcrumbItem>();
  root->title = qk_archive_path::lastPathComponent(
      qk_archive_path::deletingPathExtension(fileModel_ ? fileModel_->filePath.value_or("") : ""));
  root->tag = kRootTag;
  root->active = true;
  breadCrumbView_->rootWithItem(root);
}

// Both ways through the tree, down by a pushed crumb and up by a pop, are answered here with a
// fresh listing. A crumb that holds no archive entry casts to null, which clears the folder
// address just as the root does.
void QKPkgPreviewController::breadcrumbDidChangedWithCurrentItem(QKBreadcrumb&,
                                                                 const std::shared_ptr<QKBreadcrumbItem>& item) {
  if (!item || item->tag == kRootTag) return _showRootFileList();
  _showFileListWith(std::dynamic_pointer_cast<QKPkgFileModel>(item->object));
}

void QKPkgPreviewController::_showRootFileList() {
  metaUrlString_.reset();
  _requestFileList();
}

// The folder's address is stored rather than passed along, because _requestMoreFileList must ask
// for later pages of the same folder.
void QKPkgPreviewController::_showFileListWith(const std::shared_ptr<QKPkgFileModel>& folder) {
  metaUrlString_ = folder ? folder->meta_url : std::nullopt;
  _requestFileList();
}

// Extraction needs both something to extract and the right to download the archive itself. Without
// a file model the right counts as missing.
void QKPkgPreviewController::updateExtractButton() {
  const bool downloadable = fileModel_ && QKPrivilege::canDownload(fileModel_->accessModeValue());
  extractButton_->setEnabled(!pkgFileArray_.empty() && downloadable);
}

// Starts a listing over from its first page. The old entries stay in pkgFileArray_ until the reply
// succeeds, so the table always has rows to match what it shows.
void QKPkgPreviewController::_requestFileList() {
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  pkgLoadingView_->setHidden(false);
  pkgLoadingView_->show();
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  QKPkgManager::shardstance().metaData(
      fileModel_ ? fileModel_->neid : std::nullopt, fileModel_ ? fileModel_->pathType : std::nullopt,
      static_cast<uint64_t>(ticket.offset), metaUrlString_,
      [weak, ticket](std::optional<Files> files, const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        // This test comes before the loading view is hidden. If the user opens folder B while A is
        // still loading, A's late reply must neither fill the table nor remove the loading view
        // that B is waiting under.
        if (!self || !self->pages_.isCurrent(ticket)) return;
        self->pkgLoadingView_->hiden();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // A listing that cannot be read leaves nothing to show, so the screen closes after the
        // message. A reply without an entry list is handled like an error, with no server message
        // to pass on.
        if (error || !files) {
          self->pages_.failPage(ticket);
          QKHUDHelper::showToastWithMessage(qk_archive_failure::shownMessage(error ? error->message : std::nullopt));
          if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
          return;
        }
        self->pages_.takePage(ticket, files->size());
        self->pkgFileArray_ = *files;
        // A page shorter than kPageSize is the last one, so the footer is closed at once. A full
        // page may or may not have a successor: if the folder holds exactly kPageSize entries, the
        // next request returns an empty page and ends the listing there.
        if (files->size() < static_cast<size_t>(kPageSize)) {
          self->loadMoreCompleted();
        } else {
          self->usePullToLoadMore();
        }
        self->updateExtractButton();
        self->pkgTableView_->reloadData();
        self->backgroundView_->setHidden(!self->pkgFileArray_.empty());
      },
      pollOwner());
}

// Fetches the page after those already taken, for the folder in metaUrlString_. The ticket
// supplies the offset and ties the reply to the present listing.
void QKPkgPreviewController::_requestMoreFileList() {
  QKHUDHelper::showHUDLoadingInView(view());
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  QKPkgManager::shardstance().metaData(
      fileModel_ ? fileModel_->neid : std::nullopt, fileModel_ ? fileModel_->pathType : std::nullopt,
      static_cast<uint64_t>(ticket.offset), metaUrlString_,
      [weak, ticket](std::optional<Files> files, const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        if (!self) return;
        // The loading sign and the footer's spinner are ended before the ticket is checked, since
        // they were started for this request and would otherwise keep turning when its reply is
        // out of date.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->endLoadMore();
        // A page of the listing before a refresh is not added to it.
        if (!self->pages_.isCurrent(ticket)) return;
        if (error || !files) {
          QKHUDHelper::showToastWithMessage(qk_archive_failure::shownMessage(error ? error->message : std::nullopt));
          if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
          return;
        }
        // Entries are appended only when the page is accepted; a refused one leaves the table as
        // it is.
        if (!self->pages_.takePage(ticket, files->size())) return;
        if (files->empty()) return self->loadMoreCompleted();
        self->pkgFileArray_.insert(self->pkgFileArray_.end(), files->begin(), files->end());
        self->pkgTableView_->reloadData();
        if (self->pkgFileArray_.size() < static_cast<size_t>(kPageSize)) self->loadMoreCompleted();
      },
      pollOwner());
}

// Makes the footer ready for another page. An existing footer is reused and its "no more data"
// state cleared, because the previous folder may have been read to its end; without the reset the
// new folder could not load further pages.
void QKPkgPreviewController::usePullToLoadMore() {
  if (pkgTableView_->refreshFooter() && loadMoreFooter_) {
    loadMoreFooter_->resetNoMoreData();
    return loadMoreFooter_->endRefreshing();
  }
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  loadMoreFooter_ = QKRefreshFooter::footerWithRefreshingBlock([weak] {
    if (auto self = weak.lock()) self->_requestMoreFileList();
  });
  pkgTableView_->setRefreshFooter(loadMoreFooter_);
}

// A first listing can be complete within one page, before a footer was ever made, so one is
// created here before it is marked as finished.
void QKPkgPreviewController::loadMoreCompleted() {
  if (!loadMoreFooter_) usePullToLoadMore();
  loadMoreFooter_->endRefreshingWithNoMoreData();
}

void QKPkgPreviewController::endLoadMore() {
  if (loadMoreFooter_) loadMoreFooter_->endRefreshing();
}

std::shared_ptr<platform::UITableViewCell> QKPkgPreviewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKPkgPreviewCell>(
      table.dequeueReusableCellWithIdentifier(QKPkgPreviewCell::reuseIdentifier(), path));
  cell->updateCellWithAlbum(pkgFileArray_.at(static_cast<size_t>(path.row)));
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  // Keeps the entry's own flag and the pick list in step. Entries are compared by pointer, and the
  // find guards against adding one twice or erasing one that is not there.
  cell->setSelectPkgFileBlock([weak](bool selected, const std::shared_ptr<QKPkgFileModel>& file) {
    auto self = weak.lock();
    if (!self || !file) return;
    file->isPkgSelected = selected;
    auto& picked = self->selectPkgFileArray_;
    auto found = std::find(picked.begin(), picked.end(), file);
    if (selected && found == picked.end()) picked.push_back(file);
    if (!selected && found != picked.end()) picked.erase(found);
    // The title tells what workingEntries() will return: "Extract all" with no pick, "Extract to"
    // with at least one. A disabled button keeps its title.
    if (self->extractButton_->isEnabled())
      self->extractButton_->setTitle(legacyText(picked.empty() ? "Extract all" : "Extract to"),
                                     platform::UIControlStateNormal);
  });
  return cell;
}

void QKPkgPreviewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                              const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= pkgFileArray_.size()) return;
  const auto file = pkgFileArray_[static_cast<size_t>(path.row)];
  // Opening a folder only pushes a crumb; the bar's delegate call then loads the listing. The
  // entry travels in the crumb's object, so a later return to that crumb finds its address again.
  if (isLegacyFolderEntry(*file)) {
    auto item = std::make_shared<QKBreadcrumbItem>();
    item->title = qk_archive_path::lastPathComponent(file->path.value_or(""));
    item->object = file;
    item->active = true;
    breadCrumbView_->pushAnItem(item);
    // Picks are not carried into the opened folder, where workingEntries() would otherwise hand
    // over the parent's entries. The flags are reset first, while the list still leads to the
    // entries.
    for (const auto& picked : selectPkgFileArray_) picked->isPkgSelected = false;
    selectPkgFileArray_.clear();
    if (extractButton_->isEnabled()) extractButton_->setTitle(legacyText("Extract all"), platform::UIControlStateNormal);
    return;
  }
  _handleFileSelectedAtIndexPath(path);
}

// Back climbs one folder at a time and leaves the screen only from the archive's root.
void QKPkgPreviewController::naviPopBack() {
  if (breadCrumbView_ && breadCrumbView_->canGoBack()) return breadCrumbView_->pop();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// With no pick, the task takes the entries of the current listing loaded so far. The result is a
// copy of the list but shares the entries themselves.
QKPkgPreviewController::Files QKPkgPreviewController::workingEntries() const {
  return selectPkgFileArray_.empty() ? pkgFileArray_ : selectPkgFileArray_;
}

void QKPkgPreviewController::extractButtonTaped() {
  const Files entries = workingEntries();
  if (entries.empty()) return;
  // The first entry answers for all, because QKPkgModel::fileList gives each entry of a reply the
  // same archive-wide flags. The same holds for the encryption tests before the tasks.
  if (entries.front()->isHasVirus) {
    const auto& config = qk_userLoginManager(*this).userConfig();
    const bool virusSwitchOn = config && config->isVirusFileDownload();
    // With the switch on, the alert has a single button and the task ends here. With it off, or
    // with no user configuration, the user is warned and may go on.
    if (virusSwitchOn) {
      auto alert = platform::UIAlertController::alertControllerWithTitle(
          legacyText("Message"), legacyText("The operation failed, the file carries the virus!"),
          platform::UIAlertControllerStyle::Alert);
      alert->addAction(
          platform::UIAlertAction::actionWithTitle(legacyText("determine"), platform::UIAlertActionStyle::Default, nullptr));
      return presentViewController(alert, true);
    }
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        legacyText("The current file carries the virus. Will it continue to operate?"), "",
        platform::UIAlertControllerStyle::Alert);
    std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
    alert->addAction(
        platform::UIAlertAction::actionWithTitle(legacyText("cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
    alert->addAction(platform::UIAlertAction::actionWithTitle(
        legacyText("determine"), platform::UIAlertActionStyle::Destructive,
        [weak](const std::shared_ptr<platform::UIAlertAction>&) {
          if (auto self = weak.lock()) self->createSelectTaskAlert();
        }));
    return presentViewController(alert, true);
  }
  createSelectTaskAlert();
}

void QKPkgPreviewController::createSelectTaskAlert() {
  auto sheet = platform::UIAlertController::alertControllerWithTitle("", "", platform::UIAlertControllerStyle::ActionSheet);
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  sheet->addAction(
      platform::UIAlertAction::actionWithTitle(legacyText("Cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
  sheet->addAction(platform::UIAlertAction::actionWithTitle(
      legacyText("Extract to mobile"), platform::UIAlertActionStyle::Default,
      [weak](const std::shared_ptr<platform::UIAlertAction>&) {
        if (auto self = weak.lock()) self->handleDlTask();
      }));
  sheet->addAction(platform::UIAlertAction::actionWithTitle(
      legacyText("Extract to Halvex"), platform::UIAlertActionStyle::Default,
      [weak](const std::shared_ptr<platform::UIAlertAction>&) {
        if (auto self = weak.lock()) self->handleExtractTask();
      }));
  // On an iPad an action sheet is shown as a popover, and UIKit raises an exception if it has no
  // anchor. On a phone there may be no popover controller, hence the test.
  if (const auto& popover = sheet->popoverPresentationController()) popover->setSourceView(extractButton_);
  presentViewController(sheet, true);
}

// Reports cancelling through the flag and not through the text: cancel gives (true, ""), while
// confirming an empty field gives (false, "") and the caller goes on with an empty password.
void QKPkgPreviewController::_showPasswordInputAlertViewWithCompletion(
    std::function<void(bool cancelled, const std::string&)> completion) {
  auto alert = platform::UIAlertController::alertControllerWithTitle(legacyText("Please enter your password."), "",
                                                                     platform::UIAlertControllerStyle::Alert);
  alert->addTextFieldWithConfigurationHandler(
      [](const std::shared_ptr<platform::UITextField>& field) { field->setSecureTextEntry(true); });
  // The alert owns its actions, so a handler holding the alert strongly would keep both alive for
  // good.
  std::weak_ptr<platform::UIAlertController> weakAlert = alert;
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      legacyText("cancel"), platform::UIAlertActionStyle::Cancel,
      [completion](const std::shared_ptr<platform::UIAlertAction>&) { completion(true, ""); }));
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      legacyText("determine"), platform::UIAlertActionStyle::Default,
      [completion, weakAlert](const std::shared_ptr<platform::UIAlertAction>&) {
        auto shown = weakAlert.lock();
        completion(false, shown && !shown->textFields().empty() ? shown->textFields().front()->text() : "");
      }));
  if (auto navigation = navigationController()) {
    navigation->presentViewController(alert, true);
  } else {
    presentViewController(alert, true);
  }
}

void QKPkgPreviewController::creatPasswordAlert(std::function<void(bool cancelled, const std::string&)> completion) {
  _showPasswordInputAlertViewWithCompletion(std::move(completion));
}

// An archive that is not encrypted starts its task at once with an empty password. For an
// encrypted one the task waits for the prompt, and cancelling starts nothing.
void QKPkgPreviewController::handleDlTask() {
  const Files entries = workingEntries();
  if (entries.empty()) return;
  if (!entries.front()->isEncrypted) return dlPkgTask("");
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  _showPasswordInputAlertViewWithCompletion([weak](bool cancelled, const std::string& password) {
    auto self = weak.lock();
    if (self && !cancelled) self->dlPkgTask(password);
  });
}

void QKPkgPreviewController::dlPkgTask(const std::string& password) {
  // The reset has to come before the request: beginTask() clears finishTask_, and run afterwards
  // it could wipe out an end already reported by taskEnded().
  std::weak_ptr<QKPkgPreviewController> weak = beginTask();
  QKPkgManager::shardstance().dlPkgTask(
      workingEntries(), password,
      [weak](bool succeeded, const std::shared_ptr<ErrorInfo>& error) {
        if (auto self = weak.lock()) self->taskEnded(succeeded, error, &QKPkgPreviewController::setFinishDlTask);
      },
      pollOwner());
}

// Common start of both kinds of task: shows the bar with its percentage, hides the link left by an
// earlier extraction and starts the ticks. Returns a weak reference for the caller's completion.
std::weak_ptr<QKPkgPreviewController> QKPkgPreviewController::beginTask() {
  _hidePkgProgressView(false);
  jumpSelectPathButton_->setHidden(true);
  pkgProgressView_->presentlab()->setHidden(false);
  progress_ = 0;
  // Must be cleared before setProgress(), or the first tick would take the task for finished and
  // jump to 100.
  finishTask_ = false;
  // Raised before setProgress() captures it, so ticks still pending from an earlier task no longer
  // match and stop.
  ++taskGeneration_;
  setProgress();
  return sharedAs<QKPkgPreviewController>();
}

// The task's end: a failure, or success with its finishing step 0.5 s on.
void QKPkgPreviewController::taskEnded(bool succeeded, const std::shared_ptr<ErrorInfo>& error,
                                       void (QKPkgPreviewController::*finish)()) {
  if (!succeeded) return taskFailed(error);
  finishTask_ = true;
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  // Ticks are 300 ms apart, so within these 500 ms the pending one sees finishTask_ and shows 100.
  // If success comes just after a tick, 100 appears about 300 ms later and stays for about 200 ms
  // before the finishing step.
  platform::DispatchQueue::main().after(std::chrono::milliseconds(500), [weak, finish] {
    if (auto s = weak.lock()) ((*s).*finish)();
  });
}

void QKPkgPreviewController::taskFailed(const std::shared_ptr<ErrorInfo>& error) {
  finishTask_ = true;
  // The failed task's ticks stop without showing 100.
  ++taskGeneration_;
  _hidePkgProgressView(true);
  QKHUDHelper::showToastWithMessage(qk_archive_failure::shownMessage(error ? error->message : std::nullopt));
}

// Only opens the folder chooser. The extraction goes on in
// selectExtractControllerDidDismissedWithSelectedFileModel, once a folder comes back.
void QKPkgPreviewController::handleExtractTask() {
  auto screen = std::make_shared<QKSelectExtractController>(userContext());
  screen->setFileModel(fileModel_);
  screen->setDelegate(sharedAs<QKPkgPreviewController>());
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void QKPkgPreviewController::selectExtractControllerDidDismissedWithSelectedFileModel(QKSelectExtractController&,
                                                                                     const FileModel& folder) {
  // Kept beyond the task as well: extractPkgTask sends it as the target, and jumpSelectPathTaped
  // opens it after success.
  selectFileModel_ = folder;
  const Files entries = workingEntries();
  if (entries.empty()) return;
  if (!entries.front()->isEncrypted) return extractPkgTask("");
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  creatPasswordAlert([weak](bool cancelled, const std::string& password) {
    auto self = weak.lock();
    if (self && !cancelled) self->extractPkgTask(password);
  });
}

void QKPkgPreviewController::extractPkgTask(const std::string& password) {
  std::weak_ptr<QKPkgPreviewController> weak = beginTask();
  QKPkgManager::shardstance().extractPkgTask(
      workingEntries(), selectFileModel_, password,
      [weak](bool succeeded, const std::shared_ptr<ErrorInfo>& error) {
        if (auto self = weak.lock()) self->taskEnded(succeeded, error, &QKPkgPreviewController::setFinishExtractTask);
      },
      pollOwner());
}

// Advances the bar by one percent every 300 ms, whatever the server has done so far. The first
// call shows 1 at once, and 10 is reached after 2.7 s. At kTickTop the number stands still, but
// the ticks go on so that the end of the task is noticed.
void QKPkgPreviewController::setProgress() {
  if (progress_ < kTickTop) {
    progress_ += 1;
    pkgProgressView_->setPresent(progress_);
  }
  // This test follows the step up, so the last value shown is 100, and returning without a new
  // tick ends the chain.
  if (finishTask_) {
    pkgProgressView_->setPresent(100);
    return;
  }
  auto self = sharedAs<QKPkgPreviewController>();
  // Each chain of ticks remembers the task it was started for. Without this, a second task begun
  // within 300 ms would have two chains and its bar would move at double speed.
  const uint64_t generation = taskGeneration_;
  // The pending tick keeps the screen until its task ends.
  platform::DispatchQueue::main().after(std::chrono::milliseconds(300), [self, generation] {
    if (self->taskGeneration_ == generation) self->setProgress();
  });
}

// A download leaves no folder to open from here, so the bar simply slides away.
void QKPkgPreviewController::setFinishDlTask() {
  _hidePkgProgressView(true);
}

// The bar stays in view and its percentage gives way to the link to the target folder. It remains
// until the next task resets it.
void QKPkgPreviewController::setFinishExtractTask() {
  pkgProgressView_->presentlab()->setHidden(true);
  jumpSelectPathButton_->setHidden(false);
}

// Slides the bar in or out and moves the content along with it. On hiding, the bar is not marked
// hidden but parked above the top edge, so the movement can be seen.
void QKPkgPreviewController::_hidePkgProgressView(bool hide) {
  // Set before the animation, because placeSubviews() reads it inside the block to find the new
  // place of the crumbs and the table.
  progressBarShown_ = !hide;
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  if (!hide) {
    pkgProgressView_->setHidden(false);
    pkgProgressView_->presentlab()->setHidden(false);
  }
  platform::UIView::animateWithDuration(0.25, [weak, hide] {
    auto self = weak.lock();
    if (!self) return;
    const CGFloat width = platform::UIScreen::mainScreen().bounds().width();
    self->pkgProgressView_->setFrame({0, hide ? -kBarHeight : 0, width, kBarHeight});
    self->placeSubviews();
  });
}

void QKPkgPreviewController::jumpSelectPathTaped() {
  if (!selectFileModel_) return;
  // The files screen gets a new model with just the fields that locate the folder. isDir is set
  // outright, and the model kept in selectFileModel_ is left unchanged.
  auto folder = std::make_shared<QKFileListModel>();
  folder->pathType = selectFileModel_->pathType;
  folder->filePath = selectFileModel_->filePath;
  folder->fileName = selectFileModel_->fileName;
  folder->prefix_neid = selectFileModel_->prefix_neid;
  folder->isDir = true;
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString(QKFilesViewControllerProtocol::kProtocolName);
  auto files = std::dynamic_pointer_cast<QKFilesViewControllerProtocol>(screen);
  // The mediator's result is pushed only if it offers the protocol; otherwise the tap has no
  // effect.
  if (!files) return;
  files->setCurrentFileModel(folder);
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true);
}

void QKPkgPreviewController::_handleFileSelectedAtIndexPath(const platform::NSIndexPath& path) {
  const auto file = pkgFileArray_.at(static_cast<size_t>(path.row));
  // The size limit is checked before a password is asked for or the server is put to work. An
  // entry without a known size counts as 0 bytes.
  if (QKUnity::isBeyoundOnlinePreviewSizeLimitWithFileName(file->path.value_or(""), file->bytes.value_or(0))) {
    return QKHUDHelper::showToastWithMessage(legacyText("Over the Preview Upper Limit"), view());
  }
  if (!file->isEncrypted) return _willPreviewPackageFileWithPackageFileModel(file, "");
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  _showPasswordInputAlertViewWithCompletion([weak, file](bool cancelled, const std::string& password) {
    auto self = weak.lock();
    if (self && !cancelled) self->_willPreviewPackageFileWithPackageFileModel(file, password);
  });
}

// Asks the manager for a preview page and shows the wait in two stages: a plain loading sign
// first, then the progress view once the server reports progress.
void QKPkgPreviewController::_willPreviewPackageFileWithPackageFileModel(const std::shared_ptr<QKPkgFileModel>& file,
                                                                          const std::string& password) {
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKPkgPreviewController> weak = sharedAs<QKPkgPreviewController>();
  QKPkgManager::shardstance().packageFilePreviewWithPackageFile(
      file, password,
      [weak](double fraction) {
        auto self = weak.lock();
        if (!self) return;
        // The first report replaces the loading sign; on later reports it is already gone.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->progressView_->setProgress(fraction, true);
      },
      [weak, file](bool succeeded, const std::shared_ptr<ErrorInfo>& error, bool canPreview,
                   std::shared_ptr<platform::NSURL> url) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        const std::string name = qk_archive_path::lastPathComponent(file->path.value_or(""));
        // A task may fail before it reports progress, in which case the progress view was never
        // shown and there is nothing to dismiss.
        if (!succeeded) {
          if (self->progressView_->isShown()) self->progressView_->dismiss();
          return QKHUDHelper::showToastWithMessage(qk_archive_failure::shownMessage(error ? error->message : std::nullopt));
        }
        // Success alone does not mean there is a page to open: the server may have handled the
        // entry without offering a preview, or the address may be missing.
        if (!canPreview || !url)
          return QKHUDHelper::showToastWithMessage(legacyText("Do not support online Preview"), self->view());
        if (self->progressView_->isShown()) {
          self->progressView_->setProgress(1.0, false);
          // The page is pushed only after the progress view has gone, so the two transitions do
          // not overlap. The screen may be closed in the meantime, so it is looked up again
          // through the weak reference.
          self->progressView_->dismissWithCompletion([weak, url, name] {
            if (auto s = weak.lock()) s->_previewPackageFileWithPreviewURL(url, name);
          });
          return;
        }
        self->_previewPackageFileWithPreviewURL(url, name);
      },
      pollOwner());
}

// Opens the page in the app's web screen under the entry's own file name. If the mediator supplies
// no such screen, nothing is pushed.
void QKPkgPreviewController::_previewPackageFileWithPreviewURL(const std::shared_ptr<platform::NSURL>& url,
                                                                const std::string& fileName) {
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString("QKWebViewControllerProtocol");
  auto web = std::dynamic_pointer_cast<QKWebViewControllerProtocol>(screen);
  if (!web) return;
  web->setRequestURL(url);
  web->setShareUserCookies(true);
  web->setNavBarTitle(fileName);
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true);
}
