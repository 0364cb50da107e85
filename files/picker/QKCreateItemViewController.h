#pragma once

#include <memory>
#include <vector>

#include "files/picker/QKCreateItemDataSource.h"
#include "files/picker/QKCreateItemViewControllerProtocol.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKBottomButton.h"

// The create-item form: one screen for a new text file, note or folder.
// What it shows and what its create button does come from the data source
// of its form type; the button follows the data source's enabled state.
// Presented in a navigation controller of its own. Main thread.
class QKCreateItemViewController : public QKBaseLoadingViewController,
                                   public QKCreateItemDataSourceDelegate,
                                   public virtual QKCreateItemViewControllerProtocol,
                                   public virtual QKUserContextClient {
  QK_OBJECT(QKCreateItemViewController)

 public:
  using FileRecord = QKCreateItemDataSource::FileRecord;

  static std::shared_ptr<QKCreateItemViewController> createItemViewControllerWithItemType(
      std::shared_ptr<const QKUserContext> context,
      long itemType,
      const FileRecord& folder);
  // The data source of the type, told of this form, then of the folder.
  void initWithItemType(long itemType, const FileRecord& folder);
  // The lookup by protocol name: "itemType" and "targetDirFileModel".
  void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  long itemType() const { return itemType_; }
  // Made on first use.
  const std::shared_ptr<platform::UITableView>& tableView();
  const std::shared_ptr<QKBottomButton>& createButton();
  const std::shared_ptr<QKCreateItemDataSource>& dataSource() const { return dataSource_; }
  FileRecord targetDirFileModel() const { return dataSource_ ? dataSource_->targetDirFileModel() : nullptr; }
  const std::shared_ptr<platform::UIBarButtonItem>& cancelItem() const { return cancelItem_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  // The name field takes the keyboard: the form is there to type a name;
  // Return in any of its fields is a tap on the create button.
  void viewDidAppear(bool animated) override;
  long defaultNavigationBarShadowStyle() const override { return 2; }

  void createButtonTaped();
  void cancelButtonTaped();
  void createItemDataSourceDidCreateEnableChanged(QKCreateItemDataSource&, bool enabled) override;

 private:
  void prepare();
  void placeSubView();
  void prepareData();

  long itemType_ = 0;
  std::shared_ptr<QKCreateItemDataSource> dataSource_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<QKBottomButton> createButton_;
  std::shared_ptr<platform::UIBarButtonItem> cancelItem_;
  // The fields whose Return already creates.
  std::vector<std::weak_ptr<platform::UITextField>> returnCreates_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
