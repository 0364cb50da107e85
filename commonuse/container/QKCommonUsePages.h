#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commonuse/container/QKCommonUseSubViewControllerProtocol.h"
#include "platform/foundation/Value.h"
#include "preview/photo/QKPhotoPreviewPhoto.h"
#include "server/api/QKUserContextClient.h"
#include "ui/widgets/QKBaseEditableTableViewController.h"
#include "ui/widgets/QKScrollPageProtocols.h"

// A page of the common-use container: a list whose rows, loading and
// actions are the data source's, the same sources the Common tab shows.
// Its selection mode is reported to the container, which shows the title,
// the select button and the tool bar; the page never shows its own. Main
// thread only.
class QKCommonUseSubPageViewController : public QKBaseEditableTableViewController,
                                         public QKCommonUseSubViewControllerProtocol,
                                         public QKScrollPageControllerContentSubViewControllerDelegate,
                                         public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseSubPageViewController)

 public:
  void initWithParams(const platform::Dictionary&) {}

  // The page's source, made once on first use.
  const std::shared_ptr<QKBaseEditableTableViewControllerDataSource>& pageDataSource();

  // The container's contract.
  void setEditing(bool editing) override { setSelecting(editing); }
  bool isEditing() const override;
  void selectAll() override;
  void unSelectAll() override;
  bool isAllSelected() override;
  bool isAllUnSelected() override;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomToolBarItems() override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;
  void reloadData() override;

  void viewWillAppearForIndex(unsigned long index) override;

  void prepare() override;
  void tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) override;
  void tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long state) override;
  void tableViewDidSelectChangedForCell(QKSelectableTableView&,
                                        bool,
                                        QKSelectableTableViewCell*,
                                        const std::optional<platform::NSIndexPath>&) override;
  void bottomToolBarTapItem(QKBottomToolBar&, const std::shared_ptr<QKBottomToolBarItem>& item, long) override;
  long defaultNavigationBarShadowStyle() const override { return 0; }
  // The empty state says why it is empty with or without its reload button.
  Text contentTitleWhenNoDataCanRelaod() override { return contentTitleWhenNoData(); }

 protected:
  virtual std::shared_ptr<QKBaseEditableTableViewControllerDataSource> makeDataSource() { return nullptr; }
  // Whether a single row's change sets the select state from the page's
  // list (none selected is "none"), rather than leaving the table's own.
  virtual bool setsSelectedStateFromList() const { return false; }
  // Whether the container's reloads and the page's appearances show the
  // loading state; the public pages load once with it when made.
  virtual bool reloadsWithLoadingState() const { return true; }
  // 1 (all) when every listed row is selected (an empty list too), 2 (none)
  // when none is, else 0 (some).
  void _reloadAllSelectedState();
  void _reloadTableAllSelectedStateWithSelectedFileModels(const std::vector<platform::ObjectPtr>& selectedFileModels);

 private:
  void _reloadBottomToolBar();

  std::shared_ptr<QKBaseEditableTableViewControllerDataSource> source_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// "Recently Viewed": the server's recent records in the public cloud, the
// device's own in the private deployment.
class QKCommonUseRecentViewControllerVersionPublic : public QKCommonUseSubPageViewController,
                                                     public QKCommonUseRecentViewControllerProtocol {
  QK_OBJECT(QKCommonUseRecentViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void tableViewDidSelectedCell(QKSelectableTableView&, QKSelectableTableViewCell*,
                                const platform::NSIndexPath&) override;
  // A tap on a screen state loads again.
  void didContentViewTouched() override { didReloadData(); }
  // Closes the topmost navigation screen.
  void naviPopBack() override;

 protected:
  std::shared_ptr<QKBaseEditableTableViewControllerDataSource> makeDataSource() override;
  bool reloadsWithLoadingState() const override { return false; }

 public:
  explicit QKCommonUseRecentViewControllerVersionPublic(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseSubPageViewController(context) {}
};

class QKCommonUseRecentViewControllerVersionPrivate : public QKCommonUseSubPageViewController,
                                                      public QKCommonUseRecentViewControllerProtocol {
  QK_OBJECT(QKCommonUseRecentViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 protected:
  std::shared_ptr<QKBaseEditableTableViewControllerDataSource> makeDataSource() override;
  bool setsSelectedStateFromList() const override { return true; }

 public:
  explicit QKCommonUseRecentViewControllerVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseSubPageViewController(context) {}
};

// "Collection": favourite folders in the public cloud, bookmarked files in
// the private deployment.
class QKCommonUseCollectionViewControllerVersionPublic : public QKCommonUseSubPageViewController,
                                                         public QKCommonUseCollectionViewControllerProtocol {
  QK_OBJECT(QKCommonUseCollectionViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void tableViewDidSelectedCell(QKSelectableTableView&, QKSelectableTableViewCell*,
                                const platform::NSIndexPath&) override;
  void didContentViewTouched() override { didReloadData(); }

 protected:
  std::shared_ptr<QKBaseEditableTableViewControllerDataSource> makeDataSource() override;
  bool reloadsWithLoadingState() const override { return false; }

 public:
  explicit QKCommonUseCollectionViewControllerVersionPublic(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseSubPageViewController(context) {}
};

class QKCommonUseCollectionViewControllerVersionPrivate : public QKCommonUseSubPageViewController,
                                                          public QKCommonUseCollectionViewControllerProtocol {
  QK_OBJECT(QKCommonUseCollectionViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 protected:
  std::shared_ptr<QKBaseEditableTableViewControllerDataSource> makeDataSource() override;
  bool setsSelectedStateFromList() const override { return true; }

 public:
  explicit QKCommonUseCollectionViewControllerVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseSubPageViewController(context) {}
};

// The user's offline files; in the public cloud an empty page.
// It opens no preview itself; the previewer's callbacks keep their defaults.
class QKCommonUseOfflineViewController : public QKCommonUseSubPageViewController,
                                         public QKCommonUseOfflineViewControllerProtocol,
                                         public QKPhotoPreviewerDelegate {
  QK_OBJECT(QKCommonUseOfflineViewController)

 public:
  std::string currentVersion() const override { return "Default"; }
  long numberOfLinesFotButtonTitle() override { return 2; }

 protected:
  std::shared_ptr<QKBaseEditableTableViewControllerDataSource> makeDataSource() override;
  bool setsSelectedStateFromList() const override { return true; }

 public:
  explicit QKCommonUseOfflineViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseSubPageViewController(context) {}
};

class QKCommonUseOfflineViewControllerVersionPublic : public QKCommonUseOfflineViewController {
  QK_OBJECT(QKCommonUseOfflineViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }

 protected:
  std::shared_ptr<QKBaseEditableTableViewControllerDataSource> makeDataSource() override;

 public:
  explicit QKCommonUseOfflineViewControllerVersionPublic(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseOfflineViewController(context) {}
};

class QKCommonUseOfflineViewControllerVersionPrivate : public QKCommonUseOfflineViewController {
  QK_OBJECT(QKCommonUseOfflineViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 public:
  explicit QKCommonUseOfflineViewControllerVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseOfflineViewController(context) {}
};
