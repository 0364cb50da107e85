#include "ui/screens/QKActionSheet.h"

#include <algorithm>
#include <utility>

#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr double kSheetAnimationSeconds = 0.25;
constexpr double kSheetCancelHeight = 50;
constexpr double kSheetTitleHeight = 50;
const char* const kSheetCellIdentifier = "kQKActionSheetCollectionViewCellReuseIdentifier";

std::shared_ptr<platform::UIImage> sheetImageNamed(const std::optional<std::string>& name) {
  return qk_isEmptyWithString(name) ? nullptr : platform::UIImage::imageNamed(*name);
}

double sheetCellWidth() {
  auto size = platform::UIScreen::mainScreen().bounds().size;
  return std::min(size.width, size.height) / QKActionSheetConfig::itemCountPerLine();
}

}  // namespace

QKActionSheetCollectionViewCell::QKActionSheetCollectionViewCell()
    : imageView_(std::make_shared<platform::UIImageView>()),
      titleLabel_(std::make_shared<platform::UILabel>()) {
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  contentView()->addSubview(imageView_);
  contentView()->addSubview(titleLabel_);
}

void QKActionSheetCollectionViewCell::setItem(std::shared_ptr<QKActionSheetItem> item) {
  item_ = std::move(item);
  if (!item_) return;
  setUserInteractionEnabled(item_->enabled);
  if (item_->enabled) {
    imageView_->setImage(sheetImageNamed(item_->iconName));
    titleLabel_->setTextColor(item_->titleColor);
  } else {
    imageView_->setImage(sheetImageNamed(
        qk_isEmptyWithString(item_->disableIconName) ? item_->iconName : item_->disableIconName));
    titleLabel_->setTextColor(item_->disableTitleColor);
  }
  titleLabel_->setText(item_->title.value_or(""));
  setNeedsLayout();
  layoutIfNeeded();
}

void QKActionSheetCollectionViewCell::prepareForReuse() {
  item_.reset();
  setUserInteractionEnabled(true);
  imageView_->setImage(nullptr);
  titleLabel_->setText("");
}

void QKActionSheetCollectionViewCell::layoutSubviews() {
  platform::UICollectionViewCell::layoutSubviews();
  double image = config_ ? config_->itemImageSize() : 40;
  double space = config_ ? config_->itemSpaceBetweenImageAndTitle() : 10;
  auto bounds = contentView()->bounds();
  double titleHeight = titleLabel_->sizeThatFits({bounds.width(), 1e6}).height;
  double top = (bounds.height() - image - space - titleHeight) / 2;
  imageView_->setFrame({(bounds.width() - image) / 2, top, image, image});
  titleLabel_->setFrame({0, top + image + space, bounds.width(), titleHeight});
}

QKActionSheet::QKActionSheet(QKActionSheetConfig::Ptr config)
    : config_(config ? std::move(config) : QKActionSheetConfig::defaultConfig()),
      cancelTitle_("Cancel") {}

std::shared_ptr<QKActionSheet> QKActionSheet::actionSheetWithConfigUseBlock(
    const std::function<void(QKActionSheetConfig&)>& block) {
  auto config = QKActionSheetConfig::defaultConfig();
  if (block) block(*config);
  auto sheet = std::make_shared<QKActionSheet>(config);
  sheet->prepare();
  return sheet;
}

void QKActionSheet::prepare() {
  background_ = std::make_shared<platform::UIView>();
  panel_ = std::make_shared<platform::UIView>();
  titleLabel_ = std::make_shared<platform::UILabel>();
  auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
  layout->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
  layout->minimumLineSpacing = 0;
  layout->minimumInteritemSpacing = config_->itemLineSpace();
  layout->itemSize = {sheetCellWidth(), config_->itemHeight()};
  collection_ = std::make_shared<platform::UICollectionView>(platform::CGRect{}, layout);
  collection_->registerClass([] { return std::make_shared<QKActionSheetCollectionViewCell>(); },
                             kSheetCellIdentifier);
  cancelButton_ = std::make_shared<platform::UIButton>();
  cancelButton_->setTitle(cancelTitle_, platform::UIControlStateNormal);
  cancelButton_->setBackgroundColor(config_->cancelBackgroundColor());
  std::weak_ptr<QKActionSheet> weak = sharedAs<QKActionSheet>();
  cancelButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) {
          self->hide([weak] {
            auto sheet = weak.lock();
            auto delegate = sheet ? sheet->delegate_.lock() : nullptr;
            if (delegate) delegate->didDismissedAfterCancelForActionSheet(*sheet);
          });
        }
      },
      platform::UIControlEventTouchUpInside);
  background_->setBackgroundColor(config_->dismissBackgroundViewColor());
  background_->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
        auto self = weak.lock();
        if (self)
          self->cancelButton_->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
      }));
  panel_->setBackgroundColor(config_->contentBackgroundColor());
  collection_->setBackgroundColor(config_->contentBackgroundColor());
  titleLabel_->setBackgroundColor(config_->titleBackgroundColor());
  titleLabel_->setTextColor(config_->titleColor());
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  addSubview(background_);
  addSubview(panel_);
  panel_->addSubview(titleLabel_);
  panel_->addSubview(collection_);
  panel_->addSubview(cancelButton_);
  collection_->setDataSource(sharedAs<QKActionSheet>());
  collection_->setDelegate(sharedAs<QKActionSheet>());
}

void QKActionSheet::setCancelTitle(std::string title) {
  cancelTitle_ = std::move(title);
  if (cancelButton_) cancelButton_->setTitle(cancelTitle_, platform::UIControlStateNormal);
}

std::shared_ptr<QKActionSheetItem> QKActionSheet::itemAt(long index) {
  auto source = dataSource_.lock();
  if (!source || index < 0 || index >= count_) return nullptr;
  return source->actionSheetItemAtIndex(*this, index);
}

void QKActionSheet::show() {
  if (!panel_) prepare();
  auto source = dataSource_.lock();
  count_ = source ? std::max(0L, source->numberOfItemsAtActionSheet(*this)) : 0;
  if (!superview()) {
    auto window = platform::UIApplication::sharedApplication().keyWindow();
    if (!window) return;
    window->addSubview(sharedAs<QKActionSheet>());
  }
  shown_ = true;
  hiding_ = false;
  collection_->reloadData();
  setNeedsLayout();
  layoutIfNeeded();
  background_->setAlpha(0);
  auto backdrop = background_;
  double alpha = config_->dismissBackgroundViewAlpha();
  platform::UIView::animateWithDuration(kSheetAnimationSeconds,
                                        [backdrop, alpha] { backdrop->setAlpha(alpha); });
}

void QKActionSheet::hide(std::function<void()> then) {
  if (!shown_ || hiding_) return;
  hiding_ = true;
  auto self = sharedAs<QKActionSheet>();
  platform::UIView::animateWithDuration(
      kSheetAnimationSeconds, [self] { self->background_->setAlpha(0); },
      [self, then = std::move(then)](bool) {
        self->shown_ = false;
        self->hiding_ = false;
        self->removeFromSuperview();
        if (then) then();
      });
}

long QKActionSheet::collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) {
  return count_;
}

std::shared_ptr<platform::UICollectionViewCell> QKActionSheet::collectionViewCellForItemAtIndexPath(
    platform::UICollectionView& view,
    const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKActionSheetCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(kSheetCellIdentifier, path));
  if (!cell) return nullptr;
  cell->setConfig(config_);
  cell->setItem(itemAt(path.row));
  return cell;
}

void QKActionSheet::collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&,
                                                           const platform::NSIndexPath& path) {
  auto item = itemAt(path.row);
  if (!item || !item->enabled) return;
  std::weak_ptr<QKActionSheet> weak = sharedAs<QKActionSheet>();
  long index = path.row;
  hide([weak, item, index] {
    auto sheet = weak.lock();
    auto delegate = sheet ? sheet->delegate_.lock() : nullptr;
    if (delegate) delegate->actionSheetDidDismissedAfterTapItem(*sheet, item, index);
  });
}

std::optional<platform::CGSize> QKActionSheet::collectionViewLayoutSizeForItemAtIndexPath(
    platform::UICollectionView&,
    const platform::NSIndexPath&) {
  return platform::CGSize{sheetCellWidth(), config_->itemHeight()};
}

void QKActionSheet::layoutSubviews() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (auto parent = superview()) setFrame(parent->bounds());
  auto bounds = this->bounds();
  background_->setFrame(bounds);
  bool title = config_->displayTitle() && !qk_isEmptyWithString(title_);
  titleLabel_->setHidden(!title);
  titleLabel_->setText(title_.value_or(""));
  double titleHeight = title ? kSheetTitleHeight + config_->titleSeparatorWidth() : 0;
  // One line of entries that scrolls sideways.
  double gridHeight = config_->itemHeight();
  double bottomInset = window ? window->safeAreaInsets().bottom : 0;
  double height = titleHeight + gridHeight + kSheetCancelHeight + bottomInset;
  panel_->setFrame({0, bounds.height() - height, bounds.width(), height});
  titleLabel_->setFrame({0, 0, bounds.width(), title ? kSheetTitleHeight : 0});
  collection_->setFrame({0, titleHeight, bounds.width(), gridHeight});
  cancelButton_->setFrame({0, titleHeight + gridHeight, bounds.width(), kSheetCancelHeight});
}
