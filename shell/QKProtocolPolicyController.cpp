/*
 * Shows a two-row table and opens the matching agreement page in the web container when a row is
 * tapped. The table and its two cells are built on first use, with this controller as both data
 * source and delegate. A tap goes from the selection handler to userAgreement(), which gets the
 * page address for the current user session, gives it to the web service found through the
 * mediator and pushes that screen. The row order is spelled out in both the cell lookup and the
 * tap handler, and the two must agree.
 */
#include "shell/QKProtocolPolicyController.h"

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "shell/QKPrivacyAgreementView.h"
#include "transport/QKAgreementPages.h"
#include "ui/widgets/QKDetailTableViewCell.h"

QK_CLASS(QKProtocolPolicyController, QKBaseBackViewController);

namespace {

std::shared_ptr<QKDetailTableViewCell> makeRow(const char* titleKey) {
  auto cell = std::make_shared<QKDetailTableViewCell>();
  cell->setIconImageHidden(true);
  cell->setBackgroundColor(platform::UIColor::whiteColor());
  cell->setTitle(QKUnity::getLocalizedString(titleKey));
  return cell;
}

}  // namespace

void QKProtocolPolicyController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  _prepare();
  _placeSubViews();
}

// Builds the table on the first call and returns the same one afterwards. Its frame starts empty;
// _placeSubViews() gives it the real one.
const std::shared_ptr<platform::UITableView>& QKProtocolPolicyController::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                         platform::UITableViewStyle::Grouped);
    tableView_->setBounces(false);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
    tableView_->setRowHeight(50);
    // Zero turns height estimation off, so the table lays out from the fixed row height above.
    tableView_->setEstimatedRowHeight(0);
    // The negative top inset pulls the rows up by 30 points, into the gap a grouped table leaves
    // above its first section.
    tableView_->setContentInset({-30, 0, 0, 0});
    tableView_->setDataSource(sharedAs<platform::UITableViewDataSource>());
    tableView_->setDelegate(sharedAs<platform::UITableViewDelegate>());
  }
  return tableView_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKProtocolPolicyController::privacyAgreemenCell() {
  if (!privacyAgreemenCell_) privacyAgreemenCell_ = makeRow("Privacy Policy");
  return privacyAgreemenCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKProtocolPolicyController::userAgreemenCell() {
  if (!userAgreemenCell_) userAgreemenCell_ = makeRow("Vantor Corvu Service Agreement");
  return userAgreemenCell_;
}

void QKProtocolPolicyController::_prepare() {
  setTitle(QKUnity::getLocalizedString("Agreement and policy"));
  view()->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  view()->addSubview(tableView());
}

void QKProtocolPolicyController::_placeSubViews() {
  tableView()->setFrame(view()->bounds());
}

void QKProtocolPolicyController::viewWillLayoutSubviews() {
  QKBaseBackViewController::viewWillLayoutSubviews();
  _placeSubViews();  // the table stays on every edge
}

long QKProtocolPolicyController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return 2;
}

std::shared_ptr<platform::UITableViewCell> QKProtocolPolicyController::
    tableViewCellForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath& indexPath) {
  // The controller owns both cells, so the table's reuse queue is not involved. Changing this
  // order means changing the tap handler too.
  return indexPath.row == 0 ? privacyAgreemenCell() : userAgreemenCell();
}

platform::CGFloat QKProtocolPolicyController::tableViewHeightForHeaderInSection(
    platform::UITableView&, long) {
  return 0;
}

void QKProtocolPolicyController::tableViewWillDisplayCellForRowAtIndexPath(
    platform::UITableView& table, platform::UITableViewCell& cell,
    const platform::NSIndexPath& indexPath) {
  qk_addLinesForCell(table, cell, indexPath, 16, qk_colorWithRGB(0xC6CDD7, 0.4));
}

void QKProtocolPolicyController::tableViewDidSelectRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& indexPath) {
  // Deselecting comes first, so the highlight also fades when userAgreement() returns early
  // without opening a page.
  table.deselectRowAtIndexPath(indexPath, true);
  userAgreement(indexPath.row == 0 ? QKPrivacyAgreementView::kPrivacyPolicy
                                   : QKPrivacyAgreementView::kServiceAgreement);
}

// Any kind other than kPrivacyPolicy opens the service agreement; an unknown value is not
// rejected.
void QKProtocolPolicyController::userAgreement(long kind) {
  std::optional<std::string> address =
      kind == QKPrivacyAgreementView::kPrivacyPolicy
          ? qk_privacyAgreementURL(userSession())
          : qk_serviceAgreementURL(userSession());
  // Null both when there is no address and when the text does not parse as a URL; either way
  // nothing is pushed.
  auto url = address ? platform::NSURL::URLWithString(*address) : nullptr;
  if (!url) return;
  auto web = QKMediator::sharedInstance().service<QKWebViewControllerProtocol>();
  if (!web) return;
  // The page is configured fully before the push, so the screen has its address when it appears.
  web->setRequestURL(url);
  web->setNavBarStyle(0);
  web->setShareUserCookies(true);
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(web), true);
}
