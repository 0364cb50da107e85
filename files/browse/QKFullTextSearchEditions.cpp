/*
 * Fills the action sheet of a search hit and carries out the tapped action, separately for the
 * public cloud and the private deployment. The reload methods choose the items from what the file
 * allows. The dismissal methods take the hit back from the sheet, let the shared handling try
 * first and then deal with the edition's own items. Both work on a file model copied from the hit,
 * so a change that should last has to be written back to the hit. Online editing passes a security
 * inspection before an editing request is made.
 */
#include <utility>

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/browse/records/QKSearchResultItem.h"
#include "files/browse/QKFullTextSearchViewController.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKPrivilege.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "logging/QKLoggerManager.h"
#include "preview/QKPreviewOnlineViewControllerProtocol.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

namespace search_editions {

using File = QKFullTextSearchViewController::File;

// A message that counts as empty shows nothing, so callers can pass an optional text on without
// checking it.
void toastMessage(const std::optional<std::string>& message) {
  if (!qk_isEmptyWithString(message)) QKHUDHelper::showToastWithMessage(message);
}

bool hasDeliveryCode(const File& file) { return !qk_isEmptyWithString(file->delivery_code); }

// Folders never show versions; a file does from rev_index 1 on, so 0 gives no item.
bool showsVersions(const File& file) { return !file->isDir && file->rev_index >= 1; }

}  // namespace search_editions

using namespace search_editions;

// The public cloud ----------------------------------------------------------------

void QKFullTextSearchViewControllerVersionPublic::reloadMoreActionItemsWithSearchResultItem(
    const Hit& hit) {
  // The list is emptied before the check for a null hit, so actions of the hit before cannot stay
  // behind.
  auto& items = mutableActionItems();
  items.clear();
  if (!hit) return;
  File file = hit->copyToFileModel();
  // Creating and sharing exclude each other here: a file without a delivery code can at most offer
  // creating, one with a code at most sharing.
  if (!hasDeliveryCode(file)) {
    if (QKPriviligeHelper::canCreateLinkWithModel(file)) items.push_back(createDeliveryActionItem());
  } else {
    const int32_t mask = file->accessModeValue();
    // Either right is enough: a mask that allows only upload links still gets the share item.
    if (QKPrivilege::canCreateUploadLink(mask) || QKPrivilege::canCreateDownloadLink(mask)) {
      items.push_back(shareDeliveryActionItem());
    }
  }
  if (QKPriviligeHelper::canDownloadWithModel(file)) items.push_back(downloadActionItem());
  if (showsVersions(file)) items.push_back(versionListActionItem());
  // Added without a condition, so the sheet of a real hit has at least this item.
  items.push_back(locationActionItem());
}

void QKFullTextSearchViewControllerVersionPublic::actionSheetDidDismissedAfterTapItem(
    QKActionSheet& sheet,
    const Item& item,
    long) {
  // The sheet carries the hit as a general object. If it holds something else the cast gives null
  // and the tap does nothing.
  auto hit = std::dynamic_pointer_cast<QKSearchResultItem>(sheet.object());
  if (!hit || !item) return;
  File file = hit->copyToFileModel();
  // True means the shared handling took the item, so the edition's own checks below must not run
  // as well.
  if (performSharedHitAction(item, file)) return;
  // Collecting and collecting again are the same request with the flag set; only cancelling clears
  // it.
  if (item == collectActionItem() || item == recollectActionItem()) return _collectFileModel(file, true);
  if (item == cancelCollectActionItem()) return _collectFileModel(file, false);
}

// The private deployment ------------------------------------------------------------

void QKFullTextSearchViewControllerVersionPrivate::reloadMoreActionItemsWithSearchResultItem(
    const Hit& hit) {
  auto& items = mutableActionItems();
  items.clear();
  if (!hit) return;
  File file = hit->copyToFileModel();
  // This setting picks the editor, so at most one editing item appears. When it is on and the file
  // does not qualify, that is only logged; there is no fallback to the other editor.
  if (file->wpsOnlineEditingEnable.get()) {
    if (QKPriviligeHelper::canWpsOnlineEditing(file)) {
      items.push_back(wpsOnlineEditingItem());
    } else {
      // Cuts the name to its last component, so that folders in it stay out of the log.
      const std::string name = QKFilePathText::lastComponent(file->fileName.value_or(""));
      QKLoggerManager::sharedInstance()->logWithLevel(
          2, "[SearchVC] The file: %s can not support online editing.", name.c_str());
    }
  } else if (QKPriviligeHelper::canOpenvDocsEditWith(file)) {
    items.push_back(vOfficeOnlineEditingItem());
  }
  // Unlike in the public cloud, these two checks are independent: a file with a delivery code that
  // may also create links gets both items.
  if (QKPriviligeHelper::canCreateLinkWithModel(file)) items.push_back(createDeliveryActionItem());
  if (hasDeliveryCode(file)) items.push_back(shareDeliveryActionItem());
  if (QKPriviligeHelper::canDownloadWithModel(file)) items.push_back(downloadActionItem());
  if (showsVersions(file)) items.push_back(versionListActionItem());
  // Exactly one of the two collect items is offered, depending on the bookmark state in the copied
  // file model.
  items.push_back(qk_platformBoolValue(file->is_bookmark.value_or("")) ? cancelCollectActionItem()
                                                                        : collectActionItem());
  items.push_back(locationActionItem());
}

void QKFullTextSearchViewControllerVersionPrivate::actionSheetDidDismissedAfterTapItem(
    QKActionSheet& sheet,
    const Item& item,
    long) {
  auto hit = std::dynamic_pointer_cast<QKSearchResultItem>(sheet.object());
  if (!hit || !item) return;
  File file = hit->copyToFileModel();
  if (performSharedHitAction(item, file)) return;
  // Collecting takes the hit and not the copied file, because the new state has to be stored on
  // the hit.
  if (item == cancelCollectActionItem()) return _collectSearchResultItem(hit, false);
  if (item == collectActionItem()) return _collectSearchResultItem(hit, true);
  if (item == vOfficeOnlineEditingItem()) return _openTovDocsEditWith(file);
  if (item == wpsOnlineEditingItem()) return onlineEditingWithWps(file);
}

void QKFullTextSearchViewControllerVersionPrivate::_collectSearchResultItem(const Hit& hit,
                                                                            bool collectFlag) {
  if (!hit) return;
  auto collect = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!collect) return QKFullTextSearchViewController::tellUnavailable();
  File file = hit->copyToFileModel();
  // The record carries the new state after a success and the old one after
  // a failure, so the hit simply takes it over.
  collect->collectFileModel(file, collectFlag, [hit, file](bool) {
    // The callback holds both hit and file, so they live until the answer comes. Id and flag are
    // taken over together, so they describe the same state.
    hit->fileCollectionId = file->bookmarkId;
    hit->collected = qk_platformBoolValue(file->is_bookmark.value_or(""));
  });
}

void QKFullTextSearchViewControllerVersionPrivate::_openTovDocsEditWith(const File& file) {
  // The callback captures the file but not the screen, so it does not need the screen to exist
  // still when the result arrives.
  QKSecurityLevelInspector::inspectFiles(
      {file}, userSession(), [file](bool pass, const std::optional<std::string>& message) {
        // Without a pass nothing is opened, and the inspection's message, if there is one, is all
        // the user gets.
        if (!pass) return toastMessage(message);
        auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
        if (!preview) return QKFullTextSearchViewController::tellUnavailable();
        auto request = std::make_shared<QKPreviewRequest>(file);
        request->previewMode = QKPreviewRequest::kDocsEditingMode;
        request->editable = true;
        preview->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
          // Only a failed response with an error leads to a toast; a missing response or a success
          // stays silent.
          if (response && !response->isSucceed && response->error) toastMessage(response->error->message);
        });
      });
}

// Goes through the same inspection as _openTovDocsEditWith, but pushes an editing screen itself
// instead of handing the request to the preview service.
void QKFullTextSearchViewControllerVersionPrivate::onlineEditingWithWps(const File& file) {
  QKSecurityLevelInspector::inspectFiles(
      {file}, userSession(), [file](bool pass, const std::optional<std::string>& message) {
        if (!pass) return toastMessage(message);
        auto online = QKMediator::sharedInstance().service<QKPreviewOnlineViewControllerProtocol>();
        if (!online) return QKFullTextSearchViewController::tellUnavailable();
        auto request = std::make_shared<QKPreviewRequest>(file);
        request->previewMode = QKPreviewRequest::kWpsEditingMode;
        request->editable = true;
        // Request and mode are set before the push, so the screen has them when it appears.
        online->setPreviewRequest(request);
        online->setEditingMode(1);
        QKMNavigator::sharedInstance().pushServiceWithAnimated(
            std::dynamic_pointer_cast<platform::Object>(online), true, true);
      });
}
