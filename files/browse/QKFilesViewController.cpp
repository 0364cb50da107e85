/*
 * Lists the entries of one folder, or of the space picked in a strip when in root style, and runs
 * the actions on one entry or a selection. Page requests take a ticket from listing_, pass through
 * requestFilesWithOffset and end in handleFirstPage or handleNextPage, which feed the table.
 * Table, strip, menu and sheet call back here as their delegate. Selection mode is driven by the
 * table, whose report sets editing_ and swaps the bars. Services are looked up through the
 * mediator when needed, and a missing one usually ends in a toast. setRootStyle must come before
 * prepare.
 */
#include "files/browse/QKFilesViewController.h"

#include <algorithm>
#include <cctype>

#include "analytics/QKAnalysis.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/exchange/QKExchangeScreensProtocols.h"
#include "approvals/model/QKFileExchange.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "details/grants/QKAuthoriseProtocols.h"
#include "details/properties/QKFilePropertyViewControllerProtocol.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/browse/QKFullTextSearchViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSpaceNode.h"
#include "files/service/QKFileRevisionViewControllerProtocol.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKEmptySet.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKSegmentedViewStyle.h"

using namespace platform;

QK_PROTOCOL(QKFilesViewControllerProtocol, QKMServiceProtocol);
// A folder tapped in the list is opened by asking the mediator for this protocol by name, so the
// next screen is reached without constructing this class directly.
QK_CLASS(QKFilesViewController, QKBaseTableViewController, QKFilesViewControllerProtocol)
    .method("initWithParams:", &QKFilesViewController::initWithParams)
    .method("setRootPathType:", &QKFilesViewController::setRootPathType)
    .method("isRootStyle", &QKFilesViewController::isRootStyle)
    .method("setRootStyle:", &QKFilesViewController::setRootStyle)
    .method("currentFileModel", &QKFilesViewController::currentFileModel)
    .method("setCurrentFileModel:", &QKFilesViewController::setCurrentFileModel)
    .method("parentFileModel", &QKFilesViewController::parentFileModel)
    .method("setParentFileModel:", &QKFilesViewController::setParentFileModel)
    .method("needRefresh", &QKFilesViewController::needRefresh)
    .method("setNeedRefresh:", &QKFilesViewController::setNeedRefresh);

namespace {

constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
// Used for the strip's frame, the scroll indicator's inset and the empty view's inset; all three
// must agree or content slides under the strip.
constexpr double kStripHeight = 44;
constexpr double kSwipeButtonWidth = 80;

std::string localized(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Turns an absent text into an empty one, for callers that need a plain string and treat both
// alike.
std::string safe(const std::optional<std::string>& text) { return text.value_or(""); }

// Trailing slashes are dropped first, so "/docs/work/" gives "work". The loop stops at one
// character, which keeps "/" intact; its part after the slash is then empty, so a root path has no
// name.
std::string lastPathComponent(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  auto slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// The extension of a last path component, without its dot; none for a
// name without one or a leading-dot name.
std::optional<std::string> extensionOf(const std::string& name) {
  auto dot = name.find_last_of('.');
  // A dot at the end counts as no extension either: "notes." gives none, while "a.tar.gz" gives
  // "gz".
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  return name.substr(dot + 1);
}

std::string trimmed(const std::string& text) {
  // The parameter is unsigned char because std::isspace is undefined for negative values, which
  // bytes of UTF-8 text can be where char is signed.
  auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
  auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
  // In a text of blanks alone, begin has run to the end and end back to the start, so the test
  // fails and the result is empty. Without the test the string would be built from a reversed
  // range.
  return begin < end ? std::string(begin, end) : std::string();
}

UIColor lineGrey() { return UIColor::colorWithWhite(0.5, 0.4); }

// Builds the square picture buttons that become custom views of bar items. The tap closure lives
// as long as the button, so callers capture the screen weakly; a strong capture would keep screen
// and button alive through each other.
std::shared_ptr<UIButton> imageButton(const char* image, double side, std::function<void()> tap) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame({0, 0, side, side});
  qk_setNormalImage(*button, UIImage::imageNamed(image));
  button->addAction([tap = std::move(tap)](UIControl&, const UIEvent*) { tap(); },
                    UIControlEventTouchUpInside);
  return button;
}

}  // namespace

QKFilesViewController::QKFilesViewController(std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)) {}

// Ends the observations begun in initWithParams. Their blocks hold weak pointers, so a
// notification arriving while the screen goes away finds nothing to call.
QKFilesViewController::~QKFilesViewController() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKFilesViewController::initWithParams(const Dictionary&) {
  // A starting height for the large-title bar, used by the layout until
  // qk_largeNavigationBarFrameChangedWithFrame reports the real one.
  navigationBarHeiht_ = 96.0;
  std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
  auto& center = NSNotificationCenter::defaultCenter();
  center.addObserver(this, kWillResignActiveNotification, [weak](const NSNotification&) {
    if (auto self = weak.lock()) self->handleWillResignActiveNotification();
  });
  // The notification goes out for any folder; the handler compares the folder it carries with the
  // listed one before doing anything.
  center.addObserver(this, kFileListNeedRefreshNotification, [weak](const NSNotification& note) {
    if (auto self = weak.lock()) self->handleFileCreatedNotification(note.userInfo);
  });
}

// Protocol ------------------------------------------------------------------------------

void QKFilesViewController::setRootStyle(bool rootStyle) {
  // Must be set before the views are made. makeTableView reads it for the indicator inset, and
  // prepare, which does its work once, adds the strip and its cover for the root style alone.
  rootStyle_ = rootStyle;
  qk_setPrefersLargeTitles(*this, rootStyle);
}

void QKFilesViewController::setCurrentFileModel(FileRecord folder) {
  currentFileModel_ = std::move(folder);
  // Kept in step with the folder here, since the request's id getters, the path's name and thus
  // the title depend on it. A null folder counts as not being a root directory.
  isRootDirectry_ =
      currentFileModel_ && QKPriviligeHelper::isRootDirectoryWithDirectoryModel(currentFileModel_);
}

void QKFilesViewController::setRootPathType(const std::string& pathType) {
  // A pushed folder screen has no strip, so the call does nothing there.
  if (pathType.empty() || !rootStyle_) return;
  // The strip may be wanted before the view has loaded. prepare can be called early because a
  // second call returns at once.
  if (!segmentedControl_) prepare();
  const auto nodes = spaceNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    // The node's position is also the strip's index, as the titles were made one per node. An id
    // that matches no node leaves the selection as it was.
    if (nodes[i] && nodes[i]->spaceId == pathType) {
      segmentedControl()->setSelectedIndex(static_cast<long>(i), false);
      return;
    }
  }
}

// Returns a fresh copy on each call, empty when the configuration has no spaces, so callers can
// loop without a null check. Entries may be null and are tested by the callers.
std::vector<std::shared_ptr<QKSpaceNode>> QKFilesViewController::spaceNodes() const {
  return QKServerConfigHelper::spaceNodes().value_or(std::vector<std::shared_ptr<QKSpaceNode>>{});
}

// Path of the listed folder ------------------------------------------------------------------

std::optional<std::string> QKFilesViewController::_currentFilePathType() const {
  // The root style takes the space from the strip's selection, not from the folder record, so
  // picking another space changes the next request by itself. Before the strip exists the first
  // space counts as selected.
  if (rootStyle_) {
    const auto nodes = spaceNodes();
    const long index = segmentedControl_ ? segmentedControl_->selectedIndex() : 0;
    // Guards against no selection (a negative index), an empty configuration and a null node; the
    // request then goes out without a path type.
    if (index < 0 || static_cast<size_t>(index) >= nodes.size() || !nodes[index]) return std::nullopt;
    return nodes[index]->spaceId;
  }
  if (!currentFileModel_) return std::nullopt;
  return currentFileModel_->pathType;
}

// In root style the path is "/" whatever the folder record holds, as the space is told apart by
// its path type. Otherwise fileName holds the full path.
std::string QKFilesViewController::_currentFilePath() const {
  if (rootStyle_) return "/";
  return currentFileModel_ ? safe(currentFileModel_->fileName) : std::string();
}

// Three outcomes: absent for a space's root directory, empty when there is no folder record yet,
// else the record's id. _currentFrom and _currentPrefixNeid follow the same scheme, so the
// listing's fields stay consistent with each other.
std::optional<std::string> QKFilesViewController::_currentNeid() const {
  if (isRootDirectry_) return std::nullopt;
  return currentFileModel_ ? safe(currentFileModel_->neid) : std::string();
}

std::optional<std::string> QKFilesViewController::_currentFrom() const {
  if (isRootDirectry_) return std::nullopt;
  return currentFileModel_ ? std::string(currentFileModel_->from) : std::string();
}

std::optional<std::string> QKFilesViewController::_currentPrefixNeid() const {
  if (isRootDirectry_) return std::nullopt;
  return currentFileModel_ ? safe(currentFileModel_->prefix_neid) : std::string();
}

std::string QKFilesViewController::_currentFilePathName() const {
  if (!currentFileModel_) return "";
  // A root directory's path has no last component to show, so its name is that of the space with
  // the same id. An unknown space gives an empty title.
  if (isRootDirectry_) {
    for (const auto& node : spaceNodes()) {
      if (node && node->spaceId == currentFileModel_->pathType) return safe(node->spaceName);
    }
    return "";
  }
  return lastPathComponent(safe(currentFileModel_->fileName));
}

// Views --------------------------------------------------------------------------------

std::shared_ptr<UITableView> QKFilesViewController::makeTableView() {
  // selectableTableView casts tableView() to this class unchecked, so the table made here must
  // remain a QKSelectableTableView or a subclass of it.
  auto table = std::make_shared<QKSelectableTableView>(CGRect{}, UITableViewStyle::Plain);
  table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  table->registerClassForCellReuseIdentifier<QKFileListTableViewCell>(
      QKFileListTableViewCell::cellReuseIdentifier(), userContext());
  auto self = sharedAs<QKFilesViewController>();
  table->setQk_dataSource(self);
  table->setQk_delegate(self);
  table->setTableHeaderView(headerView());
  // Starts the scroll indicator below the strip, which lies over the table's top in root style.
  if (rootStyle_) table->setScrollIndicatorInsets({kStripHeight, 0, 0, 0});
  return table;
}

std::shared_ptr<QKSelectableTableView> QKFilesViewController::selectableTableView() {
  return std::static_pointer_cast<QKSelectableTableView>(tableView());
}

// A plain white area from the top of the view down to the strip, sized in layoutFrames. It hides
// rows scrolled up behind the bar.
const std::shared_ptr<UIView>& QKFilesViewController::listTopCover() {
  if (!listTopCover_) {
    listTopCover_ = std::make_shared<UIView>();
    listTopCover_->setBackgroundColor(UIColor::whiteColor());
  }
  return listTopCover_;
}

// Made on first use, without a size; layoutFrames gives both it and the search button their frames
// once the view's width is known.
const std::shared_ptr<UIView>& QKFilesViewController::headerView() {
  if (!headerView_) {
    headerView_ = std::make_shared<UIView>();
    headerView_->setBackgroundColor(UIColor::clearColor());
    headerView_->addSubview(searchButton());
  }
  return headerView_;
}

const std::shared_ptr<UIButton>& QKFilesViewController::searchButton() {
  if (!searchButton_) {
    searchButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    qk_setNormalImage(*searchButton_, UIImage::imageNamed("file_search_Icon"));
    searchButton_->setTitle(localized("Search"), UIControlStateNormal);
    searchButton_->setTitleColor(qk_colorWithRGB(0xA6AAB2), UIControlStateNormal);
    searchButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    searchButton_->setBackgroundColor(qk_colorWithRGB(0xF2F3F5));
    searchButton_->layer().setCornerRadius(4);
    // The button is owned by the screen, so its action holds the screen weakly to avoid a cycle.
    std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
    searchButton_->addAction(
        [weak](UIControl&, const UIEvent*) {
          if (auto self = weak.lock()) self->searchButtonTaped();
        },
        UIControlEventTouchUpInside);
  }
  return searchButton_;
}

const std::shared_ptr<QKSegmentedView>& QKFilesViewController::segmentedControl() {
  if (!segmentedControl_) {
    std::vector<std::string> titles;
    // A null node still gets an empty title, which keeps strip index and node index equal;
    // _currentFilePathType and setRootPathType depend on that.
    for (const auto& node : spaceNodes()) titles.push_back(node ? safe(node->spaceName) : "");
    auto style = std::make_shared<QKSegmentedViewStyle>();
    style->showLine = true;
    // The strip keeps the width it is made with to bring a title into view.
    const double width = UIScreen::mainScreen().bounds().width();
    segmentedControl_ =
        QKSegmentedView::segmentedViewWithFrame({0, 0, width, kStripHeight}, titles, style);
    // Starts disabled, so no other space can be picked before the first answer. handleFirstPage
    // enables it, whether the answer holds rows or an error.
    segmentedControl_->setEnable(false);
    segmentedControl_->setBackgroundColor(UIColor::whiteColor());
    segmentedControl_->setDelegate(sharedAs<QKFilesViewController>());
  }
  return segmentedControl_;
}

const std::shared_ptr<UIBarButtonItem>& QKFilesViewController::editButton() {
  if (!editButton_) {
    std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
    // The item wraps a real button as its custom view, so enabling and disabling must reach both;
    // see setEditButtonEnabled.
    editButton_ = std::make_shared<UIBarButtonItem>(imageButton("qk_nav_edit", 30, [weak] {
      if (auto self = weak.lock()) self->editButtonTaped();
    }));
  }
  return editButton_;
}

const std::shared_ptr<UIBarButtonItem>& QKFilesViewController::sortButton() {
  if (!sortButton_) {
    std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
    sortButton_ = std::make_shared<UIBarButtonItem>(imageButton("qk_nav_sort", 30, [weak] {
      if (auto self = weak.lock()) self->sortButtonTaped();
    }));
  }
  return sortButton_;
}

const std::shared_ptr<UIBarButtonItem>& QKFilesViewController::mineButtonItem() {
  if (!mineButtonItem_) {
    std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
    mineButtonItem_ = std::make_shared<UIBarButtonItem>(imageButton("set_photo_mine", 25, [weak] {
      if (auto self = weak.lock()) self->mineButtonTaped();
    }));
  }
  return mineButtonItem_;
}

const std::shared_ptr<UIBarButtonItem>& QKFilesViewController::cancelButtonItem() {
  if (!cancelButtonItem_) {
    std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
    cancelButtonItem_ = barButtonWithImageNamed("", localized("cancel"), 2, nullptr, [weak] {
      if (auto self = weak.lock()) self->cancelButtonTaped();
    });
  }
  return cancelButtonItem_;
}

// The title set here is a starting value. setEditing and _handleTableViewSelectStateChanged change
// it between "select all" and "unselect all" as the table's state changes.
const std::shared_ptr<UIBarButtonItem>& QKFilesViewController::checkAllButtonItem() {
  if (!checkAllButtonItem_) {
    std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
    checkAllButtonItem_ = barButtonWithImageNamed("", localized("select all"), 2, nullptr, [weak] {
      if (auto self = weak.lock()) self->checkAllButtonTaped();
    });
  }
  return checkAllButtonItem_;
}

// May be null, so callers test the result before using it.
std::shared_ptr<QKBottomToolBar> QKFilesViewController::bottomToolBar() { return bottomToolBar_; }

// Made on first use and then kept with this screen as data source and delegate. The entries come
// from actionItems_ when the sheet asks, so the one sheet serves different files. Code that just
// wants to close it tests moreActionSheet_ instead, to avoid making a sheet for nothing.
const std::shared_ptr<QKActionSheet>& QKFilesViewController::moreActionSheet() {
  if (!moreActionSheet_) {
    moreActionSheet_ = QKActionSheet::actionSheetWithConfigUseBlock([](QKActionSheetConfig& c) {
      auto grey = UIColor::colorWithRed(248 / 255.0, 248 / 255.0, 248 / 255.0);
      c.setTitleSeparatorColor()(lineGrey())
          ->setTitleBackgroundColor()(grey)
          ->setContentBackgroundColor()(grey)
          ->setItemHeight()(100)
          ->setItemImageSize()(56)
          ->setItemSpaceBetweenImageAndTitle()(8)
          ->setItemLineSpace()(0);
    });
    moreActionSheet_->setCancelTitle(localized("cancel"));
    auto self = sharedAs<QKFilesViewController>();
    moreActionSheet_->setDataSource(self);
    moreActionSheet_->setDelegate(self);
  }
  return moreActionSheet_;
}

QKFilesViewController::Item& QKFilesViewController::itemNamed(Item& slot, const char* title,
                                                              const char* icon,
                                                              const char* selectedIcon) {
  // The slot is filled once and the same item object is handed out afterwards. Its title is
  // localized at that moment and not looked up again.
  if (!slot) {
    slot = QKActionSheetItem::defaultItem();
    slot->title = localized(title);
    slot->iconName = std::string(icon);
    slot->selectedIconName = std::string(selectedIcon);
  }
  return slot;
}

// Defines the accessor of one sheet item over the member of the same name with an underscore:
// createDeliveryActionItem fills createDeliveryActionItem_. A new item needs both declared in the
// class before a line is added here.
#define QK_ACTION_ITEM(name, title, icon, selected)                          \
  const QKFilesViewController::Item& QKFilesViewController::name() {         \
    return itemNamed(name##_, title, icon, selected);                        \
  }
// Titles are localization keys and do not identify an item: collectActionItem and
// recollectActionItem share "Add To Favorite" and differ in their pictures. Compare the items
// themselves where the difference matters.
QK_ACTION_ITEM(createDeliveryActionItem, "Create link", "qk_actionsheet_create_delivery",
               "qk_actionsheet_create_delivery_selected")
QK_ACTION_ITEM(commentActionItem, "Comments", "qk_actionsheet_comment", "qk_actionsheet_comment_selected")
QK_ACTION_ITEM(cancelCollectActionItem, "Unsubscribe", "qk_actionsheet_uncollect",
               "qk_actionsheet_uncollect")
QK_ACTION_ITEM(collectActionItem, "Add To Favorite", "qk_actionsheet_collect",
               "qk_actionsheet_collect_seleted")
QK_ACTION_ITEM(recollectActionItem, "Add To Favorite", "qk_actionsheet_recollect",
               "qk_actionsheet_recollect_selected")
QK_ACTION_ITEM(downloadActionItem, "Download", "qk_actionsheet_download",
               "qk_actionsheet_download_selected")
QK_ACTION_ITEM(shareDeliveryActionItem, "Share Link", "qk_actionsheet_create_delivery",
               "qk_actionsheet_create_delivery_selected")
QK_ACTION_ITEM(authoriseManagerActionItem, "authorise management", "qk_actionsheet_share",
               "qk_actionsheet_share_selected")
QK_ACTION_ITEM(shareManagerActionItem, "Share Manager", "qk_actionsheet_share",
               "qk_actionsheet_share_selected")
QK_ACTION_ITEM(shareActionItem, "share", "qk_actionsheet_share", "qk_actionsheet_share_selected")
QK_ACTION_ITEM(moveActionItem, "mobile", "qk_actionsheet_move", "qk_actionsheet_move_selected")
QK_ACTION_ITEM(fileCopyActionItem, "copy", "qk_actionsheet_copy", "qk_actionsheet_copy_selected")
QK_ACTION_ITEM(renameActionItem, "Rename", "qk_actionsheet_rename", "qk_actionsheet_rename_selected")
QK_ACTION_ITEM(deleteActionItem, "delete", "qk_actionsheet_delete", "qk_actionsheet_delete_selected")
QK_ACTION_ITEM(versionListActionItem, "historic version", "qk_actionsheet_version_history",
               "qk_actionsheet_version_history_selected")
QK_ACTION_ITEM(propertyActionItem, "Attributes", "qk_actionsheet_property",
               "qk_actionsheet_property_selected")
QK_ACTION_ITEM(createFileCopyActionItem, "Create Copy", "qk_actionsheet_create_copy",
               "qk_actionsheet_create_copy_selected")
QK_ACTION_ITEM(vOfficeOnlineEditingItem, "Docs edit", "qk_actionsheet_coedit",
               "qk_actionsheet_coedit_selected")
QK_ACTION_ITEM(wpsOnlineEditingItem, "Online_editing", "qk_actionsheet_coedit",
               "qk_actionsheet_coedit_selected")
QK_ACTION_ITEM(fileExchangeActionItem, "Exchange", "qk_actionsheet_exchange",
               "qk_actionsheet_exchange_selected")
QK_ACTION_ITEM(fileTimeExchangeActionItem, "Start auto exchange", "qk_actionsheet_exchange_time",
               "qk_actionsheet_exchange_time_selected")
QK_ACTION_ITEM(fileTimeCancelExchangeActionItem, "Stop auto exchange", "qk_actionsheet_move",
               "qk_actionsheet_move_selected")
QK_ACTION_ITEM(fileReferenceActionItem, "Quick access link", "qk_file_reference_normal",
               "qk_file_reference_selected")
QK_ACTION_ITEM(openPackageActionItem, "Open", "qk_actionsheet_openpackage",
               "qk_actionsheet_openpackage_selected")
#undef QK_ACTION_ITEM

QKFilesViewController::BarItem& QKFilesViewController::barItemOfType(BarItem& slot, long type) {
  // Like itemNamed, makes the item once and returns the same one later. Look and title come from
  // the toolbar's common type given by the number.
  if (!slot) slot = QKBottomToolBarItem::itemWithCommonType(type);
  return slot;
}

const QKFilesViewController::BarItem& QKFilesViewController::downloadItem() {
  return barItemOfType(downloadItem_, 1);
}
const QKFilesViewController::BarItem& QKFilesViewController::collectItem() {
  return barItemOfType(collectItem_, 3);
}
const QKFilesViewController::BarItem& QKFilesViewController::deleteItem() {
  return barItemOfType(deleteItem_, 4);
}
const QKFilesViewController::BarItem& QKFilesViewController::fileShareItem() {
  return barItemOfType(fileShareItem_, 5);
}
const QKFilesViewController::BarItem& QKFilesViewController::fileCopyItem() {
  return barItemOfType(fileCopyItem_, 6);
}
const QKFilesViewController::BarItem& QKFilesViewController::fileMoveItem() {
  return barItemOfType(fileMoveItem_, 7);
}
const QKFilesViewController::BarItem& QKFilesViewController::fileCreateCopyItem() {
  return barItemOfType(fileCreateCopyItem_, 14);
}
const QKFilesViewController::BarItem& QKFilesViewController::fileExchangeItem() {
  return barItemOfType(fileExchangeItem_, 17);
}

// Lifecycle -----------------------------------------------------------------------------

void QKFilesViewController::viewDidLoad() {
  // The base class goes first, so the views are there before _prepareData selects a space or shows
  // the loading view.
  QKBaseTableViewController::viewDidLoad();
  _prepareData();
}

void QKFilesViewController::prepare() {
  // Reached from the base class's set-up and from setRootPathType, in either order. The flag is
  // set before the work, so a nested call returns at once and the strip is not added twice.
  if (prepared_) return;
  prepared_ = true;
  QKBaseTableViewController::prepare();
  view()->setBackgroundColor(UIColor::whiteColor());
  tableView()->setBackgroundColor(UIColor::whiteColor());
  usePullToRefresh();
  if (rootStyle_) {
    // Order matters: later subviews lie on top, so the cover goes over the table and the strip
    // over the cover.
    view()->addSubview(listTopCover());
    view()->addSubview(segmentedControl());
    // The strip places its titles at a reload, in the width it has then.
    layoutFrames();
    segmentedControl()->reloadData();
  }
  // Puts the bars into their browsing state through the same path that ends a selection, so titles
  // and buttons are set in one place.
  setEditing(false);
}

void QKFilesViewController::placeSubViews() {
  QKBaseTableViewController::placeSubViews();
  layoutFrames();
}

void QKFilesViewController::viewDidLayoutSubviews() {
  QKBaseTableViewController::viewDidLayoutSubviews();
  layoutFrames();
}

double QKFilesViewController::statusBarHeight() const {
  // The status bar is 44 points on devices with a display notch, else 20,
  // shown or hidden alike here.
  return isIphoneXSeries(UIDevice::currentDevice()) ? 44 : 20;
}

// Places header, strip and cover, then corrects the table's top inset. It runs at preparation, at
// each layout pass and on bar changes, so repeated calls with unchanged sizes must give the same
// result.
void QKFilesViewController::layoutFrames() {
  const double width = view()->bounds().width();
  // The root's header is 44 points taller, the strip's height, and its search button starts 44
  // lower. The button is 44 high either way: 112 - 56 - 12 and 68 - 12 - 12.
  const double headerHeight = rootStyle_ ? 112 : 68;
  headerView()->setFrame({0, 0, width, headerHeight});
  const double searchTop = rootStyle_ ? 56 : 12;
  // Before the first real layout the width can be 0; the lower bound keeps the button from getting
  // a negative size.
  searchButton()->setFrame(
      {16, searchTop, std::max(0.0, width - 32), std::max(0.0, headerHeight - searchTop - 12)});
  if (rootStyle_ && segmentedControl_) {
    // With a bar of 96 and a status bar of 44 the strip starts at 140, and the cover fills 0 to
    // 140 above it.
    segmentedControl_->setFrame({0, navigationBarHeiht_ + statusBarHeight(), width, kStripHeight});
    if (listTopCover_) listTopCover_->setFrame({0, 0, width, segmentedControl_->frame().minY()});
  }
  // The root's view reaches under the large-title bar: the table's content
  // starts below the bar. Only the bar's share of the inset changes, so a
  // running refresh keeps its own.
  const double barInset = rootStyle_ ? navigationBarHeiht_ + statusBarHeight() : 0;
  auto table = tableView();
  // Without this return each layout pass would write inset and offset again, also in the middle of
  // a scroll.
  if (barInset == barInset_) return;
  auto insets = table->contentInset();
  // Must be read before the inset changes: a table resting at its top has an offset of minus the
  // top inset, or less while pulled down.
  const bool atTop = table->contentOffset().y <= -insets.top;
  // Adds the difference alone. If the bar's share falls from 140 to 88, the inset drops by 52;
  // with 60 more added by a running refresh it goes from 200 to 148, and the 60 stay.
  insets.top += barInset - barInset_;
  barInset_ = barInset;
  table->setContentInset(insets);
  // A table that was at its top is moved to the new top, else a gap would open or the first row
  // would lie under the bar. A scrolled table keeps its place.
  if (atTop) table->setContentOffset({table->contentOffset().x, -insets.top});
}

void QKFilesViewController::_prepareData() {
  if (rootStyle_) {
    // No request is made here for the root. A selected space is loaded in
    // segmentedViewDidSelectedItemAtIndex, the strip's callback.
    segmentedControl()->setSelectedIndex(0, false);
  } else {
    _refreshFilesData();
  }
}

void QKFilesViewController::viewDidAppear(bool animated) {
  QKBaseTableViewController::viewDidAppear(animated);
  if (auto bar = bottomToolBar()) bar->prepareToShow();
  if (needRefresh_) {
    // Cleared before the refresh, so one mark gives one reload. The mark is set by a lazy refresh
    // notification and by the version list's change block.
    needRefresh_ = false;
    _refreshFilesData();
  }
  // A second chance for a strip whose titles were not loaded during preparation, now that the
  // screen is showing and has its final width.
  if (rootStyle_ && segmentedControl_ && !segmentedControl_->isDataLoaded()) {
    segmentedControl_->reloadData();
  }
}

void QKFilesViewController::viewDidDisappear(bool animated) {
  QKBaseTableViewController::viewDidDisappear(animated);
  // The counterpart of prepareToShow in viewDidAppear; the two calls must stay paired.
  if (auto bar = bottomToolBar()) bar->prepareToDispose();
}

void QKFilesViewController::qk_largeNavigationBarFrameChangedWithFrame(const CGRect& frame) {
  // The new height is stored first, because layoutFrames and then emptySetContentInsets, asked for
  // at the empty view's reload, both read it.
  navigationBarHeiht_ = frame.height();
  if (!rootStyle_) return;
  layoutFrames();
  view()->layoutIfNeeded();
  qk_reloadEmptySet(*this);
}

// Requests ------------------------------------------------------------------------------

void QKFilesViewController::requestFilesWithOffset(int64_t offset, PageCompletion completion) {
  // Describes one page of the listed folder with the user's sort order. Sorting is part of the
  // request, so a changed order needs a reload from the first page. The caller must take its
  // ticket beforehand, since the generation is read here.
  QKNetWork::FolderListing listing{.file = {.path = _currentFilePath(),
                                            .pathType = _currentFilePathType(),
                                            .from = _currentFrom(),
                                            .prefixNeid = _currentPrefixNeid(),
                                            .neid = _currentNeid()},
                                   .isIncludeDel = false,
                                   .strType = std::string(),
                                   .withSeed = false,
                                   .list = true,
                                   .limit = kPageSize,
                                   .offset = std::to_string(offset),
                                   .sortBy = userSettings().fileListSortType(),
                                   .orderBy = userSettings().fileListOrderName()};
  // An answer to a request sent before the latest page-1 request belongs to
  // a space or folder no longer shown (or to rows since replaced): it must
  // not set the folder nor the rows.
  const uint64_t generation = listing_.generation();
  // Held strongly, so the screen lives until the answer is in. The completions passed by the
  // callers hold it weakly.
  auto self = sharedAs<QKFilesViewController>();
  userFacade()->metaDatawithPathTypeWithPath(
      listing, [self, generation, completion](const std::shared_ptr<EntryResponse>& response) {
        // An outdated answer is dropped without running the completion. Ending the loading state
        // is then up to the newer first-page request that replaced it.
        if (self->listing_.generation() != generation) return;
        // An error goes on without models, which lets the page handlers tell a failure from an
        // empty folder.
        if (response && response->errorInfo) {
          completion(response, std::nullopt);
          return;
        }
        // Comes after the generation check, so a late answer cannot put another folder into
        // currentFileModel_, from which path, ids and title are taken.
        self->currentFileModelFromResponse(response);
        auto models = self->fileModelsFromResponse(response);
        self->userFacade()->reqExtraMetaWithDataArray(
            models, [self, generation, response, completion](const std::shared_ptr<ErrorInfo>&,
                                                             const FileRecords& merged) {
              // Checked again because the extra data arrives by a second asynchronous step, and a
              // new first page may have been requested in between.
              if (self->listing_.generation() != generation) return;
              completion(response, merged);
            });
      });
}

void QKFilesViewController::requestLatestFiles() {
  // Starts a new generation, which makes the answers still under way outdated. It must precede
  // requestFilesWithOffset; otherwise that method would remember the old generation and drop its
  // own answer.
  const Ticket ticket = listing_.beginFirstPage();
  std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
  requestFilesWithOffset(ticket.offset, [weak, ticket](const auto& response, const auto& models) {
    auto self = weak.lock();
    if (!self) return;
    // The rows are handed over once the refresh control has finished. The screen may go away
    // during that time, so the inner block looks it up again.
    self->endRefreshWithCompletion([weak, ticket, response, models] {
      if (auto again = weak.lock()) again->handleFirstPage(ticket, response, models);
    });
  });
}

void QKFilesViewController::handleFirstPage(const Ticket& ticket,
                                            const std::shared_ptr<EntryResponse>& response,
                                            const std::optional<FileRecords>& models) {
  // The clean-up up to the hidden loading view runs for any answer, a missing one included.
  // Otherwise the strip would stay disabled and the loading view up.
  if (segmentedControl_) segmentedControl_->setEnable(true);
  didReceiveFirstPage();
  hideEmptyView();
  QKHUDHelper::hideHUDLoadingInView(view());
  if (!response) return;
  if (response->errorInfo) {
    // The ticket says which request failed. When the listing does not accept it, table and
    // messages stay as they are.
    if (!listing_.failPage(ticket)) return;
    // The table is reloaded to match the records as the listing left them, before the empty view
    // with its reload option goes over it.
    selectableTableView()->reloadData();
    showEmptyViewCanReload(true);
    setEditButtonEnabled(false);
    showToast(response->errorInfo->message);
    return;
  }
  // The listing decides whether the page still belongs to it; a refused page changes nothing on
  // screen. Absent models count as an empty page.
  if (!listing_.takePage(ticket, models.value_or(FileRecords{}))) return;
  // Decided anew after each accepted page, because a short folder must stop asking for more and a
  // refreshed one may need to start again.
  if (listing_.canFetchMore()) {
    usePullToLoadMore();
  } else {
    loadMoreCompleted();
  }
  _reloadTableViewData();
}

void QKFilesViewController::requestPreviousFiles() {
  // The ticket brings the offset at which the next page starts. The generation is that of the
  // shown rows, so a refresh in the meantime discards this page.
  const Ticket ticket = listing_.beginNextPage();
  std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
  requestFilesWithOffset(ticket.offset, [weak, ticket](const auto& response, const auto& models) {
    if (auto self = weak.lock()) self->handleNextPage(ticket, response, models);
  });
}

void QKFilesViewController::handleNextPage(const Ticket& ticket,
                                           const std::shared_ptr<EntryResponse>& response,
                                           const std::optional<FileRecords>& models) {
  hideEmptyView();
  endRefresh();
  endLoadMore();
  QKHUDHelper::hideHUDLoadingInView(view());
  if (!response) return;
  // A failed further page keeps the rows already shown and gives just a message, unlike a failed
  // first page, which brings up the empty view.
  if (response->errorInfo) {
    showToast(response->errorInfo->message);
    return;
  }
  const bool empty = !models || models->empty();
  if (!listing_.takePage(ticket, models.value_or(FileRecords{}))) return;
  // An empty page adds no rows, so the table is left alone; the load-more state below is still
  // updated, as such a page usually marks the end.
  if (!empty) _reloadTableViewData();
  if (listing_.canFetchMore()) {
    usePullToLoadMore();
  } else {
    loadMoreCompleted();
  }
}

// For reloads the user did not start by pulling. didStartRefresh calls requestLatestFiles
// directly, since the pull has its own indicator.
void QKFilesViewController::_refreshFilesData() {
  showLoadingView();
  requestLatestFiles();
}

void QKFilesViewController::_reloadTableViewData() {
  // The toolbar depends on the selection, so while selecting it is brought up to date with the
  // changed records.
  if (editing_) refreshBottomToolBar();
  selectableTableView()->reloadData();
  // Selecting makes sense with rows alone, so the edit button follows the same test as the empty
  // view. No reload is offered there, since an empty folder is a valid answer.
  if (!listing_.records().empty()) {
    hideEmptyView();
    setEditButtonEnabled(true);
  } else {
    showEmptyViewCanReload(false);
    setEditButtonEnabled(false);
  }
}

void QKFilesViewController::setEditButtonEnabled(bool enabled) {
  editButton()->setEnabled(enabled);
  // The taps are handled by the button inside the item. Disabling just the item could leave that
  // button active.
  if (auto button = std::dynamic_pointer_cast<UIControl>(editButton()->customView()))
    button->setEnabled(enabled);
}

// Screen-kit hooks ---------------------------------------------------------------------

void QKFilesViewController::didStartRefresh() { requestLatestFiles(); }

void QKFilesViewController::didStartLoadMoreIsComplete(bool) { requestPreviousFiles(); }

void QKFilesViewController::didReloadData() {
  showLoadingView();
  requestLatestFiles();
}

void QKFilesViewController::didContentViewTouched() { _refreshFilesData(); }

void QKFilesViewController::didReLogin() {
  // The screen does nothing else on a new login; whoever observes the notification takes over.
  NSNotificationCenter::defaultCenter().postNotificationName(kLoginOutNotification);
}

std::shared_ptr<UIImage> QKFilesViewController::imageWhenNoData() {
  const auto type = _currentFilePathType();
  // An absent path type equals neither value, so it falls to the ordinary file list picture.
  // contentTitleWhenNoData makes the same distinction and must be changed together with this.
  const bool shared = type == std::optional<std::string>("share_in") ||
                      type == std::optional<std::string>("share_out");
  return UIImage::imageNamed(shared ? "qk_placeholder_empty_share" : "qk_placeholder_empty_file_list");
}

QKFilesViewController::Text QKFilesViewController::contentTitleWhenNoData() {
  const auto type = _currentFilePathType();
  const bool shared = type == std::optional<std::string>("share_in") ||
                      type == std::optional<std::string>("share_out");
  return styledText(shared ? "no shared file" : "file list no data");
}

std::shared_ptr<UIView> QKFilesViewController::attechedContainerView() {
  // The root attaches the empty view to the whole view, which reaches under bar and strip, and
  // therefore needs the insets below; in a folder it sits in the table and needs none.
  if (rootStyle_) return view();
  return tableView();
}

UIEdgeInsets QKFilesViewController::emptySetContentInsets() {
  if (!rootStyle_) return {};
  // With a bar of 96, a status bar of 44 and the strip's 44, the empty view starts at 184, just
  // below the strip.
  return {navigationBarHeiht_ + statusBarHeight() + kStripHeight, 0, 0, 0};
}

// Titles and bar buttons ------------------------------------------------------------------

void QKFilesViewController::refreshNavigationBar() {
  // Sets the bar for browsing; setEditing(false) calls it to undo the selection's buttons and
  // title. In a folder the title is taken from the folder record as it is at that moment.
  auto& item = *navigationItem();
  if (rootStyle_) {
    item.setLeftBarButtonItems({mineButtonItem()});
    item.setTitle(localized("file"));
    setTitle(localized("file"));
  } else {
    item.setLeftBarButtonItems({backButton()});
    item.setTitle(_currentFilePathName());
  }
  item.setRightBarButtonItems({editButton(), sortButton()});
}

void QKFilesViewController::mineButtonTaped() {
  auto screen = serviceOrToast(kSettingProtocol);
  // As from the other tabs: the tab bar would lie over the settings' last rows.
  if (auto controller = std::dynamic_pointer_cast<UIViewController>(screen)) controller->setHidesBottomBarWhenPushed(true);
  if (screen) pushScreen(screen);
}

// Uses the navigation controller the screen sits in and falls back to the shared navigator without
// one. An object that is no view controller, null included, is ignored.
void QKFilesViewController::pushScreen(const ObjectPtr& screen) {
  auto controller = std::dynamic_pointer_cast<UIViewController>(screen);
  if (!controller) return;
  if (auto navigation = navigationController()) {
    navigation->pushViewController(controller, true);
  } else {
    QKMNavigator::sharedInstance().pushServiceWithAnimated(screen, true, false);
  }
}

void QKFilesViewController::searchButtonTaped() {
  if (editing_) return;
  auto search = serviceOrToast<QKFullTextSearchViewControllerProtocol>();
  // The same object seen through two interfaces: search takes the folder, screen is what gets
  // presented. Both are null when the service is missing.
  auto screen = std::dynamic_pointer_cast<UIViewController>(search);
  if (!screen) return;
  search->setCurrentFileModel(currentFileModel_);
  // The navigator wraps it in a navigation controller of its own, for the
  // search bar and the close button.
  QKMNavigator::sharedInstance().presentService(screen, sharedAs<QKFilesViewController>(), false,
                                                nullptr);
}

// Rows --------------------------------------------------------------------------------

std::optional<std::vector<ObjectPtr>> QKFilesViewController::tableViewDatasInSection(
    QKSelectableTableView&, long section) {
  // The table has one section, and its rows are the records in listing order. Row and record index
  // are therefore equal, which fileModelAtIndexPath relies on.
  if (section != 0) return std::nullopt;
  return std::vector<ObjectPtr>(listing_.records().begin(), listing_.records().end());
}

QKFilesViewController::FileRecord QKFilesViewController::fileModelAtIndexPath(
    const std::optional<NSIndexPath>& path) const {
  const FileRecords& records = listing_.records();
  // Taps and blocks may bring a path from before the list was replaced. A missing path or a row
  // beyond the present records gives null, which the action callers take as a reason to do
  // nothing.
  if (!path || path->row < 0 || static_cast<size_t>(path->row) >= records.size()) return nullptr;
  return records[static_cast<size_t>(path->row)];
}

std::shared_ptr<QKSelectableTableViewCell> QKFilesViewController::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKFileListTableViewCell::cellReuseIdentifier(), path));
  if (!cell) return nullptr;
  std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
  // The block keeps the path and not the record, so the tap acts on the record listed there at
  // that time. A weak pointer is used since the cell belongs to the table, and the table to the
  // screen.
  cell->setMoreButtonTapedBlock([weak, path](UIButton&) {
    if (auto self = weak.lock()) self->_handleMoreButtonTapedForCellAtIndexPath(path);
  });
  cell->updateCellWithObj(fileModelAtIndexPath(path));
  qk_addLinesForCell(table, *cell, path,
                     QKCellLines{.leftMargin = QKFileListTableViewCell::marginLeftOfLine(),
                                 .lineColor = lineGrey(),
                                 .needHeaderLine = true,
                                 .needFooterLine = true});
  return cell;
}

std::optional<double> QKFilesViewController::tableViewHeightForRowAtIndexPath(
    QKSelectableTableView&, const NSIndexPath& path) {
  return QKFileListTableViewCell::heightForCellWithObj(fileModelAtIndexPath(path));
}

void QKFilesViewController::tableViewDidSelectedCell(QKSelectableTableView&,
                                                     QKSelectableTableViewCell*,
                                                     const NSIndexPath& path) {
  // While selecting, a tap changes the selection and must not open the file as well.
  if (!editing_) handleSelectCellAtIndexPath(path);
}

void QKFilesViewController::handleSelectCellAtIndexPath(const NSIndexPath& path) {
  auto file = fileModelAtIndexPath(path);
  if (!file) return;
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
  // The whole list goes along with the file. The row numbers later given to imageSlidingIndexBlock
  // are used directly as table rows, so the list must have the table's order.
  request->fileModels = listing_.records();
  auto table = selectableTableView();
  // The cell lends its icon as reference view and picture. A row without a cell just leaves both
  // unset.
  if (auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(table->cellForRowAtIndexPath(path))) {
    request->defaultReferenceView = cell->iconImageView();
    request->defaultReferenceImage = cell->iconImageView()->image();
  }
  request->parentFileModel = currentFileModel_;
  request->editable = true;
  // Sliding to another picture brings its row to the middle and hands back
  // its icon while the row is on screen.
  std::weak_ptr<QKSelectableTableView> weakTable = table;
  request->imageSlidingIndexBlock = [weakTable](long row, const QKPreviewRequest::ReferenceViewBlock& reply) {
    std::shared_ptr<UIView> icon;
    auto shown = weakTable.lock();
    // The list can have become shorter since the preview opened, so the row is checked against the
    // table's present count.
    if (shown && row >= 0 && row < shown->numberOfRowsInSection(0)) {
      const NSIndexPath at{0, row};
      shown->scrollToRowAtIndexPath(at, UITableViewScrollPosition::Middle, false);
      // The scroll is not animated, and the layout is forced at once, so the row's cell exists
      // before the visible rows are searched.
      shown->layoutIfNeeded();
      for (const auto& visible : shown->indexPathsForVisibleRows()) {
        if (visible != at) continue;
        if (auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(shown->cellForRowAtIndexPath(at)))
          icon = cell->iconImageView();
      }
    }
    // Answered in any case, with null when the table is gone, the row is out of range or no cell
    // was found, so the preview is not left waiting.
    if (reply) reply(icon);
  };
  // Asked for without a toast, because a folder can still be opened when the service is missing.
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview) {
    // Without the preview dispatch a folder still opens as the dispatch
    // would open it: a new screen of its own, the tab bar kept.
    if (!file->isDir) {
      showToastWithKey(kUnavailableKey);
      return;
    }
    auto screen = std::dynamic_pointer_cast<QKFilesViewControllerProtocol>(
        QKMediator::sharedInstance().serviceWithProtocolString(QKFilesViewControllerProtocol::kProtocolName));
    if (!screen) return;
    // The folder must be set before the push: the new screen requests its rows in viewDidLoad and
    // takes path and ids from this record.
    screen->setCurrentFileModel(file);
    screen->setParentFileModel(currentFileModel_);
    pushScreen(std::dynamic_pointer_cast<Object>(screen));
    return;
  }
  std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
  preview->previewFileWithRequest(request, [weak](const std::shared_ptr<QKPreviewResponse>& response) {
    auto self = weak.lock();
    // Success needs nothing here, as the preview shows itself. A failure is reported if this
    // screen still exists.
    if (!self || !response || response->isSucceed) return;
    self->showToast(response->error ? response->error->message : std::nullopt);
  });
}

void QKFilesViewController::_handleMoreButtonTapedForCellAtIndexPath(const NSIndexPath& path) {
  if (auto file = fileModelAtIndexPath(path)) showMoreActionSheetWithFileModel(file);
}

std::optional<std::vector<std::shared_ptr<UIButton>>>
QKFilesViewController::tableViewSwipeButtonsForCell(QKSelectableTableView&, QKSelectableTableViewCell&,
                                                    const NSIndexPath&) {
  // No swipe button in selection mode, where the row's touches belong to the selection.
  if (editing_) return std::nullopt;
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setTitle(localized("share it"), UIControlStateNormal);
  button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  button->setBackgroundColor(qk_colorWithRGB(0xC7CBD1));
  button->setFrame({0, 0, kSwipeButtonWidth, 0});
  return std::vector<std::shared_ptr<UIButton>>{button};
}

void QKFilesViewController::tableViewDidTapedSwipeButtonWithIndex(
    QKSelectableTableView&, unsigned long, QKSelectableTableViewCell&,
    const std::optional<NSIndexPath>& path) {
  auto file = fileModelAtIndexPath(path);
  if (!file) return;
  // The button appears on every row, and the permission is checked at the tap, where a refusal can
  // be explained.
  if (!QKPriviligeHelper::canCreateLinkWithModel(file)) {
    showToastWithKey("You do not have permission to share.");
    return;
  }
  if (auto links = serviceOrToast<QKDeliveryServiceProtocol>()) links->shareDelivery(nullptr, file);
}

void QKFilesViewController::scrollViewDidScroll(QKSelectableTableView& table) {
  QKBaseTableViewController::scrollViewDidScroll(table);
}

void QKFilesViewController::scrollViewWillBeginDragging(QKSelectableTableView& table) {
  QKBaseTableViewController::scrollViewWillBeginDragging(table);
}

// Space strip and sort menu -------------------------------------------------------------

void QKFilesViewController::segmentedViewDidSelectedItemAtIndex(QKSegmentedView&, long, bool) {
  // Tested before anything else changes. Disabling the strip without sending a request would leave
  // it disabled, since handleFirstPage is what enables it again.
  if (!QKUtil::connectedToNetwork()) {
    showNoNetworkView();
    return;
  }
  showLoadingView();
  // Ends the selection first, because the selected rows belong to the space being left.
  selectableTableView()->setSelecting(false);
  // Blocks a further change of space until the first page is in. The request takes the space from
  // the strip's selection, so the index passed to this method is not needed.
  if (segmentedControl_) segmentedControl_->setEnable(false);
  requestLatestFiles();
}

void QKFilesViewController::sortButtonTaped() {
  // Built anew at each tap, so the icons showing the present order are asked for again. The member
  // keeps the menu alive while it is open.
  sortMenu_ = QKPopoverMenuController::popoverMenuControllerWithConfig(
      QKPopoverMenuControllerConfig::defaultConfig());
  auto self = sharedAs<QKFilesViewController>();
  sortMenu_->setDataSource(self);
  sortMenu_->setDelegate(self);
  if (const auto& popover = sortMenu_->popoverController()) {
    // The popover points at the button inside the bar item, since that is a view with bounds.
    if (auto anchor = std::dynamic_pointer_cast<UIView>(sortButton()->customView())) {
      popover->setSourceView(anchor);
      popover->setSourceRect(anchor->bounds());
    }
    popover->setPermittedArrowDirections(UIPopoverArrowDirectionUp);
  }
  sortMenu_->showMenuFromViewController(self);
}

std::vector<std::shared_ptr<QKPopoverMenuItem>> QKFilesViewController::menuItemsForPopoverMenuController(
    QKPopoverMenuController&) {
  const char* titles[] = {"Sort by Name", "Chronological", "Sort by Size"};
  std::vector<std::shared_ptr<QKPopoverMenuItem>> items;
  // The number is the title's position, the item's tag and the order given to the settings at
  // once. Reordering the titles requires changing
  // popoverMenuControllerDidDismissedWithSelectMenuItem too.
  for (uint64_t order = 0; order < 3; ++order) {
    auto item = std::make_shared<QKPopoverMenuItem>();
    item->title = localized(titles[order]);
    item->icon = UIImage::imageNamed(userSettings().iconImageByOrderName(order));
    item->tag = static_cast<long>(order);
    items.push_back(item);
  }
  return items;
}

void QKFilesViewController::popoverMenuControllerDidDismissedWithSelectMenuItem(
    QKPopoverMenuController&, const std::shared_ptr<QKPopoverMenuItem>&, long index) {
  // Positions 0 and 1 stand for themselves, any other becomes 2. The setting must be stored before
  // the refresh, because the request reads the order from it.
  userSettings().changeSortTypeWithOrderName(index == 0 ? 0 : index == 1 ? 1 : 2);
  _refreshFilesData();
}

// Refresh notification and resign -----------------------------------------------------------

void QKFilesViewController::handleFileCreatedNotification(const Dictionary& userInfo) {
  auto found = userInfo.find("fileModel");
  // Ignored without a folder in the notification or while this screen has no folder record to
  // compare with.
  if (found == userInfo.end() || !currentFileModel_) return;
  auto file = std::dynamic_pointer_cast<QKFileListModel>(
      found->second.get<ObjectPtr>().value_or(nullptr));
  // The record carried is the folder whose content changed, not the new file. Screens listing
  // other folders stop here.
  if (!file || !currentFileModel_->isSameWithTheFileModel(file)) return;
  bool lazy = false;
  if (auto flag = userInfo.find("lazyRefresh"); flag != userInfo.end()) {
    lazy = flag->second.get<bool>().value_or(false);
  }
  if (lazy) {
    // A lazy refresh waits for viewDidAppear, which spares requests for a list that is not
    // showing. Without the flag the list reloads at once.
    needRefresh_ = true;
  } else {
    _refreshFilesData();
  }
}

void QKFilesViewController::handleWillResignActiveNotification() {
  // Tests the member and not the accessor, which would build a sheet just to dismiss it.
  if (moreActionSheet_) moreActionSheet_->dismiss();
}

// Selection mode ------------------------------------------------------------------------

void QKFilesViewController::editButtonTaped() {
  // Only asks the table to select. The table reports back through tableViewDidSelectingChanged,
  // which calls setEditing, so table and editing_ change together. Calling setEditing(true)
  // directly would show the buttons over a table that is not selecting.
  if (!editing_) selectableTableView()->setSelecting(true);
}

void QKFilesViewController::cancelButtonTaped() { selectableTableView()->setSelecting(false); }

void QKFilesViewController::checkAllButtonTaped() {
  if (!editing_) return;
  auto table = selectableTableView();
  // One button for both directions, decided by the table's state at the tap, not by the title
  // shown.
  if (table->selectedState() == QKSelectedStateAll) {
    table->deSelectAllCells();
  } else {
    table->selectAllCells();
  }
}

// Switches bars, title, search button and toolbar between browsing and selecting. It follows the
// table's mode and does not set it.
void QKFilesViewController::setEditing(bool editing) {
  editing_ = editing;
  auto& item = *navigationItem();
  auto table = selectableTableView();
  if (editing) {
    // Taken from the table's state because the button is kept between selections and may still
    // bear the title of the last one.
    checkAllButtonItem()->setTitle(
        localized(table->selectedState() == QKSelectedStateAll ? "unselect all" : "select all"));
    item.setLeftBarButtonItems({checkAllButtonItem()});
    item.setRightBarButtonItems({cancelButtonItem()});
    item.setTitle(localized("Select a document"));
    searchButton()->setUserInteractionEnabled(false);
    // The toolbar's content is refreshed before it slides in, so it does not appear with the items
    // of an earlier selection.
    refreshBottomToolBar();
    if (auto bar = bottomToolBar()) bar->showAnimated(true);
  } else {
    refreshNavigationBar();
    searchButton()->setUserInteractionEnabled(true);
    // Clears the marks, so the next selection starts empty. Code that needs the selected records
    // must read them before the mode ends.
    table->deSelectAllCells();
    if (auto bar = bottomToolBar()) bar->dismissAnimated(true);
  }
  view()->setNeedsLayout();
  view()->layoutIfNeeded();
}

void QKFilesViewController::tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) {
  setEditing(selecting);
  refreshBottomToolBar();
}

void QKFilesViewController::tableViewDidSelectedStateChanged(QKSelectableTableView&,
                                                             unsigned long state) {
  _handleTableViewSelectStateChanged(state);
}

void QKFilesViewController::tableViewDidSelectChangedForCell(QKSelectableTableView&, bool,
                                                             QKSelectableTableViewCell*,
                                                             const std::optional<NSIndexPath>&) {
  refreshBottomToolBar();
}

void QKFilesViewController::_handleTableViewSelectStateChanged(unsigned long state) {
  checkAllButtonItem()->setTitle(
      localized(state == QKSelectedStateAll ? "unselect all" : "select all"));
  refreshBottomToolBar();
}

void QKFilesViewController::_refreshTitleWithSelectedItems(const FileRecords& items) {
  // Keeps a late update from writing a count over the folder's name after the selection has ended.
  if (!selectableTableView()->isSelecting()) return;
  if (items.empty()) {
    navigationItem()->setTitle(localized("Select a document"));
    return;
  }
  std::string text = localized("Select%@ items");
  // The placeholder is replaced by hand: with three records "Select%@ items" becomes "Select3
  // items". A translation without the placeholder is shown unchanged.
  if (auto at = text.find("%@"); at != std::string::npos) {
    text.replace(at, 2, std::to_string(items.size()));
  }
  navigationItem()->setTitle(text);
}

// Collects the table's selected objects as file records, skipping those of another type. The batch
// actions call it at the moment they run, so they work on the present selection.
QKFilesViewController::FileRecords QKFilesViewController::_selectedModels() {
  FileRecords selected;
  for (const auto& object : selectableTableView()->selectedDatas()) {
    if (auto file = std::dynamic_pointer_cast<QKFileListModel>(object)) selected.push_back(file);
  }
  return selected;
}

void QKFilesViewController::bottomToolBarTapItem(QKBottomToolBar&, const BarItem&, long) {
  // Any tap on the toolbar ends the selection mode, whichever item it was. Through
  // setEditing(false) this also clears the selected rows.
  selectableTableView()->setSelecting(false);
}

// Action sheet --------------------------------------------------------------------------

long QKFilesViewController::numberOfItemsAtActionSheet(QKActionSheet&) {
  // Count and items come from the same list, so actionItems_ must be filled before the sheet is
  // shown and not change while it reads.
  return static_cast<long>(actionItems_.size());
}

QKFilesViewController::Item QKFilesViewController::actionSheetItemAtIndex(QKActionSheet&, long index) {
  if (index < 0 || static_cast<size_t>(index) >= actionItems_.size()) return nullptr;
  return actionItems_[static_cast<size_t>(index)];
}

// Services ----------------------------------------------------------------------------

void QKFilesViewController::showToast(const std::optional<std::string>& message) {
  QKHUDHelper::showToastWithMessage(message, view());
}

void QKFilesViewController::showToastWithKey(const char* key) { showToast(localized(key)); }

// Lets callers simply return on null, the user having been told already. Code with another way out
// asks the mediator itself.
ObjectPtr QKFilesViewController::serviceOrToast(const char* protocol) {
  auto service = QKMediator::sharedInstance().serviceWithProtocolString(protocol);
  if (!service) showToastWithKey(kUnavailableKey);
  return service;
}

void QKFilesViewController::recordAction(const FileRecord& file, const char* type) {
  // A null record is counted as a file.
  const char* statType = file && file->isDir ? "halvex_folder_act_hit" : "halvex_file_act_hit";
  QKAnalysis::recordDefaultEventWithStatType(statType, type, std::nullopt);
}

// One entry -----------------------------------------------------------------------------

void QKFilesViewController::_downloadFileModel(const FileRecord& file) {
  if (!file) return;
  recordAction(file, "off_line");
  // The single action goes through the batch method, so service look-up and checks exist once. The
  // statistic is recorded here and not for batches; copying and moving are built the same way.
  _downloadFileModels({file});
}

void QKFilesViewController::_downloadFileModels(const FileRecords& files) {
  if (files.empty()) return;
  if (auto transmission = serviceOrToast<QKTransmissionServiceProtocol>())
    transmission->addDownloadTransmissionsWithFileModels(files);
}

void QKFilesViewController::_downloadSelectedFiles() { _downloadFileModels(_selectedModels()); }

void QKFilesViewController::_collectFileModel(const FileRecord& file, bool collect) {
  if (!file) return;
  recordAction(file, "book_mark");
  auto self = sharedAs<QKFilesViewController>();
  if (auto favourites = serviceOrToast<QKCollectServiceProtocol>())
    favourites->collectFileModel(file, collect, [self](bool) { self->_reloadTableViewData(); });
}

void QKFilesViewController::_copyFileModel(const FileRecord& file) {
  if (!file) return;
  recordAction(file, "copy");
  _copyFileModels({file});
}

void QKFilesViewController::_copyFileModels(const FileRecords& files) {
  if (files.empty()) return;
  // The permission is asked for the list as a whole: one refusal stops the batch, and no part of
  // it is copied.
  if (!QKPriviligeHelper::canCopyWithModels(files)) {
    showToastWithKey("You do not have permission to copy.");
    return;
  }
  auto service = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  if (!service) {
    showToastWithKey(kUnavailableKey);
    return;
  }
  // The file service announces the destination folder itself.
  service->copyFileModels(files);
}

void QKFilesViewController::_copySelectedFileModels() { _copyFileModels(_selectedModels()); }

void QKFilesViewController::_moveFileModel(const FileRecord& file) {
  if (!file) return;
  recordAction(file, "move");
  _moveFileModels({file});
}

void QKFilesViewController::_moveFileModels(const FileRecords& files) {
  if (files.empty()) return;
  if (!QKPriviligeHelper::canMoveWithModels(files)) {
    showToastWithKey("You do not have permission to move.");
    return;
  }
  auto service = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  if (!service) {
    showToastWithKey(kUnavailableKey);
    return;
  }
  // Held strongly, so the list can be refreshed even if the operation takes long; the screen lives
  // until the block is released.
  auto self = sharedAs<QKFilesViewController>();
  service->moveFileModels(files, [self](bool finished) {
    // Moved entries leave this folder, so the list is fetched again, but not after a move that was
    // not finished.
    if (finished) self->_refreshFilesData();
  });
}

void QKFilesViewController::_moveSelectedFileModels() { _moveFileModels(_selectedModels()); }

void QKFilesViewController::_createCopyFile(const FileRecord& file) {
  if (!file) return;
  _createCopyFiles({file});
}

void QKFilesViewController::_createCopyFiles(const FileRecords& files) {
  if (files.empty()) return;
  // Kept for the final message, which speaks of a folder or a file according to the first entry,
  // also for a mixed batch. The empty list has been ruled out above.
  const auto first = files.front();
  if (!userFacade()->isConnectionAvailable()) return;
  auto service = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  if (!service) {
    showToastWithKey(kUnavailableKey);
    return;
  }
  auto self = sharedAs<QKFilesViewController>();
  // The copies go into the listed folder. Progress is received and not shown.
  service->createCopyFileModels(
      files, currentFileModel_, true, [](double) {},
      [self, first](bool success, const auto& error, const auto&, bool) {
        if (!success) {
          self->showToast(error ? error->message : std::nullopt);
          return;
        }
        self->showToastWithKey(first->isDir ? "Folder copied successfully" : "File copied successfully");
        // Fetched from the first page, because where the copies belong depends on the sort order.
        self->requestLatestFiles();
      });
}

void QKFilesViewController::_wantDeleteFileModel(const FileRecord& file) {
  if (!file) return;
  _wantDeleteFileModels({file});
}

void QKFilesViewController::_wantDeleteFileModels(const FileRecords& files) {
  if (files.empty()) return;
  auto alert = qk_alertControllerWithTitle(localized("Message"), localized("confirm deletion"),
                                           localized("cancel"), localized("determine"), {});
  std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
  qk_showInViewController(alert, sharedAs<QKFilesViewController>(),
                          [weak, files](const auto& controller, const auto&, long index) {
                            auto self = weak.lock();
                            // Buttons other than the confirming one, cancel included, end here.
                            // The index is asked from the alert, as button positions are not fixed
                            // in this code.
                            if (!self || index != qk_destructiveButtonIndex(controller)) return;
                            self->_deleteFileModels(files, false);
                          });
}

void QKFilesViewController::_wantDeleteSelectedFileModels() {
  _wantDeleteFileModels(_selectedModels());
}

void QKFilesViewController::_fileExchangeFileModels(const FileRecords& files) {
  if (files.empty()) return;
  // This screen is made by class name with the user's context, not by the mediator. An unknown
  // class and one without the expected protocol both end in the same toast.
  auto exchangeClass = Runtime::classNamed(kExchangeControllerClass);
  platform::ObjectPtr screen;
  if (exchangeClass) screen = exchangeClass->instantiate(userContext());
  auto exchange = std::dynamic_pointer_cast<QKFileExchangeControllerProtocol>(screen);
  if (!exchange) {
    showToastWithKey(kUnavailableKey);
    return;
  }
  // Exchange, files and type are all set before the screen is presented, so it has its data when
  // its views load.
  exchange->initWith(currentFileExchange_);
  exchange->setFileModels(files);
  exchange->setFileExchangeType(0);
  QKMNavigator::sharedInstance().presentServiceWithAnimated(screen, true);
}

void QKFilesViewController::_fileExchangeSelectFileModels() {
  _fileExchangeFileModels(_selectedModels());
}

void QKFilesViewController::_createDeliveryWithSelectedFileModels() {
  auto selected = _selectedModels();
  // A link is made for exactly one entry; with none or several selected nothing happens.
  if (selected.size() == 1) _createDeliveryWithFileModel(selected.front());
}

void QKFilesViewController::_createDeliveryWithFileModel(const FileRecord& file) {
  if (!file) return;
  auto service = serviceOrToast<QKDeliveryServiceProtocol>();
  if (!service) return;
  // A file can go to the service at once. A folder first needs its file count, which is fetched
  // below.
  if (!file->isDir) {
    service->createDeliveryWithFileModel(file);
    return;
  }
  QKHUDHelper::showHUDLoadingInView(view());
  auto self = sharedAs<QKFilesViewController>();
  userFacade()->requestMetaDataForFileModel(
      file, [self, file, service](const FileRecord& fetched) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // Written into the shared record, so the list's entry has the count too. If the fetch
        // fails the count becomes absent, and the link is still created.
        file->totalFile = fetched ? fetched->totalFile : std::nullopt;
        service->createDeliveryWithFileModel(file);
      });
}

void QKFilesViewController::_shareDeliveryWithFileModel(const FileRecord& file) {
  if (!file) return;
  if (auto links = serviceOrToast<QKDeliveryServiceProtocol>()) links->shareDelivery(nullptr, file);
}

void QKFilesViewController::_showVersionOfFileModel(const FileRecord& file) {
  auto screen = serviceOrToast<QKFileRevisionViewControllerProtocol>();
  if (!screen) return;
  screen->setFileModel(file);
  screen->setParentFileModel(currentFileModel_);
  // A version made current is a new version of the file: the row says so
  // once this list shows again.
  std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
  screen->setDidDateChangedBlock([weak] {
    // Only marks the list; viewDidAppear does the reload when the version screen has been left.
    if (auto self = weak.lock()) self->needRefresh_ = true;
  });
  pushScreen(std::dynamic_pointer_cast<platform::Object>(screen));
}

void QKFilesViewController::_showPropertyWithFileModel(const FileRecord& file) {
  auto screen = serviceOrToast<QKFilePropertyViewControllerProtocol>();
  if (!screen) return;
  screen->setFileModel(file);
  screen->showFromViewController(sharedAs<QKFilesViewController>());
}

void QKFilesViewController::_shareManagerFileModel(const FileRecord& file) {
  if (!file) return;
  auto screen = serviceOrToast<QKAuthoriseControllerProtocol>();
  if (!screen) return;
  screen->setFileModel(file);
  QKMNavigator::sharedInstance().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(screen), true);
}

// The part of the name offered for editing. "/docs/report.pdf" gives "report"; a folder "v1.2"
// stays whole because its dot starts no extension. renamedPath adds the extension again.
std::string QKFilesViewController::editableNameOf(const FileRecord& file) {
  if (!file) return "";
  const std::string name = lastPathComponent(safe(file->fileName));
  if (file->isDir) return name;
  auto extension = extensionOf(name);
  return extension ? name.substr(0, name.size() - extension->size() - 1) : name;
}

std::string QKFilesViewController::renamedPath(const std::string& folderPath, const FileRecord& file,
                                               const std::string& typedName) {
  std::string component = typedName;
  if (file && !file->isDir) {
    // Takes the extension from the old name, so renaming cannot change the file type: "plan" typed
    // for "/docs/report.pdf" in "/docs" gives "/docs/plan.pdf".
    if (auto extension = extensionOf(lastPathComponent(safe(file->fileName)))) {
      component += "." + *extension;
    }
  }
  // An empty folder path becomes "/", which also makes back() valid on the next line. The slash is
  // added only if missing, so the root gives "/plan.pdf" and not "//plan.pdf".
  std::string path = folderPath.empty() ? std::string("/") : folderPath;
  if (path.back() != '/') path.push_back('/');
  return path + component;
}

std::optional<std::string> QKFilesViewController::validatedRenamePath(const FileRecord& file,
                                                                      const std::string& typedName) {
  if (!file) return std::nullopt;
  auto service = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  if (!service) {
    showToastWithKey(kUnavailableKey);
    return std::nullopt;
  }
  platform::Error error;
  // The name is checked as typed, before the extension is added. A refused name and a missing
  // service both give no path, so the caller has to stop on nullopt.
  if (!service->validateFileName(typedName, true, file->isDir, &error)) return std::nullopt;
  return renamedPath(_currentFilePath(), file, typedName);
}

void QKFilesViewController::_renameFileModel(const FileRecord& file) {
  if (!file) return;
  recordAction(file, "rename");
  auto window = UIApplication::sharedApplication().keyWindow();
  // The lock is tested before the permission, so a locked file is reported as locked even to
  // someone who may not rename it.
  if (QKPriviligeHelper::isLockedWithModel(file)) {
    QKHUDHelper::showToastWithMessage(localized("The file has been locked"),
                                      std::static_pointer_cast<UIView>(window));
    return;
  }
  if (!QKPriviligeHelper::canRenameWithModel(file)) {
    QKHUDHelper::showToastWithMessage(localized("You do not have permission to rename"),
                                      std::static_pointer_cast<UIView>(window));
    return;
  }
  auto alert = qk_alertControllerWithTitle(localized("Please enter the file name"), "",
                                           localized("cancel"), localized("determine"), {});
  const std::string offered = editableNameOf(file);
  std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
  // The field is filled with the editable part of the name. The screen is held weakly, and without
  // it the field still gets its text.
  alert->addTextFieldWithConfigurationHandler([offered, weak](const std::shared_ptr<UITextField>& field) {
    field->setPlaceholder(localized("Please enter the file name"));
    field->setText(offered);
    if (auto self = weak.lock()) self->prepareRenameField(field);
  });
  qk_showInViewController(alert, sharedAs<QKFilesViewController>(),
                          [weak, file](const auto& controller, const auto&, long index) {
                            auto self = weak.lock();
                            if (!self || index != qk_destructiveButtonIndex(controller)) return;
                            const auto& fields = controller->textFields();
                            // The text is read when the button is tapped, as typed by then. An
                            // alert without a field counts as an empty name.
                            const std::string typed = fields.empty() ? "" : fields.front()->text();
                            // Blanks around the name are removed first; the overload with three
                            // parameters then carries out the rename.
                            self->_renameFileModel(file, trimmed(typed), false);
                          });
}

bool QKFilesViewController::packageAtRootPathOfSpaceNode(const FileRecord& file) {
  if (!file) return false;
  // "/name" splits at "/" into exactly two parts.
  const std::string path = safe(file->filePath);
  // "/a" has one slash and lies at the root; "/a/b" has two and does not. An absent path has none
  // and gives false.
  return std::count(path.begin(), path.end(), '/') == 1;
}

void QKFilesViewController::openPackage(const FileRecord& file) {
  if (!file) return;
  FileRecord parent = currentFileModel_;
  // For a package at the root of its space the parent is built from the package's own ids instead
  // of using the listed folder. Just these four fields are filled, so the record has no name or
  // path.
  if (packageAtRootPathOfSpaceNode(file)) {
    parent = std::make_shared<QKFileListModel>();
    parent->neid = file->parentId;
    parent->nsid = file->nsid.get();
    parent->pathType = file->pathType;
    parent->prefix_neid = file->prefix_neid;
  }
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview) {
    showToastWithKey(kUnavailableKey);
    return;
  }
  // Unlike the request for a tapped row, this one names neither neighbouring files nor an icon as
  // reference view, since no row takes part.
  auto request = std::make_shared<QKPreviewRequest>(file);
  request->parentFileModel = parent;
  std::weak_ptr<QKFilesViewController> weak = sharedAs<QKFilesViewController>();
  preview->previewFileWithRequest(request, [weak](const std::shared_ptr<QKPreviewResponse>& response) {
    auto self = weak.lock();
    if (!self || !response || response->isSucceed) return;
    self->showToast(response->error ? response->error->message : std::nullopt);
  });
}
