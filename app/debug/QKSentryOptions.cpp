/*
 * Turns the options into the dictionary handed to the client, leaving out unset and empty texts so
 * that they can't replace a value there.
 */
#include "app/debug/QKSentryOptions.h"

#include "foundation/values/QKStringHelper.h"

Json QKSentryOptions::optionsDictionary() const {
  Json options = Json::object();
  if (!qk_isEmptyWithString(releaseName_)) options["release"] = *releaseName_;
  if (!qk_isEmptyWithString(dist_)) options["dist"] = *dist_;
  if (!qk_isEmptyWithString(environment_)) options["environment"] = *environment_;
  options["enabled"] = enabled_;
  return options;
}
