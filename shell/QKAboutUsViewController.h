/*
 * Declares a controller that is its own table's data source and delegate. The getters create their
 * view on first call and return the kept one afterwards, which is why they are not const and why a
 * call can build more than the view asked for. The loading and layout overrides lead into the two
 * private steps, one adding the table and one setting frames.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UITableView.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/widgets/QKDetailTableViewCell.h"

// The about screen: logo, name and build, the two agreement pages of the
// maker's public site, and the public account's QR image. A two-second
// press on the logo opens the log viewer. Main thread only.
class QKAboutUsViewController : public QKBaseBackViewController,
                                public platform::UITableViewDataSource,
                                public platform::UITableViewDelegate {
  QK_OBJECT(QKAboutUsViewController)

 public:
  // The key in the bundle's info dictionary under which the site's address is looked up.
  static constexpr const char* kMakerSiteKey = "QKMakerSiteURL";
  // In seconds; it becomes the recognizer's minimum press duration.
  static constexpr double kLogPressSeconds = 2.0;

  const std::shared_ptr<platform::UITableView>& tableView();
  const std::shared_ptr<platform::UIView>& headerView();
  const std::shared_ptr<platform::UIView>& footerView();
  const std::shared_ptr<platform::UIImageView>& logoImageView();
  const std::shared_ptr<platform::UILabel>& appNameLabel();
  const std::shared_ptr<platform::UILabel>& buildVersionLabel();
  const std::shared_ptr<platform::UIImageView>& qrCodeImageView();
  const std::shared_ptr<platform::UILabel>& qrCodeLabel();
  const std::shared_ptr<platform::UILabel>& rightsLabel();
  const std::shared_ptr<QKDetailTableViewCell>& privacyAgreemenCell();
  const std::shared_ptr<QKDetailTableViewCell>& userAgreemenCell();
  const std::shared_ptr<platform::UILongPressGestureRecognizer>& logoPress();

  // The page of the maker's site: 0 the privacy policy, 1 the agreement.
  static std::string agreementAddress(long kind);
  // Presents the page that agreementAddress() gives for the same kind; does nothing when no web
  // screen is available.
  void userAgreement(long kind);
  // Expects to be called for every state of the press and reacts only when it begins.
  void mainIconLongGestAction(platform::UIGestureRecognizer& recognizer);

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // Must stay in step with the cell and selection methods, which treat row 0 as the privacy policy
  // and any other row as the agreement.
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return 2; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table, const platform::NSIndexPath& indexPath) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override {
    return 10;
  }
  void tableViewWillDisplayCellForRowAtIndexPath(platform::UITableView& table,
                                                 platform::UITableViewCell& cell,
                                                 const platform::NSIndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& indexPath) override;

 private:
  void _prepare();
  // Depends only on current bounds, so it may run any number of times.
  void _placeSubViews();

  // These members stay null until their getter is called, so code in the class should go through
  // the getters.
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<platform::UIView> headerView_, footerView_;
  std::shared_ptr<platform::UIImageView> logoImageView_, qrCodeImageView_;
  std::shared_ptr<platform::UILabel> appNameLabel_, buildVersionLabel_, qrCodeLabel_, rightsLabel_;
  std::shared_ptr<QKDetailTableViewCell> privacyAgreemenCell_, userAgreemenCell_;
  std::shared_ptr<platform::UILongPressGestureRecognizer> logoPress_;
};
