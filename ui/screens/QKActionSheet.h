#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKActionSheetCollectionViewCell.h"
#include "ui/screens/QKActionSheetConfig.h"
#include "ui/screens/QKActionSheetContentView.h"
#include "ui/screens/QKActionSheetItem.h"

class QKActionSheet;

// Asked once per show: the count, then each index in turn. A missing item
// is skipped and later ones move up.
class QKActionSheetDataSource {
 public:
  virtual ~QKActionSheetDataSource() = default;
  virtual long numberOfItemsAtActionSheet(QKActionSheet& sheet) = 0;
  virtual std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet& sheet,
                                                                    long index) = 0;
};

// Every message is optional. The tap and cancel messages come at once, the
// "dismissed" ones once the sheet has slid out of sight, just before it
// leaves the window. A tap on the backdrop tells nothing.
class QKActionSheetDelegate {
 public:
  virtual ~QKActionSheetDelegate() = default;
  virtual void actionSheetTapItem(QKActionSheet&,
                                  const std::shared_ptr<QKActionSheetItem>&,
                                  long /*index*/) {}
  virtual void actionSheetDidDismissedAfterTapItem(QKActionSheet&,
                                                   const std::shared_ptr<QKActionSheetItem>&,
                                                   long /*index*/) {}
  virtual void didCanceledForActionSheet(QKActionSheet&) {}
  virtual void didDismissedAfterCancelForActionSheet(QKActionSheet&) {}
};

// The app's bottom sheet of icon-and-title entries with a cancel button,
// over the key window on a dimmed backdrop. Entries come from the data
// source at each show; a tap on one, on cancel or on the backdrop closes
// the sheet over 0.25 s. The owner keeps the sheet and may show it again.
// Main thread only.
class QKActionSheet : public platform::UIView {
  QK_OBJECT(QKActionSheet)

 public:
  explicit QKActionSheet(QKActionSheetConfig::Ptr config);
  static std::shared_ptr<QKActionSheet> actionSheetWithConfig(QKActionSheetConfig::Ptr config);
  static std::shared_ptr<QKActionSheet> actionSheetWithConfigUseBlock(
      const std::function<void(QKActionSheetConfig&)>& block);

  const QKActionSheetConfig::Ptr& config() const { return config_; }
  std::optional<std::string> title();
  void setTitle(const std::optional<std::string>& title);
  std::optional<std::string> cancelTitle();
  void setCancelTitle(const std::optional<std::string>& title);
  void setDataSource(const std::shared_ptr<QKActionSheetDataSource>& source) {
    dataSource_ = source;
  }
  void setDelegate(const std::shared_ptr<QKActionSheetDelegate>& delegate) { delegate_ = delegate; }
  // The owner's own slot; the sheet never reads it.
  const platform::ObjectPtr& object() const { return object_; }
  void setObject(platform::ObjectPtr object) { object_ = std::move(object); }

  void show();
  // Hides the sheet without telling the delegate.
  void dismiss();
  // From the start of the show animation until the start of the hide one.
  bool isShown() const { return shown_; }
  // Escape is a tap beside the sheet: the user's cancel.
  bool accessibilityPerformEscape() override;

  const std::shared_ptr<QKActionSheetContentView>& contentView();
  const std::shared_ptr<platform::UIView>& dismissBackgroundView();
  const std::shared_ptr<platform::UICollectionView>& collectionView() {
    return contentView()->collectionView();
  }
  const std::shared_ptr<platform::UIButton>& cancelButton() {
    return contentView()->cancelButton();
  }
  const std::shared_ptr<platform::UIView>& backgroundView() { return dismissBackgroundView(); }

 private:
  void _prepare() {}
  std::vector<std::shared_ptr<QKActionSheetItem>> _items();
  void placeContent(bool raised);
  void hide(std::function<void()> then);
  void itemTaped(long index, const std::shared_ptr<QKActionSheetItem>& item);
  void cancelTaped();

  QKActionSheetConfig::Ptr config_;
  std::weak_ptr<QKActionSheetDataSource> dataSource_;
  std::weak_ptr<QKActionSheetDelegate> delegate_;
  platform::ObjectPtr object_;
  std::shared_ptr<QKActionSheetContentView> contentView_;
  std::shared_ptr<platform::UIView> dismissBackgroundView_;
  bool shown_ = false;
};
