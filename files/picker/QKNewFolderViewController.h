#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/model/QKDcModel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"

// The small new-folder dialog: one name field, created inside the folder
// its caller configured through the setters. On success it closes and runs
// didDismissBlock; a cancel closes without it. Main thread.
class QKNewFolderViewController : public QKBaseBackViewController, public virtual QKUserContextClient {
  QK_OBJECT(QKNewFolderViewController)

 public:
  // The name the mediator binds the dialog to; its openers configure it
  // through the setters below.
  static constexpr const char* kServiceProtocol = "QKNewFolderViewControllerProtocol";

  std::string currentFilePathType;
  std::string filePath;
  std::string from;
  std::string neid;
  std::string prefix_neid;
  std::string folder_dc_type;
  bool rootDirectry = false;
  std::function<void(bool)> didDismissBlock;

  void setCurrentFilePathType(std::string value) { currentFilePathType = std::move(value); }
  void setFilePath(std::string value) { filePath = std::move(value); }
  void setFrom(std::string value) { from = std::move(value); }
  void setNeid(std::string value) { neid = std::move(value); }
  void setPrefix_neid(std::string value) { prefix_neid = std::move(value); }
  void setFolder_dc_type(std::string value) { folder_dc_type = std::move(value); }
  void setRootDirectry(bool value) { rootDirectry = value; }
  bool isRootDirectry() const { return rootDirectry; }
  void setDidDismissBlock(std::function<void(bool)> block) { didDismissBlock = std::move(block); }

  const std::shared_ptr<platform::UIView>& folderNameBackgroundView() const { return folderNameBackgroundView_; }
  const std::shared_ptr<platform::UITextField>& folderNameTextField() const { return folderNameTextField_; }
  const std::shared_ptr<platform::UIButton>& deleteNameButton() const { return deleteNameButton_; }
  const std::shared_ptr<platform::UIBarButtonItem>& determineItem() const { return determineItem_; }
  const std::shared_ptr<platform::UIBarButtonItem>& cancelItem() const { return cancelItem_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void cancel();
  void deleteNameString();
  virtual void creatNewFolder() {}

  // The first of the dialog's three checks the trimmed name fails, as its
  // localised message; none for a name that passes. `forbidden` holds the
  // characters besides \ / : * ? " < > | that the edition refuses.
  static std::optional<std::string> nameProblem(const std::string& name, const std::string& forbidden);

 protected:
  virtual void prepare();
  virtual void placeSubViews();
  virtual void prepareData() {}
  // The name typed, without surrounding white space.
  std::string typedName() const;
  void dismissWithSucceed(bool succeed);

 private:
  std::shared_ptr<platform::UIView> folderNameBackgroundView_;
  std::shared_ptr<platform::UITextField> folderNameTextField_;
  std::shared_ptr<platform::UIButton> deleteNameButton_;
  std::shared_ptr<platform::UIBarButtonItem> determineItem_;
  std::shared_ptr<platform::UIBarButtonItem> cancelItem_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The public cloud's: a data centre may be chosen for a folder at a
// hybrid-cloud target, and its id goes with the request.
class QKNewFolderViewControllerVersionPublic : public QKNewFolderViewController {
  QK_OBJECT(QKNewFolderViewControllerVersionPublic)

 public:
  const std::shared_ptr<platform::UIButton>& dcListButton() const { return dcListButton_; }
  const std::shared_ptr<platform::UILabel>& dcListContentLabel() const { return dcListContentLabel_; }
  const std::vector<std::shared_ptr<QKDcModel>>& dcListMutableArr() const { return dcListMutableArr_; }
  const std::shared_ptr<QKDcModel>& setDcModel() const { return setDcModel_; }

  void creatNewFolder() override;
  void pushDcListVc();

 protected:
  void prepare() override;
  void placeSubViews() override;
  void prepareData() override;

 private:
  std::shared_ptr<platform::UIButton> dcListButton_;
  std::shared_ptr<platform::UIImageView> dcListArrowImageView_;
  std::shared_ptr<platform::UILabel> dcListContentLabel_;
  std::vector<std::shared_ptr<QKDcModel>> dcListMutableArr_;
  std::shared_ptr<QKDcModel> setDcModel_;

 public:
  explicit QKNewFolderViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKNewFolderViewController(context) {}
};

// The private deployment's: a wider set of refused characters, toasts in
// the key window, and the parent's id in place of a data centre.
class QKNewFolderViewControllerVersionPrivate : public QKNewFolderViewController {
  QK_OBJECT(QKNewFolderViewControllerVersionPrivate)

 public:
  void creatNewFolder() override;

 public:
  explicit QKNewFolderViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKNewFolderViewController(context) {}
};
