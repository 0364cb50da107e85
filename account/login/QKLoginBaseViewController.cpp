/*
 * Gives login screens a shared navigation bar look, a back action and a table. The bar is dressed
 * at each appearance and its background cleared at each disappearance, so both hooks have to reach
 * this base. The table variant is its own table's data source and delegate; its viewDidLoad runs
 * prepare, then placeSubViews, which runs again after each layout. An error row cell completes the
 * set.
 */
#include "account/login/QKLoginBaseViewController.h"

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKLoginBaseViewController, platform::UIViewController);
QK_CLASS(QKLoginBaseTableViewController, QKLoginBaseViewController);
QK_CLASS(QKLoginErrorTableViewCell, QKBaseTableViewCell);

void QKLoginBaseViewController::endEditingInKeyWindow() {
  if (auto window = platform::UIApplication::sharedApplication().keyWindow())
    window->endEditing(true);
}

void QKLoginBaseViewController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::whiteColor());
}

void QKLoginBaseViewController::viewWillAppear(bool animated) {
  platform::UIViewController::viewWillAppear(animated);
  // Done at each appearance and not once at load, because viewWillDisappear undoes part of it, for
  // instance when another screen is pushed on top.
  _initializeCustomUI();
}

void QKLoginBaseViewController::viewWillDisappear(bool animated) {
  platform::UIViewController::viewWillDisappear(animated);
  _recoverToOriginUI();
}

void QKLoginBaseViewController::_initializeCustomUI() {
  platform::UIApplication::sharedApplication().setStatusBarStyle(platform::UIStatusBarStyle::Default);
  auto navigation = navigationController();
  if (navigation) {
    auto& bar = *navigation->navigationBar();
    bar.setBackgroundImage(qk_imageWithColor(platform::UIColor::whiteColor()));
    bar.setTintColor(qk_colorWithRGB(0x282E3D));
    navigation->setNavigationBarHidden(false, true);
    // The first screen of a stack has nothing to pop to, so the arrow is set only from the second
    // one on.
    if (navigation->viewControllers().size() >= 2) navigationItem()->setLeftBarButtonItem(backButton());
  }
  // Keeps the content from extending under the bars, so y 0 of the view lies below the navigation
  // bar.
  setEdgesForExtendedLayout(platform::UIRectEdgeNone);
}

void QKLoginBaseViewController::_recoverToOriginUI() {
  auto navigation = navigationController();
  if (!navigation) return;
  navigation->navigationBar()->setBackgroundImage(nullptr);
  navigation->setNavigationBarHidden(false, true);
}

const std::shared_ptr<platform::UIBarButtonItem>& QKLoginBaseViewController::backButton() {
  if (backButton_) return backButton_;
  // This screen keeps the button and the button gets the action; a weak pointer avoids a cycle
  // that would keep the screen alive.
  std::weak_ptr<QKLoginBaseViewController> weak = sharedAs<QKLoginBaseViewController>();
  backButton_ = std::make_shared<platform::UIBarButtonItem>(
      platform::UIImage::imageNamed("navi_backward_arrow"), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->naviPopBack();
      });
  return backButton_;
}

void QKLoginBaseViewController::naviPopBack() {
  // Editing ends before the screen is asked, so the keyboard closes even if the screen refuses to
  // go.
  endEditingInKeyWindow();
  // The bar's back arrow asks the screen, as the system's back button does.
  if (navigationShouldPop() == false) return;
  auto navigation = navigationController();
  // With no stack, or only this screen on it, there is nothing to pop, so the screen is dismissed
  // instead.
  if (!navigation || navigation->viewControllers().size() == 1) {
    dismissViewControllerAnimated(true);
    return;
  }
  navigation->popViewControllerAnimated(true);
}

// --- Table base ---

void QKLoginBaseTableViewController::viewDidLoad() {
  QKLoginBaseViewController::viewDidLoad();
  hasError_ = false;
  // prepare comes first because it puts the table into the view; placeSubViews then gives it a
  // frame. viewDidLayoutSubviews repeats the placing, as the bounds at load may not be final.
  prepare();
  placeSubViews();
}

void QKLoginBaseTableViewController::viewDidLayoutSubviews() {
  QKLoginBaseViewController::viewDidLayoutSubviews();
  placeSubViews();
}

void QKLoginBaseTableViewController::prepare() {
  // An override has to call this one, or add the table itself, for the table to be shown.
  view()->addSubview(tableView());
}

void QKLoginBaseTableViewController::placeSubViews() {
  const auto bounds = view()->bounds();
  // The table starts 20 points down: a view 667 high gives it a height of 647. The max keeps the
  // height from going negative in a view lower than 20.
  tableView()->setFrame({0, 20, bounds.size.width, std::max(0.0, bounds.size.height - 20)});
}

const std::shared_ptr<QKTableView>& QKLoginBaseTableViewController::tableView() {
  if (tableView_) return tableView_;
  tableView_ = std::make_shared<QKTableView>(platform::CGRect{}, platform::UITableViewStyle::Plain);
  // Needs a screen already owned by a shared_ptr, so tableView() must not be called from a
  // constructor.
  auto self = sharedAs<QKLoginBaseTableViewController>();
  // This shared_ptr shares the screen's ownership count but points at its data source base. The
  // static_cast picks the right base address under multiple inheritance; the delegate below is
  // built the same way.
  tableView_->setDataSource(std::shared_ptr<platform::UITableViewDataSource>(
      self, static_cast<platform::UITableViewDataSource*>(this)));
  tableView_->setDelegate(std::shared_ptr<platform::UITableViewDelegate>(
      self, static_cast<platform::UITableViewDelegate*>(this)));
  tableView_->setCanTouchToCloseKeyboard(true);
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // Zero turns height estimates off, so the table works with the real row heights.
  tableView_->setEstimatedRowHeight(0);
  if (auto header = headerView()) tableView_->setTableHeaderView(header);
  if (auto footer = footerView()) tableView_->setTableFooterView(footer);
  return tableView_;
}

const std::shared_ptr<QKKeyboardHandler>& QKLoginBaseTableViewController::keyboardHandler() {
  if (!keyboardHandler_)
    keyboardHandler_ = QKKeyboardHandler::handlerWithViewController(sharedAs<platform::UIViewController>());
  return keyboardHandler_;
}

void QKLoginBaseTableViewController::showError(const std::optional<std::string>& message) {
  // A missing or empty message clears the error: no toast appears, but errorStateChanged still
  // runs, with false. The field is set before that call, so an override already sees the new
  // state.
  hasError_ = !qk_isEmptyWithString(message);
  if (hasError_) QKHUDHelper::showToastWithMessage(message, view());
  errorStateChanged(hasError_);
}

void QKLoginBaseTableViewController::scrollViewWillBeginDragging(platform::UIScrollView&) {
  // Dragging the table closes the keyboard.
  endEditingInKeyWindow();
}

// --- Error row ---

QKLoginErrorTableViewCell::QKLoginErrorTableViewCell()
    : errorLabel_(std::make_shared<platform::UILabel>()) {
  errorLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  errorLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  errorLabel_->setNumberOfLines(1);
  // The colour takes parts from 0 to 1, so 252 becomes about 0.988. The ".0" matters: integer
  // division would give 0.
  errorLabel_->setTextColor(platform::UIColor::colorWithRed(252 / 255.0, 46 / 255.0, 55 / 255.0));
  contentView()->addSubview(errorLabel_);
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
}

void QKLoginErrorTableViewCell::setErrorInfo(std::optional<std::string> errorInfo) {
  errorInfo_ = std::move(errorInfo);
  // The stored value still tells none from empty, while the label shows an empty text for both.
  errorLabel_->setText(errorInfo_.value_or(""));
}

void QKLoginErrorTableViewCell::placeSubViews() {
  const auto content = contentView()->bounds();
  // 20 points stay free on each side: a content width of 375 leaves 335 for the text, and a width
  // under 40 gives 0.
  errorLabel_->setFrame({20, 0, std::max(0.0, content.size.width - 40), content.size.height});
}
