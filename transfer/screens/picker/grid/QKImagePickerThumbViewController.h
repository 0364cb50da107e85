#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UIViewController.h"
#include "transfer/screens/picker/QKImagePickerController.h"
#include "transfer/screens/picker/QKImagePickerRecords.h"
#include "transfer/screens/picker/QKImagePickerToolBar.h"

class QKImagePickerConfig;

// The photos or videos of one album, four to a row, flat or by day under
// date headers; the user ticks items or whole days, may hide what they have
// uploaded already, and confirms: the picked assets become results, the
// picker closes, then the finish block runs. The selection lives in the
// shared packages' flags. Main thread.
class QKImagePickerThumbViewController : public platform::UIViewController,
                                         public platform::UICollectionViewDataSource,
                                         public platform::UICollectionViewDelegate,
                                         public QKImagePickerToolBarDataSource,
                                         public QKImagePickerToolBarDelegate {
  QK_OBJECT(QKImagePickerThumbViewController)

 public:
  static constexpr platform::CGFloat kGridTop = 49;
  static constexpr platform::CGFloat kToolBarHeight = 49;

  QKImagePickerThumbViewController(const QKImagePickerAlbum& album,
                                   std::shared_ptr<QKImagePickerConfig> config);
  ~QKImagePickerThumbViewController() override;

  const std::shared_ptr<QKImagePickerConfig>& config() const { return config_; }
  void setPickAssetsFinishBlock(QKImagePickerController::FinishBlock block) {
    pickAssetsFinishBlock_ = std::move(block);
  }
  void setPickAssetsErrorBlock(QKImagePickerController::ErrorBlock block) {
    pickAssetsErrorBlock_ = std::move(block);
  }

  bool isSectioned() const { return momentAssets_.has_value(); }
  const std::vector<std::shared_ptr<QKImagePickerSelectablePackage>>& assets() const {
    return assets_;
  }
  const std::optional<std::vector<std::shared_ptr<QKMomentCollection>>>& momentAssets() const {
    return momentAssets_;
  }
  const std::vector<platform::ObjectPtr>& allAssets() const { return allAssets_; }
  const std::vector<platform::ObjectPtr>& selectedAssets() const { return selectedAssets_; }

  const std::shared_ptr<platform::UICollectionView>& collectionView();
  const std::shared_ptr<platform::UILabel>& selectCountLabel();
  const std::shared_ptr<platform::UISwitch>& showUnuplodSwitch();
  const std::shared_ptr<platform::UILabel>& showUnuplodLabel();
  const std::shared_ptr<platform::UIView>& grayLineView();
  const std::shared_ptr<QKImagePickerToolBar>& bottomToolBar();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void cancel();
  void backButtonTaped();
  void switchStateChanged();
  // The confirm button's work.
  void _handleImageSelected();
  // Sets a day's flag and every item of it, then recounts.
  void setMomentCollection(long section, bool select);
  // A slide over the items: the item under the finger at its start decides
  // whether the run it covers is ticked or cleared; items the run leaves
  // again are cleared. Only the cells on show take part.
  void panAction(platform::UIPanGestureRecognizer& recognizer);
  // One item's flag, with its day's flag and visible header mark in line.
  void setMomentCollection(const platform::NSIndexPath& path, bool select);
  const std::shared_ptr<platform::UIPanGestureRecognizer>& slideRecognizer() const {
    return slideRecognizer_;
  }

  // The fast-scroll handle: only on a grid more than three times its own
  // height; it follows the grid, drags it, and hides 3 s after a scroll or
  // a drag ends.
  static constexpr platform::CGFloat kSliderSide = 36;
  const std::shared_ptr<platform::UIView>& customSliderView();
  const std::shared_ptr<platform::UIImageView>& customSliderImageView();
  const std::shared_ptr<platform::UIPanGestureRecognizer>& customSliderRecognizer() const {
    return customSliderRecognizer_;
  }
  bool haveCustomSliderView() const { return haveCustomSliderView_; }
  void customSliderValueChange(platform::UIPanGestureRecognizer& recognizer);
  void setCustomSliderViewHidden(bool hidden);
  void scrollViewDidScroll(platform::UIScrollView& view) override;
  void scrollViewDidEndDecelerating(platform::UIScrollView& view) override;

  // The grid.
  long numberOfSectionsInCollectionView(platform::UICollectionView&) override;
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long section) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view,
      const platform::NSIndexPath& path) override;
  std::shared_ptr<platform::UIView> collectionViewViewForSupplementaryElementOfKind(
      platform::UICollectionView& view,
      const std::string& kind,
      const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                              const platform::NSIndexPath& path) override;

  // The tool bar.
  std::optional<std::string> titleForSelectButtonAtToolBar(QKImagePickerToolBar&) override;
  std::optional<std::string> titleForConfirmButtonAtToolBar(QKImagePickerToolBar&) override;
  std::optional<bool> useEnableForSelectButtonAtToolBar(QKImagePickerToolBar&) override {
    return true;
  }
  std::optional<bool> useEnableForConfirmButtonAtToolBar(QKImagePickerToolBar&) override;
  std::optional<bool> shouldTapSelectButtonAtToolBar(QKImagePickerToolBar&) override {
    return true;
  }
  std::optional<bool> shouldTapConfirmButtonAtToolBar(QKImagePickerToolBar&) override {
    return true;
  }
  void didTapedSelectButtonAtToolBar(QKImagePickerToolBar&) override;
  void didTapedConfirmButtonAtToolBar(QKImagePickerToolBar&) override { _handleImageSelected(); }

  // The identifiers the user has uploaded, as the app database records them;
  // none when it cannot be read.
  static std::optional<std::vector<std::string>> uploadedIdentifiers(const std::string& userId);

 private:
  void _prepare();
  void _placeSubViews();
  void _prepareUnuploadData();
  void _scrollToBottom();
  void _checkSelectedState();
  std::shared_ptr<QKImagePickerSelectablePackage> packageAt(
      const platform::NSIndexPath& path) const;

  std::shared_ptr<QKImagePickerConfig> config_;
  QKImagePickerController::FinishBlock pickAssetsFinishBlock_;
  QKImagePickerController::ErrorBlock pickAssetsErrorBlock_;
  std::vector<std::shared_ptr<QKImagePickerSelectablePackage>> originalAssets_;
  std::optional<std::vector<std::shared_ptr<QKMomentCollection>>> originalMomentAssets_;
  std::vector<std::shared_ptr<QKImagePickerSelectablePackage>> unUploadAssets_;
  std::optional<std::vector<std::shared_ptr<QKMomentCollection>>> unUploadmomentAssets_;
  std::vector<std::shared_ptr<QKImagePickerSelectablePackage>> assets_;
  std::optional<std::vector<std::shared_ptr<QKMomentCollection>>> momentAssets_;
  std::vector<platform::ObjectPtr> originalAllAssets_;
  std::optional<std::vector<platform::ObjectPtr>> unUploadAllAssets_;
  std::vector<platform::ObjectPtr> allAssets_;
  std::vector<platform::ObjectPtr> selectedAssets_;
  std::optional<platform::NSIndexPath> itemAtPoint(platform::CGPoint point);

  std::optional<platform::NSIndexPath> beginSlideIndexPath_;
  std::optional<platform::NSIndexPath> lastSlideIndexPath_;
  bool slideSelect_ = false;
  std::vector<platform::NSIndexPath> slideIndexMutArr_;
  std::shared_ptr<platform::UIPanGestureRecognizer> slideRecognizer_;
  void scheduleSliderHide();
  std::shared_ptr<platform::UIView> customSliderView_;
  std::shared_ptr<platform::UIImageView> customSliderImageView_;
  std::shared_ptr<platform::UIPanGestureRecognizer> customSliderRecognizer_;
  bool customSliderBegin_ = false;
  bool haveCustomSliderView_ = false;
  bool firstScrollSlider_ = true;
  bool prepared_ = false;
  bool scrolledToBottom_ = false;

  std::shared_ptr<platform::UICollectionView> collectionView_;
  std::shared_ptr<platform::UILabel> selectCountLabel_;
  std::shared_ptr<platform::UISwitch> showUnuplodSwitch_;
  std::shared_ptr<platform::UILabel> showUnuplodLabel_;
  std::shared_ptr<platform::UIView> grayLineView_;
  std::shared_ptr<QKImagePickerToolBar> bottomToolBar_;
};
