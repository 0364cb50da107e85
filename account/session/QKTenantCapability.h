#pragma once

#include "platform/foundation/Object.h"

// What the signed-in user's tenant has switched on. One record for the
// process, written by the facade from the tenant's switches (main queue).
class QKTenantCapability : public platform::Object {
  QK_OBJECT(QKTenantCapability)

 public:
  static QKTenantCapability& sharedInstance() {
    static QKTenantCapability* instance = new QKTenantCapability;  // read at exit
    return *instance;
  }

  // Files are classified by security level.
  bool securityLevelEnable = false;
};
