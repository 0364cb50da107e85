#pragma once

#include <string>
#include <vector>

// The entries of the player's more sheet, in the sheet's fixed order.
enum class QKVideoPlayerAction {
  Download,
  Update,
  Comment,
  Recollect,
  Collect,
  CancelCollect,
  Share,
  SetCurrentVersion,
  LocalOpen,
};

// What decides the sheet: the request's function bits and what the user
// may do with the file.
struct QKVideoPlayerActionFacts {
  long functions = 0;
  bool canDownload = false;
  bool canComment = false;
  bool canCreateLink = false;
  bool isBookmark = false;
  long long revIndex = 0;
  bool hasLocalCopy = false;
  bool publicEdition = false;
};

std::vector<QKVideoPlayerAction> qk_videoPlayerActions(const QKVideoPlayerActionFacts& facts);

// How the player gets its media for a request that is not in local mode.
enum class QKVideoPlayerRoute { Online, Download, Unsupported, NoPermission };

struct QKVideoPlayerRouteFacts {
  bool publicEdition = false;
  bool playableType = false;
  bool canPreview = false;
  bool canDownload = false;
  bool onlineType = false;   // audio or video that plays online
  bool offlineType = false;  // audio or video that plays from a copy
  bool canPreviewVideoOnline = false;  // the public edition's switch
};

QKVideoPlayerRoute qk_videoPlayerRoute(const QKVideoPlayerRouteFacts& facts);
