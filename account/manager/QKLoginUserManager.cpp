#include "account/manager/QKLoginUserManager.h"

QKLoginUserManager& QKLoginUserManager::manager() {
  static QKLoginUserManager* instance = new QKLoginUserManager;  // read at exit
  return *instance;
}
