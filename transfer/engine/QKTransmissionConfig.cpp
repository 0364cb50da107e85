#include "transfer/engine/QKTransmissionConfig.h"

QKTransmissionConfig& QKTransmissionConfig::sharedConfig() {
  static auto* config = new QKTransmissionConfig();  // read until the process ends
  return *config;
}
