/*
 * Fills a settings model with the reset values by plain assignment; fields it does not assign keep
 * what they held, and a second call changes nothing more.
 */
#include "app/config/QKConfigInfoModel.h"

void QKConfigInfoModel::setDefaultConfigInfo() {
  isAutoRun = false;
  isShowStatus = false;
  autoStartTask = true;
  proxyType = 1;
  proxyProtocolType = 0;
  proxyPort = 0;
  fileCount = 1;
  threadCount = 5;
  // 131072, the number the reset test expects.
  blockSize = 128 * 1024;
  enterprise_login_url = std::string("oauth/login?id=") + kDefaultEnterpriseId + "&source=win";
  serverHost = std::string(kPublicServiceAPIAddress) + "/v1";
  isUserExperience = true;
  isWriteLog = true;
  isWriteLogAll = false;
  isAutoSendLog = true;
  deltaTime = 300000;
  exitAlarm = true;
  notshowAutoStartTaskHint = false;
  notshowExitUnfinisedTask = false;
}
