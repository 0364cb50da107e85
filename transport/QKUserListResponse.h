#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "transport/HttpResponse.h"
#include "transport/QKCommentUser.h"

// The reply of the team-user searches: the users of "content" and
// "total_size"; both left at their initial values by an error reply or a
// reply that is no dictionary.
class QKUserListResponse : public HttpResponse {
  QK_OBJECT(QKUserListResponse)

 public:
  static std::shared_ptr<QKUserListResponse> responseWithHttpResponse(const HttpResponse& response);

  // Nothing when "content" is missing, null or no list.
  std::optional<std::vector<std::shared_ptr<QKCommentUser>>> commentUsers;
  int64_t totalCount = 0;
};
