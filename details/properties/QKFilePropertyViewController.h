#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "details/properties/QKFilePropertyViewControllerProtocol.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKLabelTextView.h"

class QKFileListModel;

// One row of the attribute sheet: its localised title and its value as
// shown. Its measured height is kept on it.
class QKFileProperty : public platform::Object {
  QK_OBJECT(QKFileProperty)

 public:
  // None when the name or the value is empty (missing, "" or "(null)").
  static std::shared_ptr<QKFileProperty> propertyWithName(const std::optional<std::string>& name,
                                                          const std::optional<std::string>& value);
  std::string name;
  std::string value;
};

// A row of the sheet: the title in small grey, the value below it, which
// may be selected and copied.
class QKFilePropertyTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKFilePropertyTableViewCell)

 public:
  QKFilePropertyTableViewCell();
  static std::string reuseIdentifier() { return reuseIdentifierFor<QKFilePropertyTableViewCell>(); }
  // Anything but a row changes nothing.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  // Measured once per row and kept on it; 0 for anything but a row.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& object);
  void layoutSubviews() override;

  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<QKLabelTextView>& valueLabel() const { return valueLabel_; }

 private:
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<QKLabelTextView> valueLabel_;
};

// The attributes of a file or folder on a panel of 0.618 of the screen's
// height that slides up over the screen dimmed to 0.15; a tap on the dimmed
// area closes it. A lookup makes the edition's subclass: the public cloud
// adds a folder's statistics, the private deployment reads the file
// information first (the classification). The base shows no panel. A new
// sheet per showing. Main thread only.
class QKFilePropertyViewController : public QKBaseLoadingViewController,
                                     public platform::UITableViewDataSource,
                                     public platform::UITableViewDelegate,
                                     public platform::UIGestureRecognizerDelegate,
                                     public virtual QKFilePropertyViewControllerProtocol,
                                     public virtual QKUserContextClient {
  QK_OBJECT(QKFilePropertyViewController)

 public:
  using Properties = std::vector<std::shared_ptr<QKFileProperty>>;
  static constexpr double kDimAlpha = 0.15;
  static constexpr double kDimDuration = 0.3;
  static constexpr float kPanelFactor = 0.618f;

  ~QKFilePropertyViewController() override;
  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  void setFileModel(std::shared_ptr<QKFileListModel> file) override {
    fileModel_ = std::move(file);
  }
  void showFromViewController(std::shared_ptr<platform::UIViewController> presenter) override;
  void show() { showFromViewController(nullptr); }
  void dismiss();

  bool isTableViewDisplayed() const { return tableViewDisplayed_; }
  const std::shared_ptr<platform::UITableView>& tableView();
  const std::shared_ptr<platform::UITapGestureRecognizer>& tapGesture();
  const Properties& properties() const { return properties_; }
  // The panel's height: 0.618 of the main screen's.
  static double panelHeight();

  void viewDidLoad() override;
  platform::UIColor backgroundColorForEmptySet() override {
    return platform::UIColor::clearColor();
  }

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override {
    return static_cast<long>(properties_.size());
  }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override {
    return 40;
  }
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long) override;
  bool gestureRecognizerShouldReceiveTouch(platform::UIGestureRecognizer&,
                                           const platform::UITouch& touch) override;
  void handleViewTapedGesture(platform::UIGestureRecognizer& recognizer);

 protected:
  virtual void _prepareData() {}
  // The rows every record gets, in order, for the edition.
  virtual void _commonProperties() {}
  void append(const char* titleKey, const std::optional<std::string>& value);
  void _reloadData();
  // Offline: the facade's toast, then the sheet closes. Answers whether online.
  bool checkedOnline();

  Properties properties_;

 private:
  void _beginShowAnimation();
  void _showTableViewAnimated(bool animated);

  bool tableViewDisplayed_ = false;
  bool closing_ = false;
  std::shared_ptr<QKFileListModel> fileModel_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<platform::UITapGestureRecognizer> tapGesture_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKFilePropertyViewControllerVersionPublic : public QKFilePropertyViewController {
  QK_OBJECT(QKFilePropertyViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }

 protected:
  void _prepareData() override;
  void _commonProperties() override;

 public:
  explicit QKFilePropertyViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFilePropertyViewController(context) {}
};

class QKFilePropertyViewControllerVersionPrivate : public QKFilePropertyViewController {
  QK_OBJECT(QKFilePropertyViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 protected:
  void _prepareData() override;
  void _commonProperties() override;

 public:
  explicit QKFilePropertyViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFilePropertyViewController(context) {}
};
