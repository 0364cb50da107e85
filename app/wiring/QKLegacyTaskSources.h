#pragma once

// The user id each login hands on: the settings keep it, and the older
// task engine's store files its tasks under it. The facade has one writer,
// so this one serves both; installed after the settings' own.
class QKLegacyTaskSources {
 public:
  QKLegacyTaskSources() = delete;

  static void installSources();
};
