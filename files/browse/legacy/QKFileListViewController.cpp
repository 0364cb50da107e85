/*
 * Lists one folder or a space root and handles its navigation bar, sort menu, tap-to-preview and
 * selection tool bar. Creation stores the folder and starts listening for sort changes;
 * preparation then adds the header button and starts the first request. A root flag, recomputed
 * whenever the folder is set, decides what the path getters answer and which title the bar shows.
 * A tap turns the row into a preview request, which goes to the preview service or, for a folder
 * without that service, to a second list. The tool bar methods index one shared item list, so
 * counts, items and taps line up by position.
 */
#include "files/browse/legacy/QKFileListViewController.h"

#include <algorithm>

#include "app/framework/QKMediator.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/browse/legacy/QKFileListEditionRules.h"
#include "files/browse/QKFilesEditionSteps.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKNumberHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "shell/QKSetting.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

using namespace platform;

QK_PROTOCOL(QKFileListViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKFileListViewController, QKFilesViewController, QKFileListViewControllerProtocol)
    .method("initWithParams:", &QKFileListViewController::initWithParams)
    .method("refreshFileListData", &QKFileListViewController::refreshFileListData)
    .method("setRootPathType:", &QKFileListViewController::setRootPathType)
    .method("currentFileModel", &QKFileListViewController::currentFileModel)
    .method("setCurrentFileModel:", &QKFileListViewController::setCurrentFileModel)
    .method("spaceSwitchDisable", &QKFileListViewController::spaceSwitchDisable)
    .method("setSpaceSwitchDisable:", &QKFileListViewController::setSpaceSwitchDisable)
    .method("type", &QKFileListViewController::type)
    .method("setType:", &QKFileListViewController::setType)
    .method("authoriseController:didChangedAuthoriseSuccess:",
            &QKFileListViewController::authoriseControllerDidChangedAuthoriseSuccess);

namespace {

std::string localized(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

constexpr double kSearchInset = 16;
constexpr double kSearchTop = 12;

}  // namespace

// QKUserContextClient is a virtual base, so the most derived class has to construct it itself;
// initialising it through QKFilesViewController alone would not count. An edition's constructor
// must name it too.
QKFileListViewController::QKFileListViewController(std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(context), QKFilesViewController(context) {}

QKFileListViewController::~QKFileListViewController() {
  // Matches the registration in initWithParams, which uses this object as the observer key.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKFileListViewController::initWithParams(const Dictionary& params) {
  if (auto found = params.find("currentFileModel"); found != params.end()) {
    // When the key is absent, the folder and the root flag keep their earlier values. When it is
    // present but holds null or another type, the cast gives null and the screen becomes a root.
    setCurrentFileModel(std::dynamic_pointer_cast<QKFileListModel>(
        found->second.get<ObjectPtr>().value_or(nullptr)));
  }
  // The edition's hook runs after the folder is set, so it can read the folder and the root flag.
  // Being virtual, it could not reach the edition's override from this class's constructor.
  didInitWithParams(params);
  // The notification centre keeps the block until the observer is removed, and that happens in the
  // destructor. A strong capture would keep the screen alive, so the destructor would never run.
  std::weak_ptr<QKFileListViewController> weak = sharedAs<QKFileListViewController>();
  NSNotificationCenter::defaultCenter().addObserver(this, kSortNotification,
                                                    [weak](const NSNotification&) {
                                                      if (auto self = weak.lock())
                                                        self->requestLatestFiles();
                                                    });
}

// Protocol ------------------------------------------------------------------------------

void QKFileListViewController::refreshFileListData() {
  // This reload puts a HUD over the view first; the sort notification calls requestLatestFiles
  // directly and shows none.
  QKHUDHelper::showHUDLoadingInView(view());
  requestLatestFiles();
}

void QKFileListViewController::setCurrentFileModel(FileRecord folder) {
  // The flag is computed before the folder is moved away, since a moved-from pointer is empty and
  // would read as a root. A null folder or the path "/" is a root; a folder without a path
  // compares "" with "/" and is not. A false flag therefore implies a non-null folder, which the
  // getters below rely on when they dereference it unchecked.
  isRootDirectry_ = !folder || folder->filePath.value_or("") == "/";
  QKFilesViewController::setCurrentFileModel(std::move(folder));
}

std::string QKFileListViewController::entSpaceName() const { return localized("Company space"); }

std::string QKFileListViewController::selfSpaceName() const {
  return localized("personal documents");
}

// Path of the listed folder ------------------------------------------------------------------

std::optional<std::string> QKFileListViewController::_currentFilePathType() const {
  // With the switcher on, the chosen space wins even over a root folder's own path type; it is
  // "ent" until set. With the switcher disabled, a root without a folder has no path type at all.
  if (atSwitcherRoot()) return spaceFlag_;
  const auto& folder = currentFileModel();
  return folder ? folder->pathType : std::nullopt;
}

std::string QKFileListViewController::_currentFilePath() const {
  if (isRootDirectry_) return "/";
  // The path is taken from fileName, which the navigation bar also treats as a path by showing its
  // last component. filePath serves only the root test in this class.
  return currentFileModel()->fileName.value_or("");
}

std::optional<std::string> QKFileListViewController::_currentNeid() const {
  // Callers can tell a root, which has no value, from a folder whose record lacks a neid, which
  // gives an empty string. The prefix getter below follows the same rule.
  if (isRootDirectry_) return std::nullopt;
  return currentFileModel()->neid.value_or("");
}

std::optional<std::string> QKFileListViewController::_currentFrom() const {
  if (isRootDirectry_) return std::nullopt;
  return std::string(currentFileModel()->from);
}

std::optional<std::string> QKFileListViewController::_currentPrefixNeid() const {
  if (isRootDirectry_) return std::nullopt;
  return currentFileModel()->prefix_neid.value_or("");
}

std::string QKFileListViewController::_currentFilePathName() const {
  // A missing path type becomes "" here, matches none of the four spaces and ends in the empty
  // name.
  const std::string type = _currentFilePathType().value_or("");
  if (type == "ent") return entSpaceName();
  if (type == "self") return selfSpaceName();
  if (type == "share_out") return localized("My sharing");
  if (type == "share_in") return localized("Sharing Received");
  return "";
}

void QKFileListViewController::takeFolderFromResponse(const std::shared_ptr<EntryResponse>& response,
                                                      bool withTotalSize) {
  // Without a reply the listed folder stays as it was.
  if (!response) return;
  auto folder = QKFileListModel::convertFileListModelByEntry(response->entry);
  if (withTotalSize && folder && response->responseObject && response->responseObject->is_object()) {
    // The total is read from the raw reply body, so the body must be a JSON object. A missing
    // total_size leaves totalFile as the conversion set it.
    if (auto total = qk_numberValueForKey(*response->responseObject, "total_size", std::nullopt)) {
      folder->totalFile = qk_stringValue(*total);
    }
  }
  // Going through the setter keeps the root flag in step with the new folder; if the conversion
  // gave null, the screen turns into a root.
  setCurrentFileModel(folder);
}

// Header row and sort menu -------------------------------------------------------------

const std::shared_ptr<UIButton>& QKFileListViewController::headerSortButton() {
  // Built on first use and then kept, so the header, the layout and the popover anchor all work on
  // the same button.
  if (!headerSortButton_) {
    headerSortButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    qk_setNormalImage(*headerSortButton_, UIImage::imageNamed("qk_nav_sort"));
    // The screen owns the button and the button owns this action, so a strong capture would form a
    // cycle.
    std::weak_ptr<QKFileListViewController> weak = sharedAs<QKFileListViewController>();
    headerSortButton_->addAction(
        [weak](UIControl&, const UIEvent*) {
          if (auto self = weak.lock()) self->showSortMenu();
        },
        UIControlEventTouchUpInside);
  }
  return headerSortButton_;
}

void QKFileListViewController::showSortMenu() {
  listSortMenu_ = QKPopoverMenuController::popoverMenuControllerWithConfig(
      QKPopoverMenuControllerConfig::defaultConfig());
  // The tag marks this menu for the dismissal callback, which ignores menus carrying another tag.
  listSortMenu_->tag = 1;
  auto self = sharedAs<QKFileListViewController>();
  listSortMenu_->setDataSource(self);
  listSortMenu_->setDelegate(self);
  if (const auto& popover = listSortMenu_->popoverController()) {
    popover->setSourceView(headerSortButton());
    popover->setSourceRect(headerSortButton()->bounds());
    popover->setPermittedArrowDirections(UIPopoverArrowDirectionUp);
  }
  listSortMenu_->showMenuFromViewController(self);
}

void QKFileListViewController::popoverMenuControllerDidDismissedWithSelectMenuItem(
    QKPopoverMenuController& menu, const std::shared_ptr<QKPopoverMenuItem>&, long index) {
  if (menu.tag != 1) return;
  // Indexes 0 and 1 map to themselves and anything else to 2, so an unexpected index still gives a
  // valid choice. The setting changes before the reload, so the request starts with the new order
  // in place.
  userSettings().changeSortTypeWithOrderName(index == 0 ? 0 : index == 1 ? 1 : 2);
  refreshFileListData();
}

// Lifecycle -----------------------------------------------------------------------------

void QKFileListViewController::viewDidLoad() {
  // The Files screen's own first load is not this screen's: each edition
  // lists once it is prepared.
  QKBaseTableViewController::viewDidLoad();
}

void QKFileListViewController::prepare() {
  if (listPrepared_) return;
  // Set before the work below, so a repeated or nested call returns at once and the button and
  // first request are not doubled.
  listPrepared_ = true;
  headerView()->addSubview(headerSortButton());
  headerView()->setBackgroundColor(UIColor::whiteColor());
  QKFilesViewController::prepare();
  // Comes last so that an edition's override finds the header and the base screen already set up.
  prepareListing();
}

void QKFileListViewController::prepareListing() {
  showLoadingView();
  requestLatestFiles();
}

void QKFileListViewController::viewWillAppear(bool animated) {
  QKFilesViewController::viewWillAppear(animated);
  // Each appearance leaves selection mode, for instance on return from a pushed screen.
  selectableTableView()->setSelecting(false);
}

void QKFileListViewController::layoutFrames() {
  QKFilesViewController::layoutFrames();
  const double width = view()->bounds().width();
  headerView()->setFrame({0, 0, width, kHeaderHeight});
  headerSortButton()->setFrame({width - kHeaderHeight, 0, kHeaderHeight, kHeaderHeight});
  // The search button fills the space left of the square sort button. With a width of 320 it
  // starts at 16 and is 320 - 60 - 16 = 244 wide, ending at 260 where the sort button begins; its
  // height is 60 - 24 = 36. The max keeps the width from going negative before the view has a
  // size.
  searchButton()->setFrame({kSearchInset, kSearchTop,
                            std::max(0.0, width - kHeaderHeight - kSearchInset),
                            kHeaderHeight - 2 * kSearchTop});
}

void QKFileListViewController::refreshNavigationBar() {
  auto& item = *navigationItem();
  if (atSwitcherRoot()) {
    if (backButtonAtSwitcherRoot()) {
      item.setLeftBarButtonItems({backButton()});
    } else {
      item.setLeftBarButtonItems({});
    }
    item.setTitle("");
    item.setTitleView(spaceSwitcherView());
  } else {
    item.setLeftBarButtonItems({backButton()});
    item.setTitle(isRootDirectry_ ? _currentFilePathName()
                                  : QKFilePathText::lastComponent(
                                        currentFileModel()->fileName.value_or("")));
    // A title view hides the title text, so one left over from a switcher root must be cleared for
    // the name to show.
    item.setTitleView(nullptr);
  }
  item.setRightBarButtonItems({editButton()});
}

void QKFileListViewController::tableViewDidSelectingChanged(QKSelectableTableView& table,
                                                            bool selecting) {
  QKFilesViewController::tableViewDidSelectingChanged(table, selecting);
  // Done after the base has handled the change, so the title view ends up cleared whatever the
  // base set.
  if (selecting) navigationItem()->setTitleView(nullptr);
}

void QKFileListViewController::showSheet(const FileRecord& file,
                                         const std::vector<QKFilesAction>& actions) {
  if (!file) return;
  QKFilesEditionSteps::fillSheet(*this, file, actions);
  moreActionSheet()->show();
}

// Tap to preview ------------------------------------------------------------------------

void QKFileListViewController::tableViewDidSelectedCell(QKSelectableTableView&,
                                                        QKSelectableTableViewCell*,
                                                        const NSIndexPath& path) {
  if (!isEditing()) handleSelectCellAtIndexPath(path);
}

void QKFileListViewController::handleSelectCellAtIndexPath(const NSIndexPath& path) {
  auto file = fileModelAtIndexPath(path);
  if (!file) return;
  auto request = std::make_shared<QKPreviewRequest>(file);
  request->fileModels = fileModels();
  // The table gives no cell for a row that is off screen; the request then goes out without a view
  // or image to zoom from.
  if (auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(
          selectableTableView()->cellForRowAtIndexPath(path))) {
    request->defaultReferenceView = cell->iconImageView();
    request->defaultReferenceImage = cell->iconImageView()->image();
  }
  request->parentFileModel = currentFileModel();
  request->editable = true;
  std::weak_ptr<QKFileListViewController> weak = sharedAs<QKFileListViewController>();
  request->imageSlidingIndexBlock = [weak](long index,
                                           const QKPreviewRequest::ReferenceViewBlock& block) {
    auto self = weak.lock();
    // The block is answered even when the screen is gone or the row has no visible cell; the
    // viewer then receives null.
    auto view = self ? self->iconViewScrolledToRow(index) : nullptr;
    if (block) block(view);
  };
  previewWithRequest(request);
}

void QKFileListViewController::previewWithRequest(const std::shared_ptr<QKPreviewRequest>& request) {
  if (!request || !request->fileModel) return;
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview) {
    // Without the preview service a plain file can only be reported as unavailable; a folder
    // continues below.
    if (!request->fileModel->isDir) return showToastWithKey(kUnavailableKey);
    auto screen = std::dynamic_pointer_cast<QKFileListViewControllerProtocol>(
        QKMediator::sharedInstance().serviceWithProtocolString(
            QKFileListViewControllerProtocol::kProtocolName));
    if (!screen) return;
    // The folder is set before the push, so the new list knows what to request when it loads.
    screen->setCurrentFileModel(request->fileModel);
    pushScreen(std::dynamic_pointer_cast<Object>(screen));
    return;
  }
  std::weak_ptr<QKFileListViewController> weak = sharedAs<QKFileListViewController>();
  preview->previewFileWithRequest(request, [weak](const std::shared_ptr<QKPreviewResponse>& response) {
    auto self = weak.lock();
    // Only a failed response shows a toast; a missing response or a closed screen is passed over
    // silently.
    if (!self || !response || response->isSucceed) return;
    self->showToast(response->error ? response->error->message : std::nullopt);
  });
}

std::shared_ptr<UIView> QKFileListViewController::iconViewScrolledToRow(long row) {
  auto table = selectableTableView();
  // Scrolling to a row that does not exist is an error in the table view, so the index is checked
  // first: with 10 rows, 0 to 9 pass.
  if (row < 0 || row >= table->numberOfRowsInSection(0)) return nullptr;
  const NSIndexPath path{0, row};
  // The scroll is not animated and layout is forced right after, so the row's cell exists when it
  // is looked up. An animated scroll would still be under way at that point.
  table->scrollToRowAtIndexPath(path, UITableViewScrollPosition::Middle, false);
  table->layoutIfNeeded();
  for (const auto& visible : table->indexPathsForVisibleRows()) {
    if (visible == path) {
      auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(table->cellForRowAtIndexPath(path));
      return cell ? std::static_pointer_cast<UIView>(cell->iconImageView()) : nullptr;
    }
  }
  return nullptr;
}

// Rename fields and the authorisation screen ------------------------------------------------

void QKFileListViewController::textFieldDidBeginEditing(UITextField& field) {
  if (field.tag() == kRenameFieldTagPrivate || field.tag() == kRenameFieldTagPublic) field.selectAll();
}

void QKFileListViewController::prepareRenameField(const std::shared_ptr<UITextField>& field) {
  if (!field) return;
  // The tag is what textFieldDidBeginEditing tests. An edition that keeps the default 0 matches
  // neither constant, so its text is not selected.
  field->setTag(renameFieldTag());
  field->setDelegate(sharedAs<QKFileListViewController>());
}

void QKFileListViewController::authoriseControllerDidChangedAuthoriseSuccess(const ObjectPtr&,
                                                                             bool success) {
  if (success) refreshFileListData();
}

// The editions' tool bar -------------------------------------------------------------

std::shared_ptr<QKBottomToolBar> QKFileListViewController::editionToolBar() {
  if (!bottomToolBar_) {
    bottomToolBar_ = QKFilesEditionSteps::makeToolBar(*this, [](QKBottomToolBarConfig&) {});
  }
  return bottomToolBar_;
}

long QKFileListViewController::editionToolItemCount() const {
  return static_cast<long>(QKFileListEditionRules::toolItems().size());
}

QKFilesViewController::BarItem QKFileListViewController::editionToolBarItemAtIndex(long index) {
  // The check comes before the cast to size_t, where a negative index would become a huge one.
  // With five items, 0 to 4 are valid.
  if (index < 0 || index >= editionToolItemCount()) return nullptr;
  return QKFilesEditionSteps::barItem(*this,
                                      QKFileListEditionRules::toolItems()[static_cast<size_t>(index)]);
}

void QKFileListViewController::refreshEditionToolBar() {
  // Both editions take their states from the public rules, and the item list passed here is the
  // one used to build the items.
  QKFilesEditionSteps::applyToolBarState(
      *this, QKFileListEditionRules::toolItems(),
      QKFilesEditionRules::toolBarStateVersionPublic(_selectedModels()));
}

void QKFileListViewController::tapEditionToolItem(long index, const std::function<void()>& collect) {
  if (index < 0 || index >= editionToolItemCount()) return;
  const QKFilesToolItem tool = QKFileListEditionRules::toolItems()[static_cast<size_t>(index)];
  // The shared dispatch gets the first try. The edition's step runs only if that declines and the
  // tool is collect; any other declined tool does nothing.
  if (!QKFilesEditionSteps::dispatchCommonToolItem(*this, tool) && tool == QKFilesToolItem::collect) {
    collect();
  }
}
