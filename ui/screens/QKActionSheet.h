#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKChainableConfig.h"

// The look of an action sheet, with a chainable setter per option.
class QKActionSheetConfig : public QKChainableConfig<QKActionSheetConfig> {
  QK_OBJECT(QKActionSheetConfig)

 public:
  static Ptr defaultConfig() { return std::make_shared<QKActionSheetConfig>(); }

  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      dismissBackgroundViewColor,
                      DismissBackgroundViewColor,
                      platform::UIColor::blackColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      double,
                      dismissBackgroundViewAlpha,
                      DismissBackgroundViewAlpha,
                      0.4)
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      titleColor,
                      TitleColor,
                      platform::UIColor::blackColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      titleBackgroundColor,
                      TitleBackgroundColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      titleSeparatorColor,
                      TitleSeparatorColor,
                      platform::UIColor::blackColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig, double, titleSeparatorWidth, TitleSeparatorWidth, 0.5)
  QK_CHAINABLE_OPTION(QKActionSheetConfig, double, itemHeight, ItemHeight, 80)
  QK_CHAINABLE_OPTION(QKActionSheetConfig, double, itemImageSize, ItemImageSize, 40)
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      double,
                      itemSpaceBetweenImageAndTitle,
                      ItemSpaceBetweenImageAndTitle,
                      10)
  QK_CHAINABLE_OPTION(QKActionSheetConfig, double, itemLineSpace, ItemLineSpace, 10)
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      contentBackgroundColor,
                      ContentBackgroundColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig,
                      platform::UIColor,
                      cancelBackgroundColor,
                      CancelBackgroundColor,
                      platform::UIColor::whiteColor())
  QK_CHAINABLE_OPTION(QKActionSheetConfig, bool, displayTitle, DisplayTitle, true)

 public:
  static constexpr unsigned long itemCountPerLine() { return 4; }
};

// One entry of an action sheet. Plain fields.
class QKActionSheetItem : public platform::Object {
  QK_OBJECT(QKActionSheetItem)

 public:
  static std::shared_ptr<QKActionSheetItem> defaultItem() {
    return std::make_shared<QKActionSheetItem>();
  }

  std::optional<std::string> iconName = std::string("pdf_single_page");
  std::optional<std::string> selectedIconName;
  // Shown while disabled; when empty, iconName.
  std::optional<std::string> disableIconName;
  std::optional<std::string> title;
  platform::UIColor titleColor = platform::UIColor::blackColor();
  platform::UIColor disableTitleColor = platform::UIColor::colorWithWhite(0.5);
  bool enabled = true;
  bool isEnabled() const { return enabled; }
};

class QKActionSheet;

class QKActionSheetDataSource {
 public:
  virtual ~QKActionSheetDataSource() = default;
  virtual long numberOfItemsAtActionSheet(QKActionSheet& sheet) = 0;
  virtual std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet& sheet,
                                                                    long index) = 0;
};

// Every message is sent after the sheet has left the screen.
class QKActionSheetDelegate {
 public:
  virtual ~QKActionSheetDelegate() = default;
  virtual void actionSheetDidDismissedAfterTapItem(QKActionSheet&,
                                                   const std::shared_ptr<QKActionSheetItem>&,
                                                   long /*index*/) {}
  virtual void didDismissedAfterCancelForActionSheet(QKActionSheet&) {}
};

// The cell of one entry: its icon above its title; a disabled entry takes
// no touches.
class QKActionSheetCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKActionSheetCollectionViewCell)

 public:
  QKActionSheetCollectionViewCell();

  const std::shared_ptr<QKActionSheetItem>& item() const { return item_; }
  void setConfig(QKActionSheetConfig::Ptr config) { config_ = std::move(config); }
  void setItem(std::shared_ptr<QKActionSheetItem> item);
  const std::shared_ptr<platform::UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }

  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<QKActionSheetItem> item_;
  QKActionSheetConfig::Ptr config_;
  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
};

// The app's bottom sheet of icon-and-title entries with a cancel button,
// over the key window on a dimmed backdrop. Entries come from the data
// source at each show; a tap on one, on cancel or on the backdrop closes
// the sheet over 0.25 s and then tells the delegate. The owner keeps the
// sheet and may show it again. Main thread only.
class QKActionSheet : public platform::UIView,
                      public platform::UICollectionViewDataSource,
                      public platform::UICollectionViewDelegate {
  QK_OBJECT(QKActionSheet)

 public:
  explicit QKActionSheet(QKActionSheetConfig::Ptr config);
  static std::shared_ptr<QKActionSheet> actionSheetWithConfigUseBlock(
      const std::function<void(QKActionSheetConfig&)>& block);

  const QKActionSheetConfig::Ptr& config() const { return config_; }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
  const std::string& cancelTitle() const { return cancelTitle_; }
  void setCancelTitle(std::string title);
  void setDataSource(const std::shared_ptr<QKActionSheetDataSource>& source) {
    dataSource_ = source;
  }
  void setDelegate(const std::shared_ptr<QKActionSheetDelegate>& delegate) { delegate_ = delegate; }

  void show();
  bool isShown() const { return shown_; }

  const std::shared_ptr<platform::UICollectionView>& collectionView() const { return collection_; }
  const std::shared_ptr<platform::UIButton>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::UIView>& backgroundView() const { return background_; }

  // Collection data source and delegate.
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&,
                                              const platform::NSIndexPath& path) override;
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath&) override;

  void layoutSubviews() override;

 private:
  void prepare();
  void hide(std::function<void()> then);
  std::shared_ptr<QKActionSheetItem> itemAt(long index);

  QKActionSheetConfig::Ptr config_;
  std::optional<std::string> title_;
  std::string cancelTitle_;
  std::weak_ptr<QKActionSheetDataSource> dataSource_;
  std::weak_ptr<QKActionSheetDelegate> delegate_;
  std::shared_ptr<platform::UIView> background_;
  std::shared_ptr<platform::UIView> panel_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UICollectionView> collection_;
  std::shared_ptr<platform::UIButton> cancelButton_;
  long count_ = 0;
  bool shown_ = false;
  bool hiding_ = false;
};
