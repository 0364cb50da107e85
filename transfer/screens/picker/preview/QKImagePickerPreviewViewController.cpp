#include "transfer/screens/picker/preview/QKImagePickerPreviewViewController.h"

#include <algorithm>
#include <cmath>

#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CAKeyframeAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/QKImagePickerUploadConfirm.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"
#include "transfer/screens/picker/preview/QKImagePickerPhotoView.h"
#include "transfer/screens/picker/preview/QKImagePickerVideoView.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKImagePickerHeaderBar, platform::UIView);
QK_CLASS(QKImagePickerPreviewViewController, platform::UIViewController);

using platform::CGFloat;

QKImagePickerHeaderBar::QKImagePickerHeaderBar() {
  setBackgroundColor(platform::UIColor::colorWithRed(0, 138 / 255.0, 224 / 255.0, 0.8));
  backButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  backButton_->setImage(platform::UIImage::imageNamed("navi_backward_arrow"),
                        platform::UIControlStateNormal);
  titleLabel_ = std::make_shared<platform::UILabel>();
  titleLabel_->setTextColor(platform::UIColor::whiteColor());
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  selectButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  selectButton_->setImage(QKImagePickerUtil::imageWithName("qk_image_picker_unselect"),
                          platform::UIControlStateNormal);
  selectButton_->setImage(QKImagePickerUtil::imageWithName("qk_image_picker_select"),
                          platform::UIControlStateSelected);
  addSubview(backButton_);
  addSubview(selectButton_);
  addSubview(titleLabel_);
  backButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        if (backBlock_) backBlock_();
      },
      platform::UIControlEventTouchUpInside);
  selectButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { selectedImage(); },
      platform::UIControlEventTouchUpInside);
}

void QKImagePickerHeaderBar::setCurrentImageIndex(size_t index) {
  // The format is the bar's own, not a looked-up text.
  titleLabel_->setText(std::to_string(index + 1) + " of " + std::to_string(imageCount_));
}

void QKImagePickerHeaderBar::selectedImage() {
  if (!selectButton_->isSelected()) {
    auto bounce = platform::CAKeyframeAnimation::animationWithKeyPath("transform");
    bounce->setValues({0.7, 1.2, 0.8, 1.0});
    bounce->setDuration(0.3);
    selectButton_->layer().addAnimation(bounce, "");
  }
  selectButton_->setSelected(!selectButton_->isSelected());
  if (selectImageBlock_) selectImageBlock_(selectButton_->isSelected());
}

void QKImagePickerHeaderBar::layoutSubviews() {
  UIView::layoutSubviews();
  const auto b = bounds();
  const CGFloat titleWidth = b.width() * 0.6;
  titleLabel_->setFrame({(b.width() - titleWidth) / 2, b.height() - 44, titleWidth, 44});
  backButton_->setFrame(
      {15, b.height() - 44, std::max<CGFloat>(0, titleLabel_->frame().minX() - 15), 44});
  selectButton_->setFrame({b.width() - 15 - 22, backButton_->frame().midY() - 11, 22, 22});
}

QKImagePickerPreviewViewController::QKImagePickerPreviewViewController(
    std::shared_ptr<QKImagePickerConfig> config)
    : config_(std::move(config)) {}

CGFloat QKImagePickerPreviewViewController::padding() const {
  return config_ ? config_->previewPagePadding() : 10;
}

void QKImagePickerPreviewViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  if (originalMomentAssets_) {
    for (const auto& day : *originalMomentAssets_) {
      allSelectablePackage_.insert(allSelectablePackage_.end(), day->packageAssets.begin(),
                                   day->packageAssets.end());
    }
  } else if (originalAssets_) {
    allSelectablePackage_ = *originalAssets_;
  }
  view()->setBackgroundColor(platform::UIColor::blackColor());
  const auto screen = platform::UIScreen::mainScreen().bounds();
  const CGFloat p = padding();
  scrollView_ = std::make_shared<platform::UIScrollView>(
      platform::CGRect{-p, 0, screen.width() + 2 * p, screen.height()});
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  headerBar_ = std::make_shared<QKImagePickerHeaderBar>();
  const CGFloat status = view()->safeAreaInsets().top > 20 ? view()->safeAreaInsets().top : 20;
  headerBar_->setFrame({0, 0, screen.width(), status + 44});
  headerBar_->setImageCount(assets_.size());
  headerBar_->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.5));
  std::weak_ptr<QKImagePickerPreviewViewController> weak =
      sharedAs<QKImagePickerPreviewViewController>();
  headerBar_->setBackBlock([weak] {
    auto self = weak.lock();
    if (self && self->navigationController())
      self->navigationController()->popViewControllerAnimated(true);
  });
  headerBar_->setSelectImageBlock([weak](bool select) {
    if (auto self = weak.lock()) self->_setMomentAssetSelect(select);
  });
  toolBar_ = std::make_shared<QKImagePickerToolBar>();
  toolBar_->setQk_dataSource(sharedAs<QKImagePickerPreviewViewController>());
  toolBar_->setQk_delegate(sharedAs<QKImagePickerPreviewViewController>());
  const CGFloat bottom = view()->bounds().height() - view()->safeAreaInsets().bottom;
  toolBar_->setFrame({0, bottom - 49, view()->bounds().width(), 49});
  view()->addSubview(scrollView_);
  view()->addSubview(headerBar_);
  view()->addSubview(toolBar_);
}

void QKImagePickerPreviewViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  scrollView_->setDelegate(nullptr);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
  _updateHeaderView();
  _selectedItems();
  toolBar_->reloadData();
  scrollView_->setDelegate(sharedAs<QKImagePickerPreviewViewController>());
  const CGFloat width = platform::UIScreen::mainScreen().bounds().width() + 2 * padding();
  scrollView_->setContentSize({width * static_cast<CGFloat>(assets_.size()), 0});
  scrollView_->setContentOffset(
      {scrollView_->frame().width() * static_cast<CGFloat>(currentIndex_), 0});
  _showPhotoViewAtIndex(currentIndex_);
  scrollViewDidScroll(*scrollView_);
}

void QKImagePickerPreviewViewController::_showPhotos() {
  if (assets_.size() == 1) {
    _showPhotoViewAtIndex(0);
    return;
  }
  if (assets_.empty()) return;
  const auto b = scrollView_->bounds();
  const CGFloat w = b.width();
  const CGFloat p = padding();
  const long count = static_cast<long>(assets_.size());
  const long first =
      std::clamp(static_cast<long>(std::floor((b.minX() + 2 * p) / w)), 0L, count - 1);
  const long last =
      std::clamp(static_cast<long>(std::floor((b.maxX() - 2 * p - 1) / w)), 0L, count - 1);
  std::vector<std::shared_ptr<platform::UIView>> kept;
  for (const auto& page : visible_) {
    const long index = page->tag() - kPageTagBase;
    if (index < first || index > last) {
      page->removeFromSuperview();
      if (auto reusable = std::dynamic_pointer_cast<QKImagePickerPreviewPageViewProtocol>(page))
        reusable->prepareForReuse();
      spare_.push_back(page);
    } else {
      kept.push_back(page);
    }
  }
  visible_ = std::move(kept);
  while (spare_.size() > 2) spare_.pop_back();
  for (long i = first; i <= last; ++i) _showPhotoViewAtIndex(static_cast<size_t>(i));
}

void QKImagePickerPreviewViewController::_showPhotoViewAtIndex(size_t index) {
  if (index >= assets_.size()) return;
  std::shared_ptr<platform::UIView> page;
  for (const auto& shown : visible_) {
    if (shown->tag() == kPageTagBase + static_cast<long>(index)) page = shown;
  }
  if (page) return;  // on show already, with its asset
  if (!spare_.empty()) {
    page = spare_.back();
    spare_.pop_back();
  } else {
    const bool videos = config_ && config_->sourceType() == QKImagePickerConfig::kSourceVideoAlbums;
    if (videos) {
      page = std::make_shared<QKImagePickerVideoView>();
    } else {
      page = std::make_shared<QKImagePickerPhotoView>();
    }
    std::weak_ptr<QKImagePickerPreviewViewController> weak =
        sharedAs<QKImagePickerPreviewViewController>();
    std::dynamic_pointer_cast<QKImagePickerPreviewPageViewProtocol>(page)->setTapBlock(
        [weak](bool show) {
          if (auto self = weak.lock()) self->toggleChrome(show);
        });
  }
  auto protocol = std::dynamic_pointer_cast<QKImagePickerPreviewPageViewProtocol>(page);
  protocol->prepareForReuse();
  page->setTag(kPageTagBase + static_cast<long>(index));
  const CGFloat p = padding();
  const auto screen = platform::UIScreen::mainScreen().bounds();
  page->setFrame({(view()->bounds().width() + 2 * p) * static_cast<CGFloat>(index) + p,
                  scrollView_->bounds().minY(), screen.width(), scrollView_->bounds().height()});
  page->layoutIfNeeded();
  protocol->setAsset(assets_[index]);
  visible_.push_back(page);
  if (!page->superview()) scrollView_->addSubview(page);
}

void QKImagePickerPreviewViewController::scrollViewDidScroll(platform::UIScrollView& scrolled) {
  _showPhotos();
  const CGFloat w = scrolled.frame().width();
  if (w <= 0) return;
  const long i = static_cast<long>(std::floor((scrolled.contentOffset().x - w / 2) / w)) + 1;
  if (i >= 0 && i < static_cast<long>(assets_.size())) {
    if (static_cast<size_t>(i) != currentIndex_) {
      for (const auto& page : visible_) {
        if (page->tag() == kPageTagBase + static_cast<long>(currentIndex_)) {
          std::dynamic_pointer_cast<QKImagePickerPreviewPageViewProtocol>(page)->prepareForMove();
        }
      }
    }
    currentIndex_ = static_cast<size_t>(i);
    _updateHeaderView();
  }
}

void QKImagePickerPreviewViewController::_updateHeaderView() {
  headerBar_->setCurrentImageIndex(currentIndex_);
  if (currentIndex_ < allSelectablePackage_.size())
    headerBar_->setChecked(allSelectablePackage_[currentIndex_]->isSelected());
}

void QKImagePickerPreviewViewController::_setMomentAssetSelect(bool select) {
  if (originalMomentAssets_) {
    long counter = -1;
    bool found = false;
    for (const auto& day : *originalMomentAssets_) {
      const bool lastWalked = found;
      bool all = true;
      for (const auto& package : day->packageAssets) {
        if (++counter == static_cast<long>(currentIndex_)) {
          package->selected = select;
          found = true;
        }
        if (!package->isSelected()) all = false;
      }
      if (all)
        day->select = true;
      else if (day->isSelect())
        day->select = false;
      if (lastWalked) break;
    }
  } else if (originalAssets_ && currentIndex_ < originalAssets_->size()) {
    (*originalAssets_)[currentIndex_]->selected = select;
  }
  _selectedItems();
  toolBar_->reloadData();
}

const std::vector<platform::ObjectPtr>& QKImagePickerPreviewViewController::_selectedItems() {
  if (allSelectablePackage_.empty()) return selectedAssets_;
  selectedAssets_.clear();
  for (const auto& package : allSelectablePackage_) {
    if (package->isSelected()) selectedAssets_.push_back(package->content);
  }
  return selectedAssets_;
}

void QKImagePickerPreviewViewController::toggleChrome(bool show) {
  auto header = headerBar_;
  auto tools = toolBar_;
  if (show) {
    header->setHidden(false);
    tools->setHidden(false);
    platform::UIView::animateWithDuration(kBarsSeconds, [header, tools] {
      header->setAlpha(1);
      tools->setAlpha(1);
    });
  } else {
    platform::UIView::animateWithDuration(
        kBarsSeconds,
        [header, tools] {
          header->setAlpha(0);
          tools->setAlpha(0);
        },
        [header, tools](bool) {
          header->setHidden(true);
          tools->setHidden(true);
        });
  }
}

std::optional<std::string> QKImagePickerPreviewViewController::titleForSelectButtonAtToolBar(
    QKImagePickerToolBar&) {
  return QKImagePickerUploadConfirm::selectTitle(config_.get());
}

std::optional<std::string> QKImagePickerPreviewViewController::titleForConfirmButtonAtToolBar(
    QKImagePickerToolBar&) {
  return QKImagePickerUploadConfirm::confirmTitle(config_.get());
}

std::optional<bool> QKImagePickerPreviewViewController::useEnableForConfirmButtonAtToolBar(
    QKImagePickerToolBar&) {
  return QKImagePickerUploadConfirm::confirmEnabled(config_.get(), selectedAssets_.size());
}

void QKImagePickerPreviewViewController::didTapedSelectButtonAtToolBar(QKImagePickerToolBar&) {
  QKImagePickerUploadConfirm::runSelectBlock(config_.get());
}

void QKImagePickerPreviewViewController::_uploadImageWith(const platform::ObjectPtr&) {
  if (!QKUtil::connectedToNetwork()) {
    QKHUDHelper::showToastWithMessage(
        QKUnity::getLocalizedString(std::string("The current network environment is not available, check the network connection!")),
        view());
    return;
  }
  QKImagePickerUploadConfirm::confirm(sharedAs<QKImagePickerPreviewViewController>(), config_,
                                      _selectedItems(), pickAssetsErrorBlock_, pickAssetsFinishBlock_);
}

void QKImagePickerPreviewViewController::_handleUploadButtonTaped() {
  QKImagePickerUploadConfirm::confirm(sharedAs<QKImagePickerPreviewViewController>(), config_,
                                      selectedAssets_, pickAssetsErrorBlock_,
                                      pickAssetsFinishBlock_);
}
