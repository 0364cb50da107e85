#pragma once

// For a test of code that reads a hook (the transport's environment, the
// database's row reader, the schema check's rebuilder...): installs the real
// sources of the owners named, through the app's own wiring, as the app does
// at launch. The test binary needs only the owners named.
//
// The sources stay installed for the rest of the process, as in the app: a
// test that puts a double into a hook saves and restores what it finds.

#include "app/wiring/QKAppWiring.h"

namespace qktest {

using SourceOwner = QKAppWiring::Owner;

template <SourceOwner... Owners>
void useAppSources() {
  QKAppWiring::installSourcesOf<Owners...>();
}

}  // namespace qktest
