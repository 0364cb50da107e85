#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIVisualEffectView.h"
#include "ui/screens/QKPublishPopoverMenuHorizontalFlowLayout.h"

// One command of the publish menu. Plain fields.
class QKPulishPopoverMenuItem : public platform::Object {
  QK_OBJECT(QKPulishPopoverMenuItem)

 public:
  static std::shared_ptr<QKPulishPopoverMenuItem> defaultItem() {
    return std::make_shared<QKPulishPopoverMenuItem>();
  }

  std::optional<std::string> iconName = std::string();
  // Kept with the item; the cell does not show it.
  std::optional<std::string> selectedIconName;
  // Shown while disabled; when empty, iconName.
  std::optional<std::string> disableIconName;
  std::optional<std::string> title;
  platform::UIColor titleColor = platform::UIColor::colorWithRed(27 / 255.0, 39 / 255.0, 51 / 255.0);
  platform::UIColor disableTitleColor =
      platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0);
  std::shared_ptr<platform::UIFont> titleFont = platform::UIFont::systemFontOfSize(12);
  bool enabled = true;
  bool isEnabled() const { return enabled; }
  // Behind the rounded icon.
  std::optional<platform::UIColor> backgroundColor;
};

// The cell of one command: a rounded icon above its title. A disabled
// command takes no touches.
class QKPublishPopoverMenuItemCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKPublishPopoverMenuItemCollectionViewCell)

 public:
  explicit QKPublishPopoverMenuItemCollectionViewCell(const platform::CGRect& frame = {});

  const std::shared_ptr<QKPulishPopoverMenuItem>& item() const { return item_; }
  void setItem(std::shared_ptr<QKPulishPopoverMenuItem> item);

  const std::shared_ptr<platform::UIView>& centerView() const { return centerView_; }
  const std::shared_ptr<platform::UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }

  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  void _updateContent();

  std::shared_ptr<QKPulishPopoverMenuItem> item_;
  std::shared_ptr<platform::UIView> centerView_;
  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
};

class QKPublishPopoverMenu;

class QKPublishPopoverMenuDataSource {
 public:
  virtual ~QKPublishPopoverMenuDataSource() = default;
  virtual std::vector<std::shared_ptr<QKPulishPopoverMenuItem>> menuItemsAtPopoverMenu(
      QKPublishPopoverMenu& menu) = 0;
};

// Both optional; each comes once the menu has left the window.
class QKPublishPopoverMenuDelegate {
 public:
  virtual ~QKPublishPopoverMenuDelegate() = default;
  virtual void popoverMenuDidDismissByTapItem(QKPublishPopoverMenu&,
                                              const std::shared_ptr<QKPulishPopoverMenuItem>&,
                                              long /*index*/) {}
  virtual void didCanceledForPopoverMenu(QKPublishPopoverMenu&) {}
};

// The full-screen create menu over the key window: the screen blurred, a
// grid of commands (eight a page) just above the tab bar, and a close
// button over the button that opened it. A command closes the menu and
// then reports it; the blur or the close button close it and report a
// cancel. Main thread only.
class QKPublishPopoverMenu : public platform::UIView,
                             public platform::UICollectionViewDataSource,
                             public platform::UICollectionViewDelegate {
  QK_OBJECT(QKPublishPopoverMenu)

 public:
  // As large as the main screen; make() builds and lays out its views.
  QKPublishPopoverMenu();
  static std::shared_ptr<QKPublishPopoverMenu> make();

  static platform::CGSize _itemSize();
  static double _collectionViewHeight();

  bool isShown() const { return shown_; }
  void setDataSource(const std::shared_ptr<QKPublishPopoverMenuDataSource>& source) {
    dataSource_ = source;
  }
  void setDelegate(const std::shared_ptr<QKPublishPopoverMenuDelegate>& delegate) {
    delegate_ = delegate;
  }
  std::shared_ptr<platform::UIView> sourceView() const { return sourceView_.lock(); }
  void setSourceView(const std::shared_ptr<platform::UIView>& view);
  const std::vector<std::shared_ptr<QKPulishPopoverMenuItem>>& items() const { return items_; }

  void show();
  void showAnimated(bool animated);
  void dismiss() { dismissAnimated(true); }
  void dismissAnimated(bool animated) { dismissAnimated(animated, nullptr); }
  void dismissAnimated(bool animated, std::function<void(bool finished)> completion);
  void reloadData();

  const std::shared_ptr<platform::UIView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::UIVisualEffectView>& effectView() const { return effectView_; }
  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::UICollectionView>& collectionView() const {
    return collectionView_;
  }
  const std::shared_ptr<QKPublishPopoverMenuHorizontalFlowLayout>& collectionViewLayout() const {
    return collectionViewLayout_;
  }
  const std::shared_ptr<platform::UIButton>& closeButton() const { return closeButton_; }
  const std::shared_ptr<platform::UITapGestureRecognizer>& tapGesture() const {
    return tapGesture_;
  }

  void handleTapdGesture();
  void handleCloseButtonTaped();
  // Escape closes it as a tap on the blur does.
  bool accessibilityPerformEscape() override;

  // The grid's data source and delegate.
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view,
      const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                              const platform::NSIndexPath& path) override;

  void layoutSubviews() override;

 private:
  void prepare();
  void _placeSubViews();
  void _showAnimated(bool animated, std::function<void(bool)> completion);
  void _hideAnimated(bool animated, std::function<void(bool)> completion);
  // Closes, then reports through `then` once the menu has left the window.
  void closeThenReport(std::function<void(QKPublishPopoverMenu&)> then);

  bool shown_ = false;
  std::weak_ptr<QKPublishPopoverMenuDataSource> dataSource_;
  std::weak_ptr<QKPublishPopoverMenuDelegate> delegate_;
  std::weak_ptr<platform::UIView> sourceView_;
  std::vector<std::shared_ptr<QKPulishPopoverMenuItem>> items_;
  std::shared_ptr<platform::UIView> backgroundView_;
  std::shared_ptr<platform::UIVisualEffectView> effectView_;
  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UICollectionView> collectionView_;
  std::shared_ptr<QKPublishPopoverMenuHorizontalFlowLayout> collectionViewLayout_;
  std::shared_ptr<platform::UIButton> closeButton_;
  std::shared_ptr<platform::UITapGestureRecognizer> tapGesture_;
};
