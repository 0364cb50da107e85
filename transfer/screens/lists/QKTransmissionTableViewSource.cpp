/*
 * Presents one transfer list as table sections and rows, and passes the list's callbacks on to a
 * delegate in terms of index paths. reloadData() takes the list's two arrays and derives the two
 * contains flags from them; the section and row lookups then read this snapshot, not the live
 * list. A change of the items retakes the snapshot, while a change of one model or of the status
 * is only forwarded.
 */
#include "transfer/screens/lists/QKTransmissionTableViewSource.h"

#include <algorithm>

#include "files/model/QKFileListModel.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKTransmissionTableViewSource, platform::Object);

namespace {

// A static object, so that fileModelsForRowsInSection() can return a reference even where there is
// no array.
const QKTransmissionTableViewSource::Models& emptyModels() {
  static const QKTransmissionTableViewSource::Models none;
  return none;
}

std::optional<long> indexOf(const std::optional<QKTransmissionTableViewSource::Models>& items,
                            const QKTransmissionTableViewSource::Model& model) {
  if (!items) return std::nullopt;
  // Compares the pointers, not the contents; of duplicates the first row wins.
  auto it = std::find(items->begin(), items->end(), model);
  if (it == items->end()) return std::nullopt;
  return static_cast<long>(it - items->begin());
}

}  // namespace

std::shared_ptr<QKTransmissionTableViewSource> QKTransmissionTableViewSource::initWithTransmission(
    const std::shared_ptr<QKTransmissionInterface>& transmission) {
  auto source = std::make_shared<QKTransmissionTableViewSource>();
  source->transmission_ = transmission;
  // Only connects the two. No snapshot is taken, so the source has no sections until the first
  // reloadData().
  if (transmission) transmission->setDelegate(source);
  return source;
}

void QKTransmissionTableViewSource::reloadData() {
  if (auto list = transmission()) {
    transmissingItems_ = list->transmissingItems();
    completedItems_ = list->completedItems();
  } else {
    // The list is gone: the old rows are dropped rather than left on show.
    transmissingItems_.reset();
    completedItems_.reset();
  }
  // The flags must be set before the delegate is told, since it may ask for sections and rows at
  // once.
  containsTransmissionItem_ = transmissingItems_ && !transmissingItems_->empty();
  containsCompletedItem_ = completedItems_ && !completedItems_->empty();
  if (auto* d = delegate()) d->didReloadedAtTableViewDataSource(*this);
}

long QKTransmissionTableViewSource::numberOfSections() const {
  return (containsTransmissionItem_ ? 1 : 0) + (containsCompletedItem_ ? 1 : 0);
}

// With both kinds present, section 0 is transferring and any other number completed. With one kind
// the number is ignored. With neither the answer is completed, which then has no rows.
long QKTransmissionTableViewSource::modelTypeOfSection(long section) const {
  if (containsTransmissionItem_ && containsCompletedItem_) {
    return section == 0 ? kTransmissingSection : kCompletedSection;
  }
  return containsTransmissionItem_ ? kTransmissingSection : kCompletedSection;
}

const QKTransmissionTableViewSource::Models& QKTransmissionTableViewSource::fileModelsForRowsInSection(
    long section) const {
  const auto& items =
      modelTypeOfSection(section) == kTransmissingSection ? transmissingItems_ : completedItems_;
  return items ? *items : emptyModels();
}

QKTransmissionTableViewSource::Model QKTransmissionTableViewSource::fileModelOfRowAtIndexPath(
    const platform::NSIndexPath& path) const {
  const Models& items = fileModelsForRowsInSection(path.section);
  // A path kept from an earlier snapshot may lie past the end of this one.
  if (path.row < 0 || path.row >= static_cast<long>(items.size())) return nullptr;
  return items[static_cast<size_t>(path.row)];
}

std::optional<platform::NSIndexPath> QKTransmissionTableViewSource::indexPathForFileModel(
    const Model& model) const {
  if (!model) return std::nullopt;
  // The section number depends on what else is there: a completed model is in section 1 beside
  // transferring items, but in section 0 on its own.
  if (containsTransmissionItem_ && containsCompletedItem_) {
    if (auto row = indexOf(transmissingItems_, model)) return platform::NSIndexPath{0, *row};
    if (auto row = indexOf(completedItems_, model)) return platform::NSIndexPath{1, *row};
    return std::nullopt;
  }
  if (containsTransmissionItem_) {
    if (auto row = indexOf(transmissingItems_, model)) return platform::NSIndexPath{0, *row};
  } else if (containsCompletedItem_) {
    if (auto row = indexOf(completedItems_, model)) return platform::NSIndexPath{0, *row};
  }
  return std::nullopt;
}

void QKTransmissionTableViewSource::didTransmissionItemsChangedAtTransmission(QKTransmissionInterface&) {
  reloadData();
}

void QKTransmissionTableViewSource::transmission(QKTransmissionInterface&, const Model& model) {
  // The path is looked up in the snapshot as last taken, so a model added since then is reported
  // without one.
  if (auto* d = delegate()) d->tableViewDataSourceDidFileModelRefreshed(*this, model, indexPathForFileModel(model));
}

void QKTransmissionTableViewSource::transmission(QKTransmissionInterface& list, int64_t status) {
  if (auto* d = delegate()) d->tableViewDataSourceDidTransmissingStatusChanged(*this, status, list.isTransmissing());
}
