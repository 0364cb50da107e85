#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/NSIndexPath.h"
#include "transfer/engine/QKTransmissionInterface.h"

class QKFileListModel;
class QKTransmissionTableViewSource;

// What a table source tells its owner; every method is optional.
class QKTransmissionTableViewSourceDelegate {
 public:
  virtual ~QKTransmissionTableViewSourceDelegate() = default;
  // A new snapshot was taken.
  virtual void didReloadedAtTableViewDataSource(QKTransmissionTableViewSource&) {}
  // One item changed in place; no path when it is not in the snapshot.
  virtual void tableViewDataSourceDidFileModelRefreshed(QKTransmissionTableViewSource&,
                                                        const std::shared_ptr<QKFileListModel>&,
                                                        const std::optional<platform::NSIndexPath>&) {}
  virtual void tableViewDataSourceDidTransmissingStatusChanged(QKTransmissionTableViewSource&,
                                                               int64_t /*status*/,
                                                               bool /*isTransmissing*/) {}
};

// One transfer list as at most two table sections: the transferring items
// first, the completed ones second. The snapshot holds the list's own model
// objects, so a model the engine updates in place shows its new values
// without a new snapshot; rows are found by identity. It makes itself the
// list's only delegate. Main thread only.
class QKTransmissionTableViewSource : public platform::Object, public QKTransmissionDelegate {
  QK_OBJECT(QKTransmissionTableViewSource)

 public:
  using Model = std::shared_ptr<QKFileListModel>;
  using Models = std::vector<Model>;
  // Section kinds.
  static constexpr long kTransmissingSection = 0;
  static constexpr long kCompletedSection = 1;

  // The list's delegate is held weakly by the list: the caller keeps the
  // source alive.
  static std::shared_ptr<QKTransmissionTableViewSource> initWithTransmission(
      const std::shared_ptr<QKTransmissionInterface>& transmission);

  std::shared_ptr<QKTransmissionInterface> transmission() const { return transmission_.lock(); }
  QKTransmissionTableViewSourceDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKTransmissionTableViewSourceDelegate>& d) { delegate_ = d; }

  const std::optional<Models>& transmissingItems() const { return transmissingItems_; }
  const std::optional<Models>& completedItems() const { return completedItems_; }
  bool isContainsTransmissionItem() const { return containsTransmissionItem_; }
  bool isContainsCompletedItem() const { return containsCompletedItem_; }

  void reloadData();
  long numberOfSections() const;
  long modelTypeOfSection(long section) const;
  long modelTypeOfRowAtIndexPath(const platform::NSIndexPath& path) const {
    return modelTypeOfSection(path.section);
  }
  const Models& fileModelsForRowsInSection(long section) const;
  long numberOfRowsForSection(long section) const {
    return static_cast<long>(fileModelsForRowsInSection(section).size());
  }
  Model fileModelOfRowAtIndexPath(const platform::NSIndexPath& path) const;
  std::optional<platform::NSIndexPath> indexPathForFileModel(const Model& model) const;
  Models completedFileModels() const { return completedItems_.value_or(Models{}); }
  bool isNoData() const { return !(containsTransmissionItem_ || containsCompletedItem_); }

  // The list's callbacks.
  void didTransmissionItemsChangedAtTransmission(QKTransmissionInterface&) override;
  void transmission(QKTransmissionInterface&, const Model& model) override;
  void transmission(QKTransmissionInterface&, int64_t status) override;

 private:
  std::weak_ptr<QKTransmissionInterface> transmission_;
  std::weak_ptr<QKTransmissionTableViewSourceDelegate> delegate_;
  std::optional<Models> transmissingItems_;
  std::optional<Models> completedItems_;
  bool containsTransmissionItem_ = false;
  bool containsCompletedItem_ = false;
};
