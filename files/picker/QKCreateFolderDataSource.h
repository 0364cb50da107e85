#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/model/QKDcModel.h"
#include "files/picker/QKCreateItemDataSource.h"
#include "files/picker/QKCreateItemEditTextTableViewCell.h"
#include "server/api/QKUserContextClient.h"
#include "ui/widgets/QKDetailTableViewCell.h"

class EntryResponse;

// The folder form: a name row, preset to the moment it was made, above the
// location rows. The name passes the file service's checks before the
// edition's request is sent; a created folder is announced to the file
// lists and the form closes. A refused one leaves the form open with the
// name typed. Main thread.
class QKCreateFolderDataSource : public QKCreateItemDataSource, public virtual QKUserContextClient {
  QK_OBJECT(QKCreateFolderDataSource)

 public:
  virtual std::string currentVersion() const { return "Default"; }

  // Made on first use, with the date and time of that moment
  // ("yyyyMMddHHmmss").
  const std::shared_ptr<QKCreateItemEditTextTableViewCell>& noteNameInputCell();

  std::optional<std::string> navigationBarTitle() override;
  // A folder right here.
  bool createEnableWithTargetDirFileModel(const FileRecord& folder) override;
  void setUpTableView(const std::shared_ptr<platform::UITableView>& table) override;
  // The trimmed name, checked, then sent.
  void createItem() override;

  long numberOfSectionsInTableView(platform::UITableView&) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                            const platform::NSIndexPath& path) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long section) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override {
    return 50;
  }
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long section) override;
  platform::CGFloat tableViewHeightForFooterInSection(platform::UITableView&, long) override { return 0.1; }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

 protected:
  enum class Section { kName, kDataCenter, kLocation };
  // The sections shown, in order.
  virtual std::vector<Section> sections() const { return {Section::kName, Section::kLocation}; }
  virtual std::shared_ptr<platform::UITableViewCell> dataCenterCell() { return nullptr; }
  virtual void dataCenterRowTapped() {}

  // Sends the edition's request for the checked name.
  virtual void handleCreateFolderWithName(const std::string&) {}
  // Tells the file lists that the target folder changed: once, for a name.
  void postNotificationAfterCreatedDirWithName(const std::string& name);
  // Shows the failure of a reply in the view (none: the key window); answers
  // whether there was one.
  static bool showsCreationFailure(const std::shared_ptr<EntryResponse>& reply,
                                   const std::shared_ptr<platform::UIView>& view);
  // The form's view, when the form is there.
  std::shared_ptr<platform::UIView> formView() const;
  void dismissForm() const;

 private:
  std::optional<Section> sectionAt(long section) const;

  std::shared_ptr<QKCreateItemEditTextTableViewCell> noteNameInputCell_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The public cloud's: a data centre row where a hybrid-cloud folder may be
// made, and the chosen data centre's id sent with the request.
class QKCreateFolderDataSourceVersionPublic : public QKCreateFolderDataSource {
  QK_OBJECT(QKCreateFolderDataSourceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }

  // Made on first use.
  const std::shared_ptr<QKDetailTableViewCell>& dataCenterSelectCell();
  const std::vector<std::shared_ptr<QKDcModel>>& dataCenterArray() const { return dataCenterArray_; }
  const std::shared_ptr<QKDcModel>& currentDataCenter() const { return currentDataCenter_; }
  // Shows the data centre's name in its row; none clears it.
  void setCurrentDataCenter(const std::shared_ptr<QKDcModel>& dataCenter);
  bool needSelectDataCenter() const { return needSelectDataCenter_; }

  void setTargetDirFileModel(const FileRecord& folder) override;
  // Asks for the data centres again while a choice is needed.
  void reloadData() override;

 protected:
  std::vector<Section> sections() const override;
  std::shared_ptr<platform::UITableViewCell> dataCenterCell() override { return dataCenterSelectCell(); }
  void dataCenterRowTapped() override;
  void handleCreateFolderWithName(const std::string& name) override;

 private:
  void refreshNeedSelectDataCenterState();
  void handleUpdateDataCenters(const std::optional<std::vector<std::shared_ptr<QKDcModel>>>& list);

  std::shared_ptr<QKDetailTableViewCell> dataCenterSelectCell_;
  std::vector<std::shared_ptr<QKDcModel>> dataCenterArray_;
  std::shared_ptr<QKDcModel> currentDataCenter_;
  bool needSelectDataCenter_ = false;

 public:
  explicit QKCreateFolderDataSourceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCreateFolderDataSource(context) {}
};

// The private deployment's: the parent's id and the space id go with the
// request.
class QKCreateFolderDataSourceVersionPrivate : public QKCreateFolderDataSource {
  QK_OBJECT(QKCreateFolderDataSourceVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

  void setTargetDirFileModel(const FileRecord& folder) override;

 protected:
  void handleCreateFolderWithName(const std::string& name) override;

 public:
  explicit QKCreateFolderDataSourceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCreateFolderDataSource(context) {}
};
