/*
 * Decides from plain facts which entries the more sheet offers and where a request's media comes
 * from, with no state and no calls to services.
 */
#include "media/player/QKVideoPlayerActions.h"

#include "preview/QKPreviewRequest.h"

// The order of the checks is the order on the sheet. A collected file in the public edition with
// only the collect bit gives Recollect, then CancelCollect; in the other edition it gives
// CancelCollect alone.
std::vector<QKVideoPlayerAction> qk_videoPlayerActions(const QKVideoPlayerActionFacts& facts) {
  using R = QKPreviewRequest;
  const long bits = facts.functions;
  std::vector<QKVideoPlayerAction> items;
  if ((bits & R::kDownloadFunction) && facts.canDownload) items.push_back(QKVideoPlayerAction::Download);
  if (bits & R::kRedownloadFunction) items.push_back(QKVideoPlayerAction::Update);
  if ((bits & R::kCommentFunction) && facts.canComment) items.push_back(QKVideoPlayerAction::Comment);
  if (bits & R::kCollectFunction) {
    if (!facts.isBookmark) {
      items.push_back(QKVideoPlayerAction::Collect);
    } else {
      if (facts.publicEdition) items.push_back(QKVideoPlayerAction::Recollect);
      items.push_back(QKVideoPlayerAction::CancelCollect);
    }
  }
  if ((bits & R::kShareFunction) && facts.canCreateLink) items.push_back(QKVideoPlayerAction::Share);
  if ((bits & R::kSetCurrentVersionFunction) && facts.revIndex >= 1) {
    items.push_back(QKVideoPlayerAction::SetCurrentVersion);
  }
  if ((bits & R::kOpenInFunction) && facts.hasLocalCopy) items.push_back(QKVideoPlayerAction::LocalOpen);
  return items;
}

// Type comes before permission, and online before download. In the private edition a file that may
// be previewed but has no online type still gets Download if it may be downloaded and has an
// offline type.
QKVideoPlayerRoute qk_videoPlayerRoute(const QKVideoPlayerRouteFacts& facts) {
  if (!facts.playableType) return QKVideoPlayerRoute::Unsupported;
  if (facts.publicEdition) {
    if (facts.canPreviewVideoOnline) return QKVideoPlayerRoute::Online;
    if (facts.canDownload) return QKVideoPlayerRoute::Download;
    return QKVideoPlayerRoute::NoPermission;
  }
  if (facts.canPreview && facts.onlineType) return QKVideoPlayerRoute::Online;
  if (facts.canDownload && facts.offlineType) return QKVideoPlayerRoute::Download;
  return QKVideoPlayerRoute::NoPermission;
}
