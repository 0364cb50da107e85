#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/Json.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"

class QKFileListModel;

inline constexpr const char* kQKUploadPathDidChangeNotification = "kQKUploadPathDidChangeNotification";
inline constexpr const char* kQKFileEditInfoKey = QKSettingsStore::kFileEditInfoKey;

// The chooser of a server folder for a file handed over by another app, by
// this name. Nothing opens it today.
class QKUploadFileByAppViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKUploadFileByAppViewControllerProtocol)

 public:
  // Spaces: 0 enterprise, 1 personal, 2 my shares, 3 received shares.
  virtual void setTypeIndex(long index) = 0;
  virtual void setSelectPathController(bool selectPath) = 0;
  virtual void setFileSourcePath(std::optional<std::string> path) = 0;
  virtual void setRemotePath(std::optional<std::string> path) = 0;
};

// One subfolder row: icon, name, creation time and the share mark (the
// outlets keep the names of the folder row this chooser was made with).
class QKMoveFileTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKMoveFileTableViewCell)

 public:
  static constexpr const char* kReuseIdentifier = "cell";
  explicit QKMoveFileTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = kReuseIdentifier);
  void updateWithFolder(const std::shared_ptr<QKFileListModel>& folder);
  // "2024-03-05T14:07:09+08:00" as "2024-03-05 14:07:09"; a text without
  // "T" as it stands.
  static std::string dateTextOf(const std::optional<std::string>& createTime);
  const std::shared_ptr<platform::UILabel>& nameLable() const { return nameLable_; }
  const std::shared_ptr<platform::UILabel>& dataLable() const { return dataLable_; }
  const std::shared_ptr<platform::UIImageView>& iconImage() const { return iconImage_; }
  const std::shared_ptr<platform::UIImageView>& shareCodeImage() const { return shareCodeImage_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIImageView> iconImage_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> nameLable_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> dataLable_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIImageView> shareCodeImage_ = std::make_shared<platform::UIImageView>();
};

// The subfolders of one folder of one space, in reply order; a row pushes
// the next level; "new folder" makes one here. In upload mode the upload
// button hands the local file and this folder to the transmission service,
// shows the transfers tab and closes; in select-path mode it reports this
// folder by kQKUploadPathDidChangeNotification and closes, when the user
// may upload here. Main thread.
class QKUploadFileByAppViewController : public QKBaseBackViewController,
                                        public QKUploadFileByAppViewControllerProtocol,
                                        public platform::UITableViewDataSource,
                                        public platform::UITableViewDelegate,
                                        public virtual QKUserContextClient {
  QK_OBJECT(QKUploadFileByAppViewController)

 public:
  static constexpr long kListingLimit = 10000;
  static constexpr double kRowHeight = 56;
  static constexpr double kUploadCloseDelay = 0.5;
  static constexpr double kSelectPathCloseDelay = 0.2;

  explicit QKUploadFileByAppViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  virtual void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  bool selectPathController() const { return selectPathController_; }
  bool isSelectPathController() const { return selectPathController(); }
  void setSelectPathController(bool selectPath) override { selectPathController_ = selectPath; }
  long typeIndex() const { return typeIndex_; }
  void setTypeIndex(long index) override { typeIndex_ = index; }
  const std::optional<std::string>& fileSourcePath() const { return fileSourcePath_; }
  void setFileSourcePath(std::optional<std::string> path) override { fileSourcePath_ = std::move(path); }
  const std::optional<std::string>& remotePath() const { return remotePath_; }
  void setRemotePath(std::optional<std::string> path) override { remotePath_ = std::move(path); }
  void setFolderAddress(std::optional<std::string> from, std::optional<std::string> pathtype,
                        std::optional<std::string> prefixNeid, std::optional<std::string> neid);
  const std::optional<std::string>& pathtype() const { return pathtype_; }
  const std::optional<std::string>& neid() const { return neid_; }
  bool isFirstPage() const { return isFirstPage_; }
  const std::string& selfName() const { return selfName_; }

  const std::shared_ptr<QKFileListModel>& currentFileModel() const { return currentFileModel_; }
  const std::vector<std::shared_ptr<QKFileListModel>>& folders() const { return folders_; }
  const std::shared_ptr<platform::UITableView>& tableView();
  const std::shared_ptr<platform::UIButton>& createNewFolderButton();
  const std::shared_ptr<platform::UIButton>& buttonUpload();
  const std::shared_ptr<platform::UIView>& emptyView();
  const std::shared_ptr<platform::UILabel>& emptyLabel();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  void actionCreatNewFolder();
  void addNewFloder() { actionCreatNewFolder(); }
  // The name alert's "determine" with what the user typed.
  void createFolderWithTypedName(const std::string& typed);
  void actionUpload();
  void disMissView();
  void dismissViewController();

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override {
    return static_cast<long>(folders_.size());
  }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                            const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

 private:
  void isEditUpload();
  void showTitle();
  void _initView();
  void _initDataArray();
  void _updateButtons();

  bool selectPathController_ = false;
  long typeIndex_ = 0;
  std::optional<std::string> fileSourcePath_, remotePath_, from_, pathtype_, prefix_neid_, neid_;
  bool isFirstPage_ = false;
  std::string spaceName_, selfName_;
  std::shared_ptr<QKFileListModel> currentFileModel_;
  std::vector<std::shared_ptr<QKFileListModel>> folders_;
  std::optional<Json> access_mode_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<platform::UIButton> createNewFolderButton_, buttonUpload_;
  std::shared_ptr<platform::UIView> emptyView_;
  std::shared_ptr<platform::UILabel> emptyLabel_;
  std::shared_ptr<platform::UIImageView> emptyImageView_;
  std::shared_ptr<platform::Object> nameAlertHandler_;
};
