#include "app/wiring/QKAppWiring.h"

void QKAppWiring::installSources() {
  installSourcesOf<Owner::configuration, Owner::fileModel, Owner::facade, Owner::transferEngine,
                   Owner::settings>();
}
