/*
 * Runs the diagnostics screen as a four-section table whose cells are made on demand and then
 * kept, so their text and switch states outlast reloads. Presenting sets a shown flag that
 * naviPopBack clears, which keeps the one screen from being presented twice. The environment sheet
 * only fills in the address field; the confirm button validates that field and, once an alert is
 * accepted, stores the address, closes the screen and posts the logout notification. Switch flips
 * go straight to the settings store. The callbacks of buttons, cells and alerts hold the screen
 * weakly and do nothing once it is gone.
 */
#include "app/debug/QKDebugInfoViewController.h"

#include "app/debug/QKDebugSectionHeaderView.h"
#include "foundation/ui/QKAlertViewHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

using platform::UIBarButtonItem;

// The values are the table's section indexes and also index the header titles, so the two orders
// must match and kSectionCount must stay last.
enum Section : long { kServer = 0, kShare = 1, kAnalysis = 2, kVersion = 3, kSectionCount = 4 };

constexpr platform::CGFloat kRowHeight = 50;
constexpr platform::CGFloat kHeaderHeight = 40;
constexpr const char* kAddressPattern = "\\bhttps?://[a-zA-Z0-9\\-.]+";

}  // namespace

// The titles double as the keys looked up in the environments resource, so a label changed here
// must change there too, or choosing it fills in nothing.
const std::vector<std::string>& QKDebugInfoViewController::environmentTitles() {
  static const std::vector<std::string> titles = {"测试环境", "QA环境", "QA T5环境", "QA T6环境",
                                                  "灰度环境"};
  return titles;
}

// Made without a user context; presentFromViewController takes one over from the presenter.
const std::shared_ptr<QKDebugInfoViewController>& QKDebugInfoViewController::sharedInstance() {
  static const std::shared_ptr<QKDebugInfoViewController> screen =
      std::make_shared<QKDebugInfoViewController>(nullptr);
  return screen;
}

// The shared pointer turns into a weak one on return, so a callback that captures the result does
// not prolong the screen's life.
std::weak_ptr<QKDebugInfoViewController> QKDebugInfoViewController::weakSelf() {
  return sharedAs<QKDebugInfoViewController>();
}

void QKDebugInfoViewController::presentFromViewController(
    const std::shared_ptr<platform::UIViewController>& presenter) {
  if (shown_ || !presenter) return;
  // Set before presenting, so a second request that arrives meanwhile stops at the check above. It
  // is taken back below if the presentation did not happen.
  shown_ = true;
  // A presenter that is no context client, or has no context yet, leaves the context of the
  // previous presentation in place.
  if (auto client = std::dynamic_pointer_cast<QKUserContextClient>(presenter); client && client->userContext()) {
    setUserContext(client->userContext());
  }
  // The screen is reused but its navigation controller is new each time, with the screen as its
  // root.
  auto navigation =
      std::make_shared<platform::UINavigationController>(sharedAs<QKDebugInfoViewController>());
  std::weak_ptr<QKDebugInfoViewController> weak = weakSelf();
  navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
      QKBaseBackViewController::closeImage(), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->naviPopBack();
      }));
  presenter->presentViewController(navigation, true);
  // A presenter busy with another screen refuses; the screen must stay
  // openable then (the navigation controller goes with this scope).
  if (!navigation->presentingViewController()) shown_ = false;
}

// After presentFromViewController the screen is its navigation controller's only member, so the
// usual path is the dismissal. The pop serves a screen pushed onto another stack, and the last
// branch one that has no navigation controller.
void QKDebugInfoViewController::naviPopBack() {
  QKBaseBackViewController::endEditingOnKeyWindow();
  // Cleared without waiting for the closing animation, so isShown() is already false when this
  // returns.
  shown_ = false;
  auto navigation = navigationController();
  if (navigation && navigation->viewControllers().size() > 1) {
    navigation->popViewControllerAnimated(true);
  } else if (navigation) {
    navigation->dismissViewControllerAnimated(true);
  } else {
    dismissViewControllerAnimated(true);
  }
}

void QKDebugInfoViewController::viewDidLoad() {
  setTitle("测试信息");
  view()->setBackgroundColor(platform::UIColor::whiteColor());

  std::weak_ptr<QKDebugInfoViewController> weak = weakSelf();
  switchItem_ =
      std::make_shared<UIBarButtonItem>("选择", platform::UIBarButtonItemStyle::Plain,
                                        [weak](const std::shared_ptr<UIBarButtonItem>& item) {
                                          if (auto self = weak.lock())
                                            self->switchButtonTaped(item);
                                        });
  confirmItem_ =
      std::make_shared<UIBarButtonItem>("确定", platform::UIBarButtonItemStyle::Plain,
                                        [weak](const std::shared_ptr<UIBarButtonItem>& item) {
                                          if (auto self = weak.lock())
                                            self->confirmButtonTaped(item);
                                        });
  // The first item is the rightmost, so the choose button sits at the edge with the confirm button
  // to its left.
  navigationItem()->setRightBarButtonItems({switchItem_, confirmItem_});

  tableView_ =
      std::make_shared<platform::UITableView>(view()->bounds(), platform::UITableViewStyle::Plain);
  tableView_->setRowHeight(kRowHeight);
  // Zero turns height estimation off, so the table works with the real row heights from the start.
  tableView_->setEstimatedRowHeight(0);
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // Has to come before the table asks for its first header, since tableViewViewForHeaderInSection
  // dequeues by this identifier.
  tableView_->registerClassForHeaderFooterViewReuseIdentifier<QKDebugSectionHeaderView>(
      kSectionHeaderIdentifier);
  auto self = sharedAs<QKDebugInfoViewController>();
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  view()->addSubview(tableView_);
}

// Refills the address on each appearance, so one that was chosen earlier but never confirmed gives
// way to the stored one. The reload comes last, after both cells hold their new text.
void QKDebugInfoViewController::viewWillAppear(bool animated) {
  platform::UIViewController::viewWillAppear(animated);
  serverURLCell()->textField()->setText(QKSetting::settingServerAddress());
  // The value arrives as JSON of any type, hence the conversion to text; without the key the row
  // is blank.
  std::optional<Json> version =
      platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
  appVersionCell()->textLabel()->setText(version ? qk_safeStringWithAnyValue(*version) : "");
  tableView_->reloadData();
}

void QKDebugInfoViewController::viewDidLayoutSubviews() {
  platform::UIViewController::viewDidLayoutSubviews();
  // The table exists only after viewDidLoad, so a layout pass before that has nothing to size.
  if (tableView_) tableView_->setFrame(view()->bounds());
}

const std::shared_ptr<QKDebugEditTextTableViewCell>& QKDebugInfoViewController::serverURLCell() {
  if (!serverURLCell_) {
    serverURLCell_ = std::make_shared<QKDebugEditTextTableViewCell>();
    // Filled from the environment choice, never typed.
    serverURLCell_->textField()->setEnabled(false);
  }
  return serverURLCell_;
}

const std::shared_ptr<platform::UITableViewCell>& QKDebugInfoViewController::appVersionCell() {
  if (!appVersionCell_) appVersionCell_ = std::make_shared<platform::UITableViewCell>();
  return appVersionCell_;
}

// Reads the setting once, when the cell is made. A later change made elsewhere does not move the
// switch, because the cell is kept.
const std::shared_ptr<QKSwitchTableViewCell>&
QKDebugInfoViewController::wechatMiniProgramShareCell() {
  if (!wechatMiniProgramShareCell_) {
    auto cell = std::make_shared<QKSwitchTableViewCell>();
    cell->setTitle("分享到小程序");
    cell->setSwitchOn(userSettings().isWechatMiniProgramShareEnable());
    // Attached after the initial state is set, so that filling in the cell can neither write the
    // setting nor show a toast. The capture is weak because the screen owns the cell.
    cell->setSwitchStateChangedBlock([weak = weakSelf()](bool on) {
      auto self = weak.lock();
      if (!self) return;
      self->userSettings().setWechatMiniProgramShareEnable(on);
      QKHUDHelper::showToastWithMessage(on ? "开启微信小程序分享" : "关闭微信小程序分享");
    });
    wechatMiniProgramShareCell_ = std::move(cell);
  }
  return wechatMiniProgramShareCell_;
}

// The switch shows the opposite of the stored setting: on means the trial version, while the
// setting says production. A stored false shows as on, and turning the switch on stores false.
const std::shared_ptr<QKSwitchTableViewCell>&
QKDebugInfoViewController::wechatMiniProgramShareMethodCell() {
  if (!wechatMiniProgramShareMethodCell_) {
    auto cell = std::make_shared<QKSwitchTableViewCell>();
    cell->setTitle("小程序是否为体验版");
    cell->setSwitchOn(!userSettings().issetWechatMiniProgramShareMethodProduction());
    cell->setSwitchStateChangedBlock([weak = weakSelf()](bool trial) {
      auto self = weak.lock();
      if (!self) return;
      self->userSettings().setWechatMiniProgramShareMethodProduction(!trial);
      QKHUDHelper::showToastWithMessage(trial ? "切换到体验版小程序" : "切换到正式版小程序");
    });
    wechatMiniProgramShareMethodCell_ = std::move(cell);
  }
  return wechatMiniProgramShareMethodCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKDebugInfoViewController::analysisSwitchCell() {
  if (!analysisSwitchCell_) {
    auto cell = std::make_shared<QKSwitchTableViewCell>();
    cell->setTitle("埋点开关");
    // A stored true therefore stays in force while the switch reads off; only a flip writes the
    // setting.
    cell->setSwitchOn(false);  // whatever the setting
    cell->setSwitchStateChangedBlock([weak = weakSelf()](bool on) {
      auto self = weak.lock();
      if (!self) return;
      self->userSettings().setAopAnalysisManagerEnable(on);
      QKHUDHelper::showToastWithMessage(on ? "埋点开启" : "埋点关闭");
    });
    analysisSwitchCell_ = std::move(cell);
  }
  return analysisSwitchCell_;
}

// Reads the resource again on each call. A missing or unreadable file gives an empty map, and
// entries whose value is not a string are left out.
std::map<std::string, std::string> QKDebugInfoViewController::environmentAddresses() {
  std::map<std::string, std::string> addresses;
  auto path = platform::NSBundle::mainBundle()->pathForResource(kEnvironmentsResource, "plist");
  if (!path) return addresses;
  auto plist = qk_dictionaryWithPlistFile(*path);
  if (!plist) return addresses;
  for (const auto& [title, address] : plist->items()) {
    if (address.is_string()) addresses[title] = address.get<std::string>();
  }
  return addresses;
}

void QKDebugInfoViewController::switchButtonTaped(
    const std::shared_ptr<platform::UIBarButtonItem>& sender) {
  auto sheet = platform::UIAlertController::alertControllerWithTitle(
      "选择默认环境", "", platform::UIAlertControllerStyle::ActionSheet);
  std::map<std::string, std::string> addresses = environmentAddresses();
  std::weak_ptr<QKDebugInfoViewController> weak = weakSelf();
  // The order comes from environmentTitles(), not from the map, which sorts by key. The five
  // titles take indexes 0 to 4 and cancel follows as 5.
  for (const std::string& title : environmentTitles()) {
    auto found = addresses.find(title);
    // Copied into the action, since the map is gone by the time the tester chooses. A title
    // without an address is still offered, but choosing it leaves the field alone.
    std::optional<std::string> address;
    if (found != addresses.end()) address = found->second;
    sheet->addAction(platform::UIAlertAction::actionWithTitle(
        title, platform::UIAlertActionStyle::Default,
        [weak, address](const std::shared_ptr<platform::UIAlertAction>&) {
          auto self = weak.lock();
          if (self && address) self->serverURLCell()->textField()->setText(*address);
        }));
  }
  sheet->addAction(platform::UIAlertAction::actionWithTitle(
      "取消", platform::UIAlertActionStyle::Cancel, nullptr));
  // On a pad the sheet appears as a popover and needs an anchor; the choose button stands in when
  // there is no sender.
  if (const auto& popover = sheet->popoverPresentationController()) {
    popover->setBarButtonItem(sender ? sender : switchItem_);
  }
  presentViewController(sheet, true);
}

// The checks run from cheapest outcome to gravest: empty and malformed addresses end in a toast,
// an unchanged one just closes the screen, and only a new one leads to the alert.
void QKDebugInfoViewController::confirmButtonTaped(
    const std::shared_ptr<platform::UIBarButtonItem>& /*sender*/) {
  // A copy, so what gets stored is the address that was checked, whatever the field holds when the
  // alert is answered.
  const std::string address = serverURLCell()->textField()->text();
  if (qk_isEmptyWithString(address)) {
    QKHUDHelper::showToastWithMessage("服务器地址不能为空");
    return;
  }
  if (!qk_matchWithRegular(address, kAddressPattern)) {
    QKHUDHelper::showToastWithMessage("服务器地址不合法");
    return;
  }
  if (address == QKSetting::settingServerAddress()) {
    naviPopBack();
    return;
  }
  auto alert = std::make_shared<platform::UIAlertView>(
      "提示", "确定要切换服务器地址吗？这样会登出当前登陆的用户！", nullptr, "取消",
      std::vector<std::string>{"确定"});
  std::weak_ptr<QKDebugInfoViewController> weak = weakSelf();
  // The alert is captured as a plain pointer, so its own completion does not own it.
  qk_showWithCompletion(alert, [weak, address, alert = alert.get()](long buttonIndex) {
    // Every other button, cancel included, leaves the setting, the user and the screen as they
    // were.
    if (buttonIndex != alert->firstOtherButtonIndex()) return;
    auto self = weak.lock();
    if (!self) return;
    // The address must be stored before the facade is told, because the facade picks it up from
    // the settings. The notification goes last, when the screen already counts as closed.
    QKSetting::setSettingServerAddress(address);
    self->userFacade()->isSetSeverInfo();
    self->naviPopBack();
    platform::NSNotificationCenter::defaultCenter().postNotificationName(kLoginOutNotification);
  });
}

long QKDebugInfoViewController::numberOfSectionsInTableView(platform::UITableView&) {
  return kSectionCount;
}

long QKDebugInfoViewController::tableViewNumberOfRowsInSection(platform::UITableView&,
                                                               long section) {
  // Two rows for sharing, one for each other section, and none for an index outside the enum.
  return section == kShare ? 2 : section >= 0 && section < kSectionCount ? 1 : 0;
}

std::shared_ptr<platform::UITableViewCell>
QKDebugInfoViewController::tableViewCellForRowAtIndexPath(platform::UITableView&,
                                                          const platform::NSIndexPath& path) {
  switch (path.section) {
    case kServer:
      return serverURLCell();
    case kShare:
      if (path.row == 0) return wechatMiniProgramShareCell();
      return wechatMiniProgramShareMethodCell();
    case kAnalysis:
      return analysisSwitchCell();
    // Covers kVersion.
    default:
      return appVersionCell();
  }
}

platform::CGFloat QKDebugInfoViewController::tableViewHeightForHeaderInSection(
    platform::UITableView&,
    long) {
  return kHeaderHeight;
}

std::shared_ptr<platform::UIView> QKDebugInfoViewController::tableViewViewForHeaderInSection(
    platform::UITableView& table,
    long section) {
  // In the order of the Section values.
  static const char* const kTitles[kSectionCount] = {"服务器地址", "分享", "埋点", "应用版本号"};
  auto header = std::dynamic_pointer_cast<QKDebugSectionHeaderView>(
      table.dequeueReusableHeaderFooterViewWithIdentifier(kSectionHeaderIdentifier));
  // Guards both a dequeued view of another type and an index beyond the titles; the header then
  // goes back without its text set.
  if (header && section >= 0 && section < kSectionCount) {
    header->titleLabel()->setText(kTitles[section]);
  }
  return header;
}

// Runs for offsets set in code as well as for drags, and ends editing in the whole key window, not
// just in this screen.
void QKDebugInfoViewController::scrollViewDidScroll(platform::UIScrollView&) {
  QKBaseBackViewController::endEditingOnKeyWindow();
}
