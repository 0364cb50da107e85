/*
 * Declares the extraction location screen and the delegate that receives its result. An owner sets
 * the archive's model and the delegate, then shows the screen; the two tap handlers lead to one
 * shared method that closes it and passes the folder on. The screen is also the delegate of the
 * file chooser it presents, which is how a folder picked there comes back.
 */
#pragma once

#include <memory>

#include "files/picker/QKFileSelectionViewControllerProtocol.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"

class QKFileListModel;
class QKSelectExtractController;

// The callback has an empty body, so an implementer overrides it only if it needs the result.
class QKSelectExtractControllerDelegate {
 public:
  virtual ~QKSelectExtractControllerDelegate() = default;
  // After the screen has closed.
  virtual void selectExtractControllerDidDismissedWithSelectedFileModel(QKSelectExtractController&,
                                                                       const std::shared_ptr<QKFileListModel>&) {}
};

// Where the older previewer extracts entries: the archive's own folder or
// one picked in the location chooser. Reports the folder only once it has
// closed. Main thread only.
class QKSelectExtractController : public QKBaseBackViewController,
                                  public QKFileSelectionViewControllerDelegate,
                                  public virtual QKUserContextClient {
  QK_OBJECT(QKSelectExtractController)

 public:
  using FileModel = std::shared_ptr<QKFileListModel>;

  const FileModel& fileModel() const { return fileModel_; }
  // Call before the view loads: the name and folder texts are taken when their views are first
  // built, while a tap reads the model current at that moment.
  void setFileModel(FileModel model) { fileModel_ = std::move(model); }
  // Kept weakly, so the caller must hold the delegate for as long as it expects an answer.
  void setDelegate(const std::shared_ptr<QKSelectExtractControllerDelegate>& d) { delegate_ = d; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void pkgPathButtonTaped();
  void selectPathButtonTaped();
  void fileSelectionViewControllerDidDismissedWithSelectedFileModel(QKFileSelectionViewControllerProtocol&,
                                                                    const FileModel& folder) override;
  // Cancelling the chooser leaves this screen open with both rows still usable.
  void didCancelAtFileSelectionViewController(QKFileSelectionViewControllerProtocol&) override {}
  // Common end of both choices; a null folder is ignored.
  void _handleSelectedExtractFileModel(const FileModel& folder, bool animated);

  // This getter and those below create their view on first call and return the same one
  // afterwards.
  const std::shared_ptr<platform::UIImageView>& iconImageView();
  const std::shared_ptr<platform::UILabel>& nameLabel();
  const std::shared_ptr<platform::UILabel>& extractLabel();
  const std::shared_ptr<platform::UIButton>& pkgPathButton();
  const std::shared_ptr<platform::UIButton>& selectPathButton();
  const std::shared_ptr<platform::UIImageView>& arrPkgPathImageView();
  const std::shared_ptr<platform::UIImageView>& arrselectPathImageView();

 private:
  void prepare();
  // Does nothing until prepare() has run, then may be called any number of times.
  void placeSubviews();
  std::shared_ptr<platform::UIView> makeLine();

  FileModel fileModel_;
  std::weak_ptr<QKSelectExtractControllerDelegate> delegate_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> extractLabel_;
  // Also serves as the sign that prepare() has run: placeSubviews() returns early while it is
  // null.
  std::shared_ptr<platform::UIView> extractLine_;
  std::shared_ptr<platform::UIButton> pkgPathButton_;
  std::shared_ptr<platform::UIImageView> arrPkgPathImageView_;
  std::shared_ptr<platform::UIView> pkgPathLine_;
  std::shared_ptr<platform::UIButton> selectPathButton_;
  std::shared_ptr<platform::UIImageView> arrselectPathImageView_;
  std::shared_ptr<platform::UIView> selectPathLine_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
