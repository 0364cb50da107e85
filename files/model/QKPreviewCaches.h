#pragma once

#include "transport/QKSession.h"

// What previews keep on disk for the signed-in user: the pictures cached
// under their preview address (which in the public edition names no
// session) and the pages the user's documents were converted to. None of
// it is the next user's: every end of the session's user removes both.
// Registered once per session, where a preview picture's place is first
// asked and by the app's root for the documents; any thread.
class QKPreviewCaches : public QKSession::UserRecord {
 public:
  static void endWithSession(const QKSession& session);

  void userEnded() override;
};
