#pragma once

#include <memory>
#include <string>
#include <vector>

#include "details/properties/QKFilePropertyViewControllerProtocol.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "server/api/QKUserContextClient.h"

class QKFileListModel;

// The older properties card: a white card in the middle of a dimmed screen
// with a right-aligned title and a left-aligned value per row; a tap beside
// the card closes it. Nothing opens it today: the attribute sheet took its
// place. The record must be set before the view loads. The edition's
// subclass asks the server for a folder's size and counts (by the blocking
// folder request, off the main thread) and a file's version number. Main
// thread only.
class QKPropertyViewController : public platform::UIViewController,
                                 public virtual QKPropertyViewControllerProtocol,
                                 public virtual QKUserContextClient {
  QK_OBJECT(QKPropertyViewController)

 public:
  using Label = std::shared_ptr<platform::UILabel>;

  std::string currentVersion() const override { return "Default"; }
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  void setFileModel(std::shared_ptr<QKFileListModel> file) override {
    fileModel_ = std::move(file);
  }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override { placeSubViews(); }
  void prepare();
  void placeSubViews();
  virtual void prepareData() {}
  void close();

  const std::shared_ptr<platform::UIButton>& backgroundButton();
  const std::shared_ptr<platform::UIView>& propertyBackgroundView();
  const Label& titleLabel();
  const Label& nameLabel();
  const Label& pathLabel();
  const Label& sizeLabel();
  const Label& versionLabel();
  const Label& updateTimeLabel();
  const Label& createdTimeLabel();
  const Label& createdUserLabel();
  const Label& updateUserLabel();
  const Label& containsLabel();
  const Label& nameValueLabel();
  const Label& pathValueLabel();
  const Label& sizeValueLabel();
  const Label& versionValueLabel();
  const Label& updateTimeValueLabel();
  const Label& createdTimeValueLabel();
  const Label& createdUserValueLabel();
  const Label& updateUserValueLabel();
  const Label& containsValueLabel();

  // The rows of the record's kind, title and value, in card order.
  std::vector<std::pair<Label, Label>> shownRows();

 protected:
  // The folder's size and counts from the blocking request, set on the
  // main queue; the same in both editions.
  void requestFolderValues();

 private:
  const Label& titleMadeOnce(Label& label, const char* key);
  const Label& valueMadeOnce(Label& label, const std::string& first);

  std::shared_ptr<QKFileListModel> fileModel_;
  std::shared_ptr<platform::UIButton> backgroundButton_;
  std::shared_ptr<platform::UIView> propertyBackgroundView_;
  Label titleLabel_, nameLabel_, pathLabel_, sizeLabel_, versionLabel_, updateTimeLabel_,
      createdTimeLabel_, createdUserLabel_, updateUserLabel_, containsLabel_;
  Label nameValueLabel_, pathValueLabel_, sizeValueLabel_, versionValueLabel_,
      updateTimeValueLabel_, createdTimeValueLabel_, createdUserValueLabel_, updateUserValueLabel_,
      containsValueLabel_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKPropertyViewControllerVersionPublic : public QKPropertyViewController {
  QK_OBJECT(QKPropertyViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void prepareData() override;

 public:
  explicit QKPropertyViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPropertyViewController(context) {}
};

class QKPropertyViewControllerVersionPrivate : public QKPropertyViewController {
  QK_OBJECT(QKPropertyViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  void prepareData() override;

 public:
  explicit QKPropertyViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPropertyViewController(context) {}
};
