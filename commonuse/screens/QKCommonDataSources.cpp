/*
 * Feeds the Common tab's two lists, recent records and favourites, in a public and a private
 * edition, and carries out what the user does with their rows. A load takes a number from
 * beginRequest, asks the user's facade and stores the answer if wantsAnswer still accepts that
 * number; the table is then reloaded from the stored list. A row's sheet runs through one relay,
 * which keeps the row's object and reports the tap to _handleSelectActionSheetItem, where items
 * are recognised by pointer. Callbacks that need the data source hold it weakly, as it may be gone
 * before the answer comes.
 */
#include "commonuse/screens/QKCommonDataSources.h"

#include <algorithm>

#include "account/session/QKLoginUserState.h"
#include "comments/model/QKCommentProtocols.h"
#include "commonuse/screens/QKCommonBarActions.h"
#include "files/browse/QKFilesEditionRules.h"
#include "files/browse/QKFilesViewController.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"
#include "files/service/QKFileModuleHelper.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "logging/QKLoggerManager.h"
#include "platform/ui/UITextField.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewOnlineViewControllerProtocol.h"
#include "analytics/QKAnalysis.h"
#include "analytics/QKOstrelTools.h"
#include "app/framework/QKMediator.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "commonuse/screens/QKCommonUseFavoriteFolderTableViewCell.h"
#include "commonuse/screens/QKCommonUseCollectionListViewController.h"
#include "commonuse/service/QKCommonUsePictureListViewControllerProtocol.h"
#include "commonuse/service/QKCommonUseRecentPictureTableViewCell.h"
#include "preview/QKPreviewRequest.h"
#include "commonuse/service/QKCommonUseRecentRows.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKCommonPageDataSource, QKBaseEditableTableViewControllerDataSource);
QK_CLASS(QKCommonRecentDataSource, QKCommonPageDataSource);
QK_CLASS(QKCommonRecentDataSourceVersionPublic, QKCommonRecentDataSource);
QK_CLASS(QKCommonRecentDataSourceVersionPrivate, QKCommonRecentDataSource);
QK_CLASS(QKCommonCollectionDataSource, QKCommonPageDataSource);
QK_CLASS(QKCommonCollectionDataSourceVersionPublic, QKCommonCollectionDataSource);
QK_CLASS(QKCommonCollectionDataSourceVersionPrivate, QKCommonCollectionDataSource);

namespace {

std::string commonText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

}  // namespace

// The frame gives a width of 80 and a height of 0, so the button has no height of its own until it
// is laid out.
std::shared_ptr<platform::UIButton> qk_commonUseSwipeButton(const char* key, uint32_t rgb) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(commonText(key), platform::UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  button->setBackgroundColor(qk_colorWithRGB(rgb));
  button->setFrame({0, 0, 80, 0});
  return button;
}

// error may be null: the toast helper then receives nullopt instead of a message.
void qk_commonUseToastError(const std::shared_ptr<ErrorInfo>& error) {
  QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt);
}

// Shared -----------------------------------------------------------------------------

bool QKCommonPageDataSource::isInstalled() const {
  // Compares identity, so it is true only while the screen still uses this very source. Callbacks
  // ask before they reload, so that a source which has been replaced does not act on a screen that
  // now shows another one.
  auto screen = editableTableViewController();
  return screen && screen->dataSource().get() == this;
}

// Stops the refresh and the load-more footer together, so the caller need not know which of the
// two pulls began the load.
void QKCommonPageDataSource::endPull() {
  auto screen = editableTableViewController();
  if (!screen) return;
  screen->endRefresh();
  screen->endLoadMore();
}

// titleKey is a localisation key, not the text shown. The tap handlers compare item pointers and
// not titles, so an item has to be kept and reused once it has been shown.
std::shared_ptr<QKActionSheetItem> qk_commonUseSheetItem(const char* titleKey, const char* icon,
                                                         const char* selectedIcon) {
  auto item = QKActionSheetItem::defaultItem();
  item->title = commonText(titleKey);
  item->iconName = std::string(icon);
  item->selectedIconName = std::string(selectedIcon);
  return item;
}

// Sets up the look only. The rows and the taps come from source and delegate, which for the row
// sheets are one and the same object, the relay.
std::shared_ptr<QKActionSheet> qk_commonUseMoreActionSheet(const std::shared_ptr<QKActionSheetDataSource>& source,
                                                          const std::shared_ptr<QKActionSheetDelegate>& delegate) {
  const platform::UIColor grey = qk_colorWithRGB(0xF8F8F8);
  auto sheet = QKActionSheet::actionSheetWithConfigUseBlock([grey](QKActionSheetConfig& config) {
    config.setTitleSeparatorColor()(qk_colorWithRGB(0xC6CDD7, 0.4));
    config.setContentBackgroundColor()(grey);
    config.setTitleBackgroundColor()(grey);
    config.setItemHeight()(100);
    config.setItemImageSize()(56);
    config.setItemSpaceBetweenImageAndTitle()(8);
    config.setItemLineSpace()(0);
  });
  sheet->setCancelTitle(commonText("cancel"));
  sheet->setDataSource(source);
  sheet->setDelegate(delegate);
  return sheet;
}

std::shared_ptr<QKFileListTableViewCell> QKCommonPageDataSource::fileRowCell(QKSelectableTableView& table,
                                                                             const Files& files,
                                                                             const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKFileListTableViewCell::cellReuseIdentifier(), path));
  // If the table has no fitting cell, one is built with the same user context, so the caller gets
  // a cell in either case and may use it without a test.
  if (!cell) cell = std::make_shared<QKFileListTableViewCell>(userContext());
  // A row outside the list leaves the cell unfilled instead of reading past the vector: with 3
  // files, row 3 is the first one refused.
  if (path.row >= 0 && path.row < static_cast<long>(files.size())) cell->updateCellWithObj(files[static_cast<size_t>(path.row)]);
  return cell;
}

double QKCommonPageDataSource::fileRowHeight(const Files& files, const platform::NSIndexPath& path) {
  // Keeps the same bounds as fileRowCell, so a row that gets no content there gets height 0 here.
  if (path.row < 0 || path.row >= static_cast<long>(files.size())) return 0;
  return QKFileListTableViewCell::heightForCellWithObj(files[static_cast<size_t>(path.row)]);
}

QKCommonPageDataSource::Files QKCommonPageDataSource::selectedFileModels() const {
  Files files;
  auto screen = editableTableViewController();
  if (!screen) return files;
  // The selection holds generic objects. The cast keeps the file models, and objects of another
  // class drop out without a message.
  for (const auto& object : screen->selectedDatas()) {
    if (auto file = std::dynamic_pointer_cast<QKFileListModel>(object)) files.push_back(file);
  }
  return files;
}

void QKCommonPageDataSource::toastError(const std::shared_ptr<ErrorInfo>& error) { qk_commonUseToastError(error); }

// row is optional. A null row or one of another class fails the cast, and the request then goes
// out without a reference view or image. files travels with the request as the list the tapped
// file belongs to.
void QKCommonPageDataSource::previewFile(const File& file, const Files& files, bool editable,
                                         QKSelectableTableViewCell* row) {
  if (!file) return;
  auto service = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!service) return;
  auto request = std::make_shared<QKPreviewRequest>(file);
  request->fileModels = files;
  request->editable = editable;
  // The preview opens from the row's icon.
  if (auto fileRow = dynamic_cast<QKFileListTableViewCell*>(row)) {
    request->defaultReferenceView = fileRow->iconImageView();
    request->defaultReferenceImage = fileRow->iconImageView()->image();
  }
  // The callback captures nothing, because toastError is static, so a failure can still be
  // reported after this source has gone.
  service->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
    if (response && !response->isSucceed) toastError(response->error);
  });
}

// Makes the item on first use and hands out the same one afterwards. This is needed for more than
// speed: the tap handlers compare pointers, so a second item for the same slot would no longer be
// recognised.
const std::shared_ptr<QKActionSheetItem>& QKCommonPageDataSource::sheetItem(std::shared_ptr<QKActionSheetItem>& slot,
                                                                          const char* titleKey, const char* icon,
                                                                          const char* selectedIcon) {
  if (!slot) slot = qk_commonUseSheetItem(titleKey, icon, selectedIcon);
  return slot;
}

const std::shared_ptr<QKCommonUseRowSheetRelay>& QKCommonPageDataSource::rowSheet() {
  if (!rowSheet_) {
    // The relay belongs to this object and keeps the handler. A strong pointer in the handler
    // would close a cycle, and neither of the two would be freed.
    std::weak_ptr<QKCommonPageDataSource> weak = sharedAs<QKCommonPageDataSource>();
    rowSheet_ = QKCommonUseRowSheetRelay::relayWithTapHandler(
        [weak](QKActionSheet&, const std::shared_ptr<QKActionSheetItem>& item, long index) {
          if (auto self = weak.lock()) self->_handleSelectActionSheetItem(item, index);
        });
  }
  return rowSheet_;
}

// Done in steps because the sheet takes the relay as its data source and delegate: the relay must
// already be held by a shared_ptr before its sheet can be made.
std::shared_ptr<QKCommonUseRowSheetRelay> QKCommonUseRowSheetRelay::relayWithTapHandler(TapHandler handler) {
  auto relay = std::make_shared<QKCommonUseRowSheetRelay>();
  relay->handler_ = std::move(handler);
  relay->moreActionSheet_ = qk_commonUseMoreActionSheet(relay, relay);
  return relay;
}

// Object, title and items are set before show, so the sheet opens with this row's entries and not
// those of the row before. The object is also how the tap handler finds its target: it reads it
// back from the sheet, so a reload of the table in between does not change what is acted on.
void QKCommonUseRowSheetRelay::showWithObject(platform::ObjectPtr object, const std::optional<std::string>& title,
                                              std::vector<Item> items) {
  moreActionSheet_->setObject(std::move(object));
  moreActionSheet_->setTitle(title);
  actionItems_ = std::move(items);
  moreActionSheet_->show();
}

// leftMargin differs by list: 65 for recent records, 60 for favourite folders and 0 for bookmarked
// files.
void QKCommonPageDataSource::addRowSeparator(QKSelectableTableView& table, platform::UITableViewCell& cell,
                                             const platform::NSIndexPath& path, double leftMargin) {
  qk_addLinesForCell(table, cell, path,
                     QKCellLines{.leftMargin = leftMargin, .lineColor = qk_colorWithRGB(0xC6CDD7, 0.4),
                                 .needFooterLine = true});
}

bool QKCommonPageDataSource::isSelecting() const {
  auto screen = editableTableViewController();
  // A missing screen counts as not selecting.
  return screen && screen->selectableTableView()->isSelecting();
}

// Show and hide belong together: a caller that shows the indicator must hide it on each way out of
// its callback, before it looks at the result. Without a screen both calls do nothing.
void QKCommonPageDataSource::showLoading(bool shown) {
  auto screen = editableTableViewController();
  if (!screen) return;
  if (shown) {
    QKHUDHelper::showHUDLoadingInView(screen->view());
  } else {
    QKHUDHelper::hideHUDLoadingInView(screen->view());
  }
}

void QKCommonPageDataSource::_downloadFileModel(const File& file) {
  // The null check has to come before the list is made, because the list version looks at whether
  // the list is empty and not at its entries.
  if (file) _downloadFileModels({file});
}

void QKCommonPageDataSource::_downloadFileModels(const Files& files) {
  if (files.empty()) return;
  if (auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>()) {
    service->addDownloadTransmissionsWithFileModels(files);
  }
}

void QKCommonPageDataSource::_shareFileModel(const File& file) {
  if (!file) return;
  if (auto service = QKMediator::sharedInstance().service<QKDeliveryServiceProtocol>()) {
    service->createDeliveryWithFileModel(file);
  }
}

void QKCommonPageDataSource::_commentWithFileModel(const File& file) {
  if (!file) return;
  auto screen = QKMediator::sharedInstance().service<QKCommentListViewControllerProtocol>();
  if (!screen) {
    QKHUDHelper::showToastWithMessage(commonText("This feature is not available yet"));
    return;
  }
  // The comment screen learns its file through this setter, so the call comes before the screen is
  // presented.
  screen->setFileModel(file);
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(screen),
                                                                      true);
}

void QKCommonPageDataSource::_locationFileModel(const File& file) {
  if (!file) return;
  if (auto service = QKMediator::sharedInstance().service<QKFileServiceProtocol>()) {
    service->locateFileWithFileModel(file, true, true);
  }
}

namespace {

// Once the security check lets the file be edited: an editable request in
// that mode; a refusal shows the check's message.
void commonWithEditingRequest(QKSession& session, const QKCommonPageDataSource::File& file, long mode,
                              std::function<void(const std::shared_ptr<QKPreviewRequest>&)> then) {
  // then runs only if the check passes, and possibly after this function has returned, so file,
  // mode and then are captured by value. The request is built after the check, which means that a
  // refused file does not get one.
  if (!file) return;
  QKSecurityLevelInspector::inspectFiles({file}, session, [file, mode, then](bool pass, const std::optional<std::string>& message) {
    if (!pass) {
      QKHUDHelper::showToastWithMessage(message);
      return;
    }
    auto request = std::make_shared<QKPreviewRequest>(file);
    request->previewMode = mode;
    request->editable = true;
    then(request);
  });
}

}  // namespace

// Shares the check and the request with onlineEditingWithWps. The difference is the mode and the
// target: this one goes through the preview service, the other pushes an online screen of its own.
void QKCommonPageDataSource::_openTovDocsEditWith(const File& file) {
  commonWithEditingRequest(userSession(), file, QKPreviewRequest::kDocsEditingMode, [](const std::shared_ptr<QKPreviewRequest>& request) {
    auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
    if (!preview) return;
    preview->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
      if (response && !response->isSucceed) toastError(response->error);
    });
  });
}

void QKCommonPageDataSource::onlineEditingWithWps(const File& file) {
  commonWithEditingRequest(userSession(), file, QKPreviewRequest::kWpsEditingMode, [](const std::shared_ptr<QKPreviewRequest>& request) {
    auto online = QKMediator::sharedInstance().service<QKPreviewOnlineViewControllerProtocol>();
    if (!online) {
      QKHUDHelper::showToastWithMessage(commonText("This feature is not available yet"));
      return;
    }
    // The request and the editing mode are set before the push, so that the screen has both when
    // it appears.
    online->setPreviewRequest(request);
    online->setEditingMode(1);
    QKMediator::sharedInstance().navigator().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(online),
                                                                     true, true);
  });
}

void QKCommonPageDataSource::openPackage(const File& file) {
  if (!file) return;
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview) return;
  // The request keeps its default mode and carries no list of other files.
  preview->previewFileWithRequest(std::make_shared<QKPreviewRequest>(file),
                                  [](const std::shared_ptr<QKPreviewResponse>& response) {
                                    if (response && !response->isSucceed) toastError(response->error);
                                  });
}

namespace {

// The one online-editing entry a private sheet offers for the file, if any.
std::shared_ptr<QKActionSheetItem> commonOnlineEditingItem(const QKCommonPageDataSource::File& file,
                                                           const std::shared_ptr<QKActionSheetItem>& wps,
                                                           const std::shared_ptr<QKActionSheetItem>& docs,
                                                           const char* logTag) {
  // The two entries are alternatives, and the flag decides first. Flag on and editing allowed
  // gives wps; flag on and refused gives no entry and a log line, without trying docs; flag off
  // leaves the choice to canOpenvDocsEditWith. file must not be null.
  if (file->wpsOnlineEditingEnable.get()) {
    if (QKPriviligeHelper::canWpsOnlineEditing(file)) return wps;
    // Cut to the last component before logging, so the folders of the path stay out of the log.
    const std::string name = QKFilePathText::lastComponent(file->fileName.value_or(""));
    QKLoggerManager::sharedInstance()->logWithLevel(2, "[%s] The file: %s can not support online editing.", logTag,
                                                    name.c_str());
    return nullptr;
  }
  return QKPriviligeHelper::canOpenvDocsEditWith(file) ? docs : nullptr;
}

bool commonIsBookmarked(const QKCommonPageDataSource::File& file) {
  // A null file counts as not bookmarked. It has to be tested here because isFavourite takes the
  // file by reference.
  return file && QKFilesEditionRules::isFavourite(*file);
}

}  // namespace

// Recent records -----------------------------------------------------------------------

const std::shared_ptr<QKBottomToolBarItem>& QKCommonRecentDataSource::downloadItem() {
  // Kept after the first call for two reasons: bottomBarTapedWithItem recognises the item by
  // pointer, and the flags set in bottomBarItems must reach the very item that is on the bar.
  if (!downloadItem_) downloadItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDownload);
  return downloadItem_;
}

const std::shared_ptr<QKBottomToolBarItem>& QKCommonRecentDataSource::collectItem() {
  if (!collectItem_) collectItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeCollect);
  return collectItem_;
}

const std::shared_ptr<QKBottomToolBarItem>& QKCommonRecentDataSource::deleteItem() {
  if (!deleteItem_) deleteItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDelete);
  return deleteItem_;
}

// One registration per cell class, under the identifier that tableViewCellForRowAtIndexPath
// dequeues with. A further kind of row would need a line here as well as a branch there and in the
// height method.
void QKCommonRecentDataSource::registerCellClassWithTableView(platform::UITableView& table) {
  table.registerClassForCellReuseIdentifier<QKCommonUseRecentFileTableViewCell>(
      QKBaseSwipTableViewCell::reuseIdentifierFor<QKCommonUseRecentFileTableViewCell>(),
      userContext());
  table.registerClassForCellReuseIdentifier<QKCommonUseRecentDeliveryTableViewCell>(
      QKBaseSwipTableViewCell::reuseIdentifierFor<QKCommonUseRecentDeliveryTableViewCell>(),
      userContext());
  table.registerClassForCellReuseIdentifier<QKCommonUseRecentPictureTableViewCell>(
      QKBaseSwipTableViewCell::reuseIdentifierFor<QKCommonUseRecentPictureTableViewCell>(),
      userContext());
}

std::shared_ptr<platform::UIImage> QKCommonRecentDataSource::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_recent");
}

QKCommonRecentDataSource::Text QKCommonRecentDataSource::contentTitleWhenNoData() {
  return qk_noDataStyleTipWithString(commonText("no recent record"));
}

// Answers from the login state alone, and on a refusal puts the matching view in place of the
// list. The answer is the same without a screen; there is then just nothing to show it on.
bool QKCommonRecentDataSourceVersionPublic::loginAllowsLoading() {
  auto screen = editableTableViewController();
  const int64_t state = userSession().loginState();
  if (state == QKLoginUserState::kLoginStateGuest) {
    if (screen) screen->showGuestView();
    return false;
  }
  if (state == QKLoginUserState::kLoginStateRefused) {
    if (screen) screen->showInvalidSessionView();
    return false;
  }
  return true;
}

void QKCommonRecentDataSourceVersionPublic::didReLogin() {
  // The name is a plain string, so observers have to use exactly the same letters.
  platform::NSNotificationCenter::defaultCenter().postNotificationName("kLoginOutNotification", nullptr);
}

// Entry point of a load. Even a refused login takes a new request number, so that an earlier
// answer still on its way is no longer wanted and cannot fill the table behind the guest view.
void QKCommonRecentDataSource::_reloadDataAnimated(bool animated) {
  if (!loginAllowsLoading()) {
    // Nothing will answer: a pull left open would spin for ever.
    beginRequest();
    endPull();
    return;
  }
  if (animated) {
    if (auto screen = editableTableViewController()) screen->showLoadingView();
  }
  _requestLatestRecentInfoList();
}

// Makes two calls in a row: one for the list, one for the extra data of its records, and only the
// second answer fills recentInfos_. Say load 4 waits for its second answer when load 5 starts: 4
// then fails wantsAnswer, changes nothing and leaves ending the pull to 5.
void QKCommonRecentDataSource::_requestLatestRecentInfoList() {
  auto network = userFacade();
  // Taken before the network test, so that a load which finds no connection also drops an older
  // answer that may still arrive.
  const uint64_t request = beginRequest();
  if (!network->isConnectionAvailable()) {
    if (auto screen = editableTableViewController()) screen->showNoNetworkView();
    endListing();
    return;
  }
  std::weak_ptr<QKCommonRecentDataSource> weak = sharedAs<QKCommonRecentDataSource>();
  network->listRecentInfosWithCompletion([weak, request](bool success, const QKNetWork::Error& error,
                                                         const std::optional<QKNetWork::RecentInfos>& infos) {
    auto self = weak.lock();
    if (!self || !self->wantsAnswer(request)) return;
    if (!success) {
      self->endListing();
      toastError(error);
      // recentInfos_ is untouched on failure, so the old rows stay. The reload is there to choose
      // again between the list and the empty view, after a loading view may have covered them.
      self->_reloadTableView();
      return;
    }
    // A success without a list is passed on as an empty one. The inner callback captures weak and
    // not self, so waiting for the second answer does not keep this source alive.
    self->userFacade()->extraMetaDataRecentInfoArray(
        infos.value_or(QKNetWork::RecentInfos{}), [weak, request](const QKNetWork::RecentInfos& marked) {
          auto again = weak.lock();
          if (!again || !again->wantsAnswer(request)) return;
          again->endListing();
          again->recentInfos_ = marked;
          again->_reloadTableView();
        });
  });
}

// Ends the pull and also the loading indicator, which a delete leaves up for the load that follows
// it. A current load must therefore finish through here and not through endPull alone.
void QKCommonRecentDataSource::endListing() {
  endPull();
  if (auto screen = editableTableViewController()) QKHUDHelper::hideHUDLoadingInView(screen->view());
}

void QKCommonRecentDataSource::_reloadTableView() {
  auto screen = editableTableViewController();
  if (!screen) return;
  // Both the rows and the choice of the empty view follow recentInfos_, so a new list must be
  // stored before this is called.
  screen->selectableTableView()->reloadData();
  if (recentInfos_.empty()) {
    screen->showEmptyViewCanReload(false);
  } else {
    screen->hideEmptyView();
  }
}

std::optional<std::vector<platform::ObjectPtr>> QKCommonRecentDataSource::tableViewDatasInSection(
    QKSelectableTableView&, long) {
  // The records themselves are handed over as objects; selectedRecords later casts the selected
  // objects back.
  return std::vector<platform::ObjectPtr>(recentInfos_.begin(), recentInfos_.end());
}

// Turns a row into a record for the whole class and checks both ends, so callers need only test
// for null. With 3 records, rows 0 to 2 give one; row 3, a negative row or no path gives null.
QKCommonRecentDataSource::Record QKCommonRecentDataSource::recordAt(
    const std::optional<platform::NSIndexPath>& path) const {
  if (!path || path->row < 0 || path->row >= static_cast<long>(recentInfos_.size())) return nullptr;
  return recentInfos_[static_cast<size_t>(path->row)];
}

std::shared_ptr<QKSelectableTableViewCell> QKCommonRecentDataSource::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table,
    const platform::NSIndexPath& path) {
  // The record's type picks the cell class: share link, file, or picture strip for the rest; a
  // missing record gets the file cell. tableViewHeightForRowAtIndexPath makes the same choice, and
  // the two must stay in step, or a row is measured by one class and drawn by another.
  auto record = recordAt(path);
  std::shared_ptr<QKSelectableTableViewCell> cell;
  std::weak_ptr<QKCommonRecentDataSource> weak = sharedAs<QKCommonRecentDataSource>();
  const platform::NSIndexPath at = path;
  // Builds the tap handler for one row. The row stores the handler, so the handler holds the row
  // weakly to avoid a cycle. The path is captured through the copy at, because path itself is a
  // reference that need not outlive this call.
  auto moreBlockFor = [weak, at](const std::shared_ptr<QKSelectableTableViewCell>& row) {
    std::weak_ptr<QKSelectableTableViewCell> weakRow = row;
    return [weak, weakRow, at](platform::UIButton&) {
      if (auto self = weak.lock()) self->_handleMoreButtonTapedForCell(weakRow.lock().get(), at);
    };
  };
  if (record && record->type == QKCommonUseRecentInfo::kShareLinkType) {
    auto row = std::dynamic_pointer_cast<QKCommonUseRecentDeliveryTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QKBaseSwipTableViewCell::reuseIdentifierFor<QKCommonUseRecentDeliveryTableViewCell>()));
    if (!row) row = std::make_shared<QKCommonUseRecentDeliveryTableViewCell>(userContext());
    // Set on each pass, because a reused cell still carries the handler of the row it showed
    // before.
    row->moreButtonTapedBlock = moreBlockFor(row);
    cell = row;
  } else if (!record || record->type == QKCommonUseRecentInfo::kFileType) {
    auto row = std::dynamic_pointer_cast<QKCommonUseRecentFileTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QKBaseSwipTableViewCell::reuseIdentifierFor<QKCommonUseRecentFileTableViewCell>()));
    if (!row) row = std::make_shared<QKCommonUseRecentFileTableViewCell>(userContext());
    row->moreButtonTapedBlock = moreBlockFor(row);
    cell = row;
  } else {
    // A group of pictures (and any record of a kind the server did not name).
    auto row = std::dynamic_pointer_cast<QKCommonUseRecentPictureTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QKBaseSwipTableViewCell::reuseIdentifierFor<QKCommonUseRecentPictureTableViewCell>()));
    if (!row) row = std::make_shared<QKCommonUseRecentPictureTableViewCell>(userContext());
    // The row number is enough: the block rebuilds a path with section 0, and recordAt reads
    // nothing but the row.
    const long at = path.row;
    row->imageTapedBlock = [weak, at](long index, const std::shared_ptr<platform::UIImageView>& imageView,
                                      bool isMoreButton) {
      if (auto self = weak.lock()) {
        self->_handleImageTapedWithIndex(index, imageView, isMoreButton, platform::NSIndexPath::indexPathForRow(at, 0));
      }
    };
    cell = row;
  }
  cell->updateCellWithObj(record);
  addRowSeparator(table, *cell, path, 65);
  return cell;
}

double QKCommonRecentDataSource::tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                                   const platform::NSIndexPath& path) {
  auto record = recordAt(path);
  if (record && record->type == QKCommonUseRecentInfo::kShareLinkType) {
    return QKCommonUseRecentDeliveryTableViewCell::heightForCellWithObj(record);
  }
  if (record && record->type != QKCommonUseRecentInfo::kFileType) {
    return QKCommonUseRecentPictureTableViewCell::heightForCellWithObj(record);
  }
  const double height = QKCommonUseRecentFileTableViewCell::heightForCellWithObj(record);
  // A height of 0 or less falls back to the minimum, so the row can still be seen and tapped. This
  // also serves a row without a record, which is measured as a file.
  return height > 0 ? height : QKCommonUseRecentFileTableViewCell::kMinimumHeight;
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>> QKCommonRecentDataSource::tableViewSwipeButtonsForCell(
    QKSelectableTableView&,
    QKSelectableTableViewCell&,
    const platform::NSIndexPath& path) {
  auto record = recordAt(path);
  if (!record) return std::nullopt;
  // The order is an agreement with tableViewDidTapedSwipeButtonWithIndex, which knows the buttons
  // by index alone: Clear must stay at 0 and sharing after it. A share link or a deleted file gets
  // just the first button.
  std::vector<std::shared_ptr<platform::UIButton>> buttons{qk_commonUseSwipeButton("Clear", 0xEE4C1B)};
  if (record->type == QKCommonUseRecentInfo::kFileType && record->fileModel && !record->fileModel->isDeleted()) {
    buttons.push_back(qk_commonUseSwipeButton("share it", 0xC6C6C6));
  }
  return buttons;
}

void QKCommonRecentDataSource::tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                                                     unsigned long index,
                                                                     QKSelectableTableViewCell&,
                                                                     const std::optional<platform::NSIndexPath>& path) {
  auto record = recordAt(path);
  if (!record) return;
  // Index 0 is Clear. Another index can only be the share button, which was added for a live file;
  // _shareFileModel still tests the file, as the list may have changed since the swipe.
  if (index == 0) {
    _deleteRecentInfos({record});
  } else {
    _shareFileModel(record->fileModel);
  }
}

void QKCommonRecentDataSource::tableViewDidSelectedCell(QKSelectableTableView&,
                                                        QKSelectableTableViewCell*,
                                                        const platform::NSIndexPath& path) {
  _handleSelectCellAtIndexPath(path);
}

// Serves a tap on the row and the more tile of a picture strip. Share links and picture groups
// leave early with a page of their own; what remains is opened as a file.
void QKCommonRecentDataSource::_handleSelectCellAtIndexPath(const platform::NSIndexPath& path) {
  auto record = recordAt(path);
  if (!record) return;
  if (record->type == QKCommonUseRecentInfo::kShareLinkType) {
    qk_commonPresentSharePage(userSession(), record->deliveryURL);
    return;
  }
  if (record->type == QKCommonUseRecentInfo::kPictureGroupType) {
    auto list = QKMediator::sharedInstance().service<QKCommonUsePictureListViewControllerProtocol>();
    if (!list) {
      QKHUDHelper::showToastWithMessage(commonText("This feature is not available yet"));
      return;
    }
    list->setRecentInfo(record);
    QKMediator::sharedInstance().navigator().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(list),
                                                                     true, true);
    return;
  }
  // The file is opened with editable false and as the only entry of its list. previewFile returns
  // at once on a null file, so a record without one needs no test here.
  previewFile(record->fileModel, {record->fileModel}, false);
}

void QKCommonRecentDataSource::_handleImageTapedWithIndex(long index,
                                                          const std::shared_ptr<platform::UIImageView>& imageView,
                                                          bool isMoreButton,
                                                          const platform::NSIndexPath& path) {
  // The more tile stands for the whole group, so it does what a tap on the row does.
  if (isMoreButton) {
    _handleSelectCellAtIndexPath(path);
    return;
  }
  auto record = recordAt(path);
  // The list may have been reloaded since the strip was drawn, so type, pictures and index are
  // checked again. With 4 pictures, index 3 is the last one accepted.
  if (!record || record->type != QKCommonUseRecentInfo::kPictureGroupType || !record->subFiles) return;
  const auto& pictures = *record->subFiles;
  if (index < 0 || index >= static_cast<long>(pictures.size())) return;
  const auto& picture = pictures[static_cast<size_t>(index)];
  if (!picture) return;
  // A deleted picture keeps its place in the strip, so the tap has to be answered with a message
  // here, before a preview is asked for.
  if (picture->isDeleted()) {
    QKHUDHelper::showToastWithMessage(commonText("File does not exist or has been deleted."));
    return;
  }
  auto service = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!service) return;
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(picture);
  request->fileModels = pictureNeighbours(pictures);
  request->defaultReferenceView = imageView;
  // imageView may be null; the request then has no reference image and the preview is still asked
  // for.
  request->defaultReferenceImage = imageView ? imageView->image() : nullptr;
  service->previewFileWithRequest(request, nullptr);
}

// The minimum keeps the end iterator inside the vector: 2 pictures give 2, and 9 give the first 4.
QKCommonPageDataSource::Files QKCommonRecentDataSource::pictureNeighbours(const Files& pictures) const {
  // The strip's neighbours: at most the four it shows.
  return Files(pictures.begin(), pictures.begin() + static_cast<long>(std::min<size_t>(4, pictures.size())));
}

// An empty result means that nothing is ticked or that the screen is gone; the callers treat both
// alike.
QKCommonRecentDataSource::Records QKCommonRecentDataSource::selectedRecords() {
  Records records;
  auto screen = editableTableViewController();
  if (!screen) return records;
  for (const auto& object : screen->selectedDatas()) {
    if (auto record = std::dynamic_pointer_cast<QKCommonUseRecentInfo>(object)) records.push_back(record);
  }
  return records;
}

// The items live on between calls, so their flags are cleared first; otherwise the bar would show
// the state of the last selection. Then one live file turns on download, favourite and delete,
// while one share link or two files turn on delete alone.
std::vector<std::shared_ptr<QKBottomToolBarItem>> QKCommonRecentDataSource::bottomBarItems() {
  const Records selected = selectedRecords();
  const auto items = editionItems();
  for (const auto& item : items) {
    item->enable = false;
    item->selected = false;
  }
  if (selected.size() == 1) {
    const auto& record = selected.front();
    const bool liveFile = record->type == QKCommonUseRecentInfo::kFileType && record->fileModel &&
                          !record->fileModel->isDeleted();
    downloadItem()->enable = liveFile;
    if (record->type == QKCommonUseRecentInfo::kFileType && record->fileModel) {
      collectItem()->enable = true;
      // selected tells the bar whether the file is a favourite already; enable is set in both
      // cases.
      collectItem()->selected = QKFilesEditionRules::isFavourite(*record->fileModel);
    }
  }
  deleteItem()->enable = !selected.empty();
  return items;
}

void QKCommonRecentDataSource::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  // Items are compared by pointer, which works because each getter keeps returning its one item.
  if (item == downloadItem()) {
    _downloadSelectedRecentInfos();
  } else if (item == deleteItem()) {
    _deleteSelectedRecentInfos();
  } else if (item == collectItem()) {
    _collectSelectedFileModes();
  }
  // Must stay last: the actions above read the ticked rows from the screen, and leaving select
  // mode first could take them away.
  if (auto screen = editableTableViewController()) screen->setSelecting(false);
}

// Only one ticked file record can be added.
void QKCommonRecentDataSource::_collectSelectedFileModes() {
  const Records selected = selectedRecords();
  if (selected.size() == 1 && selected.front()->type == QKCommonUseRecentInfo::kFileType) {
    _collectFileModel(selected.front()->fileModel);
  }
}

void QKCommonRecentDataSourceVersionPublic::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  // Adds nothing but the statistics event for a download; the work itself stays in the shared
  // handler.
  if (item && item == downloadItem()) QKOstrelTools::download_click_select();
  QKCommonRecentDataSource::bottomBarTapedWithItem(item);
}

// The result can be shorter than the input: two files and a share link give two models. If none is
// left, _downloadFileModels gets an empty list and does nothing.
QKCommonPageDataSource::Files QKCommonRecentDataSource::fileModelsOfRecords(const Records& records) {
  Files files;
  for (const auto& record : records) {
    if (isFileRecord(record)) files.push_back(record->fileModel);
  }
  return files;
}

void QKCommonRecentDataSource::_downloadRecentInfos(const Records& records) {
  _downloadFileModels(fileModelsOfRecords(records));
}

// Asks before it deletes. The records are captured by value, so what goes is what was chosen when
// the question came up, even though the bottom bar leaves select mode while the alert is still
// open.
void QKCommonRecentDataSource::_deleteRecentInfos(const Records& records) {
  if (records.empty()) return;
  auto alert = qk_alertControllerWithTitle(commonText("Message"), commonText("Sure to delete it"),
                                           commonText("cancel"), commonText("determine"), {});
  std::weak_ptr<QKCommonRecentDataSource> weak = sharedAs<QKCommonRecentDataSource>();
  qk_showInViewController(alert, std::shared_ptr<platform::UIViewController>(editableTableViewController()), [weak, records](const std::shared_ptr<platform::UIAlertController>& shown, const std::shared_ptr<platform::UIAlertAction>&, long index) {
    auto self = weak.lock();
    // The alert has two buttons, so an index that is not cancel is the consent.
    if (self && index != qk_cancelButtonIndex(shown)) self->_requestDeleteRecentInfos(records);
  });
}

// Follows the consent given in _deleteRecentInfos and makes no further check of its own. The
// indicator it shows is normally hidden by the load that comes after it, in endListing.
void QKCommonRecentDataSource::_requestDeleteRecentInfos(const Records& records) {
  auto screen = editableTableViewController();
  if (screen) QKHUDHelper::showHUDLoadingInView(screen->view());
  std::weak_ptr<QKCommonRecentDataSource> weak = sharedAs<QKCommonRecentDataSource>();
  userFacade()->deleteRecentInfos(
      records, [weak](bool success, const QKNetWork::Error& error, const std::optional<Json>&) {
        auto self = weak.lock();
        if (!self) return;
        auto host = self->editableTableViewController();
        // On success the indicator stays up until the list answered.
        if (!success || !self->isInstalled()) {
          // No load follows on this path, so the indicator has to be hidden here. A source that
          // has been replaced still reports a failure but does not reload.
          if (host) QKHUDHelper::hideHUDLoadingInView(host->view());
          if (!success) toastError(error);
          return;
        }
        // Goes straight to the request, past the loading view, because the indicator is already
        // up.
        self->_requestLatestRecentInfoList();
      });
}

void QKCommonRecentDataSource::_collectFileModel(const File& file) {
  if (!file) return;
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!service) return;
  std::weak_ptr<QKCommonRecentDataSource> weak = sharedAs<QKCommonRecentDataSource>();
  // The outcome is not looked at: the list is loaded again after either result, provided the
  // screen still uses this source.
  service->collectFileModel(file, true, [weak](bool) {
    auto self = weak.lock();
    if (self && self->isInstalled()) self->reloadData();
  });
}

// A record's sheet ----------------------------------------------------------------------

#define QK_COMMON_RECENT_ITEM(name, title, icon, selected)                  \
  const QKCommonRecentDataSource::Item& QKCommonRecentDataSource::name() { \
    return sheetItem(name##_, title, icon, selected);                      \
  }
// Each line defines one getter and pastes an underscore to its name to find its slot, so
// downloadActionItem fills downloadActionItem_. The collect and recollect entries share a title
// but must be two items, since the handlers tell them apart by pointer.
QK_COMMON_RECENT_ITEM(downloadActionItem, "Download", "qk_actionsheet_download", "qk_actionsheet_download_selected")
QK_COMMON_RECENT_ITEM(deleteActionItem, "delete", "qk_actionsheet_delete", "qk_actionsheet_delete_selected")
QK_COMMON_RECENT_ITEM(collectActionItem, "Add To Favorite", "qk_actionsheet_collect", "qk_actionsheet_collect_seleted")
QK_COMMON_RECENT_ITEM(recollectActionItem, "Add To Favorite", "qk_actionsheet_recollect",
                      "qk_actionsheet_recollect_selected")
QK_COMMON_RECENT_ITEM(cancelCollectActionItem, "Unsubscribe", "qk_actionsheet_uncollect", "qk_actionsheet_uncollect")
QK_COMMON_RECENT_ITEM(shareActionItem, "Share Link", "qk_actionsheet_create_delivery",
                      "qk_actionsheet_create_delivery_selected")
QK_COMMON_RECENT_ITEM(commentActionItem, "Comments", "qk_actionsheet_comment", "qk_actionsheet_comment_selected")
QK_COMMON_RECENT_ITEM(locationActionItem, "File Location", "qk_actionsheet_location", "qk_actionsheet_location_selected")
QK_COMMON_RECENT_ITEM(renameActionItem, "Rename", "qk_actionsheet_rename", "qk_actionsheet_rename_selected")
QK_COMMON_RECENT_ITEM(openPackageActionItem, "Open", "qk_actionsheet_openpackage", "qk_actionsheet_openpackage_selected")
QK_COMMON_RECENT_ITEM(vOfficeOnlineEditingItem, "Docs edit", "qk_actionsheet_coedit", "qk_actionsheet_coedit_selected")
QK_COMMON_RECENT_ITEM(wpsOnlineEditingItem, "Online_editing", "qk_actionsheet_coedit", "qk_actionsheet_coedit_selected")
#undef QK_COMMON_RECENT_ITEM

void QKCommonRecentDataSource::_handleMoreButtonTapedForCell(QKSelectableTableViewCell*,
                                                             const platform::NSIndexPath& path) {
  // The button does nothing while rows are being ticked. The cell parameter is unused: the path
  // finds the record, and from then on the sheet holds it, so rows that move later do not matter.
  if (isSelecting()) return;
  auto record = recordAt(path);
  if (!record) return;
  const auto& file = record->fileModel;
  // A share link has no file: an empty title.
  const std::string title = file ? QKFilePathText::lastComponent(file->fileName.value_or("")) : std::string();
  rowSheet()->showWithObject(record, title, actionItemsForRecord(record));
}

// Builds the entries in the order they are pushed. Delete is offered for each record, while the
// rest needs a file. A file that is already a favourite gets two entries, to add it again or to
// cancel, in place of the single one to add it.
std::vector<QKCommonRecentDataSource::Item> QKCommonRecentDataSourceVersionPublic::actionItemsForRecord(
    const Record& record) {
  std::vector<Item> items;
  const bool isFile = isFileRecord(record);
  const auto& file = record->fileModel;
  // isFile comes first because file may be null for other records, and the tests after it read the
  // file.
  if (isFile && file->fileState != QKFileListModel::kFileStateDeleted && QKPriviligeHelper::canDownloadWithModel(file)) {
    items.push_back(downloadActionItem());
  }
  items.push_back(deleteActionItem());
  // Below this line file is used without a test, so records that are not files must leave here.
  if (!isFile) return items;
  if (commonIsBookmarked(file)) {
    items.push_back(recollectActionItem());
    items.push_back(cancelCollectActionItem());
  } else {
    items.push_back(collectActionItem());
  }
  if (file->canComment()) items.push_back(commentActionItem());
  if (QKPriviligeHelper::canCreateLinkWithModel(file)) items.push_back(shareActionItem());
  if (!file->isDeleted()) items.push_back(locationActionItem());
  return items;
}

void QKCommonRecentDataSourceVersionPublic::_handleSelectActionSheetItem(const Item& item, long) {
  // The target is the object that showWithObject left on the sheet. No object, or one of another
  // class, ends the call.
  auto record = std::dynamic_pointer_cast<QKCommonUseRecentInfo>(moreActionSheet()->object());
  if (!record || !item) return;
  const auto& file = record->fileModel;
  // Tries the entries that both editions have in common; true means that the item has been dealt
  // with.
  if (handleSharedSheetItem(item, record)) return;
  if (item == downloadActionItem()) {
    _downloadRecentInfo(record);
  } else if (item == collectActionItem() || item == recollectActionItem()) {
    _collectFileModel(file);
  } else if (item == cancelCollectActionItem()) {
    _cancelCollectFileModel(file);
  }
}

// Tells whether the item was one of the four shared entries, not whether its action worked. The
// callers go on to their own entries only on false.
bool QKCommonRecentDataSource::handleSharedSheetItem(const Item& item, const Record& record) {
  const auto& file = record->fileModel;
  if (item == deleteActionItem()) {
    _deleteRecentInfo(record);
  } else if (item == commentActionItem()) {
    _commentWithFileModel(file);
  } else if (item == shareActionItem()) {
    _shareFileModel(file);
  } else if (item == locationActionItem()) {
    _locationFileModel(file);
  } else {
    return false;
  }
  return true;
}

void QKCommonRecentDataSourceVersionPublic::_cancelCollectFileModel(const File& file) {
  if (!file) return;
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!service) return;
  // Shown after the last early return, so those returns cannot leave it up; the callback hides it
  // before it looks at the result.
  showLoading(true);
  std::weak_ptr<QKCommonRecentDataSourceVersionPublic> weak = sharedAs<QKCommonRecentDataSourceVersionPublic>();
  service->collectFileModel(file, false, [weak](bool success) {
    auto self = weak.lock();
    if (!self) return;
    self->showLoading(false);
    if (!success) return;
    // The list is loaded again only if the screen still uses this source. The toast comes in
    // either case, as the file has been removed from the favourites by then.
    if (self->isInstalled()) self->reloadData();
    QKHUDHelper::showToastWithMessage(commonText("Cancel success"));
  });
}

// Tests the file and the kind of record separately, unlike the public sheet. A record of another
// kind that carries a file can still get opening, editing, download, sharing and renaming;
// favourite, comment and location need a real file record. Favourite is a single entry that
// switches between adding and cancelling.
std::vector<QKCommonRecentDataSource::Item> QKCommonRecentDataSourceVersionPrivate::actionItemsForRecord(
    const Record& record) {
  std::vector<Item> items;
  const auto& file = record->fileModel;
  const bool isFile = isFileRecord(record);
  if (file) {
    if (QKPreviewHelper::isSupportedPackageType(file)) items.push_back(openPackageActionItem());
    if (auto editing = commonOnlineEditingItem(file, wpsOnlineEditingItem(), vOfficeOnlineEditingItem(),
                                               "RecentVCDataSource")) {
      items.push_back(editing);
    }
    if (file->fileState != QKFileListModel::kFileStateDeleted && QKPriviligeHelper::canDownloadWithModel(file)) {
      items.push_back(downloadActionItem());
    }
  }
  items.push_back(deleteActionItem());
  // A record without a file ends up with delete as its only entry. The tests below read the file.
  if (!file) return items;
  if (isFile) items.push_back(commonIsBookmarked(file) ? cancelCollectActionItem() : collectActionItem());
  if (isFile && QKPriviligeHelper::canCommentWithModel(file)) items.push_back(commentActionItem());
  if (QKPriviligeHelper::canCreateLinkWithModel(file)) items.push_back(shareActionItem());
  if (QKPriviligeHelper::canRenameWithModel(file)) items.push_back(renameActionItem());
  if (!file->isDir && !file->isDeleted() && isFile) items.push_back(locationActionItem());
  return items;
}

void QKCommonRecentDataSourceVersionPrivate::_handleSelectActionSheetItem(const Item& item, long) {
  auto record = std::dynamic_pointer_cast<QKCommonUseRecentInfo>(moreActionSheet()->object());
  if (!record || !item) return;
  const auto& file = record->fileModel;
  if (handleSharedSheetItem(item, record)) return;
  if (item == downloadActionItem()) {
    _downloadFileModel(file);
  } else if (item == collectActionItem()) {
    _collectFileModel(file, true);
  } else if (item == cancelCollectActionItem()) {
    _collectFileModel(file, false);
  } else if (item == renameActionItem()) {
    _renameFileModel(file);
  } else if (item == vOfficeOnlineEditingItem()) {
    _openTovDocsEditWith(file);
  } else if (item == wpsOnlineEditingItem()) {
    onlineEditingWithWps(file);
  } else if (item == openPackageActionItem()) {
    openPackage(file);
  }
}

// Adds or removes, depending on collectFlag. Unlike the shared version it just redraws the table
// from the records already held, so no new list is requested and the rows keep their order.
void QKCommonRecentDataSourceVersionPrivate::_collectFileModel(const File& file, bool collectFlag) {
  if (!file) return;
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!service) return;
  showLoading(true);
  std::weak_ptr<QKCommonRecentDataSourceVersionPrivate> weak = sharedAs<QKCommonRecentDataSourceVersionPrivate>();
  service->collectFileModel(file, collectFlag, [weak](bool) {
    auto self = weak.lock();
    if (!self) return;
    self->showLoading(false);
    self->_reloadTableView();
  });
}

// First of two steps: it checks the file and asks for a name, and the overload with three
// parameters sends it. The lock is tested before the permission, so a file that fails both is
// reported as locked.
void QKCommonRecentDataSourceVersionPrivate::_renameFileModel(const File& file) {
  if (!file) return;
  if (QKPriviligeHelper::isLockedWithModel(file)) {
    QKHUDHelper::showToastWithMessage(commonText("The file has been locked"));
    return;
  }
  if (!QKPriviligeHelper::canRenameWithModel(file)) {
    QKHUDHelper::showToastWithMessage(commonText("You do not have permission to rename"));
    return;
  }
  auto screen = editableTableViewController();
  if (!screen) return;
  auto alert = qk_alertControllerWithTitle(commonText("Please enter the file name"), "", commonText("cancel"),
                                           commonText("determine"), {});
  // Worked out before the alert exists and captured by value, so the text field's handler needs
  // neither the file nor this source.
  const std::string offered = QKFilesViewController::editableNameOf(file);
  alert->addTextFieldWithConfigurationHandler([offered](const std::shared_ptr<platform::UITextField>& field) {
    field->setPlaceholder(commonText("Please enter the file name"));
    field->setText(offered);
  });
  std::weak_ptr<QKCommonRecentDataSourceVersionPrivate> weak = sharedAs<QKCommonRecentDataSourceVersionPrivate>();
  qk_showInViewController(alert, std::shared_ptr<platform::UIViewController>(screen),
                          [weak, file](const std::shared_ptr<platform::UIAlertController>& shown,
                                       const std::shared_ptr<platform::UIAlertAction>&, long index) {
                            auto self = weak.lock();
                            // Goes on only for the button at the destructive index; another index
                            // leaves the file as it is.
                            if (!self || index != qk_destructiveButtonIndex(shown)) return;
                            const auto& fields = shown->textFields();
                            const std::string typed = fields.empty() ? "" : fields.front()->text();
                            // The first try is sent with ignoreShare false. It becomes true only
                            // after the user has agreed to the question that the reply may bring.
                            self->_renameFileModel(file, qk_trim(typed), false);
                          });
}

// Sends the rename, and may be called again from its own callback with ignoreShare true. The
// checks of name, network and service then run once more, because things may have changed while
// the alert was open.
void QKCommonRecentDataSourceVersionPrivate::_renameFileModel(const File& file, const std::string& name,
                                                              bool ignoreShare) {
  if (!file) return;
  // The name check refuses separators and dot names: what passes is one
  // path component.
  platform::Error error;
  if (!QKFileModuleHelper::validateFileName(name, true, file->isDir, &error)) return;
  if (!userFacade()->isConnectionAvailable()) return;
  auto service = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  if (!service) return;
  // The folder comes from filePath or, if there is none, from fileName. For /docs/a.txt it is
  // /docs, and renamedPath builds the new path from that folder, the file and the new name.
  const std::string folder = QKFilePathText::deletingLastComponent(file->filePath.value_or(file->fileName.value_or("")));
  const std::string path = QKFilesViewController::renamedPath(folder, file, name);
  showLoading(true);
  std::weak_ptr<QKCommonRecentDataSourceVersionPrivate> weak = sharedAs<QKCommonRecentDataSourceVersionPrivate>();
  service->renameFileModel(
      file, path, ignoreShare,
      [weak, file, name](bool success, const QKFileServiceProtocol::Error& error,
                         const QKFileServiceProtocol::Status& status) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before the result is looked at, so that success, question and failure are all
        // covered.
        self->showLoading(false);
        if (success) {
          if (self->isInstalled()) self->reloadData();
          return;
        }
        auto screen = self->editableTableViewController();
        // This outcome is treated as a question and not as a failure: the reply's message becomes
        // the text of the alert, or an empty string if there is none.
        if (QKFilesEditionRules::asksShareConfirmationVersionPrivate(error, status)) {
          auto alert = qk_alertControllerWithTitle(commonText("Message"), error ? error->message.value_or("") : std::string(),
                                                   commonText("cancel"), commonText("determine"), {});
          qk_showInViewController(alert, std::shared_ptr<platform::UIViewController>(screen),
                                  [weak, file, name](const std::shared_ptr<platform::UIAlertController>& shown,
                                                     const std::shared_ptr<platform::UIAlertAction>&, long index) {
                                    auto again = weak.lock();
                                    if (again && index == qk_destructiveButtonIndex(shown)) {
                                      // file and name were captured by value, so the second try
                                      // sends the same name that the user typed for the first.
                                      again->_renameFileModel(file, name, true);
                                    }
                                  });
          return;
        }
        QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt,
                                          screen ? screen->view() : nullptr);
      });
}

void QKCommonRecentDataSourceVersionPrivate::didStartRefresh() {
  // The base call does the normal start of a refresh and has to stay. The privilege refresh runs
  // beside it, and nothing here waits for its answer.
  QKCommonRecentDataSource::didStartRefresh();
  userFacade()->refreshvDocsPrivilege();
}

// Several files can be downloaded at once here, where the shared rule allows one. A single unfit
// record turns download off for the whole selection: two good files and a share link give off, and
// delete stays on.
std::vector<std::shared_ptr<QKBottomToolBarItem>> QKCommonRecentDataSourceVersionPrivate::bottomBarItems() {
  const Records selected = selectedRecords();
  downloadItem()->enable = !selected.empty();
  deleteItem()->enable = !selected.empty();
  for (const auto& record : selected) {
    // isFileRecord has to come first, because the tests after it read the record's file.
    if (!isFileRecord(record) || record->fileModel->isDeleted() ||
        !QKPriviligeHelper::canDownloadWithModel(record->fileModel)) {
      downloadItem()->enable = false;
      break;
    }
  }
  return editionItems();
}

void QKCommonRecentDataSourceVersionPrivate::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  // Takes over the download and nothing else. Other items, a null one included, go to the base,
  // which leaves select mode itself; that is why the call below is needed for the download alone.
  if (!item || item != downloadItem()) {
    QKCommonRecentDataSource::bottomBarTapedWithItem(item);
    return;
  }
  _downloadSelectedFileModels();
  if (auto screen = editableTableViewController()) screen->setSelecting(false);
}

// Public favourite folders ------------------------------------------------------------

void QKCommonCollectionDataSourceVersionPublic::registerCellClassWithTableView(platform::UITableView& table) {
  table.registerClassForCellReuseIdentifier<QKCommonUseFavoriteFolderTableViewCell>(
      QKBaseSwipTableViewCell::reuseIdentifierFor<QKCommonUseFavoriteFolderTableViewCell>());
}

std::shared_ptr<platform::UIImage> QKCommonCollectionDataSourceVersionPublic::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_collection");
}

QKCommonCollectionDataSource::Text QKCommonCollectionDataSourceVersionPublic::contentTitleWhenNoData() {
  return qk_noDataStyleTipWithString(commonText("No favorites"));
}

void QKCommonCollectionDataSourceVersionPublic::_reloadDataAnimated(bool animated) {
  auto screen = editableTableViewController();
  // Taken ahead of the login and network tests, so a load that ends in one of them still makes an
  // older answer unwanted, and old folders do not appear behind a guest view.
  const uint64_t request = beginRequest();
  auto network = userFacade();
  const int64_t state = userSession().loginState();
  if (state == QKLoginUserState::kLoginStateGuest || state == QKLoginUserState::kLoginStateRefused ||
      !network->isConnectionAvailable()) {
    if (screen) {
      // The login states are tested before the network, so a guest without a connection sees the
      // guest view.
      if (state == QKLoginUserState::kLoginStateGuest) {
        screen->showGuestView();
      } else if (state == QKLoginUserState::kLoginStateRefused) {
        screen->showInvalidSessionView();
      } else {
        screen->showNoNetworkView();
      }
    }
    // Outside the test for a screen on purpose: endPull looks for the screen itself, and a pull
    // must stop for each of the three refusals.
    endPull();
    return;
  }
  if (animated && screen) screen->showLoadingView();
  std::weak_ptr<QKCommonCollectionDataSourceVersionPublic> weak =
      sharedAs<QKCommonCollectionDataSourceVersionPublic>();
  network->listFavoriteFoldersWitCompletion(
      [weak, request](bool success, const QKNetWork::Error& error, const std::optional<std::vector<Folder>>& folders) {
        auto self = weak.lock();
        if (!self || !self->wantsAnswer(request)) return;
        self->endPull();
        auto host = self->editableTableViewController();
        if (!success) {
          toastError(error);
          // Folders that are already shown stay after a failure. If there are none, the empty view
          // comes up with reloading allowed, because the list could not be read and need not be
          // empty.
          if (host && self->folders_.empty()) host->showEmptyViewCanReload(true);
          return;
        }
        // Stored before the screen is tested, so the list is current even if there is no table to
        // show it. A success without folders counts as an empty list.
        self->folders_ = folders.value_or(std::vector<Folder>{});
        if (!host) return;
        host->selectableTableView()->reloadData();
        if (self->folders_.empty()) {
          host->showEmptyViewCanReload(false);
        } else {
          host->hideEmptyView();
        }
      });
}

std::optional<std::vector<platform::ObjectPtr>> QKCommonCollectionDataSourceVersionPublic::tableViewDatasInSection(
    QKSelectableTableView&, long) {
  return std::vector<platform::ObjectPtr>(folders_.begin(), folders_.end());
}

std::shared_ptr<QKSelectableTableViewCell> QKCommonCollectionDataSourceVersionPublic::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table,
    const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKCommonUseFavoriteFolderTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKBaseSwipTableViewCell::reuseIdentifierFor<QKCommonUseFavoriteFolderTableViewCell>()));
  if (!cell) cell = std::make_shared<QKCommonUseFavoriteFolderTableViewCell>();
  const long row = path.row;
  // The icon depends on the row number alone, so that is all the block captures; it holds neither
  // the cell nor this source.
  cell->iconImageBlock = [row] { return QKCommonUseFavoriteFolderTableViewCell::styleIconForRow(row); };
  if (row >= 0 && row < static_cast<long>(folders_.size())) cell->updateCellWithObj(folders_[static_cast<size_t>(row)]);
  addRowSeparator(table, *cell, path, 60);
  return cell;
}

double QKCommonCollectionDataSourceVersionPublic::tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                                                    const platform::NSIndexPath&) {
  // Asked without a folder, so the rows share one height.
  return QKCommonUseFavoriteFolderTableViewCell::heightForCellWithObj(nullptr);
}

void QKCommonCollectionDataSourceVersionPublic::tableViewDidSelectedCell(QKSelectableTableView&,
                                                                         QKSelectableTableViewCell*,
                                                                         const platform::NSIndexPath& path) {
  // The click is recorded first, whether or not the row still has a folder behind it.
  QKAnalysis::recordDefaultEventWithStatType(std::string("item_click"), std::string("favorites_list"), std::nullopt);
  if (path.row < 0 || path.row >= static_cast<long>(folders_.size())) return;
  auto screen =
      QKCommonUseCollectionListViewController::collectionListViewControllerWithFavoriteFolder(
          userContext(), folders_[static_cast<size_t>(path.row)]);
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true, true);
}

// Private bookmarks --------------------------------------------------------------------

const std::shared_ptr<QKBottomToolBarItem>& QKCommonCollectionDataSourceVersionPrivate::downloadItem() {
  if (!downloadItem_) downloadItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDownload);
  return downloadItem_;
}

const std::shared_ptr<QKBottomToolBarItem>& QKCommonCollectionDataSourceVersionPrivate::cancelCollectionItem() {
  if (!cancelCollectionItem_) {
    cancelCollectionItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeUncollect);
  }
  return cancelCollectionItem_;
}

// Makes a file model from a bookmark, which has two layers: its own fields, read first, and a
// snapshot of the file with path, size and flags. It uses no member state, so the page callback
// can call it without holding this source.
QKCommonPageDataSource::File QKCommonCollectionDataSourceVersionPrivate::fileModelWithBookmark(const Json& bookmark) {
  auto file = std::make_shared<QKFileListModel>();
  const Json* snapshot = qk_dictionaryValueForKey(bookmark, "snapshot");
  const std::string title = qk_stringValueForKey(bookmark, "title");
  file->userId = qk_stringValueForKey(bookmark, "uid");
  file->createTime = qk_stringValueForKey(bookmark, "ctime");
  file->neid = qk_stringValueForKey(bookmark, "neid");
  file->bookmarkId = qk_stringValueForKey(bookmark, "id");
  // Set by hand, since a file that comes from this list is a favourite by definition.
  file->is_bookmark = std::string("1");
  file->fileId = file->getGuid();
  file->wpsOnlineEditingEnable = qk_boolValueForKey(bookmark, "is_open_wps_edit");
  file->wpsCanOnlineEditing = qk_boolValueForKey(bookmark, "support_edit");
  file->previewEnable = qk_boolValueForKey(bookmark, "support_preview");
  // Without a snapshot there is nothing known about the file itself. The title stands in for path
  // and name, and the model is marked as deleted twice, by flag and by state, because the code
  // that builds the sheets and bars reads one or the other.
  if (!snapshot) {
    file->filePath = title;
    file->fileName = title;
    file->isDir = false;
    file->setDeleted(true);
    file->fileState = QKFileListModel::kFileStateDeleted;
    return file;
  }
  // The title is the fallback in two places: as the default handed to the lookup, and through
  // value_or if that still gives no string.
  const std::string path = qk_stringValueForKey(*snapshot, "path", std::optional<std::string>(title)).value_or(title);
  file->filePath = path;
  // The name field receives the whole path as well. Where a short name is needed it is cut on use,
  // as for the sheet's title: /docs/a.txt becomes a.txt.
  file->fileName = path;
  file->fileSize = qk_stringValueForKey(*snapshot, "bytes");
  file->isDir = qk_boolValueForKey(*snapshot, "is_dir");
  file->fileVersion = qk_stringValueForKey(*snapshot, "rev");
  // Assigned only when the key is there, so a missing one leaves the model's own default in place.
  // The same goes for is_team and dir_type further down.
  if (qk_containsObjectForKey(*snapshot, "access_mode")) file->access_mode = (*snapshot)["access_mode"];
  file->filehash = qk_stringValueForKey(*snapshot, "hash");
  file->pathType = qk_stringValueForKey(*snapshot, "path_type");
  file->from = qk_stringValueForKey(*snapshot, "from");
  file->prefix_neid = qk_stringValueForKey(*snapshot, "prefix_neid");
  file->nsid = qk_stringValueForKey(*snapshot, "nsid");
  file->delivery_code = qk_stringValueForKey(*snapshot, "delivery_code");
  file->is_Shared = qk_boolValueForKey(*snapshot, "is_shared");
  if (qk_containsObjectForKey(*snapshot, "is_team")) file->team_id = (*snapshot)["is_team"];
  file->creatorId = qk_stringValueForKey(*snapshot, "creator_uid");
  if (qk_containsObjectForKey(*snapshot, "dir_type")) file->dir_type = qk_longValueForKey(*snapshot, "dir_type");
  file->setDeleted(qk_boolValueForKey(*snapshot, "is_deleted"));
  return file;
}

void QKCommonCollectionDataSourceVersionPrivate::registerCellClassWithTableView(platform::UITableView& table) {
  table.registerClassForCellReuseIdentifier<QKFileListTableViewCell>(
      QKFileListTableViewCell::cellReuseIdentifier(), userContext());
}

std::shared_ptr<platform::UIImage> QKCommonCollectionDataSourceVersionPrivate::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_collection");
}

QKCommonCollectionDataSource::Text QKCommonCollectionDataSourceVersionPrivate::contentTitleWhenNoData() {
  return qk_noDataStyleTipWithString(commonText("No favorites"));
}

void QKCommonCollectionDataSourceVersionPrivate::_reloadDataAnimated(bool animated) {
  if (animated) {
    if (auto screen = editableTableViewController()) screen->showLoadingView();
  }
  _requestLatestCollections();
}

// Turns a page reply into files and a total, for the first page and the later ones alike.
// completion is called on failure too, with no files and a total of 0, so the caller must look at
// success before it takes the list as empty.
void QKCommonCollectionDataSourceVersionPrivate::_requestCollectionsWithPageNumber(int64_t page,
                                                                                  Completion completion) {
  userFacade()->getBookMarkListPageIndex(
      page, kPageSize,
      [completion](bool success, const QKNetWork::Error& error, const std::shared_ptr<HttpResponse>& response) {
        Files files;
        int64_t total = 0;
        const Json* reply = response && response->responseObject ? &*response->responseObject : nullptr;
        if (success && reply && reply->is_object()) {
          total = qk_longValueForKey(*reply, "total_size");
          if (const Json* content = qk_arrayValueForKey(*reply, "content")) {
            for (const auto& bookmark : *content) {
              // Entries that are not objects are skipped, so a page can hold fewer files than
              // entries were sent.
              if (bookmark.is_object()) files.push_back(fileModelWithBookmark(bookmark));
            }
          }
        }
        completion(success, error, files, total);
      });
}

// Compares the rows held with the server's total, so fileModels_ must be updated first. With 40
// rows of 90 the footer stays ready for another pull; with 90 of 90 the list is complete.
void QKCommonCollectionDataSourceVersionPrivate::updateLoadMore(int64_t total) {
  auto screen = editableTableViewController();
  if (!screen) return;
  if (static_cast<int64_t>(fileModels_.size()) < total) {
    screen->usePullToLoadMore();
  } else {
    screen->loadMoreCompleted();
  }
}

// Loads the first page and replaces the rows. An answer has to pass two tests: the request number
// shows that no newer load has started, and the ticket that pages_ still regards this page as
// current. Until a good answer arrives the old rows stay in place.
void QKCommonCollectionDataSourceVersionPrivate::_requestLatestCollections() {
  const uint64_t request = beginRequest();
  if (!userFacade()->isConnectionAvailable()) {
    if (auto screen = editableTableViewController()) screen->showNoNetworkView();
    endPull();
    return;
  }
  std::weak_ptr<QKCommonCollectionDataSourceVersionPrivate> weak =
      sharedAs<QKCommonCollectionDataSourceVersionPrivate>();
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  _requestCollectionsWithPageNumber(
      ticket.page,
      [weak, request, ticket](bool success, const QKNetWork::Error& error, const Files& files, int64_t total) {
        auto self = weak.lock();
        if (!self || !self->wantsAnswer(request) || !self->pages_.isCurrent(ticket)) return;
        self->endPull();
        auto screen = self->editableTableViewController();
        if (!success) {
          self->pages_.failPage(ticket);
          toastError(error);
          // Not "no favourites": the list could not be read.
          if (screen && self->fileModels_.empty()) screen->showEmptyViewCanReload(true);
          return;
        }
        // The last argument says whether more pages are to come: 20 files of a total of 50 give
        // true, 50 of 50 give false.
        self->pages_.takePage(ticket, files.size(), total > static_cast<int64_t>(files.size()));
        // Has to precede the two calls below, since both read fileModels_.
        self->fileModels_ = files;
        self->updateLoadMore(total);
        self->_reloadTableView();
      });
}

// Loads one more page and appends it. pages_ supplies the page number, so the caller passes none,
// and the rows already shown are kept whatever the answer is.
void QKCommonCollectionDataSourceVersionPrivate::_requestPreviousCollections() {
  // A next page leaves a refresh on its way alone; a later request drops it.
  const uint64_t request = latestRequest();
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  std::weak_ptr<QKCommonCollectionDataSourceVersionPrivate> weak =
      sharedAs<QKCommonCollectionDataSourceVersionPrivate>();
  _requestCollectionsWithPageNumber(
      ticket.page,
      [weak, request, ticket](bool success, const QKNetWork::Error& error, const Files& files, int64_t total) {
        auto self = weak.lock();
        if (!self || !self->wantsAnswer(request) || !self->pages_.isCurrent(ticket)) return;
        auto screen = self->editableTableViewController();
        if (!success) {
          // The rows stay; the footer stops so the user can pull again.
          if (screen) screen->endLoadMore();
          toastError(error);
          return;
        }
        // Counts the rows as they will be after the insert: 40 held and 20 new, against a total of
        // 90, mean that more is to come. takePage decides before the insert, so a page it refuses
        // adds no rows.
        const int64_t shown = static_cast<int64_t>(self->fileModels_.size() + files.size());
        if (!self->pages_.takePage(ticket, files.size(), total > shown)) return;
        self->fileModels_.insert(self->fileModels_.end(), files.begin(), files.end());
        if (screen) screen->endLoadMore();
        // An empty page ends the list even if the total says otherwise.
        if (files.empty() && screen) {
          screen->loadMoreCompleted();
        } else {
          self->updateLoadMore(total);
        }
        self->_reloadTableView();
      });
}

// Compares pointers and not file ids, so the files must be the very models held in the list, as
// those from the sheet and the selection are. The others keep their order: taking b out of a, b, c
// leaves a, c.
void QKCommonCollectionDataSourceVersionPrivate::removeFileModels(const Files& files) {
  std::erase_if(fileModels_, [&](const File& file) { return std::find(files.begin(), files.end(), file) != files.end(); });
  _reloadTableView();
}

// Runs after a load and after a removal, so taking away the last row brings up the empty view
// without asking the server.
void QKCommonCollectionDataSourceVersionPrivate::_reloadTableView() {
  auto screen = editableTableViewController();
  if (!screen) return;
  screen->selectableTableView()->reloadData();
  if (fileModels_.empty()) {
    screen->showEmptyViewCanReload(false);
  } else {
    screen->hideEmptyView();
  }
}

std::optional<std::vector<platform::ObjectPtr>> QKCommonCollectionDataSourceVersionPrivate::tableViewDatasInSection(
    QKSelectableTableView&, long) {
  return std::vector<platform::ObjectPtr>(fileModels_.begin(), fileModels_.end());
}

std::shared_ptr<QKSelectableTableViewCell> QKCommonCollectionDataSourceVersionPrivate::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table,
    const platform::NSIndexPath& path) {
  auto cell = fileRowCell(table, fileModels_, path);
  std::weak_ptr<QKCommonCollectionDataSourceVersionPrivate> weak =
      sharedAs<QKCommonCollectionDataSourceVersionPrivate>();
  const platform::NSIndexPath at = path;
  // The block keeps a copy of the path and not the file: the file is looked up at the moment of
  // the tap, when the range is checked again.
  cell->setMoreButtonTapedBlock([weak, at](platform::UIButton&) {
    if (auto self = weak.lock()) self->_handleMoreButtonTapedAtIndexPath(at);
  });
  addRowSeparator(table, *cell, path, 0);
  return cell;
}

void QKCommonCollectionDataSourceVersionPrivate::didStartRefresh() {
  QKCommonCollectionDataSource::didStartRefresh();
  userFacade()->refreshvDocsPrivilege();
}

void QKCommonCollectionDataSourceVersionPrivate::_handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path) {
  // The list may be shorter by now than when the row was drawn, so the range is checked at the
  // tap. The sheet also stays closed while rows are being ticked.
  if (isSelecting() || path.row < 0 || path.row >= static_cast<long>(fileModels_.size())) return;
  const File file = fileModels_[static_cast<size_t>(path.row)];
  if (!file) return;
  std::vector<Item> items;
  if (QKPreviewHelper::isSupportedPackageType(file)) {
    items.push_back(sheetItem(openPackageActionItem_, "Open", "qk_actionsheet_openpackage",
                              "qk_actionsheet_openpackage_selected"));
  }
  // Both items are made although at most one is shown: commonOnlineEditingItem picks between them,
  // and the slots must be filled for the tap handler to recognise the choice.
  auto wps = sheetItem(wpsOnlineEditingItem_, "Online_editing", "qk_actionsheet_coedit", "qk_actionsheet_coedit_selected");
  auto docs = sheetItem(vOfficeOnlineEditingItem_, "Docs edit", "qk_actionsheet_coedit", "qk_actionsheet_coedit_selected");
  if (auto editing = commonOnlineEditingItem(file, wps, docs, "CollectionDataSource")) items.push_back(editing);
  if (!file->isDeleted() && QKPriviligeHelper::canDownloadWithModel(file)) {
    items.push_back(sheetItem(downloadActionItem_, "Download", "qk_actionsheet_download",
                              "qk_actionsheet_download_selected"));
  }
  // Added without a test, so a bookmark whose file has been deleted can still be taken off the
  // list.
  items.push_back(sheetItem(cancelCollectActionItem_, "Unsubscribe", "qk_actionsheet_uncollect", "qk_actionsheet_uncollect"));
  // Sharing and comments both depend on this test, so a deleted file or one that is out of sharing
  // gets neither of them.
  if (!file->isDeleted() && !file->isOutOfShared()) {
    items.push_back(sheetItem(shareActionItem_, "Share Link", "qk_actionsheet_create_delivery",
                              "qk_actionsheet_create_delivery_selected"));
    if (QKPriviligeHelper::canCommentWithModel(file)) {
      items.push_back(sheetItem(commentActionItem_, "Comments", "qk_actionsheet_comment", "qk_actionsheet_comment_selected"));
    }
  }
  // Offered even when the file cannot be reached; the tap is then answered with a message that
  // says why.
  items.push_back(sheetItem(locationActionItem_, "File Location", "qk_actionsheet_location",
                            "qk_actionsheet_location_selected"));
  rowSheet()->showWithObject(file, QKFilePathText::lastComponent(file->fileName.value_or("")), items);
}

void QKCommonCollectionDataSourceVersionPrivate::_handleSelectActionSheetItem(const Item& item, long) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(moreActionSheet()->object());
  if (!file || !item) return;
  auto screen = editableTableViewController();
  // Compares with the slots themselves. An entry that has not been offered yet has a null slot,
  // and the test for a null item above keeps such a slot from matching.
  if (item == downloadActionItem_) {
    _downloadFileModel(file);
  } else if (item == cancelCollectActionItem_) {
    _cancelCollectFileModel(file);
  } else if (item == shareActionItem_) {
    // The permission is tested at the tap and not while the sheet is built, so the user gets a
    // reason instead of a missing entry.
    if (!QKPriviligeHelper::canCreateLinkWithModel(file)) {
      QKHUDHelper::showToastWithMessage(commonText("You do not have permission to share."),
                                        screen ? screen->view() : nullptr);
    } else if (auto service = QKMediator::sharedInstance().service<QKDeliveryServiceProtocol>()) {
      service->shareDelivery(nullptr, file);
    }
  } else if (item == commentActionItem_) {
    if (!file->isDir && QKPriviligeHelper::canCommentWithModel(file)) _commentFileModel(file);
  } else if (item == locationActionItem_) {
    // Deleted is tested first, so a file that is also out of sharing is reported as deleted.
    if (file->isDeleted()) {
      QKHUDHelper::showToastWithMessage(commonText("File does not exist or has been deleted."));
    } else if (file->isOutOfShared()) {
      QKHUDHelper::showToastWithMessage(commonText("private forbidden intro"));
    } else {
      _locationFileModel(file);
    }
  } else if (item == vOfficeOnlineEditingItem_) {
    _openTovDocsEditWith(file);
  } else if (item == wpsOnlineEditingItem_) {
    onlineEditingWithWps(file);
  } else if (item == openPackageActionItem_) {
    openPackage(file);
  }
}

// The row goes only after the service has reported success, and without a new request. The
// callback keeps the file's pointer, which is what removeFileModels compares.
void QKCommonCollectionDataSourceVersionPrivate::_cancelCollectFileModel(const File& file) {
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!file || !service) return;
  std::weak_ptr<QKCommonCollectionDataSourceVersionPrivate> weak =
      sharedAs<QKCommonCollectionDataSourceVersionPrivate>();
  service->collectFileModel(file, false, [weak, file](bool success) {
    auto self = weak.lock();
    if (success && self) self->removeFileModels({file});
  });
}

double QKCommonCollectionDataSourceVersionPrivate::tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                                                     const platform::NSIndexPath& path) {
  return fileRowHeight(fileModels_, path);
}

void QKCommonCollectionDataSourceVersionPrivate::tableViewDidSelectedCell(QKSelectableTableView&,
                                                                          QKSelectableTableViewCell* cell,
                                                                          const platform::NSIndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<long>(fileModels_.size())) return;
  // The loaded rows go along as the preview's list, with editable true; files on pages not loaded
  // yet are not part of it. The cell supplies the view and image that the preview opens from.
  previewFile(fileModels_[static_cast<size_t>(path.row)], fileModels_, true, cell);
}

QKCommonPageDataSource::Files QKCommonCollectionDataSourceVersionPrivate::selectedFiles() { return selectedFileModels(); }

// Sets both flags anew on each call, because the items are kept. One deleted file turns download
// off for the whole selection, while cancelling stays on: of two files with one deleted, both can
// be cancelled but not downloaded.
std::vector<std::shared_ptr<QKBottomToolBarItem>> QKCommonCollectionDataSourceVersionPrivate::bottomBarItems() {
  const Files selected = selectedFiles();
  downloadItem()->enable = !selected.empty();
  for (const auto& file : selected) {
    if (file->isDeleted()) downloadItem()->enable = false;
  }
  cancelCollectionItem()->enable = !selected.empty();
  return {downloadItem(), cancelCollectionItem()};
}

void QKCommonCollectionDataSourceVersionPrivate::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  if (item == downloadItem()) {
    _downloadSelectedFileModels();
  } else if (item == cancelCollectionItem()) {
    _cancelCollectSelectedFileModels();
  }
  // Comes after the actions, which take their files from the ticked rows, and runs for an unknown
  // item as well.
  if (auto screen = editableTableViewController()) screen->setSelecting(false);
}

// The files go to the service in one call and share one result: on success their rows are removed
// together, on failure none is. The list is captured by value because select mode has usually
// ended before the answer arrives.
void QKCommonCollectionDataSourceVersionPrivate::_cancelCollectFileModels(const Files& files) {
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (files.empty() || !service) return;
  std::weak_ptr<QKCommonCollectionDataSourceVersionPrivate> weak =
      sharedAs<QKCommonCollectionDataSourceVersionPrivate>();
  service->collectFileModels(files, false, [weak, files](bool success) {
    auto self = weak.lock();
    if (success && self) self->removeFileModels(files);
  });
}
