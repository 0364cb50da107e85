/*
 * Declares the settings screen, which acts as data source and delegate for both its table and its
 * picker. The models in dataSource_ are shared with the cells, so they carry the state between the
 * switches, the picker and the table.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logging/viewer/QKLoggerListItemModel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

// The log settings screen: switches debug and network logging, leads to the
// list of log days and packs the day files with a dump of the user defaults
// (credentials masked) into an archive for the share sheet. Main thread only.
class QKLoggerMainViewController : public platform::UIViewController,
                                   public platform::UITableViewDataSource,
                                   public platform::UITableViewDelegate,
                                   public platform::UIPickerViewDataSource,
                                   public platform::UIPickerViewDelegate {
  QK_OBJECT(QKLoggerMainViewController)

 public:
  static constexpr const char* kTitle = "日志设置";
  // A file name within the app's documents directory; each dump replaces the one before.
  static constexpr const char* kUserDefaultsDumpName = "userDefault.txt";
  static constexpr const char* kCollectedMessage = "日志收集成功";

  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }
  // Empty until the view loads. The models are the live ones, so changing one here changes what
  // the next reload shows.
  const std::vector<std::shared_ptr<QKLoggerListItemModel>>& dataSource();
  const std::shared_ptr<platform::UIButton>& collectBtn() const { return collectBtn_; }
  const std::shared_ptr<platform::UIButton>& pathCopyBtn() const { return pathCopyBtn_; }
  // Like the table and the buttons, null until the view loads.
  const std::shared_ptr<platform::UIPickerView>& pickerView() const { return pickerView_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // Zips the files first, then presents an alert whose share action opens the share sheet for the
  // archive.
  void collectBtnClickAction();
  void pathCopyBtnClickAction();
  // Runs at each load of the view; it can be called again to bring the dump up to date before
  // collecting.
  void wirteUserDefaultToFile();
  // The files the archive holds: the day files and the defaults dump.
  std::vector<std::string> collectedFilePaths() const;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

  long numberOfComponentsInPickerView(platform::UIPickerView&) override;
  long pickerViewNumberOfRowsInComponent(platform::UIPickerView&, long component) override;
  // Gives an empty string for a row outside the picker's titles.
  std::optional<std::string> pickerViewTitleForRow(platform::UIPickerView&,
                                                   long row,
                                                   long component) override;
  // Stores the picked title as the second row's sub-title, toggles the picker and reloads the
  // table, so the views must already exist.
  void pickerViewDidSelectRow(platform::UIPickerView&, long row, long component) override;

 private:
  // Fills dataSource_ and writes the dump; it touches no subviews, so it can run before
  // setupSubViews.
  void initEnv();
  // Creates the views and makes this screen the data source and delegate of the table and the
  // picker.
  void setupSubViews();

  // Three rows in a fixed order: debug, network, days. Inserting or moving one means changing the
  // indexes used in the selection and picker methods.
  std::vector<std::shared_ptr<QKLoggerListItemModel>> dataSource_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<platform::UIButton> collectBtn_;
  std::shared_ptr<platform::UIButton> pathCopyBtn_;
  std::shared_ptr<platform::UIPickerView> pickerView_;
};
