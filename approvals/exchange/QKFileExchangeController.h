#pragma once

#include <memory>
#include <string>
#include <vector>

#include "approvals/exchange/QKExchangeScreensProtocols.h"
#include "approvals/model/QKFileExchange.h"
#include "files/model/QKFileListModel.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/widgets/QKDetailDeleteTableViewCell.h"
#include "ui/widgets/QKDetailEditTableViewCell.h"
#include "ui/widgets/QKDetailMulitTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"

// Sends files through an exchange channel, by hand or on the channel's
// cycle: the user picks a channel and, from a personal space, whether the
// files go to the user's own space or to a typed account, sees the
// channel's limits and the entries, and sends; an approving channel asks
// for a note first. The Files tab makes it by class name and fills it
// through its interface. Main thread only.
class QKFileExchangeController : public QKBaseLoadingViewController,
                                 public platform::UITableViewDataSource,
                                 public platform::UITableViewDelegate,
                                 public virtual QKUserContextClient,
                                 public QKFileExchangeControllerProtocol {
  QK_OBJECT(QKFileExchangeController)

 public:
  using Detail = std::shared_ptr<QKFileExchangeDetail>;
  using FileRecords = std::vector<std::shared_ptr<QKFileListModel>>;
  enum Row { kChannel, kMode, kAccount, kSizeLimit, kTypeLimit, kCycle, kEntry };

  explicit QKFileExchangeController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  void initWith(std::shared_ptr<QKFileExchange> exchange) override;
  void setFileModels(FileRecords files) override { fileModels_ = std::move(files); }
  void setFileExchangeType(long type) override { fileExchangeType_ = type; }

  const std::shared_ptr<QKFileExchange>& fileExchange() const { return fileExchange_; }
  const FileRecords& fileModels() const { return fileModels_; }
  // The first entry at opening: its space decides the mode row, whatever
  // is removed later.
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  long fileExchangeType() const { return fileExchangeType_; }
  long exchangeModel() const { return exchangeModel_; }
  const std::vector<Detail>& currentFileExchangeDetailArray() const { return details_; }
  const Detail& currentFileExchangeDetail() const { return currentFileExchangeDetail_; }
  unsigned long selectedExchangeChannel() const { return selectedExchangeChannel_; }
  // The bar item holds the send button, whose title has a colour per state.
  const std::shared_ptr<platform::UIBarButtonItem>& createBarButtonItem();
  const std::shared_ptr<platform::UIButton>& createButton();
  const std::shared_ptr<platform::UITableView>& tableView();

  // The rows by section, as the table shows them now.
  std::vector<std::vector<Row>> sections() const;
  // "2" + "hours and time", or "At 8 o clock".
  static std::string cycleTextOf(const QKFileExchangeDetail& detail);

  const std::shared_ptr<QKDetailTableViewCell>& channelCell();
  const std::shared_ptr<QKDetailTableViewCell>& modeCell();
  const std::shared_ptr<QKDetailEditTableViewCell>& accountCell();
  const std::shared_ptr<QKDetailMulitTableViewCell>& sizeLimitCell();
  const std::shared_ptr<QKDetailMulitTableViewCell>& typeLimitCell();
  const std::shared_ptr<QKDetailMulitTableViewCell>& cycleCell();

  void showChannelPicker();
  void showModePicker();
  void chooseChannel(unsigned long index);
  void chooseMode(long mode);
  void removeEntryAtIndex(long index);
  void createButtonTaped();

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  long numberOfSectionsInTableView(platform::UITableView&) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                            const platform::NSIndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath& path) override;
  double tableViewHeightForHeaderInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView&, long section) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;
  void scrollViewWillBeginDragging(platform::UIScrollView&) override;

 private:
  void refreshSendButton();
  void launchWithDescription(const std::string& description);
  std::optional<std::string> receiverToSend() const;

  std::shared_ptr<QKFileExchange> fileExchange_;
  FileRecords fileModels_;
  std::shared_ptr<QKFileListModel> fileModel_;
  long fileExchangeType_ = 0;
  long exchangeModel_ = 0;
  std::vector<Detail> details_;
  Detail currentFileExchangeDetail_;
  unsigned long selectedExchangeChannel_ = 0;
  std::shared_ptr<platform::UIBarButtonItem> createBarButtonItem_;
  std::shared_ptr<platform::UIButton> createButton_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<QKDetailTableViewCell> channelCell_, modeCell_;
  std::shared_ptr<QKDetailEditTableViewCell> accountCell_;
  std::shared_ptr<QKDetailMulitTableViewCell> sizeLimitCell_, typeLimitCell_, cycleCell_;
};
