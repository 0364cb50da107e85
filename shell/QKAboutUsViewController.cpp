/*
 * Shows the about screen as one grouped table: the logo and labels sit in its header, two
 * agreement rows in its only section, the QR image and rights notice in its footer. Views are
 * created on first use by their getters and kept, so asking for the table builds the whole tree.
 * Frames are set separately in _placeSubViews(), which runs after loading and again before each
 * layout. A tapped row goes through userAgreement() to a web screen, whose address comes from the
 * bundle's site and the current language. A long press on the logo pushes the log viewer.
 */
#include "shell/QKAboutUsViewController.h"

#include "app/config/QKUnityLanguage.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "logging/viewer/QKLoggerMainViewController.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "shell/QKSettingTexts.h"

QK_CLASS(QKAboutUsViewController, QKBaseBackViewController);

namespace {

// The text is fixed when the label is made. Nothing here sets it again, so a later language change
// shows only on a new controller.
std::shared_ptr<platform::UILabel> aboutLabel(const std::string& text, platform::CGFloat size,
                                              unsigned rgb) {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::fontWithName("PingFangSC-Regular", size));
  label->setTextColor(qk_colorWithRGB(rgb));
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  label->setText(text);
  return label;
}

// The key is the English text itself, so rewording it at a call site also changes which
// translation is found.
std::shared_ptr<QKDetailTableViewCell> aboutRow(const char* key) {
  auto cell = std::make_shared<QKDetailTableViewCell>();
  cell->setIconImageHidden(true);
  cell->setBackgroundColor(platform::UIColor::whiteColor());
  cell->setTitle(QKUnity::getLocalizedString(key));
  return cell;
}

// Centres a label of its own height at `top` across `width`.
void placeCentred(platform::UILabel& label, platform::CGFloat width, platform::CGFloat top) {
  // Measures with at most 40 of height. In a width of 375, a label 95 wide lands at x = (375 - 95)
  // / 2 = 140.
  auto size = label.sizeThatFits({width, 40});
  label.setFrame({(width - size.width) / 2, top, size.width, size.height});
}

}  // namespace

// Header and footer are built here with their own frames before the table receives them, because
// the table takes their heights from those frames.
const std::shared_ptr<platform::UITableView>& QKAboutUsViewController::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                         platform::UITableViewStyle::Grouped);
    tableView_->setBounces(false);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
    tableView_->setRowHeight(50);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setTableHeaderView(headerView());
    tableView_->setTableFooterView(footerView());
    tableView_->setDataSource(sharedAs<platform::UITableViewDataSource>());
    tableView_->setDelegate(sharedAs<platform::UITableViewDelegate>());
  }
  return tableView_;
}

const std::shared_ptr<platform::UIView>& QKAboutUsViewController::headerView() {
  if (!headerView_) {
    headerView_ = std::make_shared<platform::UIView>();
    headerView_->setBackgroundColor(platform::UIColor::whiteColor());
    // The width is the screen's at creation, and the frame is not set again here. _placeSubViews()
    // centres the contents in whatever bounds the header has by then.
    headerView_->setFrame({0, 0, platform::UIScreen::mainScreen().bounds().width(), 149});
    headerView_->addSubview(logoImageView());
    headerView_->addSubview(appNameLabel());
    headerView_->addSubview(buildVersionLabel());
  }
  return headerView_;
}

const std::shared_ptr<platform::UIView>& QKAboutUsViewController::footerView() {
  if (!footerView_) {
    footerView_ = std::make_shared<platform::UIView>();
    footerView_->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
    const auto screen = platform::UIScreen::mainScreen().bounds();
    // Takes the screen's height less 423, so a screen 844 high gives 421. On a screen lower than
    // 423 the maximum keeps the height at 0 instead of negative.
    footerView_->setFrame({0, 0, screen.width(), std::max<platform::CGFloat>(screen.height() - 423, 0)});
    footerView_->addSubview(qrCodeImageView());
    footerView_->addSubview(qrCodeLabel());
    footerView_->addSubview(rightsLabel());
  }
  return footerView_;
}

const std::shared_ptr<platform::UIImageView>& QKAboutUsViewController::logoImageView() {
  if (!logoImageView_) {
    logoImageView_ =
        std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_about_us_logo"));
    // Image views ignore touches by default; without this the long press would not reach the logo.
    logoImageView_->setUserInteractionEnabled(true);
    logoImageView_->addGestureRecognizer(logoPress());
  }
  return logoImageView_;
}

const std::shared_ptr<platform::UILongPressGestureRecognizer>& QKAboutUsViewController::logoPress() {
  if (!logoPress_) {
    // The controller owns the recognizer and the recognizer owns this closure. A strong capture
    // would close that ring and keep the controller alive for good.
    std::weak_ptr<QKAboutUsViewController> weakSelf = sharedAs<QKAboutUsViewController>();
    logoPress_ = std::make_shared<platform::UILongPressGestureRecognizer>(
        [weakSelf](platform::UIGestureRecognizer& recognizer) {
          if (auto self = weakSelf.lock()) self->mainIconLongGestAction(recognizer);
        });
    logoPress_->setMinimumPressDuration(kLogPressSeconds);
  }
  return logoPress_;
}

const std::shared_ptr<platform::UILabel>& QKAboutUsViewController::appNameLabel() {
  if (!appNameLabel_)
    appNameLabel_ = aboutLabel(QKUnity::getLocalizedString("app_product_name"), 16, 0x282E3D);
  return appNameLabel_;
}

const std::shared_ptr<platform::UILabel>& QKAboutUsViewController::buildVersionLabel() {
  // Shows the version of the running bundle, so the label needs no change at a release.
  if (!buildVersionLabel_) buildVersionLabel_ = aboutLabel(qk_bundleVersion(), 14, 0x929CA9);
  return buildVersionLabel_;
}

const std::shared_ptr<platform::UIImageView>& QKAboutUsViewController::qrCodeImageView() {
  if (!qrCodeImageView_)
    qrCodeImageView_ =
        std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_about_us_qr"));
  return qrCodeImageView_;
}

const std::shared_ptr<platform::UILabel>& QKAboutUsViewController::qrCodeLabel() {
  if (!qrCodeLabel_)
    qrCodeLabel_ = aboutLabel(QKUnity::getLocalizedString("about_public_account_caption"), 14, 0x282E3D);
  return qrCodeLabel_;
}

const std::shared_ptr<platform::UILabel>& QKAboutUsViewController::rightsLabel() {
  if (!rightsLabel_)
    rightsLabel_ = aboutLabel(QKUnity::getLocalizedString("about_rights_notice"), 12, 0x929CA9);
  return rightsLabel_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKAboutUsViewController::privacyAgreemenCell() {
  // The row is held by the controller and returned directly to the table, not taken from a reuse
  // queue. That suits a table with two fixed rows.
  if (!privacyAgreemenCell_) privacyAgreemenCell_ = aboutRow("Privacy Policy");
  return privacyAgreemenCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKAboutUsViewController::userAgreemenCell() {
  if (!userAgreemenCell_) userAgreemenCell_ = aboutRow("Vantor Corvu Service Agreement");
  return userAgreemenCell_;
}

// The table has to be in the view before it is placed, so _prepare() comes first.
void QKAboutUsViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  _prepare();
  _placeSubViews();
}

void QKAboutUsViewController::_prepare() {
  setTitle(QKUnity::getLocalizedString("about_title"));
  view()->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  view()->addSubview(tableView());
}

// Can be repeated at will, since each frame is computed afresh. The order matters: every label is
// placed from the frame of the view above it. The logo ends at 20 + 50 = 70, so the name starts at
// 82, and the version 4.5 below the name's end.
void QKAboutUsViewController::_placeSubViews() {
  tableView()->setFrame(view()->bounds());
  const platform::CGFloat width = headerView()->bounds().width();
  logoImageView()->setFrame({(width - 50) / 2, 20, 50, 50});
  placeCentred(*appNameLabel(), width, logoImageView()->frame().maxY() + 12);
  placeCentred(*buildVersionLabel(), width, appNameLabel()->frame().maxY() + 4.5);
  const auto footer = footerView()->bounds();
  qrCodeImageView()->setFrame({(footer.width() - 125) / 2, 70, 125, 125});
  placeCentred(*qrCodeLabel(), footer.width(), qrCodeImageView()->frame().maxY() + 10);
  auto rights = rightsLabel()->sizeThatFits({footer.width(), 40});
  // Measured from the footer's lower edge, unlike the QR image and its caption, so the notice
  // stays at the bottom whatever the footer's height.
  rightsLabel()->setFrame({(footer.width() - rights.width) / 2, footer.height() - rights.height,
                           rights.width, rights.height});
}

// Bounds may differ from those at load, for example after a rotation, so all frames are computed
// again.
void QKAboutUsViewController::viewWillLayoutSubviews() {
  QKBaseBackViewController::viewWillLayoutSubviews();
  _placeSubViews();
}

std::shared_ptr<platform::UITableViewCell> QKAboutUsViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView&, const platform::NSIndexPath& indexPath) {
  return indexPath.row == 0 ? privacyAgreemenCell() : userAgreemenCell();
}

void QKAboutUsViewController::tableViewWillDisplayCellForRowAtIndexPath(
    platform::UITableView& table, platform::UITableViewCell& cell,
    const platform::NSIndexPath& indexPath) {
  // Drawn when the cell is about to appear, since the separators of the table itself are turned
  // off.
  qk_addLinesForCell(table, cell, indexPath, 16, qk_colorWithRGB(0xC6CDD7, 0.4));
}

void QKAboutUsViewController::tableViewDidSelectRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& indexPath) {
  // Clears the highlight at once, so the row is not still selected when the web screen closes.
  table.deselectRowAtIndexPath(indexPath, true);
  userAgreement(indexPath.row == 0 ? 0 : 1);
}

// Joins the site from the bundle's info dictionary, a page name and an ending. Kind 0 gives the
// privacy page and any other value the agreement. Without a bundle, or with a missing or non-text
// entry, the site stays empty and only the path is returned. Trailing slashes are cut in a loop,
// so a site ending in "//" still yields a single slash before "privacy".
std::string QKAboutUsViewController::agreementAddress(long kind) {
  std::string site;
  if (auto bundle = platform::NSBundle::mainBundle()) {
    auto value = bundle->objectForInfoDictionaryKey(kMakerSiteKey);
    if (value && value->is_string()) site = value->get<std::string>();
  }
  while (!site.empty() && site.back() == '/') site.pop_back();
  // English is the one language with its own ending; every other language shares the plain ".html"
  // pages.
  const bool english = QKUnity::currentLanguageType() == 1;
  return site + (kind == 0 ? "/privacy" : "/agreement") + (english ? "_en.html" : ".html");
}

void QKAboutUsViewController::userAgreement(long kind) {
  auto web = QKMediator::sharedInstance().service<QKWebViewControllerProtocol>();
  // With no web screen registered the tap has no effect.
  if (!web) return;
  web->setRequestURL(platform::NSURL::URLWithString(agreementAddress(kind)));
  web->setNavBarStyle(0);
  // The maker's public site is not the company's server: it gets none of
  // the session's cookies.
  web->setShareUserCookies(false);
  // The web screen is fully set up before it is presented. The cast is needed because the
  // navigator takes a platform object, while the mediator returned the protocol.
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(web), true);
}

void QKAboutUsViewController::mainIconLongGestAction(platform::UIGestureRecognizer& recognizer) {
  // A long press calls this again as it moves and ends. Acting only on the first state pushes one
  // viewer per press.
  if (recognizer.state() != platform::UIGestureRecognizerState::Began) return;
  auto navigation = navigationController();
  // Outside a navigation controller there is nothing to push onto, so the press is ignored.
  if (!navigation) return;
  navigation->pushViewController(std::make_shared<QKLoggerMainViewController>(), true);
}
