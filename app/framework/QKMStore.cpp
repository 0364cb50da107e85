/*
 * Creates the one shared store on first use and never frees it.
 */
#include "app/framework/QKMStore.h"

const std::shared_ptr<QKMStore>& QKMStore::sharedInstance() {
  static auto* store = new std::shared_ptr<QKMStore>(std::make_shared<QKMStore>());
  return *store;
}
