/*
 * Lets the user pick one of the enterprise's templates and create a file from it in a given
 * folder. The list screen loads the categories, narrows its rows through a drop-down, and pushes a
 * detail screen that holds the tapped template and the target folder. The detail screen asks for a
 * name, has the file created and reports it to its delegate, the list, which reports on to a
 * delegate of its own. Both delegate links are weak, so whoever presents the list has to keep its
 * delegate alive.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKDropdownButton.h"

class QKFileListModel;
class QKFileTemplete;
class QKFileTempleteCategory;
class QKFileTempleteDetailViewController;
class QKFileTempleteListViewController;

// Both hooks have empty bodies, so a delegate overrides just the outcomes it cares about. The file
// comes as a shared pointer, and an override should allow for null, as the test's opener does.
class QKFileTempleteListViewControllerDelegate {
 public:
  virtual ~QKFileTempleteListViewControllerDelegate() = default;
  virtual void templeteListViewControllerDidCreateFile(QKFileTempleteListViewController&,
                                                       const std::shared_ptr<QKFileListModel>&) {}
  virtual void didCanceledAtTempleteListViewController(QKFileTempleteListViewController&) {}
};

class QKFileTempleteDetailViewControllerDelegate {
 public:
  virtual ~QKFileTempleteDetailViewControllerDelegate() = default;
  virtual void detailViewControllerDidCreatedFile(QKFileTempleteDetailViewController&,
                                                  const std::shared_ptr<QKFileListModel>&) {}
  virtual void didCanceledAtDetailViewController(QKFileTempleteDetailViewController&) {}
};

// The row of one template: its extension's icon and its name.
class QKFileTempleteTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKFileTempleteTableViewCell)

 public:
  explicit QKFileTempleteTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = reuseIdentifierFor<QKFileTempleteTableViewCell>());
  // Repeats the 50 that the list's tableViewHeightForRowAtIndexPath answers by itself; a new row
  // height has to be set in both places.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr&) { return 50; }
  // Anything but a QKFileTemplete leaves the row as it is.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  const std::shared_ptr<QKFileTemplete>& fileTemplete() const { return fileTemplete_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKFileTemplete> fileTemplete_;
  // Made by the member initialisers, which run after the base constructor: the views exist in this
  // class's constructor body, but code called from the base's constructor must not touch them.
  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
};

// The templates the enterprise keeps, by category, for a new file in a
// folder. It works as the root of a presented navigation stack and pushes
// the detail screen of the template tapped. Main thread.
class QKFileTempleteListViewController : public QKBaseTableViewController,
                                         public QKFileTempleteDetailViewControllerDelegate,
                                         public virtual QKUserContextClient {
  QK_OBJECT(QKFileTempleteListViewController)

 public:
  using Categories = std::vector<std::shared_ptr<QKFileTempleteCategory>>;
  using Templetes = std::vector<std::shared_ptr<QKFileTemplete>>;

  // QKUserContextClient is a virtual base, so the most derived class constructs it. A subclass of
  // this screen has to pass the context to it itself; the initialiser here would then be skipped.
  explicit QKFileTempleteListViewController(std::shared_ptr<const QKUserContext> context,
                                            std::shared_ptr<QKFileListModel> fileModel)
      : QKUserContextClient(std::move(context)), fileModel_(std::move(fileModel)) {}
  static std::shared_ptr<QKFileTempleteListViewController>
  fileTempleteListViewControllerWithFileModel(std::shared_ptr<const QKUserContext> context,
                                              std::shared_ptr<QKFileListModel> fileModel) {
    return std::make_shared<QKFileTempleteListViewController>(context, std::move(fileModel));
  }

  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  void setDelegate(std::weak_ptr<QKFileTempleteListViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const Categories& templetesCatagorys() const { return templetesCatagorys_; }
  const Templetes& currentTempletes() const { return currentTempletes_; }
  const std::shared_ptr<QKDropdownButton>& dropDownButton() const { return dropDownButton_; }
  const std::shared_ptr<platform::UIBarButtonItem>& cancelBarButtonItem() const {
    return cancelBarButtonItem_;
  }

  void viewDidLoad() override;
  long defaultNavigationBarShadowStyle() const override { return 1; }

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&, const platform::NSIndexPath&) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 50;
  }
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override {
    return 50;
  }
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView&,
                                                                    long) override;
  // The row is a position in currentTempletes_: while "全部" shows Weekly.docx, Blank.docx,
  // Blank.xlsx and Pitch.pptx, tapping row 1 opens Blank.docx.
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override;

  // Passes the new file on to this screen's own delegate, and the whole presented stack goes away,
  // not just the detail screen.
  void detailViewControllerDidCreatedFile(QKFileTempleteDetailViewController&,
                                          const std::shared_ptr<QKFileListModel>&) override;
  void didCanceledAtDetailViewController(QKFileTempleteDetailViewController&) override;

 private:
  // The category without a name takes the entry right after "全部" under the title "默认类型", wherever
  // the server put it: Reports, unnamed, Slides becomes 全部, 默认类型, Reports, Slides.
  void reloadDropdownButton();
  // Entry 0 is "全部"; a later entry i stands for dropdownCategories_[i - 1]. With the categories
  // above, entry 2 is position 1, Reports, and the list shrinks to Weekly.docx.
  void handleDropdownButtonSelectedItemAtIndex(unsigned long index);

  std::shared_ptr<QKFileListModel> fileModel_;
  std::weak_ptr<QKFileTempleteListViewControllerDelegate> delegate_;
  // Separate from dropdownCategories_, the vector that drop-down indices refer to. The orders can
  // differ: under "全部" the test sees Weekly.docx before the unnamed category's files, though that
  // category comes first in the drop-down.
  Categories templetesCatagorys_;
  // The categories behind the drop-down's entries after "全部", in order.
  Categories dropdownCategories_;
  Templetes currentTempletes_;
  std::shared_ptr<QKDropdownButton> dropDownButton_;
  std::shared_ptr<platform::UIBarButtonItem> cancelBarButtonItem_;
};

// One template and the folder to create in: the confirm button asks for a
// name and creates "<name>.<extension of the template>". Main thread.
class QKFileTempleteDetailViewController : public QKBaseLoadingViewController, public virtual QKUserContextClient {
  QK_OBJECT(QKFileTempleteDetailViewController)

 public:
  explicit QKFileTempleteDetailViewController(std::shared_ptr<const QKUserContext> context,
                                              std::shared_ptr<QKFileTemplete> templete,
                                              std::shared_ptr<QKFileListModel> targetFileModel)
      : QKUserContextClient(std::move(context)),
        templete_(std::move(templete)),
        targetFileModel_(std::move(targetFileModel)) {}
  static std::shared_ptr<QKFileTempleteDetailViewController>
  templeteDetailViewControllerWithTemplete(std::shared_ptr<const QKUserContext> context,
                                           std::shared_ptr<QKFileTemplete> templete,
                                           std::shared_ptr<QKFileListModel> targetFileModel) {
    return std::make_shared<QKFileTempleteDetailViewController>(context, std::move(templete),
                                                                std::move(targetFileModel));
  }

  const std::shared_ptr<QKFileTemplete>& templete() const { return templete_; }
  const std::shared_ptr<QKFileListModel>& targetFileModel() const { return targetFileModel_; }
  void setDelegate(std::weak_ptr<QKFileTempleteDetailViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<platform::UIView>& toolBar() const { return toolBar_; }
  const std::shared_ptr<platform::UIButton>& conformButton() const { return conformButton_; }
  const std::shared_ptr<platform::UIBarButtonItem>& cancelBarButtonItem() const {
    return cancelBarButtonItem_;
  }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  // The name alert's "determine" with the text typed.
  void createWithTypedName(const std::string& typed);
  // "<name>.<the text after the template name's last dot>"; the name alone
  // for a template without an extension.
  static std::string fileNameFor(const std::string& name, const std::string& templeteName);

 private:
  // Opens the name alert; its confirming button leads to createWithTypedName, which strips outer
  // blanks and turns away a name such as ".hidden" before anything is sent. A later tap shows a
  // new alert, so the user can try again after a refusal.
  void conformButtonTaped();

  std::shared_ptr<QKFileTemplete> templete_;
  std::shared_ptr<QKFileListModel> targetFileModel_;
  std::weak_ptr<QKFileTempleteDetailViewControllerDelegate> delegate_;
  std::shared_ptr<platform::UIView> toolBar_;
  std::shared_ptr<platform::UIButton> conformButton_;
  std::shared_ptr<platform::UIBarButtonItem> cancelBarButtonItem_;
  // Owns the name alert's handler. The alert refers to its delegate weakly, so without this member
  // the handler would die once the tap is handled and "determine" would reach nobody.
  std::shared_ptr<platform::Object> alertHandler_;
};
