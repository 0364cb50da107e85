#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMediatorObject.h"
#include "app/framework/QKUserContext.h"
#include "files/picker/QKFileSelectionViewControllerProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "ui/screens/QKDefaultTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"

class QKCreateItemDataSource;
class QKFileListModel;

// What the create-item form hears from its data source.
class QKCreateItemDataSourceDelegate {
 public:
  virtual ~QKCreateItemDataSourceDelegate() = default;
  virtual void createItemDataSourceDidCreateEnableChanged(QKCreateItemDataSource&, bool) {}
};

// What a create-item form shows and does, chosen by the form type: the
// target folder, the location rows ("current folder" and "Choose another
// location"), whether the create button may be used, and the change of
// folder through the location chooser or the upload-path notification.
// The subclasses give the table and the creation. Owned by the form; the
// form, its table and the delegate are held weakly. Main thread.
class QKCreateItemDataSource : public platform::Object,
                               public QKFileSelectionViewControllerDelegate,
                               public platform::UITableViewDataSource,
                               public platform::UITableViewDelegate,
                               public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKCreateItemDataSource)

 public:
  using FileRecord = std::shared_ptr<QKFileListModel>;

  // Posted with a copy of the folder chosen for a file handed over by
  // another app; every live form retargets to it.
  static constexpr const char* kUploadPathDidChangeNotification = "kQKUploadPathDidChangeNotification";

  // The edition's data source of the form type: 0 text file, 1 note, 2
  // folder; none for any other type. Made by the one
  // QKCreateItemDataSourceFactory.
  static std::shared_ptr<QKCreateItemDataSource> createItemDataSourceWithType(
      std::shared_ptr<const QKUserContext> context,
      long type);
  static std::shared_ptr<QKCreateItemDataSource> createItemDataSourceWithTypeVersionPublic(
      std::shared_ptr<const QKUserContext> context,
      long type);
  static std::shared_ptr<QKCreateItemDataSource> createItemDataSourceWithTypeVersionPrivate(
      std::shared_ptr<const QKUserContext> context,
      long type);

  // Observes the upload-path notification from any sender until it goes.
  QKCreateItemDataSource();
  ~QKCreateItemDataSource() override;

  std::shared_ptr<platform::UITableView> tableView() const { return tableView_.lock(); }
  std::shared_ptr<platform::UIViewController> createItemViewController() const {
    return createItemViewController_.lock();
  }
  void setCreateItemViewController(const std::shared_ptr<platform::UIViewController>& form) {
    createItemViewController_ = form;
  }
  std::shared_ptr<QKCreateItemDataSourceDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QKCreateItemDataSourceDelegate>& delegate) { delegate_ = delegate; }

  const FileRecord& targetDirFileModel() const { return targetDirFileModel_; }
  // Rebuilds the location rows and the enabled state at once.
  virtual void setTargetDirFileModel(const FileRecord& folder);
  bool isCreateEnable() const { return createEnable_; }
  // Stores the state and tells the delegate.
  void setCreateEnable(bool enable);

  // Made on first use.
  const std::shared_ptr<QKDefaultTableViewCell>& targetDirCell();
  const std::shared_ptr<QKDetailTableViewCell>& selectTargetDirCell();
  // The rows of the location section in order: the current folder's when
  // there is a folder, then always "Choose another location".
  const std::vector<std::shared_ptr<platform::UITableViewCell>>& targetDirCellArray() const {
    return targetDirCellArray_;
  }

  virtual std::optional<std::string> navigationBarTitle() { return std::nullopt; }
  std::string createButtonTitle();
  virtual void createItem() {}
  // Whether the folder allows the item: an upload right here.
  virtual bool createEnableWithTargetDirFileModel(const FileRecord& folder);
  virtual void setUpTableView(const std::shared_ptr<platform::UITableView>& table);
  // Reloads the table, when there is one.
  virtual void reloadData();
  // Opens the location chooser for another folder.
  void selecteDir();

  void fileSelectionViewControllerDidSelectedFileModel(QKFileSelectionViewControllerProtocol&,
                                                       const FileRecord& folder) override;
  void didReceiveUploadPathDidChangeNotification(const platform::NSNotification& notification);
  // The keyboard goes down when the table is dragged.
  void scrollViewWillBeginDragging(platform::UIScrollView&) override;

  long numberOfSectionsInTableView(platform::UITableView&) override { return 0; }
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return 0; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView&,
                                                                            const platform::NSIndexPath&) override {
    return nullptr;
  }
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView&, long) override {
    return nullptr;
  }
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override {
    return 0;
  }
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override { return 0; }

 protected:
  // What the subclasses' tables share: a section header titled "<key>:",
  // and the light separator lines of a row.
  static std::shared_ptr<platform::UIView> sectionHeaderWithTitleKey(platform::UITableView& table,
                                                                     const char* titleKey);
  static void addSeparatorLines(platform::UITableView& table, platform::UITableViewCell& cell,
                                const platform::NSIndexPath& path);
  // The location row at the index, none past the end.
  std::shared_ptr<platform::UITableViewCell> locationCellAt(long row) const;
  // Runs selecteDir() when the row is "Choose another location".
  void locationRowTapped(long row);

 private:
  std::weak_ptr<platform::UITableView> tableView_;
  std::weak_ptr<platform::UIViewController> createItemViewController_;
  std::weak_ptr<QKCreateItemDataSourceDelegate> delegate_;
  FileRecord targetDirFileModel_;
  bool createEnable_ = false;
  std::shared_ptr<QKDefaultTableViewCell> targetDirCell_;
  std::shared_ptr<QKDetailTableViewCell> selectTargetDirCell_;
  std::vector<std::shared_ptr<platform::UITableViewCell>> targetDirCellArray_;
};
