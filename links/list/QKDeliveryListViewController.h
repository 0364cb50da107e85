/*
 * Declares a table screen listing the links of one file, with a shared base class and two
 * subclasses for the editions. The base owns the file, the rows on screen and a request counter;
 * its request, selection, edit and confirmed-delete hooks are empty, and the subclasses fill them.
 * A pull to refresh reaches the subclass through requestDeliveryHistoryList(). A deletion goes
 * through _deleteDelivery() and an alert to deleteConfirmed(). The counter lets a reply be checked
 * for staleness before it touches the rows.
 */
#pragma once

#include <memory>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "links/model/QKDeliveryScreenProtocols.h"
#include "platform/ui/SwipeTableCell.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewController.h"

// Forward declarations are enough here because these types appear only behind shared_ptr or
// references. A source file that looks inside one has to include its full header.
class QKDelivery;
class QKFileListModel;
class QKDeliveryListTableViewCell;
class QKNavDropDownButton;
namespace platform {
class UIBarButtonItem;
}  // namespace platform

// The links of one file, a row each: a tap shares the link, a swipe shows
// edit and delete. Sharing and editing go to the link service. A lookup
// makes the edition's subclass. Main thread only.
class QKDeliveryListViewController : public QKBaseTableViewController,
                                     public platform::SwipeTableCellDelegate,
                                     public virtual QKDeliveryListViewControllerProtocol,
                                     public virtual QKUserContextClient {
  QK_OBJECT(QKDeliveryListViewController)

 public:
  using Deliveries = std::vector<std::shared_ptr<QKDelivery>>;

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);
  std::shared_ptr<QKFileListModel> fileModel() const override { return fileModel_; }
  // Only stores the pointer: it neither reloads nor clears the rows, so links already listed stay
  // until the next request replaces them.
  void setFileModel(const std::shared_ptr<QKFileListModel>& file) override { fileModel_ = file; }
  // The rows on screen, by reference to the live member: a reload or a change of filter alters
  // what the caller sees, so copy it to keep a snapshot.
  const Deliveries& deliveryHistoryList() const { return deliveryHistoryList_; }

  void viewDidLoad() override;
  void prepare() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table, const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;
  bool swipeTableCellTappedButtonAtIndex(platform::SwipeTableCell& cell,
                                         long index,
                                         platform::SwipeDirection,
                                         bool fromExpansion) override;

  // Edit (editable links) then delete.
  std::vector<std::shared_ptr<platform::UIButton>> rightButtonsForCell(
      QKDeliveryListTableViewCell& cell, const platform::NSIndexPath& path);
  // The index counts the buttons the row actually has. On an editable link 0 is edit; a link
  // awaiting approval has a single button, delete, so there the same 0 stands for another action.
  void handleRightButtonTapedWithIndex(long index, const platform::NSIndexPath& path);
  // Does nothing in the base, so a pull to refresh on the plain class loads no rows; the
  // subclasses override it.
  virtual void requestDeliveryHistoryList() {}
  virtual void handleSelectedCellAtIndexPath(const platform::NSIndexPath&) {}

 protected:
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text buttonTitleWhenNoData() override;
  void didStartRefresh() override { requestDeliveryHistoryList(); }

  virtual void _editDelivery(const std::shared_ptr<QKDelivery>&) {}
  virtual void _deleteDelivery(const std::shared_ptr<QKDelivery>& delivery);
  // After "determine" in the deletion alert.
  virtual void deleteConfirmed(const std::shared_ptr<QKDelivery>&) {}
  // The pointer shares ownership, so a link picked here stays alive while an alert or a request is
  // pending, even if a reload replaces the rows meanwhile. A row number kept instead could point
  // to another link by then.
  std::shared_ptr<QKDelivery> deliveryAt(const platform::NSIndexPath& path) const;
  // Bumped by every request, so that only the latest reply applies.
  unsigned long nextRequest() { return ++request_; }
  // A request keeps the number it got from nextRequest() and asks here when its reply comes. If 1
  // and then 2 were handed out, 1 no longer matches, and that reply is to be ignored whether it
  // succeeded or failed.
  bool isLatest(unsigned long request) const { return request == request_; }

  std::shared_ptr<QKFileListModel> fileModel_;
  Deliveries deliveryHistoryList_;

 private:
  unsigned long request_ = 0;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The private deployment's list: "Share Link", "Create link", pull to
// refresh, deletion recorded in the audit log first.
class QKDeliveryListViewControllerVersionPrivate : public QKDeliveryListViewController {
  QK_OBJECT(QKDeliveryListViewControllerVersionPrivate)

 public:
  static constexpr unsigned kDeleteAuditType = 402;
  static constexpr unsigned kDeleteAuditCategory = 4;

  std::string currentVersion() const override { return "VersionPrivate"; }
  void prepare() override;
  void requestDeliveryHistoryList() override;
  void handleSelectedCellAtIndexPath(const platform::NSIndexPath& path) override;
  const std::shared_ptr<platform::UIBarButtonItem>& createDeliveryButton();
  void createDeliveryButtonTaped();

 protected:
  void _editDelivery(const std::shared_ptr<QKDelivery>& delivery) override;
  // Overrides the step after the alert and not _deleteDelivery(), so asking the user stays in the
  // base class.
  void deleteConfirmed(const std::shared_ptr<QKDelivery>& delivery) override;

 private:
  void _reloadDataWithResponseDeliveryList(const Deliveries& deliveries);
  std::shared_ptr<platform::UIBarButtonItem> createDeliveryButton_;

 public:
  // QKUserContextClient is a virtual base, so the most derived class has to construct it itself;
  // the base class's own initialisation of it is skipped here. That is why the context is passed
  // twice, and why it must not be moved into the first call.
  explicit QKDeliveryListViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKDeliveryListViewController(context) {}
};

// The public cloud's list: a drop-down title filters by kind with counts;
// further pages of 20 come on load-more.
class QKDeliveryListViewControllerVersionPublic : public QKDeliveryListViewController {
  QK_OBJECT(QKDeliveryListViewControllerVersionPublic)

 public:
  // With 25 links the first load brings 20 and the next page the remaining 5.
  static constexpr unsigned long kPageSize = 20;

  std::string currentVersion() const override { return "VersionPublic"; }
  void prepare() override;
  void requestDeliveryHistoryList() override;
  void handleSelectedCellAtIndexPath(const platform::NSIndexPath& path) override;
  const std::shared_ptr<QKNavDropDownButton>& dropDownButton();
  // The index is the position in the drop-down: 0 all, 1 normal, 2 secure, 3 redazEvude.
  // Reordering the items means changing this mapping too.
  void _handleDropDownButtonSelectedItemAtIndex(unsigned long index);

  const Deliveries& allDeliveryList() const { return all_; }
  const Deliveries& normalDeliveryList() const { return normal_; }
  const Deliveries& secureDeliveryList() const { return secure_; }
  const Deliveries& redazEvudeDeliveryList() const { return redazEvude_; }

 protected:
  void didStartLoadMoreIsComplete(bool complete) override;
  void _editDelivery(const std::shared_ptr<QKDelivery>& delivery) override;
  void deleteConfirmed(const std::shared_ptr<QKDelivery>& delivery) override;

 private:
  void requestPage(unsigned long offset);
  // Lists the links and shows the kind at `selected` (0: all).
  void _reloadDataWithResponseDeliveryList(const std::optional<Deliveries>& deliveries,
                                           unsigned long selected = 0);
  void _reloadDropDownButton(unsigned long selected = 0);
  // Records the kind on the link itself, where sharing and editing later read it as
  // deliverySelectType.
  static void setKindOf(QKDelivery& delivery);

  std::shared_ptr<QKNavDropDownButton> dropDownButton_;
  // all_ keeps every loaded link whatever the filter shows, so switching kind needs no new
  // request. A link flagged both secure and redazEvude is listed under secure alone, which keeps
  // the kind counts adding up to the total.
  Deliveries all_, normal_, secure_, redazEvude_;

 public:
  explicit QKDeliveryListViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKDeliveryListViewController(context) {}
};
