#pragma once

// For a test of code that reads a hook (the transport's environment, the
// database's row reader, the schema check's rebuilder...): installs the real
// sources of the owners named, through the app's own wiring, as the app does
// at launch. The test binary needs only the owners named.
//
// The helpers the hooks go on are made afresh and installed behind their
// doors for the rest of the process, as in the app; the login screens' and
// the launch images' hooks go on the process's login user manager. A test
// that puts a double into a hook makes an object of its own, installed for
// its scope where the code reaches it through a door (ScopedOverride.h).

#include "app/wiring/QKAppWiring.h"

namespace qktest {

using SourceOwner = QKAppWiring::Owner;

template <SourceOwner... Owners>
void useAppSources() {
  QKAppWiring::installSourcesOf<Owners...>();
}

}  // namespace qktest
