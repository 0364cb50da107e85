#pragma once

class QKReplyMakers;

// What the session records install into the layers below them: the user
// and account record makers, into the registry given. Called once, by the
// app's wiring at launch, with the facade's.
class QKAccountSession {
 public:
  QKAccountSession() = delete;

  static void installSources(QKReplyMakers& makers);
};
