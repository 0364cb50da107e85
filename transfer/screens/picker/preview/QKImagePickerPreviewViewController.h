#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"
#include "transfer/screens/picker/QKImagePickerController.h"
#include "transfer/screens/picker/QKImagePickerRecords.h"
#include "transfer/screens/picker/QKImagePickerToolBar.h"

class QKImagePickerConfig;

// The preview's top bar: back, "%@ of %@" and the page's check mark.
class QKImagePickerHeaderBar : public platform::UIView {
  QK_OBJECT(QKImagePickerHeaderBar)

 public:
  QKImagePickerHeaderBar();

  const std::shared_ptr<platform::UIButton>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::UIButton>& selectButton() const { return selectButton_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  void setImageCount(size_t count) { imageCount_ = count; }
  void setCurrentImageIndex(size_t index);
  void setChecked(bool checked) { selectButton_->setSelected(checked); }
  void setBackBlock(std::function<void()> block) { backBlock_ = std::move(block); }
  void setSelectImageBlock(std::function<void(bool)> block) {
    selectImageBlock_ = std::move(block);
  }
  void selectedImage();
  void layoutSubviews() override;

 private:
  size_t imageCount_ = 0;
  std::function<void()> backBlock_;
  std::function<void(bool)> selectImageBlock_;
  std::shared_ptr<platform::UIButton> backButton_;
  std::shared_ptr<platform::UIButton> selectButton_;
  std::shared_ptr<platform::UILabel> titleLabel_;
};

// The picked album's items full screen, one page each, swiped through; the
// page on show can be ticked, and the ticked items uploaded. Pages are
// reused: at most two spare ones are kept. The selection lives in the
// grid's shared packages. Main thread.
class QKImagePickerPreviewViewController : public platform::UIViewController,
                                           public platform::UIScrollViewDelegate,
                                           public QKImagePickerToolBarDataSource,
                                           public QKImagePickerToolBarDelegate {
  QK_OBJECT(QKImagePickerPreviewViewController)

 public:
  static constexpr long kPageTagBase = 1000;
  static constexpr double kBarsSeconds = 0.25;

  explicit QKImagePickerPreviewViewController(std::shared_ptr<QKImagePickerConfig> config);

  void setAssets(std::vector<platform::ObjectPtr> assets) { assets_ = std::move(assets); }
  void setSelectedAssets(std::vector<platform::ObjectPtr> assets) {
    selectedAssets_ = std::move(assets);
  }
  void setOriginalMomentAssets(std::vector<std::shared_ptr<QKMomentCollection>> days) {
    originalMomentAssets_ = std::move(days);
  }
  void setOriginalAssets(std::vector<std::shared_ptr<QKImagePickerSelectablePackage>> packages) {
    originalAssets_ = std::move(packages);
  }
  void setCurrentIndex(size_t index) { currentIndex_ = index; }
  size_t currentIndex() const { return currentIndex_; }
  void setPickAssetsFinishBlock(QKImagePickerController::FinishBlock block) {
    pickAssetsFinishBlock_ = std::move(block);
  }
  void setPickAssetsErrorBlock(QKImagePickerController::ErrorBlock block) {
    pickAssetsErrorBlock_ = std::move(block);
  }
  const std::vector<platform::ObjectPtr>& selectedAssets() const { return selectedAssets_; }

  const std::shared_ptr<platform::UIScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<QKImagePickerHeaderBar>& headerBar() const { return headerBar_; }
  const std::shared_ptr<QKImagePickerToolBar>& toolBar() const { return toolBar_; }
  // The pages on show, by index, and how many spare ones wait.
  std::vector<std::shared_ptr<platform::UIView>> visiblePages() const { return visible_; }
  size_t sparePages() const { return spare_.size(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void scrollViewDidScroll(platform::UIScrollView& view) override;
  void toggleChrome(bool show);
  void _setMomentAssetSelect(bool select);
  void _handleUploadButtonTaped();

  std::optional<std::string> titleForSelectButtonAtToolBar(QKImagePickerToolBar&) override;
  std::optional<std::string> titleForConfirmButtonAtToolBar(QKImagePickerToolBar&) override;
  std::optional<bool> useEnableForSelectButtonAtToolBar(QKImagePickerToolBar&) override {
    return true;
  }
  std::optional<bool> useEnableForConfirmButtonAtToolBar(QKImagePickerToolBar&) override;
  void didTapedSelectButtonAtToolBar(QKImagePickerToolBar&) override;
  void didTapedConfirmButtonAtToolBar(QKImagePickerToolBar&) override {
    _handleUploadButtonTaped();
  }
  // The upload behind a network check: offline it only says so.
  void _uploadImageWith(const platform::ObjectPtr& sender);

 private:
  void _showPhotos();
  void _showPhotoViewAtIndex(size_t index);
  void _updateHeaderView();
  // Rebuilds selectedAssets from the packages ticked now and returns it.
  const std::vector<platform::ObjectPtr>& _selectedItems();
  platform::CGFloat padding() const;

  std::shared_ptr<QKImagePickerConfig> config_;
  QKImagePickerController::FinishBlock pickAssetsFinishBlock_;
  QKImagePickerController::ErrorBlock pickAssetsErrorBlock_;
  std::vector<platform::ObjectPtr> assets_;
  std::vector<platform::ObjectPtr> selectedAssets_;
  std::optional<std::vector<std::shared_ptr<QKMomentCollection>>> originalMomentAssets_;
  std::optional<std::vector<std::shared_ptr<QKImagePickerSelectablePackage>>> originalAssets_;
  std::vector<std::shared_ptr<QKImagePickerSelectablePackage>> allSelectablePackage_;
  size_t currentIndex_ = 0;
  std::shared_ptr<platform::UIScrollView> scrollView_;
  std::shared_ptr<QKImagePickerHeaderBar> headerBar_;
  std::shared_ptr<QKImagePickerToolBar> toolBar_;
  std::vector<std::shared_ptr<platform::UIView>> visible_;
  std::vector<std::shared_ptr<platform::UIView>> spare_;
};
