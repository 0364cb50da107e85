/*
 * Takes the engine's place in tests with two plain vectors of records and a log of the calls made
 * on it. Adding and deleting change the vectors at once and tell the delegate before returning,
 * while start, pause and resume are logged and change nothing. To imitate engine progress, a test
 * edits the vectors or a record itself and then calls the matching report method.
 */
#pragma once

// A transfer list of the tests' own, which records what the screens ask of
// it and reports what a test makes it report. Tests only.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "platform/foundation/Object.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "transfer/engine/QKTransmissionNotification.h"

namespace qktransferlists {

using Model = std::shared_ptr<QKFileListModel>;
using Models = std::vector<Model>;

class FakeTransmissionList : public platform::Object, public QKTransmissionInterface {
 public:
  // Open to tests, which may fill both vectors directly; the delegate hears nothing of that until
  // itemsChanged() is called.
  Models transmissing;
  Models completed;
  // Setting this directly changes the status silently, whereas statusChanged() also reports it.
  int64_t listStatus = kQKTransmissionStatusIdle;
  // "pause", "resume", "start <name>", "pause <name>", "delete <name>",
  // "delete all transmissing", "delete all completed", "add <name>".
  std::vector<std::string> calls;
  // What its screens tell the user through; no poster unless a test sets
  // one.
  std::shared_ptr<QKTransmissionNotification> notifier =
      std::make_shared<QKTransmissionNotification>();

  // A null record logs as "none" and one without a file name as "?". Since item() puts a slash
  // before names, "/a.txt" is logged as "a.txt".
  static std::string nameOf(const Model& model) {
    return model ? QKFilePathText::lastComponent(model->fileName.value_or("?")) : "none";
  }

  // What the engine does to the lists: they report it.
  void itemsChanged() {
    // Without a delegate the report is simply dropped, so a list can be used before a screen is
    // attached.
    if (auto d = delegate()) d->didTransmissionItemsChangedAtTransmission(*this);
  }
  // The record argument picks the delegate's overload for one record; statusChanged() picks the
  // one for the list's status.
  void refreshed(const Model& model) {
    if (auto d = delegate()) d->transmission(*this, model);
  }
  void statusChanged(int64_t status) {
    // Stored before the delegate is called, so a screen that reads status() in its callback sees
    // the new value.
    listStatus = status;
    if (auto d = delegate()) d->transmission(*this, status);
  }

  void initializeDataWithUserId(const std::string&) override {}
  void disposeDataWithCurrentUser() override {}
  // Reports once for the whole batch: three records give three "add" entries and one callback. The
  // flag is ignored and duplicates are kept.
  void addToTransmissionWithFileModels(const Models& models, bool) override {
    for (const auto& model : models) {
      calls.push_back("add " + nameOf(model));
      transmissing.push_back(model);
    }
    itemsChanged();
  }
  void startTransmissionWithFileModel(const Model& model) override { calls.push_back("start " + nameOf(model)); }
  void resumeTransmissionWithFileModel(const Model& model) override { calls.push_back("resume " + nameOf(model)); }
  void resume() override { calls.push_back("resume"); }
  void pause() override { calls.push_back("pause"); }
  void pauseTransmissionWithFileModel(const Model& model) override { calls.push_back("pause " + nameOf(model)); }
  // Goes through the batch form, so deleting one record logs and reports in the same way as
  // deleting several.
  void deleteItemWithFileModel(const Model& model) override { deleteItemsWithFileModels({model}); }
  void deleteItemsWithFileModels(const Models& models) override {
    for (const auto& model : models) {
      calls.push_back("delete " + nameOf(model));
      // Matching is by pointer, so another record with the same name stays. Both vectors are
      // searched, and a record found in neither is still logged and reported.
      std::erase(transmissing, model);
      std::erase(completed, model);
    }
    itemsChanged();
  }
  void deleteAllTransmissingItems() override {
    calls.push_back("delete all transmissing");
    transmissing.clear();
    itemsChanged();
  }
  void deleteAllCompletedItems() override {
    calls.push_back("delete all completed");
    completed.clear();
    itemsChanged();
  }
  void upadteTransmissionStateAfterNetworkStateChanged() override {}

  // Returns a copy, so a caller can delete records while looping over the result.
  Models transmissingItems() const override { return transmissing; }
  Models completedItems() const override { return completed; }
  int64_t status() const override { return listStatus; }
  bool isTransmissing() const override { return listStatus == kQKTransmissionStatusTransferring; }

  std::shared_ptr<QKTransmissionDelegate> delegate() const override { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QKTransmissionDelegate>& d) override { delegate_ = d; }
  // No checker or file manager is kept: the getters give null and the setters ignore what they are
  // given.
  std::shared_ptr<QKTransmissionNetworkChecker> networkChecker() const override { return nullptr; }
  void setNetworkChecker(const std::shared_ptr<QKTransmissionNetworkChecker>&) override {}
  std::shared_ptr<QKTransmissionLocalFileManager> localFileManager() const override { return nullptr; }
  void setLocalFileManager(const std::shared_ptr<QKTransmissionLocalFileManager>&) override {}
  std::shared_ptr<QKTransmissionNotification> notification() const override { return notifier; }
  void setNotification(std::shared_ptr<QKTransmissionNotification> notification) override {
    notifier = std::move(notification);
  }

 private:
  // Weak, so the list does not keep the screen that listens to it alive.
  std::weak_ptr<QKTransmissionDelegate> delegate_;
};

// A record in a list: its name, space, path, sizes and list state.
inline Model item(const std::string& name,
                  int64_t state,
                  int64_t direction = 0,
                  std::optional<std::string> fileSize = "1000",
                  std::optional<std::string> finishSize = "250") {
  // The default sizes give 250 of 1000, a progress of 0.25. Direction 0 makes a download, as the
  // loading row treats any other value as an upload. Passing nullopt for both sizes makes a record
  // without sizes.
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = "/" + name;
  model->filePath = "/Docs/" + name;
  model->pathType = "ent";
  model->fileSize = std::move(fileSize);
  model->finishSize = std::move(finishSize);
  model->filehash = "hash-" + name;
  setQk_transmissionState(*model, state);
  setQk_transmissionDirection(*model, direction);
  return model;
}

}  // namespace qktransferlists
