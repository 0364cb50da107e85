/*
 * Runs the home screen: four tabs, the plus button with its create menu, and the hand-over of
 * pending work once the screen appears. The base class builds the tabs and keeps the transfer
 * badge current, while the public and private editions supply the bar items and react to taps. A
 * plus tap refills the menu items, shows the menu, and the chosen item is turned into a create
 * type for the file service. The private edition also lays an application sheet over the tabs and
 * must restyle the selected tab whenever that sheet comes or goes.
 */
#include "shell/QKHomeViewController.h"

#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKUserSecurityManager.h"
#include "analytics/QKAnalysis.h"
#include "app/config/QKCustom.h"
#include "app/config/QKCustomManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilesViewControllerProtocol.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/push/QKNotificationServiceProtocol.h"
#include "messages/push/RemoteNotiStore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/CAKeyframeAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "shell/QKFileCreateServiceProtocol.h"
#include "shell/QKHandedFiles.h"
#include "shell/QKHomePlusButton.h"
#include "shell/QKSystemVersion.h"
#include "transfer/engine/QKTransmission.h"

QK_PROTOCOL(QKHomeViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKHomeViewControllerProtocolVersionPublic, QKHomeViewControllerProtocol);
QK_PROTOCOL(QKHomeViewControllerProtocolVersionPrivate, QKHomeViewControllerProtocol);
QK_CLASS(QKHomeViewController, platform::PlusButtonTabBarController, QKHomeViewControllerProtocol)
    .method("initWithParams:", &QKHomeViewController::initWithParams);
QK_CLASS(QKHomeViewControllerVersionPublic, QKHomeViewController,
         QKHomeViewControllerProtocolVersionPublic)
    .method("initWithParams:", &QKHomeViewControllerVersionPublic::initWithParams);
QK_CLASS(QKHomeViewControllerVersionPrivate, QKHomeViewController,
         QKHomeViewControllerProtocolVersionPrivate)
    .method("initWithParams:", &QKHomeViewControllerVersionPrivate::initWithParams);

using platform::UIColor;

namespace {

// Same values as the title colours in QKHomeTabBar, so the button that bar substitutes matches the
// other tabs. Change both together.
const UIColor kTabTitleGrey = UIColor::colorWithRed(100 / 255.0, 114 / 255.0, 129 / 255.0);
const UIColor kTabTitleBlue = UIColor::colorWithRed(33 / 255.0, 126 / 255.0, 244 / 255.0);

// Screens are looked up by these strings at run time, so this code needs no header for their
// classes; a mistyped name would show up as a placeholder tab, not as a build error.
constexpr const char* kCommonProtocol = "QKCommonViewControllerProtocol";
constexpr const char* kFilesProtocol = "QKFilesViewControllerProtocol";
constexpr const char* kTransmissionScreenProtocol = "QKFileTransmissionViewControllerProtocol";
constexpr const char* kSettingProtocol = "QKSettingViewControllerProtocol";
constexpr const char* kExchangeSpaceProtocol = "QKExchangeSpaceViewControllerProtocol";

// What a tab shows while its screen is not part of the program.
class QKHomePlaceholderViewController : public platform::UIViewController {
  QK_OBJECT(QKHomePlaceholderViewController)

 public:
  void viewDidLoad() override {
    platform::UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    // Read once at load time: a title set after the view has loaded does not reach the label.
    // screenOrPlaceholder sets it right after construction.
    label_->setText(title());
    label_->setTextAlignment(platform::NSTextAlignment::kCenter);
    label_->setTextColor(kTabTitleGrey);
    view()->addSubview(label_);
  }
  void viewWillLayoutSubviews() override {
    platform::UIViewController::viewWillLayoutSubviews();
    auto b = view()->bounds();
    // A band 30 high centred on the view: with a height of 800 it starts at 385.
    label_->setFrame({0, b.height() / 2 - 15, b.width(), 30});
  }

 private:
  std::shared_ptr<platform::UILabel> label_ = std::make_shared<platform::UILabel>();
};

// A lookup that finds nothing and one that finds something other than a view controller both end
// in a null cast, hence a placeholder. The title goes to the placeholder only; a real screen keeps
// its own unless the caller sets one.
std::shared_ptr<platform::UIViewController> screenOrPlaceholder(const char* protocol,
                                                                const std::string& title) {
  auto service = QKMediator::sharedInstance().serviceWithProtocolString(protocol);
  auto screen = std::dynamic_pointer_cast<platform::UIViewController>(service);
  if (!screen) {
    screen = std::make_shared<QKHomePlaceholderViewController>();
    screen->setTitle(title);
  }
  return screen;
}

platform::UITextAttributes tabTitleAttributes(const UIColor& color) {
  return {.font = platform::UIFont::systemFontOfSize(9.5), .foregroundColor = color};
}

}  // namespace

QK_CLASS(QKHomePlaceholderViewController, platform::UIViewController);

QKHomeViewController::~QKHomeViewController() {
  // The notification centre was given this object as a raw pointer, so the registration has to end
  // with it.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Negative values lift the title: -3 on a phone, -10 on a full-screen pad, 0 on other pads.
platform::UIOffset QKHomeViewController::titlePositionAdjustment() {
  const auto& device = platform::UIDevice::currentDevice();
  if (!isPad(device)) return {0, -3};
  return {0, isFullScreen(device) ? -10.0 : 0.0};
}

// Kept apart from the constructor because tabBarItemAttributes comes from the edition's class,
// which a base constructor cannot reach. The plus button class is set before setUp builds the bar,
// and _prepare follows since it styles the tab items that setUp makes.
void QKHomeViewController::init() {
  setPlusButtonClass(QKHomePlusButton::plusButtonClass());
  setUp(tabViewControllers(), tabBarItemAttributes(), {}, titlePositionAdjustment());
  std::weak_ptr<QKHomeViewController> weakSelf = sharedAs<QKHomeViewController>();
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kTransmissionCountChangedNotification,
      [weakSelf](const platform::NSNotification& note) {
        if (auto self = weakSelf.lock())
          self->didReceiveTransmissionNumberOfTrasnmittingTaskChangedNotification(&note);
      });
  _prepare();
}

void QKHomeViewController::_prepare() {
  setTabDelegate(this);
  if (auto window = platform::UIApplication::sharedApplication().keyWindow())
    window->setBackgroundColor(UIColor::whiteColor());
  setTabBarHeight(isFullScreen(platform::UIDevice::currentDevice()) ? 83 : 49);
  std::weak_ptr<QKHomeViewController> weakSelf = sharedAs<QKHomeViewController>();
  // The shared button outlives any home screen, so its block holds a weak pointer: a strong one
  // would keep this controller alive until another block replaced it.
  QKHomePlusButton::sharedButton()->setButtonTapedBlock([weakSelf] {
    if (auto self = weakSelf.lock()) self->handlePlusButtonTaped();
  });
  for (const auto& item : tabItems()) {
    item->setTitleTextAttributes(tabTitleAttributes(kTabTitleGrey), platform::UIControlStateNormal);
    item->setTitleTextAttributes(tabTitleAttributes(kTabTitleBlue),
                                 platform::UIControlStateSelected);
  }
  // Sets the badge at once for transfers already running; without this it would wait for the next
  // count change. The handler does not read its argument, so null is fine.
  didReceiveTransmissionNumberOfTrasnmittingTaskChangedNotification(nullptr);
}

void QKHomeViewController::viewDidLoad() {
  platform::PlusButtonTabBarController::viewDidLoad();
  _setHomeTabBar();
}

void QKHomeViewController::_setHomeTabBar() {
  const auto& bar = homeTabBar();
  bar->setBackgroundColor(UIColor::whiteColor());
  bar->setTranslucent(false);
  auto& layer = bar->layer();
  // Clipping must stay off, since the shadow is drawn outside the layer's bounds.
  layer.setMasksToBounds(false);
  layer.setShadowColor(UIColor::blackColor());
  layer.setShadowRadius(8);
  layer.setShadowOpacity(0.2f);
  layer.setShadowOffset({0, 8});
  setTabBar(bar);
  bar->setTabBarController(sharedAs<QKHomeViewController>());
}

// Made on first use, so code that asks for the bar before viewDidLoad gets the same one that is
// installed later. The controller owns the bar, hence the weak pointer in the block.
const std::shared_ptr<QKHomeTabBar>& QKHomeViewController::homeTabBar() {
  if (!homeTabBar_) {
    homeTabBar_ = std::make_shared<QKHomeTabBar>();
    std::weak_ptr<QKHomeViewController> weakSelf = sharedAs<QKHomeViewController>();
    homeTabBar_->setMoreAppButtonTapedBlock([weakSelf](platform::UIButton&) {
      if (auto self = weakSelf.lock()) self->handleMoreAppButtonTaped();
    });
  }
  return homeTabBar_;
}

std::vector<std::shared_ptr<platform::UIViewController>>
QKHomeViewController::tabViewControllers() {
  using platform::UINavigationController;
  // The order is a contract: it must match tabBarItemAttributes in both editions, the badge code
  // takes index 2 to be the transmission tab, and the public edition records events for indexes 2
  // and 3.
  auto common = screenOrPlaceholder(kCommonProtocol, QKUnity::getLocalizedString("Common"));
  common->setTitle(QKUnity::getLocalizedString("Common"));
  auto files = screenOrPlaceholder(kFilesProtocol, QKUnity::getLocalizedString("file"));
  // A placeholder does not implement the files protocol, so the cast gives null and this step is
  // skipped.
  if (auto tab = std::dynamic_pointer_cast<QKFilesViewControllerProtocol>(files)) tab->setRootStyle(true);
  files->setTitle(QKUnity::getLocalizedString("file"));
  auto transmission =
      screenOrPlaceholder(kTransmissionScreenProtocol, QKUnity::getLocalizedString("transmission"));
  auto transmissionNavigation = std::make_shared<UINavigationController>(transmission);
  transmissionNavigation->setTitle(QKUnity::getLocalizedString("transmission"));
  auto setting = screenOrPlaceholder(kSettingProtocol, QKUnity::getLocalizedString("Mine"));
  return {std::make_shared<UINavigationController>(common),
          std::make_shared<UINavigationController>(files), transmissionNavigation,
          std::make_shared<UINavigationController>(setting)};
}

// Null whenever the navigator's result is not a files screen, for example while another tab is in
// front. Callers must take null as "no current folder".
std::shared_ptr<QKFileListModel> QKHomeViewController::currentDisplayFileModel() const {
  auto top = QKMediator::sharedInstance().navigator().topmostNavigationController();
  auto files = std::dynamic_pointer_cast<QKFilesViewControllerProtocol>(top);
  return files ? files->currentFileModel() : nullptr;
}

std::shared_ptr<QKPulishPopoverMenuItem> QKHomeViewController::_makeItem(const std::string& icon,
                                                                         const std::string& title) {
  // The title argument is a localisation key, not display text, and the disabled icon name is
  // derived: "qk_home_menu_note" gives "qk_home_menu_note_disable". An image of that name has to
  // exist for each item that can be disabled.
  auto item = QKPulishPopoverMenuItem::defaultItem();
  item->iconName = icon;
  item->disableIconName = icon + "_disable";
  item->title = QKUnity::getLocalizedString(title);
  item->backgroundColor = UIColor::clearColor();
  return item;
}

// Pastes an underscore to the getter's name to reach its member, so albumItem fills albumItem_.
// Each item is built once and then reused, which createTypeOfItem depends on, as it compares
// pointers.
#define QK_HOME_ITEM(getter, icon, title)                                          \
  const std::shared_ptr<QKPulishPopoverMenuItem>& QKHomeViewController::getter() { \
    if (!getter##_) getter##_ = _makeItem(icon, title);                            \
    return getter##_;                                                              \
  }
QK_HOME_ITEM(albumItem, "qk_home_menu_album", "photo")
QK_HOME_ITEM(videoItem, "qk_home_menu_video", "video")
QK_HOME_ITEM(cameraItem, "qk_home_menu_camera", "Capture")
QK_HOME_ITEM(uploadFileItem, "qk_home_menu_file", "Upload Files")
QK_HOME_ITEM(noteItem, "qk_home_menu_note", "New Notes")
QK_HOME_ITEM(textItem, "qk_home_menu_text", "New Text")
QK_HOME_ITEM(createFolderItem, "qk_home_menu_folder", "folder")
QK_HOME_ITEM(createFileTempItem, "qk_home_menu_templete", "Create with template")
#undef QK_HOME_ITEM

std::optional<long> QKHomeViewController::createTypeOfItem(const QKPulishPopoverMenuItem* item) {
  // Calling the getters here builds any item not yet made. The raw pointers stay valid because the
  // members own the items. A pointer from elsewhere, or a copy of an item, matches no entry and
  // gives nullopt.
  const std::pair<const QKPulishPopoverMenuItem*, long> types[] = {
      {albumItem().get(), kCreateAlbum},       {videoItem().get(), kCreateVideo},
      {cameraItem().get(), kCreateCamera},     {uploadFileItem().get(), kCreateUploadFile},
      {noteItem().get(), kCreateNote},         {textItem().get(), kCreateText},
      {createFolderItem().get(), kCreateFolder}, {createFileTempItem().get(), kCreateFromTemplate},
  };
  for (const auto& [known, type] : types) {
    if (known == item) return type;
  }
  return std::nullopt;
}

void QKHomeViewController::_updateItems(std::vector<std::shared_ptr<QKPulishPopoverMenuItem>>& items,
                                        bool withUploadFiles) {
  // The list is rebuilt for each opening, with eight entries, or seven without the upload item.
  // The item objects are shared between openings, so their flags from last time are still set
  // until reset below.
  items.clear();
  items.push_back(albumItem());
  items.push_back(videoItem());
  items.push_back(cameraItem());
  if (withUploadFiles) items.push_back(uploadFileItem());
  items.push_back(noteItem());
  items.push_back(textItem());
  items.push_back(createFolderItem());
  items.push_back(createFileTempItem());
  // Enables everything first; the two conditional items are then decided anew, so a folder that
  // forbade templates does not affect the next menu.
  for (const auto& item : items) item->enabled = true;
  auto folder = currentDisplayFileModel();
  // With no folder on display the template item is disabled, and the privilege helper is not
  // asked.
  createFileTempItem()->enabled =
      folder && QKPriviligeHelper::canCreateFolderFromTempleteWithModel(folder);
  // The document picker needs 11.0; versions compare by number.
  uploadFileItem()->enabled =
      qk_compareSystemVersion(platform::UIDevice::currentDevice().systemVersion(), "11.0") >= 0;
}

std::shared_ptr<QKPublishPopoverMenu> QKHomeViewController::_showMenu() {
  auto menu = QKPublishPopoverMenu::make();
  // shared_from_this returns a base-type pointer, so the two menu roles are reached by a dynamic
  // cast. Both editions fill their item list through _updateItems before they call this.
  menu->setDataSource(std::dynamic_pointer_cast<QKPublishPopoverMenuDataSource>(shared_from_this()));
  menu->setDelegate(std::dynamic_pointer_cast<QKPublishPopoverMenuDelegate>(shared_from_this()));
  menu->setSourceView(QKHomePlusButton::sharedButton());
  menu->show();
  return menu;
}

void QKHomeViewController::_createWithItem(const std::shared_ptr<QKPulishPopoverMenuItem>& item) {
  auto type = createTypeOfItem(item.get());
  if (!type) return;
  // Looked up when the item is chosen, not when the menu opened. It may be null, and the service
  // is called all the same, so it has to handle a missing folder.
  auto folder = currentDisplayFileModel();
  if (auto service = QKMediator::sharedInstance().service<QKFileCreateServiceProtocol>())
    service->createFileItemWithType(*type, folder);
}

void QKHomeViewController::viewDidAppear(bool animated) {
  platform::PlusButtonTabBarController::viewDidAppear(animated);
  // The base call comes first, then the stored push notification, then the launch action. This
  // runs on every appearance, not just the first, so the steps must tolerate being repeated.
  _loginedForPush();
  if (auto authorize = QKMediator::sharedInstance().service<QKAuthorizeServiceProtocol>())
    authorize->notifyToHandleLaunchAction();
  // Files handed to the app before the sign-in wait for this screen, which
  // presents them once its appearance is over.
  platform::DispatchQueue::main().async([] { QKHandedFiles::sharedInstance().presentIfReady(); });
}

void QKHomeViewController::_loginedForPush() {
  // A stored notification is passed on only when a user name is recorded too. Absent and empty are
  // treated alike for both, so a start without a signed-in user leaves the payload untouched.
  const auto payload = RemoteNotiStore::notiInfo();
  if (!payload || payload->empty()) return;
  const auto& userName = userLoginRecord().userName;
  if (!userName || userName->empty()) return;
  if (auto service = QKMediator::sharedInstance().service<QKNotificationServiceProtocol>())
    service->handleNotificationWithUserInfo(*payload);
}

void QKHomeViewController::didReceiveTransmissionNumberOfTrasnmittingTaskChangedNotification(
    const platform::NSNotification*) {
  const auto& tabs = viewControllers();
  // Index 2 is read below, so at least three tabs are needed. With fewer there is nothing to mark.
  if (tabs.size() < 3) return;
  if (QKTransmission::sharedInstance().numberOfTransmittingTask() != 0) {
    showTabBadgePoint(tabs[2]);
  } else {
    removeTabBadgePoint(tabs[2]);
  }
}

bool QKHomeViewController::tabBarControllerShouldSelectViewController(
    platform::PlusButtonTabBarController& controller,
    const std::shared_ptr<platform::UIViewController>& child) {
  auto index = controller.tabIndexOfViewController(child);
  // Arms the icon animation only when the tap would change tabs: with tab 0 selected, a tap on tab
  // 2 sets the flag and a tap on tab 0 leaves it as it was. The flag is used up in
  // tabBarControllerDidSelectControl.
  if (index && *index != controller.selectedIndex()) shouldAnimate_ = true;
  return true;
}

void QKHomeViewController::tabBarControllerDidSelectControl(
    platform::PlusButtonTabBarController& controller,
    const std::shared_ptr<platform::UIControl>& control) {
  // The plus button is not a tab button, so a tap on it returns here without using up the flag.
  if (!controller.isTabButton(control.get()) || !shouldAnimate_) return;
  if (auto imageView = controller.tabImageViewOfControl(control.get()))
    _addScaleAnimationOnView(*imageView, 1);
  shouldAnimate_ = false;
}

void QKHomeViewController::_addScaleAnimationOnView(platform::UIView& view, float repeatCount) {
  auto animation = platform::CAKeyframeAnimation::animationWithKeyPath("transform.scale");
  // Grows to 1.3, dips to 0.9 and settles. The first and last values are 1.0, so the icon does not
  // jump when the animation starts or ends.
  animation->setValues({1.0, 1.3, 0.9, 1.0});
  animation->setDuration(0.4);
  animation->setRepeatCount(repeatCount);
  animation->setCalculationMode("cubic");
  view.layer().addAnimation(animation, "");
}

void QKHomeViewController::_recordEvent(const std::string& statType, const std::string& type) {
  QKAnalysis::recordDefaultEventWithStatType(statType, type, std::nullopt);
}

// Public edition.

std::vector<platform::TabBarItemAttributes> QKHomeViewControllerVersionPublic::tabBarItemAttributes() {
  // One entry per controller from tabViewControllers, in the same order.
  auto offset = titlePositionAdjustment();
  return {
      {QKUnity::getLocalizedString("Common"), "qk_tabbar_common_normal", "qk_tabbar_common_selected", offset},
      {QKUnity::getLocalizedString("file"), "qk_tabbar_file_normal", "qk_tabbar_file_selected", offset},
      {QKUnity::getLocalizedString("transmission"), "qk_tabbar_offline_normal", "qk_tabbar_offline_selected", offset},
      {QKUnity::getLocalizedString("Mine"), "qk_tabbar_more_normal", "qk_tabbar_more_selected", offset},
  };
}

void QKHomeViewControllerVersionPublic::handlePlusButtonTaped() {
  // Any state other than a signed-in user ignores the tap, so the menu does not open for a guest.
  if (userSession().loginState() != QKLoginUserState::kLoginStateUser) return;
  const auto& config = QKCustomManager::manager().customConfig();
  // The upload item is offered when there is no custom configuration or its type is 0; any other
  // type gives the seven-entry menu.
  _updateItems(items_, !config || config->type() == 0);
  _showMenu();
}

void QKHomeViewControllerVersionPublic::popoverMenuDidDismissByTapItem(
    QKPublishPopoverMenu&, const std::shared_ptr<QKPulishPopoverMenuItem>& item, long) {
  // The position argument is left unused because it shifts with the menu: the note item is at 4
  // with the upload item present and at 3 without it. The item pointer identifies the choice in
  // both cases.
  _createWithItem(item);
}

void QKHomeViewControllerVersionPublic::tabBarControllerDidSelectViewController(
    platform::PlusButtonTabBarController& controller,
    const std::shared_ptr<platform::UIViewController>& child) {
  // The index is optional; an empty one equals neither number, so an unknown child records
  // nothing.
  auto index = controller.tabIndexOfViewController(child);
  if (index == 2u) _recordEvent("tab_click", "transport");
  if (index == 3u) _recordEvent("halvex_act_hit", "setting");
}

// Private edition.

std::vector<platform::TabBarItemAttributes>
QKHomeViewControllerVersionPrivate::tabBarItemAttributes() {
  // The fourth title must come from the same "moreApp" key that QKHomeTabBar looks for. With
  // another title the bar would leave the ordinary tab in place and the application sheet could
  // not be opened from it.
  auto offset = titlePositionAdjustment();
  return {
      {QKUnity::getLocalizedString("Common"), "qk_tabbar_common_normal", "qk_tabbar_common_selected", offset},
      {QKUnity::getLocalizedString("file"), "qk_tabbar_file_normal", "qk_tabbar_file_selected", offset},
      {QKUnity::getLocalizedString("transmission"), "qk_tabbar_offline_normal", "qk_tabbar_offline_selected", offset},
      {QKUnity::getLocalizedString("moreApp"), "qk_tabbar_more_normal", "qk_tabbar_more_selected", offset},
  };
}

void QKHomeViewControllerVersionPrivate::viewDidAppear(bool animated) {
  QKHomeViewController::viewDidAppear(animated);
  // The flag is cleared by the alert's handler, not here, so the alert comes back on a later
  // appearance if it has not been answered.
  if (QKUserSecurityManager::manager().loginAtOtherPlace()) _showSignedInElsewhereAlert();
}

void QKHomeViewControllerVersionPrivate::_showSignedInElsewhereAlert() {
  auto& security = QKUserSecurityManager::manager();
  auto alert = qk_alertControllerWithTitle(security.exceptionMessage().value_or(""),
                                           QKUnity::getLocalizedString("login other place exception tip"),
                                           QKUnity::getLocalizedString("determine"), std::nullopt, {});
  qk_showInViewController(alert, sharedAs<platform::UIViewController>(),
                          [](const auto&, const auto&, long) { QKUserSecurityManager::manager().reset(); });
}

void QKHomeViewControllerVersionPrivate::handlePlusButtonTaped() {
  // Closes the sheet and restores the tab's look before the menu opens. It is called even when no
  // sheet is up; the getter then creates one first.
  _dismissAppSheet();
  _updateItems(items_, true);
  _showMenu();
}

void QKHomeViewControllerVersionPrivate::popoverMenuDidDismissByTapItem(
    QKPublishPopoverMenu&, const std::shared_ptr<QKPulishPopoverMenuItem>& item, long) {
  _createWithItem(item);
}

// Built on first use and kept. The controller owns the sheet, so both blocks hold weak pointers to
// avoid a cycle.
const std::shared_ptr<QKAppSheet>& QKHomeViewControllerVersionPrivate::moreAppSheet() {
  if (!moreAppSheet_) {
    moreAppSheet_ = QKAppSheet::make(userContext());
    std::weak_ptr<QKHomeViewControllerVersionPrivate> weakSelf =
        sharedAs<QKHomeViewControllerVersionPrivate>();
    moreAppSheet_->setExchangeButtonTapedBlock([weakSelf] {
      if (auto self = weakSelf.lock()) self->_handleExchangeButtonTaped();
    });
    moreAppSheet_->setDismissTapedBlock([weakSelf] {
      if (auto self = weakSelf.lock()) self->_handleAppDismissTaped();
    });
  }
  return moreAppSheet_;
}

void QKHomeViewControllerVersionPrivate::handleMoreAppButtonTaped() {
  moreAppSheet()->show();
  // The controller still counts the current tab as selected while the sheet is up, so that tab is
  // made to look unselected and only the more button stands out.
  _setSelectItemAttr(selectedIndex());
}

// Puts the normal icon and the grey title into the slots for the selected state, so the tab stays
// selected but looks idle. For index 1 the selected image becomes "qk_tabbar_file_normal". Index 3
// has no icon in the table, so only its title colour changes.
void QKHomeViewControllerVersionPrivate::_setSelectItemAttr(size_t index) {
  static const char* const kNormalIcons[] = {"qk_tabbar_common_normal", "qk_tabbar_file_normal",
                                             "qk_tabbar_offline_normal"};
  if (index >= tabItems().size()) return;
  const auto& item = tabItems()[index];
  if (index < 3) item->setSelectedImage(platform::UIImage::imageNamed(kNormalIcons[index]));
  item->setTitleTextAttributes(tabTitleAttributes(kTabTitleGrey), platform::UIControlStateSelected);
  // Changing the item is followed by a refresh of its button. The button list is checked
  // separately, as it may be shorter than the item list.
  if (index < tabButtons().size()) tabButtons()[index]->updateFromItem();
}

// Undoes _setSelectItemAttr for the same index. The icon names here and there must agree with
// tabBarItemAttributes, or a tab would come back with a different icon after the sheet closes.
void QKHomeViewControllerVersionPrivate::_restLastBarItemAttr(size_t index) {
  static const char* const kSelectedIcons[] = {"qk_tabbar_common_selected", "qk_tabbar_file_selected",
                                               "qk_tabbar_offline_selected"};
  if (index >= tabItems().size()) return;
  const auto& item = tabItems()[index];
  if (index < 3) item->setSelectedImage(platform::UIImage::imageNamed(kSelectedIcons[index]));
  item->setTitleTextAttributes(tabTitleAttributes(kTabTitleBlue), platform::UIControlStateSelected);
  if (index < tabButtons().size()) tabButtons()[index]->updateFromItem();
}

// For closing the sheet from code. The index has to be the one that was greyed, so this must run
// before the selection moves.
void QKHomeViewControllerVersionPrivate::_dismissAppSheet() {
  moreAppSheet()->dismiss();
  homeTabBar()->setMoreAppButtonSelect(false);
  _restLastBarItemAttr(selectedIndex());
}

// Runs when the sheet reports its own dismissal, so it restores the bar without calling dismiss
// again.
void QKHomeViewControllerVersionPrivate::_handleAppDismissTaped() {
  homeTabBar()->setMoreAppButtonSelect(false);
  _restLastBarItemAttr(selectedIndex());
}

void QKHomeViewControllerVersionPrivate::_handleExchangeButtonTaped() {
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString(kExchangeSpaceProtocol);
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true);
}

bool QKHomeViewControllerVersionPrivate::tabBarControllerShouldSelectViewController(
    platform::PlusButtonTabBarController&, const std::shared_ptr<platform::UIViewController>&) {
  // The more button's selected state doubles as the record that the sheet is open. At this point
  // selectedIndex() is still the old tab, the one whose look was changed, so that tab gets its
  // blue title and icon back before the new one is selected. This replaces the base version and
  // does not set shouldAnimate_.
  if (homeTabBar()->isItemSelect()) _dismissAppSheet();
  return true;
}
