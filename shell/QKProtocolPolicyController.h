/*
 * Declares a table screen that serves as its own data source and delegate and also carries the
 * user context from which page addresses are made. The accessors create the table and cells on
 * demand, viewDidLoad() assembles them, and viewWillLayoutSubviews() fits the table to the view
 * again. Row taps end in userAgreement(), which can also be called directly.
 */
#pragma once

#include <memory>

#include "platform/ui/UITableView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"

class QKDetailTableViewCell;

// "Agreement and policy": two rows that open the privacy policy and the
// service agreement in the web container. Main thread only.
class QKProtocolPolicyController : public QKBaseBackViewController,
                                   public platform::UITableViewDataSource,
                                   public platform::UITableViewDelegate,
                                   public virtual QKUserContextClient {
  QK_OBJECT(QKProtocolPolicyController)

 public:
  static constexpr const char* kWebViewControllerProtocol = "QKWebViewControllerProtocol";

  // The context client is a virtual base, so a class derived from this one has to initialise it
  // itself; the initialiser here is then ignored.
  explicit QKProtocolPolicyController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // Opens one page: QKPrivacyAgreementView::kPrivacyPolicy or
  // kServiceAgreement. Nothing while no server address is known.
  void userAgreement(long kind);

  // These three create their object when first called, so they are not const and do not return
  // null. The reference is to the member itself.
  const std::shared_ptr<platform::UITableView>& tableView();
  const std::shared_ptr<QKDetailTableViewCell>& privacyAgreemenCell();
  const std::shared_ptr<QKDetailTableViewCell>& userAgreemenCell();

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&, const platform::NSIndexPath& indexPath) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::UITableView& table,
                                                 platform::UITableViewCell& cell,
                                                 const platform::NSIndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& indexPath) override;

 private:
  // Called once, from viewDidLoad(): sets the title and background and adds the table.
  void _prepare();
  // Can be repeated at will, as it just sets the table's frame to the view's bounds.
  void _placeSubViews();

  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<QKDetailTableViewCell> privacyAgreemenCell_;
  std::shared_ptr<QKDetailTableViewCell> userAgreemenCell_;
};
