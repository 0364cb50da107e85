/*
 * Builds the screen on which a user sets the server or enterprise to sign in with, in two editions
 * over a shared base. The base supplies the header and the confirm button, whose tap goes to the
 * virtual confirmBarButtonTaped, so each edition decides what confirming does. The private edition
 * stores a typed or scanned address and asks that server for its login methods; the public one
 * works from an enterprise code or address kept in the user settings. Cells are made on first use
 * and kept, so confirming reads the same fields the user typed into. Server answers are dropped
 * when the screen is gone by then.
 */
#include "shell/QKEnterpriseSettingController.h"

#include "account/login/QKLoginMoreHelper.h"
#include "account/login/QKUserLoginViewController.h"
#include "account/login/QKUserLoginWebViewHandler.h"
#include "app/config/QKCustomManager.h"
#include "messages/scan/QKQRCodeScanViewControllerProtocol.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "ui/screens/QKHUDHelper.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "shell/QKSetting.h"
#include "ui/screens/QKHintTextField.h"

QK_PROTOCOL(QKEnterpriseSettingControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKEnterpriseSettingControllerProtocolVersionPrivate,
            QKEnterpriseSettingControllerProtocol);
QK_PROTOCOL(QKEnterpriseSettingControllerProtocolVersionPublic,
            QKEnterpriseSettingControllerProtocol);
QK_CLASS(QKEnterpriseSettingControllerVersionPublic, QKEnterpriseSettingController,
         QKEnterpriseSettingControllerProtocolVersionPublic)
    .method("initWithParams:", &QKEnterpriseSettingControllerVersionPublic::initWithParams);
QK_CLASS(QKEnterpriseSettingTitileView, platform::UIView);
QK_CLASS(QKEnterpriseEditCell, QKBaseTableViewCell);
QK_CLASS(QKEnterpriseSettingController, QKLoginBaseTableViewController,
         QKEnterpriseSettingControllerProtocol)
    .method("initWithParams:", &QKEnterpriseSettingController::initWithParams);
QK_CLASS(QKEnterpriseSettingControllerVersionPrivate, QKEnterpriseSettingController,
         QKEnterpriseSettingControllerProtocolVersionPrivate)
    .method("initWithParams:", &QKEnterpriseSettingControllerVersionPrivate::initWithParams);

namespace {
const platform::UIColor kTitleColor = qk_colorWithRGB(0x4D5365);
// The scanner is asked for by this name through the mediator and not by its class, so this file
// needs only its protocol header.
constexpr const char* kScanProtocol = "QKQRCodeScanViewControllerProtocol";
}  // namespace

// The label and the line already exist here through their member initializers. No frames are set,
// because layoutSubviews derives them from the bounds.
QKEnterpriseSettingTitileView::QKEnterpriseSettingTitileView(
    std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)) {
  titleLabel_->setFont(platform::UIFont::boldSystemFontOfSize(20));
  titleLabel_->setTextColor(kTitleColor);
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  lineView_->setBackgroundColor(platform::UIColor::blackColor());
  addSubview(titleLabel_);
  addSubview(lineView_);
}

std::shared_ptr<QKEnterpriseSettingTitileView> QKEnterpriseSettingTitileView::defaultHeaderView(
    std::shared_ptr<const QKUserContext> context) {
  auto view = std::make_shared<QKEnterpriseSettingTitileView>(context);
  // The width is taken from the screen as it is now; should the strip be resized later,
  // layoutSubviews fits the children to the new bounds.
  view->setFrame({0, 0, platform::UIScreen::mainScreen().bounds().width(), 40});
  return view;
}

// With bounds of 375 by 40, the title starts at x 16 and is 343 wide, leaving 16 on both sides,
// and the line lies at y 39.5, so its half point ends exactly on the lower edge.
void QKEnterpriseSettingTitileView::layoutSubviews() {
  const auto b = bounds();
  titleLabel_->setFrame({16, 0, b.width() - 32, b.height()});
  lineView_->setFrame({0, b.height() - 0.5, b.width(), 0.5});
}

// The text field is built here and not in the header because it needs its configuration at
// construction. setHintViewColor() gives back a callable that takes the colour, hence the two
// pairs of parentheses. The frame starts empty and is set in layoutSubviews.
QKEnterpriseEditCell::QKEnterpriseEditCell(std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)),
      textField_(std::make_shared<QKHintTextField>(
          platform::CGRect{},
          QKHintTextFieldConfog::defaultConfig()->setHintViewColor()(qk_colorWithRGB(0xC8CED7)))) {
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  titleLabel_->setTextColor(kTitleColor);
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  textField_->setTextColor(qk_colorWithRGB(0x282E3D));
  textField_->setClearButtonMode(platform::UITextFieldViewMode::WhileEditing);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(textField_);
}

void QKEnterpriseEditCell::layoutSubviews() {
  // The base class lays out first, so that the content view's bounds read below are the current
  // ones.
  QKBaseTableViewCell::layoutSubviews();
  const auto b = contentView()->bounds();
  titleLabel_->setFrame({16, (b.height() - 22) / 2, 70, 22});
  // In a content view of 375 by 58, the title is centred at y 18 and spans x 16 to 86, and the
  // field runs from 90 to 359. Below a width of 106 the subtraction would go negative, so the
  // field's width stops at 0.
  textField_->setFrame({90, 0, std::max<platform::CGFloat>(b.width() - 90 - 16, 0), b.height()});
}

// Made on the first call and then reused, so the base and the private edition can both put the
// same item on the bar. The controller owns the item and the item its action, so a strong capture
// would close a cycle and neither would be freed.
const std::shared_ptr<platform::UIBarButtonItem>& QKEnterpriseSettingController::confirmBarItem() {
  if (!confirmBarItem_) {
    std::weak_ptr<QKEnterpriseSettingController> weakSelf = sharedAs<QKEnterpriseSettingController>();
    confirmBarItem_ = std::make_shared<platform::UIBarButtonItem>(
        QKUnity::getLocalizedString("determine"), platform::UIBarButtonItemStyle::Plain,
        [weakSelf](const std::shared_ptr<platform::UIBarButtonItem>&) {
          if (auto self = weakSelf.lock()) self->confirmBarButtonTaped();
        });
  }
  return confirmBarItem_;
}

// Each call makes a new header; unlike the cells and bar items, it is not kept.
std::shared_ptr<platform::UIView> QKEnterpriseSettingController::headerView() {
  auto header = QKEnterpriseSettingTitileView::defaultHeaderView(userContext());
  header->setTitle(QKUnity::getLocalizedString("Enterprise certification service"));
  return header;
}

void QKEnterpriseSettingController::prepare() {
  QKLoginBaseTableViewController::prepare();
  // Rows are worked through the text field or switch inside them, so tapping a row is given no
  // meaning of its own.
  tableView()->setAllowsSelection(false);
  navigationItem()->setRightBarButtonItem(confirmBarItem());
}

// Private edition.

const std::shared_ptr<QKEnterpriseEditCell>&
QKEnterpriseSettingControllerVersionPrivate::serverAddressCell() {
  if (!serverAddressCell_) {
    serverAddressCell_ = std::make_shared<QKEnterpriseEditCell>(userContext());
    serverAddressCell_->setTitle(QKUnity::getLocalizedString("Address"));
    serverAddressCell_->setPlaceHolder(kAddressPlaceholder);
    // The stored address is read only when the cell is made. Later calls return the cell as it
    // stands, so they do not overwrite what the user has typed or a scan has filled in.
    serverAddressCell_->setText(QKSetting::settingServerAddress());
  }
  return serverAddressCell_;
}

const std::shared_ptr<platform::UIBarButtonItem>&
QKEnterpriseSettingControllerVersionPrivate::scanButtonItem() {
  if (!scanButtonItem_) {
    auto button = std::make_shared<platform::UIButton>();
    button->setImage(platform::UIImage::imageNamed("qk_nav_scan"), platform::UIControlStateNormal);
    button->setFrame({0, 0, 30, 30});
    // Weak for the same reason as in confirmBarItem: the controller keeps the item, which keeps
    // the button and its action.
    std::weak_ptr<QKEnterpriseSettingControllerVersionPrivate> weakSelf =
        sharedAs<QKEnterpriseSettingControllerVersionPrivate>();
    button->addAction(
        [weakSelf](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weakSelf.lock()) self->scanButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
    scanButtonItem_ = std::make_shared<platform::UIBarButtonItem>(button);
  }
  return scanButtonItem_;
}

void QKEnterpriseSettingControllerVersionPrivate::prepare() {
  QKEnterpriseSettingController::prepare();
  // Runs after the base has set the confirm button alone, and replaces it with the pair. In the
  // other order the scan button would be lost.
  navigationItem()->setRightBarButtonItems({confirmBarItem(), scanButtonItem()});
}

bool QKEnterpriseSettingControllerVersionPrivate::isServerAddress(const std::string& address) {
  auto url = platform::NSURL::URLWithString(address);
  if (!url) return false;
  const std::string scheme = url->scheme();
  return (scheme == "http" || scheme == "https") && !url->host().value_or("").empty();
}

void QKEnterpriseSettingControllerVersionPrivate::confirmBarButtonTaped() {
  // Trimmed before the tests, so blanks around a pasted address do no harm and a field with only
  // blanks counts as empty, which ends the confirming without a message.
  const std::string address = qk_trim(serverAddressCell()->text());
  if (qk_isEmptyWithString(address)) return;
  // Only a web server's address goes into the store and the facade.
  if (!isServerAddress(address)) {
    showError(QKUnity::getLocalizedString("Please enter a valid server address"));
    return;
  }
  QKSetting::setSettingServerAddress(address);
  auto facade = userFacade();
  // The result is not used; the call is made for its effect on the facade. It stands after the
  // address is stored and before the request, and that order has to stay, since the request is
  // meant for the new server.
  facade->isSetSeverInfo();
  std::weak_ptr<QKEnterpriseSettingControllerVersionPrivate> weakSelf =
      sharedAs<QKEnterpriseSettingControllerVersionPrivate>();
  facade->requestMoreLoginConfigWithEnterpriseCode(
      "", [weakSelf](const std::shared_ptr<QKMoreLoginConfigResponse>& response) {
        // If the screen was closed while waiting, the answer is ignored and no login methods are
        // stored, though the address stays as saved above.
        auto self = weakSelf.lock();
        if (!self) return;
        if (!response || response->errorInfo) {
          // The address stays stored; the user learns why the server did not
          // answer instead of being sent back without a word.
          auto message = response && response->errorInfo ? response->errorInfo->message : std::nullopt;
          // The test covers both a missing message and an empty one, so the optional is
          // dereferenced only when it holds text. A null response takes the general wording too.
          self->showError(qk_isEmptyWithString(message)
                              ? QKUnity::getLocalizedString("Cannot connect to the server")
                              : *message);
          return;
        }
        auto moreLogin = QKMoreLogin::moreLoginWithResponse(*response);
        auto& helper = QKLoginMoreHelper::shareInstance();
        // The helper is told the outcome either way, with nullopt when the answer yields no
        // methods. It is told before it is asked to open a page, so that it does not go by what an
        // earlier confirm left in it.
        helper.store(moreLogin ? moreLogin->morvelSsoConfigs : std::nullopt);
        // When the helper reports that it opened a page, this screen leaves the navigation alone.
        // Otherwise it goes back to the screen below, without animation.
        if (helper.openLoginMoreFromLoginPage(false, self->signIn(), self->userContext())) return;
        if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(false);
      });
}

void QKEnterpriseSettingControllerVersionPrivate::scanButtonTaped() {
  auto scanner = QKMediator::sharedInstance().serviceWithProtocolString(kScanProtocol);
  if (!scanner) return;
  std::weak_ptr<QKEnterpriseSettingControllerVersionPrivate> weakSelf =
      sharedAs<QKEnterpriseSettingControllerVersionPrivate>();
  if (auto screen = std::dynamic_pointer_cast<QKQRCodeScanViewControllerProtocol>(scanner)) {
    // Set before the scanner is presented, so that no result can arrive without a receiver. Only
    // the first result counts, and an empty list or a null entry is passed over.
    screen->setDidScanCompletion([weakSelf](const QKQRCodeScanResults& results) {
      auto self = weakSelf.lock();
      if (self && !results.empty() && results.front()) self->_handleScanedCode(results.front()->resultString);
    });
  }
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(scanner, true);
}

// Sorts a scan three ways: empty text is ignored, a JSON object with a "host" key leads to a
// question, and anything else gets the alert at the end.
void QKEnterpriseSettingControllerVersionPrivate::_handleScanedCode(
    const std::optional<std::string>& text) {
  if (qk_isEmptyWithString(text)) return;
  auto json = qk_jsonObject(*text);
  if (json && json->is_object() && json->contains("host")) {
    const Json& value = (*json)["host"];
    // A numeric host is turned into its text, so {"host": 8080} gives "8080", which the address
    // check refuses later when the user agrees. A host of another type, such as null or a list,
    // becomes empty and ends the handling silently.
    std::string host = value.is_string() ? value.get<std::string>()
                       : value.is_number() ? value.dump()
                                           : std::string();
    host = qk_trim(host);
    if (host.empty()) return;
    // The code names the server the app will talk to from now on: the
    // person sees which one before agreeing.
    auto alert = qk_alertControllerWithTitle(
        host, QKUnity::getLocalizedString("Configuration successful! You can use the account to log"),
        QKUnity::getLocalizedString("cancel"), QKUnity::getLocalizedString("determine"), {});
    std::weak_ptr<QKEnterpriseSettingControllerVersionPrivate> weakSelf =
        sharedAs<QKEnterpriseSettingControllerVersionPrivate>();
    qk_showInViewController(alert, sharedAs<platform::UIViewController>(),
                            [weakSelf, host](const auto& controller, const auto&, long index) {
                              auto self = weakSelf.lock();
                              if (!self || index == qk_cancelButtonIndex(controller)) return;
                              // The host goes through the address field because
                              // confirmBarButtonTaped reads it from there. A scanned address thus
                              // passes the same trimming and checking as a typed one, and the user
                              // sees it in the row if it is refused.
                              self->serverAddressCell()->setText(host);
                              self->confirmBarButtonTaped();
                            });
    return;
  }
  // This alert only informs: it has no cancel button and no handler, and the address row keeps its
  // text.
  auto alert = qk_alertControllerWithTitle(
      "",
      QKUnity::getLocalizedString("You scan two-dimensional code does not contain server "
                                  "configuration information, please follow the correct page prompt"),
      std::nullopt, QKUnity::getLocalizedString("determine"), {});
  qk_showInViewController(alert, sharedAs<platform::UIViewController>(), nullptr);
}

// Public edition.

const std::shared_ptr<QKSwitchTableViewCell>&
QKEnterpriseSettingControllerVersionPublic::enterpriseSettingEnableCell() {
  if (!enterpriseSettingEnableCell_) {
    enterpriseSettingEnableCell_ = std::make_shared<QKSwitchTableViewCell>();
    enterpriseSettingEnableCell_->setTitle(QKUnity::getLocalizedString("Open Use"));
    std::weak_ptr<QKEnterpriseSettingControllerVersionPublic> weakSelf =
        sharedAs<QKEnterpriseSettingControllerVersionPublic>();
    enterpriseSettingEnableCell_->setSwitchStateChangedBlock([weakSelf](bool on) {
      auto self = weakSelf.lock();
      if (!self) return;
      // The rows are changed before the reload, because the table takes both their number and the
      // cells from enterpriseCells_.
      self->_showRows(on);
      self->tableView()->reloadData();
    });
  }
  return enterpriseSettingEnableCell_;
}

// The cell lives in its own member and not just in the row list. Switching the enterprise off and
// on again hides and shows the same cell, with its text intact.
const std::shared_ptr<QKEnterpriseEditCell>& QKEnterpriseSettingControllerVersionPublic::enterpriseHostCell() {
  if (!enterpriseHostCell_) {
    enterpriseHostCell_ = std::make_shared<QKEnterpriseEditCell>(userContext());
    enterpriseHostCell_->setTitle(QKUnity::getLocalizedString("Address"));
    enterpriseHostCell_->setPlaceHolder(kAddressPlaceholder);
  }
  return enterpriseHostCell_;
}

const std::shared_ptr<QKEnterpriseEditCell>& QKEnterpriseSettingControllerVersionPublic::enterpriseCodeCell() {
  if (!enterpriseCodeCell_) {
    enterpriseCodeCell_ = std::make_shared<QKEnterpriseEditCell>(userContext());
    enterpriseCodeCell_->setTitle(QKUnity::getLocalizedString("Enterprise Code"));
  }
  return enterpriseCodeCell_;
}

std::shared_ptr<platform::UITableViewCell> QKEnterpriseSettingControllerVersionPublic::cellForRowAtIndexPath(
    const platform::NSIndexPath& path) {
  // The sign is tested before the cast to an unsigned type. With the switch off there is one row,
  // so row 0 gives the switch cell and row 1 gives null.
  if (path.row < 0 || static_cast<size_t>(path.row) >= enterpriseCells_.size()) return nullptr;
  return enterpriseCells_[static_cast<size_t>(path.row)];
}

void QKEnterpriseSettingControllerVersionPublic::prepare() {
  QKEnterpriseSettingController::prepare();
  enterpriseSettingEnableCell()->setSwitchOn(
      userSettings().settingEnterpriseAuthenticated());
  // Also fills enterpriseCells_, which is empty until then, so the table has no rows before this
  // call.
  _setCustomSetting();
}

// Leaves one row or three. The table is not reloaded here; that is left to the caller, as the
// switch's block does.
void QKEnterpriseSettingControllerVersionPublic::_showRows(bool enabled) {
  if (enabled) {
    enterpriseCells_ = {enterpriseSettingEnableCell(), enterpriseHostCell(), enterpriseCodeCell()};
  } else {
    enterpriseCells_ = {enterpriseSettingEnableCell()};
  }
}

// Brings the switch, the rows and the fields in line with the user settings. Of the code and the
// address only one is restored, and the code wins, matching the confirm step, which turns to the
// address only when there is no code. If both are stored, the address field stays as it is.
void QKEnterpriseSettingControllerVersionPublic::_setCustomSetting() {
  const bool enabled = userSettings().settingEnterpriseAuthenticated();
  enterpriseSettingEnableCell()->setSwitchOn(enabled);
  _showRows(enabled);
  if (!enabled) return;
  const std::string code = userSettings().settingEnterpriseCode();
  const std::string address =
      userSettings().settingEnterpriseAuthenticateServerAddress();
  if (!qk_isEmptyWithString(code)) {
    enterpriseCodeCell()->setText(code);
  } else if (!qk_isEmptyWithString(address)) {
    enterpriseHostCell()->setText(address);
  }
}

void QKEnterpriseSettingControllerVersionPublic::confirmBarButtonTaped() {
  if (!enterpriseSettingEnableCell()->isSwitchOn()) {
    // Confirming with the switch off clears the sign-on choice. This comes before _goLogPage, so
    // the reload there and the login screen find the settings already cleared.
    userSettings().setSettingEnterpriseAuthenticated(false);
    userSettings().setSettingSSOLoginType("");
    userSettings().setSettingEntSSOName("");
    userSettings().setSettingEnterpriseCode("");
    _goLogPage();
    return;
  }
  _getCustomEnterprisePage();
}

// The code decides. With a code, the server is asked and the address field plays no part; with an
// address alone, it is stored without a request; with neither, a toast asks for the code.
void QKEnterpriseSettingControllerVersionPublic::_getCustomEnterprisePage() {
  const std::string code = enterpriseCodeCell()->text();
  const std::string address = enterpriseHostCell()->text();
  if (qk_isEmptyWithString(code)) {
    if (!qk_isEmptyWithString(address)) {
      userSettings().setSettingEnterpriseAuthenticated(true);
      userSettings().setSettingEnterpriseAuthenticateServerAddress(address);
      return;
    }
    QKHUDHelper::showToastWithMessage(
        QKUnity::getLocalizedString("Please set enterprise authentication code"), view());
    return;
  }
  // Taken down again as the first step of the answer, ahead of the error branch, so that a failure
  // does not leave the loading view over the form.
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKEnterpriseSettingControllerVersionPublic> weakSelf =
      sharedAs<QKEnterpriseSettingControllerVersionPublic>();
  // The code is captured by value: what gets stored is the code that was looked up, even if the
  // field has been edited since.
  userFacade()->entServerAddressWithEnterpriseCode(
      code, [weakSelf, code](const std::shared_ptr<QKEnterpriseServerAddressResponse>& response) {
        auto self = weakSelf.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!response || response->errorInfo) {
          auto message = response && response->errorInfo ? response->errorInfo->message : std::nullopt;
          QKHUDHelper::showToastWithMessage(
              qk_isEmptyWithString(message) ? QKUnity::getLocalizedString("Cannot connect to the server")
                                            : *message,
              self->view());
          return;
        }
        // Written only once the lookup has succeeded, so a failed one leaves the earlier settings
        // in place.
        self->userSettings().setSettingEnterpriseAuthenticated(true);
        self->userSettings().setSettingEnterpriseCode(code);
        // Only the redirect type goes on to the enterprise's own web page; any other type returns
        // to the login screen.
        if (response->entSSOLoginType != "sso_redirect") {
          self->_goLogPage();
          return;
        }
        auto web = QKMediator::sharedInstance().service<QKWebViewControllerProtocol>();
        if (!web) return;
        // The page's address is read from the user settings and not from the response, so it must
        // have been put there before this callback runs.
        web->setRequestURL(platform::NSURL::URLWithString(
            self->userSettings().settingEntSSOUrl().value_or("")));
        web->setNavBarStyle(0);
        web->setNavBarTitle(std::string());
        auto handler =
            std::make_shared<QKUserLoginWebViewHandler>(self->userContext(), self->signIn());
        // Attached before the page becomes the window's root, so the handler is in place by the
        // time the page is shown. It is given this screen's signIn(), so the web page signs in the
        // way the maker of this screen laid down.
        web->addHandler(handler);
        QKMediator::sharedInstance().navigator().replaceAppWindowRootViewControllerWithService(
            std::dynamic_pointer_cast<platform::Object>(web), true, false);
      });
}

void QKEnterpriseSettingControllerVersionPublic::_goLogPage() {
  // Reloaded before either way out, so the screen shown next comes up after the settings have been
  // taken in.
  QKCustomManager::manager().reloadData();
  auto navigation = navigationController();
  // Null when there is no navigation controller or its stack is empty; front() must not be called
  // on an empty list.
  const auto first = navigation && !navigation->viewControllers().empty()
                         ? navigation->viewControllers().front()
                         : nullptr;
  // A web page at the bottom of the stack means this screen was opened from there, and going back
  // would not lead to a login screen. One is therefore made the window's new root; in other cases
  // going back one step is enough.
  if (first && std::dynamic_pointer_cast<QKWebViewControllerProtocol>(first)) {
    auto login = QKMediator::sharedInstance().service<QKUserLoginViewControllerProtocol>();
    if (!login) return;
    login->setShowLastLoginUser(true);
    QKMediator::sharedInstance().navigator().replaceAppWindowRootViewControllerWithService(
        std::dynamic_pointer_cast<platform::Object>(login), true);
    return;
  }
  if (navigation) navigation->popViewControllerAnimated(true);
}
