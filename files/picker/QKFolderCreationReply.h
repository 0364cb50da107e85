#pragma once

#include <memory>
#include <optional>
#include <string>

#include "transport/HttpResponse.h"

// What the new-folder screens share about a creation request.

// The new folder's path: the parent's with the name as its last component.
inline std::string qk_newFolderPath(const std::string& parent, const std::string& name) {
  if (parent.empty()) return name;
  return parent.back() == '/' ? parent + name : parent + "/" + name;
}

// A reply without an error made the folder; no reply at all did not.
inline bool qk_folderCreationFailed(const std::shared_ptr<HttpResponse>& reply) {
  return !reply || reply->errorInfo != nullptr;
}

// The server's message of a failed creation, when it gave one.
inline std::optional<std::string> qk_folderCreationFailureMessage(const std::shared_ptr<HttpResponse>& reply) {
  return reply && reply->errorInfo ? reply->errorInfo->message : std::nullopt;
}
