#pragma once

#include <memory>
#include <string>

namespace qktest {

class RefServer;

// The transfers a signed-in user leaves under way, as a session's end finds
// them: two uploads, a download and a preview, started against the
// reference server through the app's own transfer facade and engine, the
// download and the preview held mid-way with their partial files. Each
// question answers what of them is left, "" for nothing. Main thread; test
// code only.
class UserTransfers {
 public:
  explicit UserTransfers(RefServer& server);
  ~UserTransfers();

  // Sets the engine up for the session as a login does, and starts them.
  void start(const std::string& sessionId, const std::string& userId);
  // The preview list's items.
  std::string previewDirection() const;
  // Any request of the preview since the server's requests were cleared.
  std::string previewRequests() const;
  // The operations the engine holds in memory, by direction.
  std::string engineLists() const;
  // The preview's partial file in the engine's temporary folder.
  std::string partialFiles() const;
  // Whether the engine still keeps the name it took for its rows when they
  // were started (the login's, read again only when none is kept).
  std::string storeOwner() const;

 private:
  RefServer& server_;
  std::string previewPartial_;
  std::string ownerAtStart_;
};

}  // namespace qktest
