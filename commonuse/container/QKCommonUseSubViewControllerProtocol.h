/*
 * Sets out a two-way contract between a container and its pages. The container drives a page
 * through QKCommonUseSubViewControllerProtocol, and the page answers through
 * QKCommonUseSubViewControllerDelegate, naming itself in each report so that a container with
 * several pages can tell them apart. The delegate's bodies are empty and may be left alone,
 * whereas a page must implement the pure virtual members. The service protocols at the end add
 * just the name under which a class is looked up.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/Object.h"
#include "ui/screens/QKBottomToolBarItem.h"

class QKCommonUseSubViewControllerProtocol;

// What a common-use page tells its container; every member optional.
class QKCommonUseSubViewControllerDelegate {
 public:
  virtual ~QKCommonUseSubViewControllerDelegate() = default;
  virtual void subViewControllerDidEditStateChanged(QKCommonUseSubViewControllerProtocol&, bool) {}
  // 0 some, 1 all, 2 none selected.
  virtual void subViewControllerDidSelectedStateChanged(QKCommonUseSubViewControllerProtocol&, unsigned long) {}
  virtual void subViewControllerDidSelectedItemsChanged(QKCommonUseSubViewControllerProtocol&,
                                                        const std::vector<platform::ObjectPtr>&) {}
  virtual void didBottomBarReloadedAtSubViewController(QKCommonUseSubViewControllerProtocol&) {}
  virtual void subViewControllerDidOpenLocalFileWithPath(QKCommonUseSubViewControllerProtocol&,
                                                         const std::string&) {}
};

// What every common-use page offers its container: a selection mode whose
// tool bar the container shows.
class QKCommonUseSubViewControllerProtocol {
 public:
  virtual ~QKCommonUseSubViewControllerProtocol() = default;
  virtual void setEditing(bool editing) = 0;
  virtual bool isEditing() const = 0;
  virtual void selectAll() = 0;
  virtual void unSelectAll() = 0;
  virtual bool isAllSelected() = 0;
  virtual bool isAllUnSelected() = 0;
  // Asked for often: the container fetches the list anew for the count and for each button. Order
  // and length should hold between calls until didBottomBarReloadedAtSubViewController() is sent.
  virtual std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomToolBarItems() = 0;
  virtual void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) = 0;
  virtual void reloadData() = 0;

  // Null before setDelegate() and once the container is gone. The raw pointer keeps nothing alive,
  // so use it at once and don't store it.
  QKCommonUseSubViewControllerDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKCommonUseSubViewControllerDelegate>& delegate) { delegate_ = delegate; }

 private:
  // Weak, as the container owns its pages and a strong pointer back would keep both alive.
  std::weak_ptr<QKCommonUseSubViewControllerDelegate> delegate_;
};

// The services by which a caller gets the container and its pages.
class QKCommonUseViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCommonUseViewControllerProtocol)
};
class QKCommonUseRecentViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCommonUseRecentViewControllerProtocol)
};
class QKCommonUseCollectionViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCommonUseCollectionViewControllerProtocol)
};
class QKCommonUseOfflineViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCommonUseOfflineViewControllerProtocol)
};
