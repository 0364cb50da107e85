#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// The settings of the client configuration file, one field per element (the
// element names are in QKConfig.cpp). A new model has every switch off, every
// number 0 and every text absent; the reset values come only from
// setDefaultConfigInfo(). A plain value of its caller: no locking.
class QKConfigInfoModel : public platform::Object {
  QK_OBJECT(QKConfigInfoModel)

 public:
  // The public service's API address and the enterprise that the default
  // login path names.
  static constexpr const char* kPublicServiceAPIAddress = "https://api.vantorhalvex.com";
  static constexpr const char* kDefaultEnterpriseId = "vantorhalvex";

  // Applies the reset values; autoLoginUserId, lang, the proxy server, user and
  // password, updataUrl and syncPath keep theirs.
  void setDefaultConfigInfo();

  bool isAutoRun = false;
  std::optional<std::string> autoLoginUserId;
  bool isShowStatus = false;
  bool autoStartTask = false;
  std::optional<std::string> lang;  // the language choice as decimal text
  int32_t proxyType = 0;
  int32_t proxyProtocolType = 0;
  std::optional<std::string> proxyServer;
  int32_t proxyPort = 0;
  std::optional<std::string> proxyUser;
  // Read from a file that holds one, never written back (see QKConfig).
  std::optional<std::string> proxyPassword;
  int32_t fileCount = 0;
  int32_t threadCount = 0;
  int32_t blockSize = 0;
  std::optional<std::string> enterprise_login_url;
  std::optional<std::string> serverHost;
  std::optional<std::string> updataUrl;
  bool isUserExperience = false;
  bool isWriteLog = false;
  bool isWriteLogAll = false;
  bool isAutoSendLog = false;
  std::optional<std::string> syncPath;
  int32_t deltaTime = 0;
  bool exitAlarm = false;
  bool notshowAutoStartTaskHint = false;
  bool notshowExitUnfinisedTask = false;
};
