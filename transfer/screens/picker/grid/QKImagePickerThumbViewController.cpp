/*
 * Shows the assets of one album as a grid, by day or as one flat list, and lets the user tick them
 * by tap, by day header or by sliding a finger. The tick lives in the selectable package around
 * each asset; the full list and the not uploaded list hold the same packages, so a tick survives
 * the filter. Whether momentAssets_ is set decides which of the two layouts the data methods read.
 * After flags change, _checkSelectedState rebuilds selectedAssets_, the count and the tool bar,
 * and the confirm step and the preview take that list as it stands. Long grids also get a handle
 * at the right edge that follows the scrolling and can be dragged.
 */
#include "transfer/screens/picker/grid/QKImagePickerThumbViewController.h"

#include <algorithm>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "logging/QKLoggerManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "storage/QKDBHelper.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/QKImagePickerUploadConfirm.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbCollectionViewCell.h"
#include "transfer/screens/picker/preview/QKImagePickerPreviewViewController.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKImagePickerThumbViewController, platform::UIViewController);

namespace {

using platform::CGFloat;

std::string pickerText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

std::shared_ptr<platform::UILabel> gridLabel() {
  auto label = std::make_shared<platform::UILabel>();
  label->setTextAlignment(platform::NSTextAlignment::kLeft);
  label->setBackgroundColor(platform::UIColor::clearColor());
  label->setTextColor(platform::UIColor::blackColor());
  label->setFont(platform::UIFont::systemFontOfSize(17));
  return label;
}

}  // namespace

// Only the data is set up here; the views are built by their getters on first use. The filtered
// lists have to wait for _prepare.
QKImagePickerThumbViewController::QKImagePickerThumbViewController(
    const QKImagePickerAlbum& album,
    std::shared_ptr<QKImagePickerConfig> config)
    : config_(std::move(config)) {
  setTitle(album.title.value_or(""));
  originalAssets_ = QKImagePickerSelectablePackage::packagesWithContents(album.assets);
  assets_ = originalAssets_;
  // Days of their own: another grid of the same album keeps its own flags.
  if (album.momentArray) {
    std::vector<std::shared_ptr<QKMomentCollection>> days;
    for (const auto& moment : *album.momentArray) {
      auto day = QKMomentCollection::initWithMomentCollection(*moment);
      day->assets = moment->assets;
      days.push_back(day);
    }
    // Stays unset for an album without days. The other methods test for that, not for an empty
    // list, to choose the flat layout.
    originalMomentAssets_ = QKImagePickerSelectablePackage::packagesWithMomentContents(days);
  }
  momentAssets_ = originalMomentAssets_;
  // The block holds a bare this, which is sound only because the destructor removes the observer.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kQKImagePickerNotificationNameNeedReloadUpload,
      [this](const platform::NSNotification&) {
        // Reads the field and not the getter, so a notification that comes before the view is
        // loaded does not build the tool bar.
        if (bottomToolBar_) bottomToolBar_->reloadData();
      });
}

QKImagePickerThumbViewController::~QKImagePickerThumbViewController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Built on first use. The grid takes this controller as data source and delegate through sharedAs,
// so the controller must already be owned by a shared pointer when this is first called.
const std::shared_ptr<platform::UICollectionView>&
QKImagePickerThumbViewController::collectionView() {
  if (!collectionView_) {
    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    layout->itemSize = QKImagePickerThumbCollectionViewCell::sizeForCell();
    // With the cell size this fills the row exactly. On a screen 375 points wide a cell is (375 -
    // 25) / 4 = 87.5, and 4 * 87.5 + 3 * 5 = 365, the width _placeSubViews gives the grid. A wider
    // gap would push the fourth cell to the next row.
    layout->minimumLineSpacing = 5;
    layout->minimumInteritemSpacing = 5;
    if (isSectioned()) {
      layout->headerReferenceSize = {platform::UIScreen::mainScreen().bounds().width(),
                                     QKImagePickerReusableView::kHeight};
    }
    collectionView_ = std::make_shared<platform::UICollectionView>(platform::CGRect{}, layout);
    auto self = sharedAs<QKImagePickerThumbViewController>();
    collectionView_->setDataSource(self);
    collectionView_->setDelegate(self);
    collectionView_->setAlwaysBounceVertical(true);
    collectionView_->setBackgroundColor(platform::UIColor::whiteColor());
    collectionView_->setShowsVerticalScrollIndicator(false);
    collectionView_->registerClass(
        [] { return std::make_shared<QKImagePickerThumbCollectionViewCell>(); },
        QKImagePickerThumbCollectionViewCell::kReuseIdentifier);
    // The header class is registered under the same identifier that the header method dequeues
    // with; the two must change together.
    if (isSectioned()) {
      collectionView_->registerClassForSupplementaryViewOfKind(
          [] { return std::make_shared<QKImagePickerReusableView>(); },
          platform::UICollectionElementKindSectionHeader,
          QKImagePickerReusableView::kReuseIdentifier);
    }
  }
  return collectionView_;
}

const std::shared_ptr<platform::UILabel>& QKImagePickerThumbViewController::selectCountLabel() {
  if (!selectCountLabel_) selectCountLabel_ = gridLabel();
  return selectCountLabel_;
}

const std::shared_ptr<platform::UISwitch>& QKImagePickerThumbViewController::showUnuplodSwitch() {
  if (!showUnuplodSwitch_) {
    showUnuplodSwitch_ = std::make_shared<platform::UISwitch>();
    showUnuplodSwitch_->setOnTintColor(qk_colorWithRGB(0x2C7DF1));
    // The controller owns the switch and the switch owns this action, so a strong reference here
    // would keep both alive for good. The other blocks in this file are weak for the same reason.
    std::weak_ptr<QKImagePickerThumbViewController> weak =
        sharedAs<QKImagePickerThumbViewController>();
    showUnuplodSwitch_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->switchStateChanged();
        },
        platform::UIControlEventValueChanged);
  }
  return showUnuplodSwitch_;
}

const std::shared_ptr<platform::UILabel>& QKImagePickerThumbViewController::showUnuplodLabel() {
  if (!showUnuplodLabel_) {
    showUnuplodLabel_ = gridLabel();
    showUnuplodLabel_->setText(pickerText("Only show not uploaded"));
  }
  return showUnuplodLabel_;
}

const std::shared_ptr<platform::UIView>& QKImagePickerThumbViewController::grayLineView() {
  if (!grayLineView_) {
    grayLineView_ = std::make_shared<platform::UIView>();
    grayLineView_->setBackgroundColor(qk_colorWithRGB(0xC6CDD7));
  }
  return grayLineView_;
}

const std::shared_ptr<QKImagePickerToolBar>& QKImagePickerThumbViewController::bottomToolBar() {
  if (!bottomToolBar_) {
    bottomToolBar_ = std::make_shared<QKImagePickerToolBar>();
    auto self = sharedAs<QKImagePickerThumbViewController>();
    bottomToolBar_->setQk_dataSource(self);
    bottomToolBar_->setQk_delegate(self);
  }
  return bottomToolBar_;
}

// Views and lists first, then frames, then the scroll, which needs the height of the grid and its
// content.
void QKImagePickerThumbViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  _prepare();
  _placeSubViews();
  _scrollToBottom();
}

void QKImagePickerThumbViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // The preview is given the same package objects as this grid, so flags changed there show up
  // here on the way back. The reload redraws the marks and _checkSelectedState below counts them
  // again.
  collectionView()->reloadData();
  bottomToolBar()->reloadData();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
  _checkSelectedState();
}

// Runs on each layout pass, so a change of size or safe area moves the views too. The scroll to
// the newest end is repeated only until viewDidAppear puts a stop to it.
void QKImagePickerThumbViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  _placeSubViews();
  _scrollToBottom();
}

void QKImagePickerThumbViewController::_prepare() {
  // A second run would add the gesture recognizers again and put the lists back to unfiltered.
  if (prepared_) return;
  prepared_ = true;
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  setEdgesForExtendedLayout(platform::UIRectEdgeNone);
  std::weak_ptr<QKImagePickerThumbViewController> weak =
      sharedAs<QKImagePickerThumbViewController>();
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      pickerText("cancel"), platform::UIBarButtonItemStyle::Plain, [weak](const auto&) {
        if (auto self = weak.lock()) self->cancel();
      }));
  navigationItem()->setLeftBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      platform::UIImage::imageNamed("navi_backward_arrow"), platform::UIBarButtonItemStyle::Plain,
      [weak](const auto&) {
        if (auto self = weak.lock()) self->backButtonTaped();
      }));
  // The order is the stacking order: the slider handle comes last, so that it lies above the grid
  // and receives its own drags.
  for (const std::shared_ptr<platform::UIView>& subview :
       {std::static_pointer_cast<platform::UIView>(grayLineView()),
        std::static_pointer_cast<platform::UIView>(selectCountLabel()),
        std::static_pointer_cast<platform::UIView>(showUnuplodSwitch()),
        std::static_pointer_cast<platform::UIView>(showUnuplodLabel()),
        std::static_pointer_cast<platform::UIView>(collectionView()),
        std::static_pointer_cast<platform::UIView>(bottomToolBar()), customSliderView()}) {
    view()->addSubview(subview);
  }
  customSliderRecognizer_ = std::make_shared<platform::UIPanGestureRecognizer>();
  customSliderRecognizer_->addTarget(
      sharedAs<QKImagePickerThumbViewController>(),
      [weak](platform::UIGestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (auto* pan = dynamic_cast<platform::UIPanGestureRecognizer*>(&recognizer); self && pan) {
          self->customSliderValueChange(*pan);
        }
      });
  // The drag belongs to the image inside the handle, so only a touch on the handle starts it;
  // drags elsewhere still scroll the grid.
  customSliderImageView()->addGestureRecognizer(customSliderRecognizer_);
  // Sliding to tick works on days, so a flat grid gets no recognizer for it. Exactly one finger is
  // accepted.
  if (isSectioned()) {
    slideRecognizer_ = std::make_shared<platform::UIPanGestureRecognizer>();
    slideRecognizer_->setMinimumNumberOfTouches(1);
    slideRecognizer_->setMaximumNumberOfTouches(1);
    slideRecognizer_->addTarget(
        sharedAs<QKImagePickerThumbViewController>(),
        [weak](platform::UIGestureRecognizer& recognizer) {
          auto self = weak.lock();
          if (auto* pan = dynamic_cast<platform::UIPanGestureRecognizer*>(&recognizer); self && pan)
            self->panAction(*pan);
        });
    view()->addGestureRecognizer(slideRecognizer_);
  }
  // A video album offers no upload filter. _placeSubViews reads the hidden caption and lets the
  // count use the whole row.
  const bool videos = config_ && config_->sourceType() == QKImagePickerConfig::kSourceVideoAlbums;
  showUnuplodSwitch()->setHidden(videos);
  showUnuplodLabel()->setHidden(videos);
  _checkSelectedState();
  // The flat list follows the grid day by day, and the preview counts its pages along it. Days of
  // 3 and 4 assets give indexes 0 to 2 and 3 to 6.
  originalAllAssets_.clear();
  if (originalMomentAssets_) {
    for (const auto& day : *originalMomentAssets_) {
      for (const auto& package : day->packageAssets) originalAllAssets_.push_back(package->content);
    }
  } else {
    for (const auto& package : originalAssets_) originalAllAssets_.push_back(package->content);
  }
  allAssets_ = originalAllAssets_;
  _prepareUnuploadData();
}

// Each frame builds on the ones before: the grid ends 5 points above the tool bar, the switch is
// centred on the count, and the caption is placed from the switch. Reordering the steps would use
// frames of the previous pass.
void QKImagePickerThumbViewController::_placeSubViews() {
  const auto bounds = view()->bounds();
  const CGFloat bottom = bounds.height() - view()->safeAreaInsets().bottom;
  bottomToolBar()->setFrame({0, bottom - kToolBarHeight, bounds.width(), kToolBarHeight});
  collectionView()->setFrame(
      {5, kGridTop, std::max<CGFloat>(0, bounds.width() - 10),
       std::max<CGFloat>(0, bottomToolBar()->frame().minY() - 5 - kGridTop)});
  grayLineView()->setFrame({0, kGridTop - 1, bounds.width(), 1});
  showUnuplodSwitch()->sizeToFit();
  const auto switchSize = showUnuplodSwitch()->frame().size;
  // Measured afresh on each pass, so a count that was cut short earlier gets its full width back
  // when there is room.
  selectCountLabel()->sizeToFit();
  const auto count = selectCountLabel()->frame().size;
  selectCountLabel()->setFrame({15, 15, count.width, count.height});
  showUnuplodSwitch()->setFrame({bounds.width() - 15 - switchSize.width,
                                 selectCountLabel()->frame().midY() - switchSize.height / 2,
                                 switchSize.width, switchSize.height});
  showUnuplodLabel()->sizeToFit();
  const auto caption = showUnuplodLabel()->frame().size;
  showUnuplodLabel()->setFrame({showUnuplodSwitch()->frame().minX() - 9 - caption.width,
                                showUnuplodSwitch()->frame().midY() - caption.height / 2,
                                caption.width, caption.height});
  // The count never runs under the caption.
  const CGFloat countRight = showUnuplodLabel()->isHidden()
                                 ? bounds.width() - 15
                                 : showUnuplodLabel()->frame().minX() - 15;
  // With a caption that starts at x = 150 the count may reach 135, so from its left edge at 15 it
  // gets at most 120 points.
  if (selectCountLabel()->frame().maxX() > countRight) {
    selectCountLabel()->setFrame({15, 15, std::max<CGFloat>(0, countRight - 15), count.height});
  }
}

void QKImagePickerThumbViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  auto& grid = *collectionView();
  // The handle is for long grids only: with a grid 600 points high the content must be more than
  // 1800. Measured here because the layout has settled once the screen is on show.
  haveCustomSliderView_ = grid.contentSize().height > 3 * grid.bounds().height();
  customSliderView()->setHidden(!haveCustomSliderView_ || firstScrollSlider_);
  // From here on the grid stays where the user scrolls it.
  scrolledToBottom_ = true;
}

void QKImagePickerThumbViewController::_scrollToBottom() {
  // Until the screen is on show its size may still change under its bars.
  if (scrolledToBottom_ || !isSectioned() || collectionView()->bounds().height() <= 0) return;
  auto& grid = *collectionView();
  grid.layoutIfNeeded();
  // The offset that puts the last row at the lower edge: content of 3000 in a grid of 600 gives
  // 2400. Content that fits gives zero or less and the grid stays at the top.
  const CGFloat overflow = grid.contentSize().height - grid.bounds().height();
  if (overflow > 0) grid.setContentOffset({0, overflow}, false);
}

// Tells a failed read, which gives no value, from a user without uploads, who gets an empty list.
// The user id is bound as a parameter and not pasted into the statement.
std::optional<std::vector<std::string>> QKImagePickerThumbViewController::uploadedIdentifiers(
    const std::string& userId) {
  auto database = QKDBHelper::sharedDBHelper();
  if (!database) return std::nullopt;
  platform::Error error;
  auto rows =
      database->selectTableData("select localIdentifier from PhotoUploadedInfo where userid = ?",
                                QKSQLValues{QKSQLValue(userId)}, &error);
  if (!rows) {
    QKLoggerManager::sharedInstance()->logWithLevel(
        QKLoggerLevelError,
        "[ImagePicker] the uploaded photos cannot be read (%s): every item is shown",
        error.message.c_str());
    return std::nullopt;
  }
  std::vector<std::string> identifiers;
  for (const auto& row : *rows) {
    // A row whose identifier cannot be read as text is left out and does not end the loop.
    if (auto text = row.get<std::string>()) identifiers.push_back(*text);
  }
  return identifiers;
}

// Prepares the lists that switchStateChanged swaps in, so that flipping the switch needs no query.
// They are a snapshot of the table at the time of the call.
void QKImagePickerThumbViewController::_prepareUnuploadData() {
  const std::string userId = QKSettingsStore::shared().loginUserId().value_or("");
  const auto uploaded = uploadedIdentifiers(userId).value_or(std::vector<std::string>{});
  // Nothing is known to be uploaded, be it an empty table or a failed read, so the filtered lists
  // equal the full ones. The flat list is left unset, and switchStateChanged then falls back to
  // originalAllAssets_.
  if (uploaded.empty()) {
    unUploadmomentAssets_ = originalMomentAssets_;
    unUploadAssets_ = assets_;
    unUploadAllAssets_.reset();
    return;
  }
  // An item that is not a PHAsset has no identifier to compare and counts as not uploaded. The
  // search is linear, so the whole pass costs the number of assets times the number of
  // identifiers.
  auto isUploaded = [&](const std::shared_ptr<QKImagePickerSelectablePackage>& package) {
    auto asset = std::dynamic_pointer_cast<platform::PHAsset>(package->content);
    return asset &&
           std::find(uploaded.begin(), uploaded.end(), asset->localIdentifier()) != uploaded.end();
  };
  std::vector<platform::ObjectPtr> remaining;
  if (originalMomentAssets_) {
    std::vector<std::shared_ptr<QKMomentCollection>> days;
    for (const auto& day : *originalMomentAssets_) {
      std::vector<std::shared_ptr<QKImagePickerSelectablePackage>> kept;
      for (const auto& package : day->packageAssets) {
        if (!isUploaded(package)) kept.push_back(package);
      }
      // A day with all its assets uploaded disappears, header included. This also keeps empty days
      // out of the all_of checks, which would call them fully ticked.
      if (kept.empty()) continue;
      // A separate day object, because its lists are shorter than those of the full one. The
      // packages in it are the shared ones, so their ticks count in both lists.
      auto copy = QKMomentCollection::initWithMomentCollection(*day);
      for (const auto& package : kept) {
        copy->assets.push_back(package->content);
        remaining.push_back(package->content);
      }
      copy->packageAssets = std::move(kept);
      days.push_back(copy);
    }
    unUploadmomentAssets_ = std::move(days);
  } else {
    unUploadAssets_.clear();
    for (const auto& package : originalAssets_) {
      if (isUploaded(package)) continue;
      unUploadAssets_.push_back(package);
      remaining.push_back(package->content);
    }
  }
  // Set even when nothing remains. An empty list here means that everything is uploaded and the
  // filter shows nothing, unlike an unset one, which stands for the full list.
  unUploadAllAssets_ = std::move(remaining);
}

// Swaps the shown list and the flat list together; the preview takes its pages from one and its
// marks from the other. The recount after the reload is needed because the selection covers only
// what the shown list holds.
void QKImagePickerThumbViewController::switchStateChanged() {
  if (showUnuplodSwitch()->isOn()) {
    if (isSectioned())
      momentAssets_ = unUploadmomentAssets_;
    else
      assets_ = unUploadAssets_;
    allAssets_ = unUploadAllAssets_.value_or(originalAllAssets_);
  } else {
    if (isSectioned())
      momentAssets_ = originalMomentAssets_;
    else
      assets_ = originalAssets_;
    allAssets_ = originalAllAssets_;
  }
  collectionView()->reloadData();
  _checkSelectedState();
}

// Rebuilds the selection from the package flags and never patches it, so it follows the order of
// the grid and not the order of the taps. Only the shown list is read: with three ticked assets of
// which one is uploaded, the filter leaves 2 in the count, and switching it off brings back 3, as
// the flag was kept.
void QKImagePickerThumbViewController::_checkSelectedState() {
  selectedAssets_.clear();
  auto take = [&](const std::vector<std::shared_ptr<QKImagePickerSelectablePackage>>& packages) {
    for (const auto& package : packages) {
      if (package->isSelected()) selectedAssets_.push_back(package->content);
    }
  };
  if (momentAssets_) {
    for (const auto& day : *momentAssets_) take(day->packageAssets);
  } else {
    take(assets_);
  }
  selectCountLabel()->setText(QKUnity::stringWithObjectFormat(
      pickerText("select %@ photos"), std::to_string(selectedAssets_.size())));
  // The new text may have another width. Before _prepare has begun there is nothing to place.
  if (prepared_) _placeSubViews();
  // Comes last because the confirm button is enabled by the size of selectedAssets_, which the
  // tool bar asks for again on reload.
  bottomToolBar()->reloadData();
}

// The one place where an index path becomes a package, for both layouts. It gives null for a path
// outside the shown list, which can happen when a stored path outlives a switch of the filter.
// Negative values are refused before the cast to size_t, which would turn them into huge indexes.
std::shared_ptr<QKImagePickerSelectablePackage> QKImagePickerThumbViewController::packageAt(
    const platform::NSIndexPath& path) const {
  if (momentAssets_) {
    if (path.section < 0 || path.section >= static_cast<long>(momentAssets_->size()))
      return nullptr;
    const auto& packages = (*momentAssets_)[static_cast<size_t>(path.section)]->packageAssets;
    return path.row >= 0 && path.row < static_cast<long>(packages.size())
               ? packages[static_cast<size_t>(path.row)]
               : nullptr;
  }
  return path.row >= 0 && path.row < static_cast<long>(assets_.size())
             ? assets_[static_cast<size_t>(path.row)]
             : nullptr;
}

long QKImagePickerThumbViewController::numberOfSectionsInCollectionView(
    platform::UICollectionView&) {
  // A flat album is one section even when it is empty; a grid by day has none when no day is left.
  return momentAssets_ ? static_cast<long>(momentAssets_->size()) : 1;
}

long QKImagePickerThumbViewController::collectionViewNumberOfItemsInSection(
    platform::UICollectionView&,
    long section) {
  if (!momentAssets_) return static_cast<long>(assets_.size());
  if (section < 0 || section >= static_cast<long>(momentAssets_->size())) return 0;
  return static_cast<long>((*momentAssets_)[static_cast<size_t>(section)]->packageAssets.size());
}

std::shared_ptr<platform::UICollectionViewCell>
QKImagePickerThumbViewController::collectionViewCellForItemAtIndexPath(
    platform::UICollectionView& view,
    const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKImagePickerThumbCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(
          QKImagePickerThumbCollectionViewCell::kReuseIdentifier, path));
  auto package = packageAt(path);
  if (!cell || !package) return cell;
  // A reused cell still carries the state of its last item, so the picture, the mark and the block
  // are all set again for this path.
  cell->updateCellWithObj(package->content);
  cell->setChecked(package->isSelected());
  std::weak_ptr<QKImagePickerThumbViewController> weak =
      sharedAs<QKImagePickerThumbViewController>();
  cell->setSelectImageBlock([weak, path](bool selected) {
    auto self = weak.lock();
    if (!self) return;
    // The block keeps the path and looks the package up at the time of the tap, in the list shown
    // then.
    auto found = self->packageAt(path);
    if (found) found->selected = selected;
    if (self->momentAssets_) {
      auto& day = (*self->momentAssets_)[static_cast<size_t>(path.section)];
      const bool all = std::all_of(day->packageAssets.begin(), day->packageAssets.end(),
                                   [](const auto& one) { return one->isSelected(); });
      // The header's mark follows its day: with two of three ticked, ticking the third turns it on
      // and clearing one turns it off. The grid is reloaded only at such a change, as the tapped
      // cell has already updated its own mark.
      if (all != day->select) {
        day->select = all;
        self->collectionView()->reloadData();
      }
    }
    self->_checkSelectedState();
  });
  return cell;
}

std::shared_ptr<platform::UIView>
QKImagePickerThumbViewController::collectionViewViewForSupplementaryElementOfKind(
    platform::UICollectionView& view,
    const std::string& kind,
    const platform::NSIndexPath& path) {
  if (kind != platform::UICollectionElementKindSectionHeader || !momentAssets_ ||
      path.section >= static_cast<long>(momentAssets_->size())) {
    return nullptr;
  }
  auto header = std::dynamic_pointer_cast<QKImagePickerReusableView>(
      view.dequeueReusableSupplementaryViewOfKind(kind, QKImagePickerReusableView::kReuseIdentifier,
                                                  path));
  if (!header) return nullptr;
  const auto& day = (*momentAssets_)[static_cast<size_t>(path.section)];
  header->setReusableIndexpathSection(path.section);
  header->setMomentCollection(*day);
  header->setChecked(day->isSelect());
  std::weak_ptr<QKImagePickerThumbViewController> weak =
      sharedAs<QKImagePickerThumbViewController>();
  // The block carries the section number alone and leaves the range check to setMomentCollection,
  // as the list may have become shorter by the time of the tap.
  const long section = path.section;
  header->setSelectMomentBlock([weak, section](bool selected) {
    if (auto self = weak.lock()) self->setMomentCollection(section, selected);
  });
  return header;
}

// Ticks or clears a whole day from its header. The flags must be set before the recount and the
// reload, which both read them. With the filter on, the day holds only its remaining assets, so
// the uploaded ones keep their ticks as they are.
void QKImagePickerThumbViewController::setMomentCollection(long section, bool select) {
  if (!momentAssets_ || section < 0 || section >= static_cast<long>(momentAssets_->size())) return;
  auto& day = (*momentAssets_)[static_cast<size_t>(section)];
  day->select = select;
  for (const auto& package : day->packageAssets) package->selected = select;
  _checkSelectedState();
  collectionView()->reloadData();
}

// Takes a point in the grid's own coordinates, the ones the cell frames use. The right and lower
// edges do not belong to a cell, so a point never matches two neighbours, and a point in the gap
// between cells gives nothing.
std::optional<platform::NSIndexPath> QKImagePickerThumbViewController::itemAtPoint(
    platform::CGPoint point) {
  auto& grid = *collectionView();
  for (const auto& cell : grid.visibleCells()) {
    const auto frame = cell->frame();
    if (point.x >= frame.minX() && point.x < frame.maxX() && point.y >= frame.minY() &&
        point.y < frame.maxY()) {
      return grid.indexPathForCell(*cell);
    }
  }
  return std::nullopt;
}

// Changes one item during a slide and keeps the day's flag in step. Unlike the version for a whole
// day it neither recounts nor reloads: it runs for each cell of the run at each move, and
// panAction counts once at the end.
void QKImagePickerThumbViewController::setMomentCollection(const platform::NSIndexPath& path,
                                                           bool select) {
  auto package = packageAt(path);
  if (!package) return;
  package->selected = select;
  // packageAt has already shown the section to be in range, and panAction, the caller, turns back
  // when there are no days.
  auto& day = (*momentAssets_)[static_cast<size_t>(path.section)];
  const bool all = std::all_of(day->packageAssets.begin(), day->packageAssets.end(),
                               [](const auto& one) { return one->isSelected(); });
  // Changed in place instead of by a reload. A header that is off screen comes back null; it needs
  // no update, since it reads the day's flag when it is next dequeued.
  auto header = std::dynamic_pointer_cast<QKImagePickerReusableView>(
      collectionView()->supplementaryViewForElementKind(
          platform::UICollectionElementKindSectionHeader,
          platform::NSIndexPath::indexPathForItem(0, path.section)));
  if (all) {
    day->select = true;
    if (header) header->setChecked(true);
  } else if (day->isSelect()) {
    day->select = false;
    if (header) header->setChecked(false);
  }
}

// Ticks a run of items while one finger slides, from the item where it began to the one now under
// it. The run is worked out anew at each move, so sliding back shrinks it: from row 2 to row 5 and
// back to row 3, rows 4 and 5 are cleared again.
void QKImagePickerThumbViewController::panAction(platform::UIPanGestureRecognizer& recognizer) {
  using State = platform::UIGestureRecognizerState;
  if (!momentAssets_) return;
  auto& grid = *collectionView();
  // The cells on show, as a reload left them.
  grid.layoutIfNeeded();
  const auto path = itemAtPoint(recognizer.locationInView(&grid));
  switch (recognizer.state()) {
    case State::Began:
      beginSlideIndexPath_ = path;
      if (path) {
        auto package = packageAt(*path);
        // The first item sets the direction for the whole slide: starting on a ticked one clears,
        // starting on an unticked one ticks. Nothing is changed until the finger moves.
        slideSelect_ = !(package && package->isSelected());
      }
      break;
    case State::Changed: {
      // A slide that began between cells does nothing at all. One that merely crosses a gap keeps
      // the run it had until the finger reaches the next cell.
      if (!beginSlideIndexPath_ || !path) break;
      lastSlideIndexPath_ = path;
      // The finger may move up as well as down, so the ends are put in grid order first. Rows
      // decide only within one section; otherwise the section does.
      const bool startAfterEnd = beginSlideIndexPath_->section == path->section
                                     ? beginSlideIndexPath_->row > path->row
                                     : beginSlideIndexPath_->section > path->section;
      const auto first = startAfterEnd ? *path : *beginSlideIndexPath_;
      const auto last = startAfterEnd ? *beginSlideIndexPath_ : *path;
      for (const auto& cell : grid.visibleCells()) {
        auto at = grid.indexPathForCell(*cell);
        auto thumb = std::dynamic_pointer_cast<QKImagePickerThumbCollectionViewCell>(cell);
        if (!at || !thumb) continue;
        // Rows are limited only in the first and the last section. For a run from section 0, row 2
        // to section 1, row 4, row 1 of section 0 and row 5 of section 1 are out, while row 9 of
        // section 0 is in.
        const bool inRun = at->section >= first.section && at->section <= last.section &&
                           !(at->section == first.section && at->row < first.row) &&
                           !(at->section == last.section && at->row > last.row);
        // The list remembers which items this slide has touched. Without it, each cell outside the
        // run would be cleared, including ticks made earlier by hand.
        auto listed = std::find(slideIndexMutArr_.begin(), slideIndexMutArr_.end(), *at);
        if (inRun) {
          if (listed == slideIndexMutArr_.end()) slideIndexMutArr_.push_back(*at);
          thumb->setChecked(slideSelect_);
          setMomentCollection(*at, slideSelect_);
        } else if (listed != slideIndexMutArr_.end()) {
          // Left by the run: cleared, whatever it was before the slide.
          slideIndexMutArr_.erase(listed);
          thumb->setChecked(false);
          setMomentCollection(*at, false);
        }
      }
      break;
    }
    case State::Ended:
    case State::Cancelled:
      // Emptied at the end, so that the next slide cannot clear what this one ticked. The recount
      // waits until here, which keeps the label and the tool bar still during the slide.
      slideIndexMutArr_.clear();
      if (beginSlideIndexPath_) _checkSelectedState();
      break;
    default:
      break;
  }
}

void QKImagePickerThumbViewController::collectionViewDidSelectItemAtIndexPath(
    platform::UICollectionView& view,
    const platform::NSIndexPath& path) {
  // Done before the checks, so the item does not stay highlighted when no preview can be opened.
  view.deselectItemAtIndexPath(path, true);
  auto package = packageAt(path);
  auto navigation = navigationController();
  if (!package || !navigation) return;
  auto preview = std::make_shared<QKImagePickerPreviewViewController>(config_);
  // The preview pairs its pages with the list shown: the filtered one while
  // the filter is on.
  preview->setAssets(allAssets_);
  // The selection goes along as last counted, and the day or package lists passed below share
  // their objects with this grid.
  preview->setSelectedAssets(selectedAssets_);
  if (momentAssets_) {
    preview->setOriginalMomentAssets(*momentAssets_);
    // Turns section and row into a position in the flat list by looking for the asset. With 3
    // assets in the first day, row 2 of the second becomes page 5.
    auto found = std::find(allAssets_.begin(), allAssets_.end(), package->content);
    if (found != allAssets_.end())
      preview->setCurrentIndex(static_cast<size_t>(found - allAssets_.begin()));
  } else {
    preview->setOriginalAssets(assets_);
    // A flat list has the same order as allAssets_, so the row already is the page.
    preview->setCurrentIndex(static_cast<size_t>(path.row));
  }
  preview->setPickAssetsFinishBlock(pickAssetsFinishBlock_);
  preview->setPickAssetsErrorBlock(pickAssetsErrorBlock_);
  navigation->pushViewController(preview, true);
}

std::optional<std::string> QKImagePickerThumbViewController::titleForSelectButtonAtToolBar(
    QKImagePickerToolBar&) {
  return QKImagePickerUploadConfirm::selectTitle(config_.get());
}

std::optional<std::string> QKImagePickerThumbViewController::titleForConfirmButtonAtToolBar(
    QKImagePickerToolBar&) {
  return QKImagePickerUploadConfirm::confirmTitle(config_.get());
}

std::optional<bool> QKImagePickerThumbViewController::useEnableForConfirmButtonAtToolBar(
    QKImagePickerToolBar&) {
  // Depends on the count at the time of the call, so the tool bar has to be reloaded after each
  // change of the selection, as _checkSelectedState does.
  return QKImagePickerUploadConfirm::confirmEnabled(config_.get(), selectedAssets_.size());
}

void QKImagePickerThumbViewController::didTapedSelectButtonAtToolBar(QKImagePickerToolBar&) {
  QKImagePickerUploadConfirm::runSelectBlock(config_.get());
}

// Hands over the list as _checkSelectedState last left it, so flags changed without a recount
// would not take part in the upload.
void QKImagePickerThumbViewController::_handleImageSelected() {
  QKImagePickerUploadConfirm::confirm(sharedAs<QKImagePickerThumbViewController>(), config_,
                                      selectedAssets_, pickAssetsErrorBlock_,
                                      pickAssetsFinishBlock_);
}

void QKImagePickerThumbViewController::cancel() {
  QKImagePickerUploadConfirm::dismissPicker(*this, nullptr);
}

// Popping the first controller of a navigation stack does nothing, so when this screen is at the
// bottom the picker is dismissed instead.
void QKImagePickerThumbViewController::backButtonTaped() {
  auto navigation = navigationController();
  if (navigation && navigation->viewControllers().size() > 1) {
    navigation->popViewControllerAnimated(true);
  } else {
    QKImagePickerUploadConfirm::dismissPicker(*this, nullptr);
  }
}

const std::shared_ptr<platform::UIView>& QKImagePickerThumbViewController::customSliderView() {
  if (!customSliderView_) {
    customSliderView_ = std::make_shared<platform::UIView>(
        platform::CGRect{platform::UIScreen::mainScreen().bounds().width() - kSliderSide, 44,
                         kSliderSide, kSliderSide});
    customSliderView_->setBackgroundColor(platform::UIColor::clearColor());
    // Starts hidden. viewDidAppear decides whether the grid is long enough for it, and the
    // scrolling then shows it.
    customSliderView_->setHidden(true);
    customSliderView_->addSubview(customSliderImageView());
  }
  return customSliderView_;
}

const std::shared_ptr<platform::UIImageView>&
QKImagePickerThumbViewController::customSliderImageView() {
  if (!customSliderImageView_) {
    customSliderImageView_ = std::make_shared<platform::UIImageView>(
        platform::UIImage::imageNamed("qk_image_custom_slider"));
    // An image view ignores touches by default, and the drag recognizer sits on this one.
    customSliderImageView_->setUserInteractionEnabled(true);
    customSliderImageView_->setFrame({0, 0, kSliderSide, kSliderSide});
  }
  return customSliderImageView_;
}

void QKImagePickerThumbViewController::setCustomSliderViewHidden(bool hidden) {
  customSliderView()->setHidden(hidden);
}

void QKImagePickerThumbViewController::scheduleSliderHide() {
  std::weak_ptr<QKImagePickerThumbViewController> weak =
      sharedAs<QKImagePickerThumbViewController>();
  // The weak reference lets a screen that is closed within the three seconds go at once; the block
  // then finds nothing to hide.
  platform::DispatchQueue::main().after(std::chrono::seconds(3), [weak] {
    if (auto self = weak.lock()) self->setCustomSliderViewHidden(true);
  });
}

// Moves the handle to match the scroll position, except while the handle itself is being dragged:
// the drag sets the offset, which would call back here and pull the handle away from the finger.
void QKImagePickerThumbViewController::scrollViewDidScroll(platform::UIScrollView& scrolled) {
  if (customSliderBegin_ || !haveCustomSliderView_) return;
  customSliderView()->setHidden(false);
  const CGFloat a = scrolled.bounds().height() + 26;
  const CGFloat content = scrolled.contentSize().height;
  const CGFloat offset = scrolled.contentOffset().y;
  const auto screen = platform::UIScreen::mainScreen().bounds();
  // The share of the content scrolled past, laid over the grid's height plus 26. With a grid of
  // 600 and content of 3000, an offset of 900 gives 626 * 900 / 3000 = 187.8, and an offset of 200
  // gives 41.7, raised to 50. From 2374 on, 26 points before the end, the handle takes its fixed
  // lowest place.
  const CGFloat y =
      a + offset >= content ? screen.height() - 152 : std::max<CGFloat>(50, a * offset / content);
  const platform::CGRect frame{screen.width() - kSliderSide, y, kSliderSide, kSliderSide};
  // The first call only puts the handle in place, hidden and without animation, so it does not fly
  // in from its initial frame. The next scroll shows it.
  if (firstScrollSlider_) {
    customSliderView()->setFrame(frame);
    customSliderView()->setHidden(true);
    firstScrollSlider_ = false;
    return;
  }
  auto handle = customSliderView();
  // The animation keeps the view itself and not the controller, which may go away before the half
  // second is over.
  platform::UIView::animateWithDuration(0.5, [handle, frame] { handle->setFrame(frame); });
}

void QKImagePickerThumbViewController::scrollViewDidEndDecelerating(platform::UIScrollView&) {
  scheduleSliderHide();
}

// Scrolls the grid from a drag of the handle. customSliderBegin_ is held from the start to the end
// of the drag and keeps scrollViewDidScroll from moving the handle meanwhile.
void QKImagePickerThumbViewController::customSliderValueChange(
    platform::UIPanGestureRecognizer& recognizer) {
  using State = platform::UIGestureRecognizerState;
  customSliderView()->setHidden(false);
  switch (recognizer.state()) {
    case State::Began:
      customSliderBegin_ = true;
      break;
    case State::Ended:
    case State::Cancelled:
      customSliderBegin_ = false;
      scheduleSliderHide();
      break;
    case State::Changed: {
      auto& grid = *collectionView();
      // Measured in the screen's view, which does not scroll. The grid's own coordinates would
      // shift with each offset set below.
      const CGFloat y = recognizer.locationInView(view().get()).y;
      const CGFloat h = grid.bounds().height();
      if (y < -1 || y > h + 26) break;
      const CGFloat content = grid.contentSize().height;
      // The target is the lower edge of the visible part, so it lies between one grid height and
      // the full content. With h = 600 and content of 3000, y = 300 gives 1500 and an offset of
      // 900; y = 60 gives 300, raised to 600, which is the top; y = 620 gives 3100, cut to 3000,
      // which is the end. A grid without height avoids the division.
      const CGFloat target = std::min(content, std::max(h, h > 0 ? y / h * content : 0));
      grid.setContentOffset({0, target - h}, false);
      // Set directly and not animated, so the handle stays under the finger, but no higher than
      // the 50 points that scrollViewDidScroll also keeps.
      customSliderView()->setFrame({platform::UIScreen::mainScreen().bounds().width() - kSliderSide,
                                    std::max<CGFloat>(50, y), kSliderSide, kSliderSide});
      break;
    }
    default:
      break;
  }
}
