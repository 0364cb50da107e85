#pragma once

#include <string>

// A file's identifiers and a size, as the server's preview router takes
// them: every value a text. Every field has an initializer so that
// designated initializers may name only the fields they use.
class QKSession;

struct QKPreviewImageParts {
  std::string path{};
  std::string pathType{};
  std::string from{};
  std::string prefixNeid{};
  std::string neid{};
  std::string hash{};
  std::string rev{};
  std::string width{};
  std::string height{};
};

namespace QKUtil {

// The preview router's address of the parts on the session's server
// (QKSession) with its CSRF text ("S"), the revision included: the private
// deployment's. "" in an edition without one, and while the session has no
// server (a relative address would load from wherever the viewer happens to
// be). Any thread.
std::string previewImageAddress(const QKSession& session, const QKPreviewImageParts& parts);
// The router's address itself: the file space's nsid, the thumbnail agent
// when isThumbImage, the revision when uploadRev; an image's size, or the
// document viewer's client fields. "" while the session has no server.
std::string previewRouterAddress(const QKSession& session,
                                 const QKPreviewImageParts& parts,
                                 const std::string& nsid,
                                 bool isThumbImage,
                                 bool uploadRev);

}  // namespace QKUtil
