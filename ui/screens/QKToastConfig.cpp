/*
 * Makes a new configuration per call, so changing one leaves others alone.
 */
#include "ui/screens/QKToastConfig.h"

QKToastConfig::Ptr QKToastConfig::defaultConfig() {
  return std::make_shared<QKToastConfig>();
}
