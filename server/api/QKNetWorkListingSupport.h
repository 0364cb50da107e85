#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/model/QKFileListModel.h"
#include "server/requests/QKFileRef.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"

// What the facade's file operations share: how a file record names itself
// to a request, path pieces, the checks of texts from callers and servers.
namespace QKNetWorkListingSupport {

// The record's path, space, origin, prefix, neid and space id.
inline QKFileRef refOf(const QKFileListModel& model) {
  return {.path = model.filePath,
          .pathType = model.pathType,
          .from = model.from,
          .prefixNeid = model.prefix_neid,
          .neid = model.neid,
          .nsid = model.nsid};
}

// "/a/b" for "/a/b/c.txt", "/" for "/c.txt" and for "/".
inline std::string parentPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// "c.txt" for "/a/b/c.txt".
inline std::string lastComponent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder's path and the name joined by one "/".
inline std::string appendingComponent(const std::string& folder, const std::string& name) {
  std::string joined = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
  return joined + name;
}

// A name a caller gives for an entry in a folder: not empty, no "/", not
// "." or "..", so that it cannot name another folder.
inline bool isPlainName(const std::optional<std::string>& name) {
  return name && !name->empty() && name->find('/') == std::string::npos && *name != "." &&
         *name != "..";
}

// A decimal integer, as the server's ids are.
inline bool isIntegerText(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// One item of the extra-metadata request: {'neid':12}, the form the
// service parses (single quotes, the id bare). Ids that are no integer
// cannot be asked for: none.
inline std::optional<std::string> extraMetaItem(const std::optional<std::string>& neid) {
  if (!neid || !isIntegerText(*neid)) return std::nullopt;
  return "{'neid':" + *neid + "}";
}

// Empty as the public search counts it: none, "" or "(null)".
inline bool isEmptyText(const std::optional<std::string>& text) {
  return !text || text->empty() || *text == "(null)";
}

inline bool hasCode(const std::shared_ptr<ErrorInfo>& error,
                    std::initializer_list<std::string_view> codes) {
  if (!error || !error->code) return false;
  for (std::string_view code : codes) {
    if (*error->code == code) return true;
  }
  return false;
}

// What the server answers for a path that is gone.
inline bool isPathGone(const std::shared_ptr<ErrorInfo>& error) {
  return hasCode(error, {"source not found", "specified path not found"});
}
// The same for an entry named by its neid.
inline bool isNodeGone(const std::shared_ptr<ErrorInfo>& error) {
  return hasCode(error, {"nameentry_not_exist", "source not found"});
}

inline void markDeleted(QKFileListModel& model) {
  model.deleted = true;
  model.is_deleted = "1";
  model.fileState = QKFileListModel::kFileStateDeleted;
}

// A reply typed as the maker made it, or typed here when no maker did.
template <class Typed>
std::shared_ptr<Typed> typedReply(const std::shared_ptr<HttpResponse>& reply) {
  if (!reply) return nullptr;
  if (auto typed = std::dynamic_pointer_cast<Typed>(reply)) return typed;
  return Typed::responseWithHttpResponse(*reply);
}

}  // namespace QKNetWorkListingSupport
