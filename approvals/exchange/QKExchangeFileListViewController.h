#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "approvals/exchange/QKExchangeHelper.h"
#include "approvals/exchange/QKExchangeScreensProtocols.h"
#include "approvals/model/QKFileExchange.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKListingPages.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "transport/HttpResponse.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKBaseTableViewController.h"

// One entry of an exchange task's content: icon, name and time.
class QKExchangeFileTableViewCell : public QKBaseTableViewCell, public virtual QKUserContextClient {
  QK_OBJECT(QKExchangeFileTableViewCell)

 public:
  explicit QKExchangeFileTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});
  static std::string reuseIdentifier() { return "QKExchangeFileTableViewCellReuseIdentifier"; }
  // 50 for a file record, 0 for anything else.
  static double heightForCellWithObj(const platform::ObjectPtr& object);

  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& createDateLabel() const { return createDateLabel_; }

  // Anything but a file record leaves the row as it is.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  void prepareForReuse() override;

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKFileListModel> fileModel_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> createDateLabel_;
};

// The entries of one folder of an exchange task's content, from the listing
// the opener fetched; more pages load as the list is scrolled. A folder
// opens its own list, a file previews in the exchange mode. Main thread
// only.
class QKExchangeFileListViewController : public QKBaseTableViewController,
                                         public QKExchangeFileListViewControllerProtocol,
                                         public virtual QKUserContextClient {
  QK_OBJECT(QKExchangeFileListViewController)

 public:
  static constexpr double kRowHeight = 60;

  explicit QKExchangeFileListViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  std::string currentVersion() const override { return "Default"; }

  const std::shared_ptr<QKExchangeFileList>& exchangeFileList() const override { return exchangeFileList_; }
  void setExchangeFileList(std::shared_ptr<QKExchangeFileList> list) override { exchangeFileList_ = std::move(list); }
  const std::vector<std::shared_ptr<QKExchangeFile>>& exchangeFiles() const { return exchangeFiles_; }
  int64_t pageIndex() const { return pages_.pageIndex(); }

  void prepare() override;
  void handleSelectCellAtIndexPath(const platform::NSIndexPath& path);
  void requestLatestExchangeFileList();
  void requestPreviousFileList();
  void requestExchangeFileList(int64_t page,
                               std::function<void(const std::shared_ptr<HttpResponse>&,
                                                  std::shared_ptr<QKExchangeFileList>)> completion);

  // Opens the listing of an exchange folder as a pushed list titled so;
  // a failed listing shows its message and opens nothing.
  static void pushFolderListing(QKNetWork& facade,
                                const std::optional<std::string>& neid,
                                const std::optional<std::string>& nsid,
                                const std::string& title,
                                const std::shared_ptr<platform::UIView>& toastView);

  void didStartRefresh() override { requestLatestExchangeFileList(); }
  void didStartLoadMoreIsComplete(bool) override { requestPreviousFileList(); }
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

 private:
  void appendPage(const QKListingPages::Ticket& ticket, const std::shared_ptr<QKExchangeFileList>& list);

  std::shared_ptr<QKExchangeFileList> exchangeFileList_;
  std::vector<std::shared_ptr<QKExchangeFile>> exchangeFiles_;
  // The folder's pages count from 1; the opener's listing is the first.
  QKListingPages pages_{QKExchangeHelper::kPageSize, 1};
};
