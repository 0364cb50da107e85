/*
 * Lets the user walk through spaces and folders to a destination, then moves, copies, uploads or
 * saves the chosen items there. The breadcrumb drives navigation: row taps and the back button
 * push or pop items, and its delegate callback shows the home list or requests a listing. Listing
 * requests carry a ticket from pages_, so a late reply for an earlier folder can be told apart.
 * fileModel_ is both the folder shown and the destination of the operation, and is null on the
 * home page. The base class holds this flow; the two subclasses decide button actions, error
 * handling and folder creation.
 */
#include "files/picker/QKFileMoveViewController.h"

#include <algorithm>

#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSpaceNode.h"
#include "files/picker/QKFileMoveTableViewCell.h"
#include "files/picker/QKNameAlert.h"
#include "files/picker/QKNewFolderViewController.h"
#include "files/service/QKFileModuleHelper.h"
#include "files/service/QKFileOperationRequests.h"
#include "files/service/QKFileOperationResponse.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKFileMoveViewController, QKBaseTableViewController, QKFileMoveViewControllerProtocol)
    .method("initWithParams:", &QKFileMoveViewController::initWithParams);
QK_CLASS(QKFileMoveViewControllerVersionPrivate, QKFileMoveViewController);
QK_CLASS(QKFileMoveViewControllerVersionPublic, QKFileMoveViewController);

using platform::CGFloat;
using Text = std::optional<std::string>;

namespace {

std::string localized(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}
std::string safe(const Text& text) {
  return text.value_or("");
}

// Both members are localisation keys, not display text; prepare() passes them through localized().
struct ModeLook {
  const char* title;
  const char* button;
};
// The title and action button of each purpose; none for an unknown one.
std::optional<ModeLook> lookOf(long action) {
  switch (action) {
    case QKFileMoveViewControllerProtocol::kMoveAction:
      return ModeLook{"Choose the location of the mobile", "mobile"};
    case QKFileMoveViewControllerProtocol::kCopyAction:
      return ModeLook{"Select Copy Location", "copy"};
    case QKFileMoveViewControllerProtocol::kUploadAction:
      return ModeLook{"Select the upload location", "Upload"};
    case QKFileMoveViewControllerProtocol::kExchangeSaveAction:
      return ModeLook{"Save to the specified path", "exchangeSave"};
    default:
      return std::nullopt;
  }
}

// The folder record travels in the item's object, and breadcrumbDidChangedWithCurrentItem() casts
// it back. Folder items keep tag 0, while the root item is given kRootItemTag.
std::shared_ptr<QKBreadcrumbItem> itemFor(const std::string& title, platform::ObjectPtr object,
                                          long tag = 0) {
  auto item = std::make_shared<QKBreadcrumbItem>();
  item->title = title;
  item->object = std::move(object);
  item->tag = tag;
  return item;
}


// The count arrives as text. A missing, non-numeric or out-of-range value counts as 0, which makes
// the "is there more" comparisons false and so ends paging.
long totalOf(const std::shared_ptr<QKFileListModel>& folder) {
  if (!folder || !folder->totalFile) return 0;
  try {
    return std::stol(*folder->totalFile);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Trailing slashes go first, so "/a/b/" becomes "/a/b" and then "b". A name without a slash comes
// back whole, and "/" alone gives an empty string.
std::string QKFileMoveViewController::lastComponent(const std::string& path) {
  auto trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  auto slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Without a result, prepare() sets no title and builds no bottom toolbar, which leaves a picker
// that can only browse.
std::optional<std::pair<std::string, std::string>> QKFileMoveViewController::titleAndActionKeys() const {
  auto look = lookOf(moveAction_);
  if (!look) return std::nullopt;
  return std::make_pair(std::string(look->title), std::string(look->button));
}

std::string QKFileMoveViewController::rootItemTitle() const {
  return localized("Space Directory");
}

// Compares all rows loaded so far with the folder's own total and ignores the size of the last
// page: 50 rows of 120 offer more, 120 of 120 do not.
bool QKFileMoveViewController::offersMoreAfterNextPage(size_t) const {
  return static_cast<long>(fileModels_.size()) < totalOf(fileModel_);
}

// A missing key or a value of another type leaves the member as it was. The action has to be set
// before prepare() runs, since the title and the button text are chosen there once.
void QKFileMoveViewController::initWithParams(const platform::Dictionary& params) {
  if (auto it = params.find("moveAction"); it != params.end()) {
    if (auto action = it->second.get<long>()) moveAction_ = *action;
  }
  if (auto it = params.find("targetFileModels"); it != params.end()) {
    if (auto files = it->second.get<FileRecords>()) targetFileModels_ = *files;
  }
}

void QKFileMoveViewController::viewDidLoad() {
  QKBaseTableViewController::viewDidLoad();
}

std::shared_ptr<platform::UIImage> QKFileMoveViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_file_list");
}

void QKFileMoveViewController::prepare() {
  QKBaseTableViewController::prepare();
  // The controller owns the buttons that keep these closures, so a strong pointer in them would
  // form a cycle and the controller would never be released.
  std::weak_ptr<QKFileMoveViewController> weak = sharedAs<QKFileMoveViewController>();
  goBackButton_ = std::make_shared<platform::UIBarButtonItem>(
      localized("Parent Folder"), platform::UIBarButtonItemStyle::Plain, [weak](const auto&) {
        auto self = weak.lock();
        if (self && self->breadCrumbView_->canGoBack()) self->breadCrumbView_->pop();
      });
  navigationItem()->setRightBarButtonItem(goBackButton_);

  breadCrumbView_ = QKBreadcrumb::breadcrumbWithConfigUsingBlock([](QKBreadcrumbConfig& config) {
    config.setBackgroundColor()(qk_colorWithRGB(0xF8F8F8));
    config.setCrumbFont()(platform::UIFont::systemFontOfSize(15));
    config.setSeparatorImage()(platform::UIImage::imageNamed("qk_breadcrumb_separator"));
    config.setColor()(qk_colorWithRGB(0x929CA9));
    config.setSeparatorColor()(qk_colorWithRGB(0x929CA9));
    config.setActiveColor()(qk_colorWithRGB(0x282E3D));
    config.setShadowColor()(qk_colorWithRGB(0xF8F8F8));
  });
  // The delegate is set before prepareData() puts the first items in, so that the change they
  // cause reaches this controller.
  breadCrumbView_->setDelegate(std::static_pointer_cast<QKBreadcrumbDelegate>(sharedAs<QKFileMoveViewController>()));
  view()->addSubview(breadCrumbView_);

  auto& table = tableView();
  table->setBackgroundColor(platform::UIColor::whiteColor());
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // Both identifiers have to be the ones tableViewCellForRowAtIndexPath() asks for when it
  // dequeues.
  table->template registerClassForCellReuseIdentifier<QKFileMoveMenuTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKFileMoveMenuTableViewCell>(), userContext());
  table->template registerClassForCellReuseIdentifier<QKFileMoveTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKFileMoveTableViewCell>(), userContext());

  auto look = titleAndActionKeys();
  if (look) {
    setTitle(localized(look->first.c_str()));
    // The toolbar and its two buttons are created together, so a non-null bottomToolBar_ also
    // stands for both buttons. layoutFrames() and reloadBottomBar() test nothing else before using
    // them.
    bottomToolBar_ = std::make_shared<platform::UIView>();
    bottomToolBar_->setBackgroundColor(platform::UIColor::whiteColor());
    createDirButton_ = std::make_shared<platform::UIButton>();
    createDirButton_->setTitle(localized("new folder"), platform::UIControlStateNormal);
    createDirButton_->setTitleColor(qk_colorWithRGB(0x929CA9), platform::UIControlStateNormal);
    createDirButton_->setTitleColor(qk_colorWithRGB(0x282E3D), platform::UIControlStateHighlighted);
    createDirButton_->setTitleColor(qk_colorWithRGB(0xF8F8F8), platform::UIControlStateDisabled);
    createDirButton_->setContentEdgeInsets({5, 0, 5, 10});
    moveOrCopyButton_ = std::make_shared<platform::UIButton>();
    moveOrCopyButton_->setTitle(localized(look->second.c_str()), platform::UIControlStateNormal);
    moveOrCopyButton_->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
    moveOrCopyButton_->setBackgroundColor(qk_colorWithRGB(0x2C7DF1));
    moveOrCopyButton_->setContentEdgeInsets({5, 10, 5, 10});
    for (const auto& button : {createDirButton_, moveOrCopyButton_}) {
      button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
      button->layer().setCornerRadius(4);
      bottomToolBar_->addSubview(button);
    }
    createDirButton_->addTarget(sharedAs<QKFileMoveViewController>(),
                                [weak](platform::UIControl&, const platform::UIEvent*) {
                                  if (auto self = weak.lock()) self->createDirButtonTaped();
                                },
                                platform::UIControlEventTouchUpInside);
    moveOrCopyButton_->addTarget(sharedAs<QKFileMoveViewController>(),
                                 [weak](platform::UIControl&, const platform::UIEvent*) {
                                   if (auto self = weak.lock()) self->moveOrCopyButtonTaped();
                                 },
                                 platform::UIControlEventTouchUpInside);
    view()->addSubview(bottomToolBar_);
  }
  // This comes last because filling the breadcrumb leads back into showHomeMenuList() or
  // showFileListWithFileModel(), which use the back button, the table and the toolbar.
  prepareData();
}

void QKFileMoveViewController::placeSubViews() {
  layoutFrames();
}

void QKFileMoveViewController::viewDidLayoutSubviews() {
  QKBaseTableViewController::viewDidLayoutSubviews();
  layoutFrames();
}

// Works from the current bounds alone, so it can run any number of times. With a height of 700 and
// a bottom inset of 34, the toolbar starts at 700 - 34 - 45 = 621 and the table fills 40 to 621.
// Without a toolbar the table ends at 666.
void QKFileMoveViewController::layoutFrames() {
  const auto bounds = view()->bounds();
  const CGFloat bottomInset = view()->safeAreaInsets().bottom;
  breadCrumbView_->setFrame({0, 0, bounds.width(), 40});
  CGFloat tableBottom = bounds.height() - bottomInset;
  if (bottomToolBar_) {
    bottomToolBar_->setFrame({0, bounds.height() - bottomInset - 45, bounds.width(), 45});
    tableBottom = bottomToolBar_->frame().minY();
    // The buttons need their natural size first, because the lines below read it back to place
    // them. A button 29 high then sits at (45 - 29) / 2 = 8 in the bar.
    for (const auto& button : {createDirButton_, moveOrCopyButton_}) button->sizeToFit();
    auto left = createDirButton_->frame();
    createDirButton_->setFrame({10, (45 - left.height()) / 2, left.width(), left.height()});
    auto right = moveOrCopyButton_->frame();
    moveOrCopyButton_->setFrame(
        {bounds.width() - 10 - right.width(), (45 - right.height()) / 2, right.width(), right.height()});
  }
  tableView()->setFrame({0, 40, bounds.width(), std::max<CGFloat>(0, tableBottom - 40)});
}

// Opens the picker on the home list, or on destinationFileModel_ with the folders leading to it as
// crumbs.
void QKFileMoveViewController::prepareData() {
  auto root = itemFor(rootItemTitle(), nullptr, kRootItemTag);
  std::vector<std::shared_ptr<QKBreadcrumbItem>> items{root};
  if (destinationFileModel_) {
    auto chain = QKFileModuleHelper::allSubFileModelsWithFile(destinationFileModel_, true);
    for (const auto& folder : chain.value_or(std::vector<FileRecord>{})) {
      // The folders of the chain take these fields from the destination. A listing request is
      // built from pathType, from and prefix_neid, and creating a folder also reads nsid, so a
      // crumb without them could not be opened properly.
      folder->pathType = destinationFileModel_->pathType;
      folder->prefix_neid = destinationFileModel_->prefix_neid;
      folder->from = destinationFileModel_->from;
      folder->nsid = destinationFileModel_->nsid;
      // The top folder and entries without a path get no crumb of their own. If nothing else is in
      // the chain, only the root item is left and the home list is shown.
      if (safe(folder->filePath) == "/" || safe(folder->filePath).empty()) continue;
      items.push_back(itemFor(lastComponent(safe(folder->fileName)), folder));
    }
  }
  if (items.size() == 1) {
    breadCrumbView_->rootWithItem(root);
  } else {
    breadCrumbView_->rootWithItem(root);
    // rootWithItem() has already placed the root, so it is taken out here to keep it from
    // appearing twice in the trail.
    items.erase(items.begin());
    breadCrumbView_->pushItems(items);
  }
  // A locked destination: the user may only act on it or close.
  if (locked_) breadCrumbView_->setEnable(false);
}

// The one place where the page shown is switched. It answers every change of the trail, whether
// from a row tap, the back button or a crumb, so other methods change the trail and do not load a
// folder directly.
void QKFileMoveViewController::breadcrumbDidChangedWithCurrentItem(
    QKBreadcrumb&, const std::shared_ptr<QKBreadcrumbItem>& item) {
  if (!item || item->tag == kRootItemTag) {
    showHomeMenuList();
  } else {
    // An object of another type becomes a null folder. requestFilesWithOffset() then completes
    // without asking the server, and the page ends up empty with its toolbar buttons disabled.
    showFileListWithFileModel(std::dynamic_pointer_cast<QKFileListModel>(item->object));
  }
}

// The table's data source chooses between spaces and fileModels_ by this flag, so it has to be set
// before the table is reloaded. The home list has neither paging nor refreshing by pull; a folder
// gets its refresh control here.
void QKFileMoveViewController::setIsRootPage(bool root) {
  isRootPage_ = root;
  if (root) {
    loadMoreCompleted();
  } else {
    usePullToRefresh();
  }
}

// fileModel_ is dropped before the bars are reloaded, so that the home page offers no destination
// and both toolbar buttons are disabled.
void QKFileMoveViewController::showHomeMenuList() {
  setIsRootPage(true);
  fileModel_.reset();
  reloadNavButtons();
  reloadBottomBar();
  hideEmptyView();
  tableView()->reloadData();
}

// Shows the folder from the record at hand, then asks for its content. The toolbar first reflects
// the rights in that record; when the reply brings a fresher one, handleFirstPage() reloads it.
void QKFileMoveViewController::showFileListWithFileModel(const FileRecord& folder) {
  setIsRootPage(false);
  fileModel_ = folder;
  // The old rows are removed and the table reloaded at once, so rows of the previous folder cannot
  // be tapped while the new listing is on its way.
  fileModels_.clear();
  tableView()->reloadData();
  reloadNavButtons();
  reloadBottomBar();
  showLoadingView();
  requestLatestFileList();
}

// Without exchangeSpace_ the configured spaces are offered, or none if there is no configuration.
// With it, kEntSpaceId gives only the node of type 0, and any other value gives types 0 and 1. The
// list is built anew on each call, so callers check an index against the copy they hold.
std::vector<std::shared_ptr<QKSpaceNode>> QKFileMoveViewController::spaceNodes() const {
  if (!exchangeSpace_) {
    return QKServerConfigHelper::spaceNodes().value_or(std::vector<std::shared_ptr<QKSpaceNode>>{});
  }
  if (*exchangeSpace_ == QKSpaceNode::kEntSpaceId) return {QKSpaceNode::defaultSpaceNodeWithType(0)};
  return {QKSpaceNode::defaultSpaceNodeWithType(0), QKSpaceNode::defaultSpaceNodeWithType(1)};
}

long QKFileMoveViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return isRootPage_ ? static_cast<long>(spaceNodes().size()) : static_cast<long>(fileModels_.size());
}

std::shared_ptr<platform::UITableViewCell> QKFileMoveViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  if (isRootPage_) {
    auto cell = table.dequeueReusableCellWithIdentifier(
        QKCellConventions::reuseIdentifierFor<QKFileMoveMenuTableViewCell>(), path);
    auto nodes = spaceNodes();
    // The row is checked against the list as it is now. A cell beyond its end is still returned,
    // since the table needs one, but it is not filled.
    if (auto menu = std::dynamic_pointer_cast<QKFileMoveMenuTableViewCell>(cell);
        menu && path.row < static_cast<long>(nodes.size())) {
      menu->updateCellWithObj(nodes[static_cast<size_t>(path.row)]);
    }
    return cell;
  }
  auto cell = table.dequeueReusableCellWithIdentifier(
      QKCellConventions::reuseIdentifierFor<QKFileMoveTableViewCell>(), path);
  if (auto row = std::dynamic_pointer_cast<QKFileMoveTableViewCell>(cell);
      row && path.row < static_cast<long>(fileModels_.size())) {
    row->updateCellWithObj(fileModels_[static_cast<size_t>(path.row)]);
  }
  return cell;
}

CGFloat QKFileMoveViewController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&, const platform::NSIndexPath& path) {
  // The same height QKFileMoveMenuTableViewCell reports for its rows; the 64 below is the minimum
  // of the folder row.
  if (isRootPage_) return 60;
  if (path.row >= static_cast<long>(fileModels_.size())) return 64;
  return QKFileMoveTableViewCell::heightForCellWithObj(fileModels_[static_cast<size_t>(path.row)]);
}

// Only extends the trail. The listing starts from the breadcrumb's callback, so calling
// showFileListWithFileModel() here as well would request the folder twice.
void QKFileMoveViewController::pushFolderItem(const FileRecord& folder, const std::string& title) {
  breadCrumbView_->pushAnItem(itemFor(title, folder));
}

void QKFileMoveViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  if (isRootPage_) {
    auto nodes = spaceNodes();
    // Besides the range, the node itself is checked, because the lines below read its fields.
    if (path.row < 0 || path.row >= static_cast<long>(nodes.size()) || !nodes[static_cast<size_t>(path.row)])
      return;
    const auto& node = nodes[static_cast<size_t>(path.row)];
    // A space is opened like a folder: a record is made up with the path "/" and the space's id as
    // pathType, which is what the listing request is built from. It has no neid, so an empty one
    // is sent.
    auto space = std::make_shared<QKFileListModel>();
    space->filePath = "/";
    space->pathType = node->spaceId;
    space->fileName = node->spaceName;
    space->isDir = true;
    pushFolderItem(space, safe(node->spaceName));
    return;
  }
  if (path.row < 0 || path.row >= static_cast<long>(fileModels_.size())) return;
  folderRowTapped(fileModels_[static_cast<size_t>(path.row)]);
}

void QKFileMoveViewController::folderRowTapped(const FileRecord& folder) {
  // fileName may hold a whole path, so only its last part becomes the crumb: "/a/b" shows as "b".
  pushFolderItem(folder, lastComponent(safe(folder->fileName)));
}

// Starts the listing over at the first page. It serves the opening of a folder as well as the
// refresh after a folder was created.
void QKFileMoveViewController::requestLatestFileList() {
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  std::weak_ptr<QKFileMoveViewController> weak = sharedAs<QKFileMoveViewController>();
  requestFilesWithOffset(ticket, [weak, ticket](const auto& response, const auto& rows) {
    auto self = weak.lock();
    if (!self) return;
    // The rows are handed on only once the refresh control has finished. The controller may be
    // gone by then, so the weak pointer is locked a second time.
    self->endRefreshWithCompletion([weak, ticket, response, rows] {
      if (auto again = weak.lock()) again->handleFirstPage(ticket, response, rows);
    });
  });
}

void QKFileMoveViewController::requestPreviousFileList() {
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  std::weak_ptr<QKFileMoveViewController> weak = sharedAs<QKFileMoveViewController>();
  requestFilesWithOffset(ticket, [weak, ticket](const auto& response, const auto& rows) {
    if (auto self = weak.lock()) self->handleNextPage(ticket, response, rows);
  });
}

// Completion receives one of four results. No folder gives no response and no rows; no reply gives
// no response and an empty list; a server error gives the response without rows; success gives
// both. If the controller is gone or the ticket is outdated, completion is not called at all.
void QKFileMoveViewController::requestFilesWithOffset(const QKListingPages::Ticket& ticket,
                                                      PageCompletion completion) {
  if (!fileModel_) {
    completion(nullptr, std::nullopt);
    return;
  }
  // An id of "0" is sent as an empty string unless sendsZeroNeid() says otherwise; an id such as
  // "15" is sent unchanged in both cases.
  const auto neid = safe(fileModel_->neid);
  QKNetWork::FolderListing listing{
      .file = {.path = safe(fileModel_->filePath),
               .pathType = safe(fileModel_->pathType),
               .from = safe(fileModel_->from),
               .prefixNeid = safe(fileModel_->prefix_neid),
               .neid = neid == "0" && !sendsZeroNeid() ? std::string() : neid},
      .isIncludeDel = false,
      .strType = listingContentType(),
      .withSeed = false,
      .list = true,
      .limit = kPageSize,
      .offset = std::to_string(ticket.offset),
      .sortBy = std::string("asc"),
      .orderBy = std::string("mtime")};
  std::weak_ptr<QKFileMoveViewController> weak = sharedAs<QKFileMoveViewController>();
  userFacade()->metaDatawithPathTypeWithPath(
      listing, [weak, ticket, completion](const std::shared_ptr<EntryResponse>& response) {
        auto self = weak.lock();
        // A page of a folder left since must not replace the shown folder's record.
        if (!self || !self->pages_.isCurrent(ticket)) return;
        // Offline: no reply at all, taken as an empty page.
        if (!response) {
          completion(nullptr, std::vector<FileRecord>{});
          return;
        }
        if (response->errorInfo) {
          completion(response, std::nullopt);
          return;
        }
        // The folder's own record, with its rights, replaces the one shown.
        if (auto folder = QKFileListModel::convertFileListModelByEntry(response->entry)) {
          // This has to precede completion: the page handlers compare their row count with this
          // record's totalFile, and the toolbar reads its rights.
          self->fileModel_ = folder;
          if (auto current = self->breadCrumbView_->currentItem(); current && current->tag != kRootItemTag) {
            // Coming back to this crumb later then starts from the fresher record. It gets a copy,
            // so that the crumb and fileModel_ do not share one object. The root item is passed
            // over because it stands for the home list.
            current->object = folder->qk_copy();
          }
        }
        std::vector<FileRecord> rows;
        for (const auto& child : response->entry->entryArray.value_or(std::vector<std::shared_ptr<Entry>>{})) {
          // Children that cannot be converted are left out, so the row count passed on is that of
          // the converted records.
          if (auto row = QKFileListModel::convertFileListModelByEntry(child)) rows.push_back(row);
        }
        completion(response, rows);
      });
}


void QKFileMoveViewController::handleFirstPage(const QKListingPages::Ticket& ticket,
                                               const std::shared_ptr<EntryResponse>& response,
                                               const std::optional<std::vector<FileRecord>>& rows) {
  // Checked again although the request already did so, because the refresh animation lies between
  // the two and the user may have opened another folder meanwhile.
  if (!pages_.isCurrent(ticket)) return;
  hideEmptyView();
  endRefresh();
  QKHUDHelper::hideHUDLoadingInView(view());
  if (response && response->errorInfo) {
    pages_.failPage(ticket);
    // By default the list is emptied on an error; a class that answers true here keeps the rows it
    // had.
    if (!keepsRowsAfterListingError()) {
      fileModels_.clear();
      reloadView();
    }
    showEmptyViewCanReload(true);
    toast(response->errorInfo->message);
    return;
  }
  const size_t count = rows ? rows->size() : 0;
  // The last argument says whether more pages are to be expected: 20 rows of 45 do, 45 of 45 do
  // not. An empty page never does, whatever the total says, so an empty reply cannot keep paging
  // alive.
  pages_.takePage(ticket, count, count > 0 && static_cast<long>(count) < totalOf(fileModel_));
  // The rows are replaced rather than added to, since a first page may also be a refresh of a list
  // already shown.
  fileModels_.clear();
  if (rows) fileModels_.insert(fileModels_.end(), rows->begin(), rows->end());
  if (!fileModels_.empty() && static_cast<long>(fileModels_.size()) < totalOf(fileModel_)) {
    usePullToLoadMore();
  } else {
    loadMoreCompleted();
  }
  reloadView();
  // The reply may have replaced fileModel_ and with it the rights, so the buttons are worked out
  // again.
  reloadNavButtons();
  reloadBottomBar();
}

void QKFileMoveViewController::handleNextPage(const QKListingPages::Ticket& ticket,
                                              const std::shared_ptr<EntryResponse>& response,
                                              const std::optional<std::vector<FileRecord>>& rows) {
  // Done before the ticket is checked, so the loading indicator stops even when the reply belongs
  // to a folder left since.
  endLoadMore();
  if (!pages_.isCurrent(ticket)) return;
  hideEmptyView();
  endRefresh();
  QKHUDHelper::hideHUDLoadingInView(view());
  if (response && response->errorInfo) {
    // The rows already loaded stay, and paging is not marked as completed.
    toast(response->errorInfo->message);
    return;
  }
  // No rows and no error means there was no folder to ask for, so paging ends.
  if (!rows) {
    loadMoreCompleted();
    return;
  }
  // When pages_ refuses the page, its rows are dropped before they can reach the list.
  if (!pages_.takePage(ticket, rows->size())) return;
  fileModels_.insert(fileModels_.end(), rows->begin(), rows->end());
  reloadView();
  if (offersMoreAfterNextPage(rows->size())) {
    usePullToLoadMore();
  } else {
    loadMoreCompleted();
  }
}

// Shows fileModels_ as it stands. A non-empty list takes the empty view away, while an empty one
// ends paging and brings the empty view up a little later.
void QKFileMoveViewController::reloadView() {
  tableView()->reloadData();
  if (!fileModels_.empty()) {
    hideEmptyView();
    return;
  }
  loadMoreCompleted();
  std::weak_ptr<QKFileMoveViewController> weak = sharedAs<QKFileMoveViewController>();
  // The conditions are tested again after the 100 ms, since by then the user may be back on the
  // home list or rows may have arrived, and the empty view would cover them.
  platform::MainQueue::shared().after(std::chrono::milliseconds(100), [weak] {
    auto self = weak.lock();
    if (self && !self->isRootPage_ && self->fileModels_.empty()) self->showEmptyViewCanReload(false);
  });
}

void QKFileMoveViewController::reloadNavButtons() {
  const bool canGoBack = breadCrumbView_->canGoBack();
  goBackButton_->setEnabled(canGoBack);
}

// Decides whether the folder can take the current action. This only enables the button;
// startMove() and startCopy() check again with the chosen files, which may be refused even where
// the folder is accepted.
bool QKFileMoveViewController::actionAllowedOn(const FileRecord& folder) const {
  switch (moveAction_) {
    case kMoveAction:
      return QKPriviligeHelper::canMoveToDirFileModel(folder, userLoginRecord());
    case kCopyAction:
      return QKPriviligeHelper::canCopyToDirFileModel(folder);
    case kUploadAction:
      return QKPriviligeHelper::canUploadWithModel(folder);
    case kExchangeSaveAction:
      // No right of the folder is asked for here; a refusal comes from canCopyFileModels() when
      // startCopy() runs.
      return true;
    default:
      return false;
  }
}

void QKFileMoveViewController::reloadBottomBar() {
  if (!bottomToolBar_) return;
  // The second condition covers a folder page whose crumb held no usable record, where there is
  // nothing to create in or act on.
  if (isRootPage_ || !fileModel_) {
    createDirButton_->setEnabled(false);
    moveOrCopyButton_->setEnabled(false);
    showActionButtonState();
    return;
  }
  createDirButton_->setEnabled(QKPriviligeHelper::canCreateFolderWithModel(fileModel_));
  moveOrCopyButton_->setEnabled(actionAllowedOn(fileModel_));
  showActionButtonState();
}

void QKFileMoveViewController::showActionButtonState() {
  // A folder that takes nothing shows its action button faded, not as
  // ready as one that does.
  moveOrCopyButton_->setAlpha(moveOrCopyButton_->isEnabled() ? 1.0 : 0.4);
}

// Created on first use and then reused, so values set on it last from one attempt to the next. The
// public edition reads ignoreShare and autoRename back from it to build a retry.
const std::shared_ptr<QKFileMoveRequest>& QKFileMoveViewController::fileMoveRequest() {
  if (!fileMoveRequest_) {
    fileMoveRequest_ = std::make_shared<QKFileMoveRequest>(userContext());
    std::weak_ptr<QKFileMoveViewController> weak = sharedAs<QKFileMoveViewController>();
    fileMoveRequest_->requestProgressBlock = [](uint64_t, double fraction) {
      QKHUDHelper::showProgressHUDWithProgress(fraction, localized("Moving/Copying items"));
    };
    // Success and failure share one handler, which tells them apart through isSucceed(). The
    // request belongs to the controller, so the closure holds it weakly to avoid a cycle.
    auto done = [weak](const std::shared_ptr<QKFileOperationResponse>& response) {
      if (auto self = weak.lock()) self->handleMoveCompleteWithResponse(response);
    };
    fileMoveRequest_->requestSucceedBlock = done;
    fileMoveRequest_->requestFailedBlock = done;
  }
  return fileMoveRequest_;
}

const std::shared_ptr<QKFileCopyRequest>& QKFileMoveViewController::fileCopyRequest() {
  if (!fileCopyRequest_) {
    fileCopyRequest_ = std::make_shared<QKFileCopyRequest>(userContext());
    std::weak_ptr<QKFileMoveViewController> weak = sharedAs<QKFileMoveViewController>();
    fileCopyRequest_->requestProgressBlock = [weak](uint64_t, double fraction) {
      auto self = weak.lock();
      // Read at each progress step rather than when the block is made, because the request is
      // reused. If the controller is gone, the general text is shown.
      const bool exchange = self && self->exchangeTaskId_;
      QKHUDHelper::showProgressHUDWithProgress(
          fraction, localized(exchange ? "Transferring" : "Moving/Copying items"));
    };
    auto done = [weak](const std::shared_ptr<QKFileOperationResponse>& response) {
      if (auto self = weak.lock()) self->handleCopyCompleteWithResponse(response);
    };
    fileCopyRequest_->requestSucceedBlock = done;
    fileCopyRequest_->requestFailedBlock = done;
  }
  return fileCopyRequest_;
}

// The other methods show their messages through this one, so the public edition can change where
// they appear by overriding it alone.
void QKFileMoveViewController::toast(const std::optional<std::string>& message) {
  QKHUDHelper::showToastWithMessage(message);
}

// Checks the files against the folder shown, fills the shared request and starts it. Without files
// it returns silently. ignoreShare is written on every call, whereas an absent autoRename leaves
// the request's current value in place.
void QKFileMoveViewController::startMove(bool ignoreShare, std::optional<bool> autoRename) {
  if (targetFileModels_.empty()) return;
  if (!QKPriviligeHelper::canMoveFileModels(targetFileModels_, fileModel_, userLoginRecord())) {
    toast(localized("You do not have permission to move."));
    return;
  }
  const auto& request = fileMoveRequest();
  request->willMoveFileModels = targetFileModels_;
  request->destinationFileModel = fileModel_;
  request->ignoreShare = ignoreShare;
  if (autoRename) request->autoRename = *autoRename;
  // Shown at 0 before the start, so the user sees the progress display before the first progress
  // call arrives.
  QKHUDHelper::showProgressHUDWithProgress(0, localized("Moving/Copying items"));
  request->start();
}

// Serves both copying and the exchange save. The caller supplies the refusal text because the two
// word it differently, and exchangeTaskId_ decides between the texts for transferring and copying.
void QKFileMoveViewController::startCopy(std::optional<bool> autoRename, const std::string& refusal) {
  if (targetFileModels_.empty()) return;
  if (!QKPriviligeHelper::canCopyFileModels(targetFileModels_, fileModel_)) {
    toast(refusal);
    return;
  }
  const auto& request = fileCopyRequest();
  request->willCopyFileModels = targetFileModels_;
  request->destinationFileModel = fileModel_;
  // Written on every start, even when empty, so a reused request does not keep an earlier task id.
  request->exchangeTaskId = exchangeTaskId_;
  if (autoRename) request->autoRename = *autoRename;
  QKHUDHelper::showProgressHUDWithProgress(
      0, localized(exchangeTaskId_ ? "Transferring" : "Moving/Copying items"));
  request->start();
}

// Passes either the single path or the list to the transfer service, with the shown folder as
// destination. If there is no path, it returns and the picker stays open.
void QKFileMoveViewController::handUploadOver(bool several) {
  auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!several) {
    if (qk_isEmptyWithString(localPath_)) return;
    if (transmission) transmission->addUploadFileWithPath(*localPath_, fileModel_);
  } else {
    if (localPaths_.empty()) return;
    if (transmission) transmission->addUploadFilesWithPathArray(localPaths_, fileModel_);
  }
  // The picker closes as soon as the files are handed over; it does not wait for the upload
  // itself.
  didCopyOrMoveSucced();
}

// The cancel button has no handler, so cancelling leaves the picker open on the same folder. Only
// the confirming button runs retry.
void QKFileMoveViewController::showRetryAlert(const std::optional<std::string>& message,
                                              std::function<void()> retry) {
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      localized("Message"), message.value_or(""), platform::UIAlertControllerStyle::Alert);
  alert->addAction(platform::UIAlertAction::actionWithTitle(localized("cancel"),
                                                            platform::UIAlertActionStyle::Cancel, nullptr));
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      localized("determine"), platform::UIAlertActionStyle::Destructive,
      [retry = std::move(retry)](const auto&) {
        if (retry) retry();
      }));
  presentViewController(alert, true, nullptr);
}

// Both editions show results through this, so that a toast, an alert or the closing of the picker
// comes after the progress display has gone.
void QKFileMoveViewController::afterProgressHidden(std::function<void()> then) {
  QKHUDHelper::hideProgressHUDAnimated(true, std::move(then));
}

// Leaves the picker the way it was opened: popped if other screens lie below it in the navigation
// stack, dismissed otherwise.
void QKFileMoveViewController::naviPopBackWithCompletion(std::function<void()> completion) {
  endEditingOnKeyWindow();
  auto navigation = navigationController();
  if (navigation && navigation->viewControllers().size() > 1) {
    navigation->popViewControllerAnimated(true);
    // Called right after the pop is started, not after its animation, whereas the dismissal below
    // takes the completion along.
    if (completion) completion();
    return;
  }
  // As the only screen of a navigation controller, the picker is dismissed together with it;
  // without one, the picker itself is dismissed.
  auto presented = navigation ? std::static_pointer_cast<platform::UIViewController>(navigation)
                              : sharedAs<platform::UIViewController>();
  presented->dismissViewControllerAnimated(true, std::move(completion));
}

void QKFileMoveViewController::didCopyOrMoveSucced() {
  // Every list of the destination folder shows what landed there at once.
  if (moveAction_ != kUploadAction && fileModel_) {
    // Uploads are excluded above because they have only been handed to the transfer service at
    // this point, so there is no new file to announce.
    if (auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>()) {
      files->postNotificationWhenCreatedFileModelToParentFileModel(fileModel_, false);
    }
  }
  // The block and the action are copied out first, because the controller may be released before
  // the completion runs. The completion therefore captures no pointer to it.
  auto block = didDismissAfterFinishActionBlock_;
  const long action = moveAction_;
  naviPopBackWithCompletion([block, action] {
    if (block) block(action);
  });
}

// --- This configuration's edition -------------------------------------------

void QKFileMoveViewControllerVersionPrivate::moveOrCopyButtonTaped() {
  // Moves and copies pass no autoRename in this edition, so the request keeps its own setting; the
  // public edition passes an explicit false.
  switch (moveAction()) {
    case kMoveAction:
      startMove(false, std::nullopt);
      break;
    case kCopyAction:
      startCopy(std::nullopt, localized("You do not have permission to copy."));
      break;
    case kUploadAction:
      // Several documents picked at once come as the list alone.
      handUploadOver(qk_isEmptyWithString(targetFileLocalPath()));
      break;
    case kExchangeSaveAction:
      // A fixed text of the exchange save, not a localisation key.
      startCopy(std::nullopt, "不能转存到目录");
      break;
    default:
      break;
  }
}

// A move refused because of sharing can be repeated after the user confirms, this time with
// ignoreShare set. Other failures only show their message, and the picker stays open for another
// choice.
void QKFileMoveViewControllerVersionPrivate::handleMoveCompleteWithResponse(
    const std::shared_ptr<QKFileOperationResponse>& response) {
  std::weak_ptr<QKFileMoveViewControllerVersionPrivate> weak =
      sharedAs<QKFileMoveViewControllerVersionPrivate>();
  afterProgressHidden([weak, response] {
    auto self = weak.lock();
    if (!self) return;
    if (response && response->isSucceed()) {
      self->toast(localized("Move succeeded"));
      self->didCopyOrMoveSucced();
      return;
    }
    const auto& error = response ? response->responseError() : nullptr;
    // A missing error or code becomes an empty string, which matches neither refusal. Inside the
    // branch below error is therefore known to be non-null.
    const auto code = error ? error->code.value_or("") : std::string();
    if (code == "move forbidden for shared" || code == "move forbidden for shared file") {
      self->showRetryAlert(error->message, [weak] {
        if (auto again = weak.lock()) again->startMove(true, std::nullopt);
      });
      return;
    }
    self->toast(error ? error->message : std::nullopt);
  });
}

// There is no retry for copies in this edition: a failure shows its message and the picker stays
// open.
void QKFileMoveViewControllerVersionPrivate::handleCopyCompleteWithResponse(
    const std::shared_ptr<QKFileOperationResponse>& response) {
  std::weak_ptr<QKFileMoveViewControllerVersionPrivate> weak =
      sharedAs<QKFileMoveViewControllerVersionPrivate>();
  afterProgressHidden([weak, response] {
    auto self = weak.lock();
    if (!self) return;
    if (response && response->isSucceed()) {
      self->toast(localized(self->exchangeTaskId() ? "Successfully transferred" : "Copy Success"));
      self->didCopyOrMoveSucced();
      return;
    }
    const auto& error = response ? response->responseError() : nullptr;
    self->toast(error ? error->message : std::nullopt);
  });
}

void QKFileMoveViewControllerVersionPrivate::createDirButtonTaped() {
  std::weak_ptr<QKFileMoveViewControllerVersionPrivate> weak =
      sharedAs<QKFileMoveViewControllerVersionPrivate>();
  // The returned handler is kept in a member so that it outlives this call, as the user answers
  // the alert only later.
  newFolderAlertHandler_ = qk_showNameAlert(localized("new folder"),
                                            localized("Please enter the folder name."),
                                            [weak](const std::string& typed) {
                                              if (auto self = weak.lock()) self->createFolderWithName(typed);
                                            });
}

// Creates the folder inside the one shown, then loads the listing afresh so that the new row
// appears. The checks come before the loading display, so an early return leaves nothing on screen
// to remove.
void QKFileMoveViewControllerVersionPrivate::createFolderWithName(const std::string& typed) {
  const std::string name = qk_trim(typed);
  // The file service's own name rules, with their toasts, before anything is sent.
  if (!QKFileModuleHelper::validateFileName(name, true, true, nullptr)) return;
  auto network = userFacade();
  if (!network->isConnectionAvailable()) return;
  const auto& folder = fileModel();
  if (!folder) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::string parent = safe(folder->fileName);
  // Adds a slash only where the parent does not end in one: "/docs" and "new" give "/docs/new",
  // "/docs/" gives the same, and an empty parent gives "/new".
  std::string path = parent.empty() || parent.back() != '/' ? parent + "/" + name : parent + name;
  // The parent is named twice: as part of the path and, through its neid, as pid.
  QKNetWork::FolderUnderParent request{
      .file = {.path = path,
               .pathType = safe(folder->pathType),
               .from = safe(folder->from),
               .prefixNeid = safe(folder->prefix_neid),
               .nsid = safe(folder->nsid)},
      .pid = safe(folder->neid)};
  std::weak_ptr<QKFileMoveViewControllerVersionPrivate> weak =
      sharedAs<QKFileMoveViewControllerVersionPrivate>();
  network->newFolderWithPathType(request, [weak](const std::shared_ptr<EntryResponse>& reply) {
    auto self = weak.lock();
    if (!self) return;
    QKHUDHelper::hideHUDLoadingInView(self->view());
    if (reply && reply->errorInfo) {
      self->toast(reply->errorInfo->message);
      return;
    }
    // The listing is a second request, so the loading display is put up again; handleFirstPage()
    // takes it down.
    QKHUDHelper::showHUDLoadingInView(self->view());
    self->requestLatestFileList();
  });
}

// --- The public cloud's edition ------------------------------------------------

void QKFileMoveViewControllerVersionPublic::toast(const std::optional<std::string>& message) {
  // Passes this controller's view along, where the base class gives the message only.
  QKHUDHelper::showToastWithMessage(message, view());
}

void QKFileMoveViewControllerVersionPublic::moveOrCopyButtonTaped() {
  // The first attempt passes false explicitly. The request is reused, so a true left by an earlier
  // retry would otherwise rename files without asking again.
  switch (moveAction()) {
    case kMoveAction:
      startMove(false, false);
      break;
    case kCopyAction:
      startCopy(false, localized("You do not have permission to copy."));
      break;
    case kUploadAction:
      handUploadOver(qk_isEmptyWithString(targetFileLocalPath()));
      break;
    default:
      break;  // the public cloud saves no exchange files here
  }
}

// A refusal may be followed by a different one, so each retry changes one setting and keeps the
// other. From false and false, a name conflict leads to autoRename true; if sharing is then
// refused, the next try has both ignoreShare and autoRename true. Restarting from fixed values
// would bring the first refusal back.
void QKFileMoveViewControllerVersionPublic::handleMoveCompleteWithResponse(
    const std::shared_ptr<QKFileOperationResponse>& response) {
  std::weak_ptr<QKFileMoveViewControllerVersionPublic> weak = sharedAs<QKFileMoveViewControllerVersionPublic>();
  afterProgressHidden([weak, response] {
    auto self = weak.lock();
    if (!self) return;
    if (response && response->isSucceed()) {
      self->toast(localized("Move succeeded"));
      self->didCopyOrMoveSucced();
      return;
    }
    const auto& error = response ? response->responseError() : nullptr;
    const auto code = error ? error->code.value_or("") : std::string();
    const auto& request = self->fileMoveRequest();
    if (code == "exist same name for ops") {
      // Taken from the failed request now, so the retry repeats the settings that attempt ran
      // with.
      const bool ignoreShare = request->ignoreShare;
      self->showRetryAlert(error->message, [weak, ignoreShare] {
        if (auto again = weak.lock()) again->startMove(ignoreShare, true);
      });
    } else if (code == "move_forbidden_for_shared" || code == "pre forbbdien for share") {
      const bool autoRename = request->autoRename;
      self->showRetryAlert(error->message, [weak, autoRename] {
        if (auto again = weak.lock()) again->startMove(true, autoRename);
      });
    } else if (code == "file edited") {
      self->toast(error->message);
      // Leaves without didCopyOrMoveSucced(), so neither the notification nor the finish block
      // runs.
      self->naviPopBackWithCompletion(nullptr);
    } else {
      self->toast(error ? error->message : std::nullopt);
    }
  });
}

void QKFileMoveViewControllerVersionPublic::handleCopyCompleteWithResponse(
    const std::shared_ptr<QKFileOperationResponse>& response) {
  std::weak_ptr<QKFileMoveViewControllerVersionPublic> weak = sharedAs<QKFileMoveViewControllerVersionPublic>();
  afterProgressHidden([weak, response] {
    auto self = weak.lock();
    if (!self) return;
    if (response && response->isSucceed()) {
      self->toast(localized("Copy Success"));
      self->didCopyOrMoveSucced();
      return;
    }
    const auto& error = response ? response->responseError() : nullptr;
    // Only a name conflict is offered again, with renaming switched on; copying has no setting for
    // shared files to carry over.
    if (error && error->code.value_or("") == "exist same name for ops") {
      self->showRetryAlert(error->message, [weak] {
        if (auto again = weak.lock()) again->startCopy(true, localized("You do not have permission to copy."));
      });
      return;
    }
    self->toast(error ? error->message : std::nullopt);
  });
}

void QKFileMoveViewControllerVersionPublic::createDirButtonTaped() {
  auto dialog = std::dynamic_pointer_cast<QKNewFolderViewController>(
      QKMediator::sharedInstance().serviceWithProtocolString(
          QKNewFolderViewController::kServiceProtocol));
  // Nothing happens when the dialog service is not available or no folder is open.
  if (!dialog || !fileModel()) return;
  const auto& folder = fileModel();
  // The dialog gets the parent folder field by field, with an empty string for each one that is
  // missing.
  dialog->setCurrentFilePathType(safe(folder->pathType));
  dialog->setFilePath(safe(folder->filePath));
  dialog->setFrom(safe(folder->from));
  dialog->setNeid(safe(folder->neid));
  dialog->setPrefix_neid(safe(folder->prefix_neid));
  dialog->setFolder_dc_type(safe(folder->folder_dc_type));
  std::weak_ptr<QKFileMoveViewControllerVersionPublic> weak = sharedAs<QKFileMoveViewControllerVersionPublic>();
  // The listing is loaded again whatever the flag says, so the list is fresh after a cancelled
  // dialog too.
  dialog->setDidDismissBlock([weak](bool) {
    if (auto self = weak.lock()) self->requestLatestFileList();
  });
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(dialog, true);
}
