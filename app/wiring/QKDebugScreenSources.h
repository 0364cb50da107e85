#pragma once

// The debug information screen behind the public settings' eight taps. It
// is built into debug builds only (or with QK_DEBUG_INFO_SCREEN defined):
// a release build installs nothing, so the taps do nothing there.
class QKDebugScreenSources {
 public:
  QKDebugScreenSources() = delete;

#if !defined(NDEBUG) || defined(QK_DEBUG_INFO_SCREEN)
  static constexpr bool kBuiltIn = true;
#else
  static constexpr bool kBuiltIn = false;
#endif

  static void installSources();
};
