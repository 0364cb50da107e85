#pragma once

#include <utility>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The object of the favourite-change notifications the public folder list
// merges into its rows: one record per file ("neid", "bookmark_id",
// "comment_num"). The favourites list posts the removal after taking files
// out of the favourites.
class QKBookmarkRecordsNotice : public platform::Object {
  QK_OBJECT(QKBookmarkRecordsNotice)

 public:
  static constexpr const char* kAddBookmarkNotification = "kAddBookmarkNotification";
  static constexpr const char* kDelBookmarkNotification = "kDelBookmarkNotification";

  explicit QKBookmarkRecordsNotice(Json records) : records(std::move(records)) {}
  Json records;
};
