/*
 * Instantiates the header's wiring template for every owner in the enum and passes it the
 * context's address, so the whole launch set is linked here.
 */
#include "app/wiring/QKAppWiring.h"

void QKAppWiring::installSources(const QKUserContext& context) {
  installSourcesOf<Owner::configuration, Owner::accountSession, Owner::fileModel, Owner::commonUse,
                   Owner::facade, Owner::serverConfiguration, Owner::transferEngine,
                   Owner::previews, Owner::settings, Owner::transferLists, Owner::loginScreens,
                   Owner::launchImages, Owner::noteForms, Owner::push, Owner::clickTracking,
                   Owner::floatWindow>(&context);
}
