#include "app/wiring/QKAppWiring.h"

void QKAppWiring::installSources() {
  installSourcesOf<Owner::facade, Owner::configuration, Owner::fileModel, Owner::transferEngine,
                   Owner::settings>();
}
