#pragma once

#include <filesystem>
#include <memory>

#include "app/config/QKConfigInfoModel.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/XmlDocument.h"

// The client configuration file "VantorConfig.xml" in Documents/vantor/vantorHalvex:
// one root "VantorData" whose child elements hold the settings as text. Every
// read parses the file again and every save replaces the whole file; nothing
// is cached and nothing is locked, so the last save wins. The folder is made by
// the database set-up at launch, not here.
//
// The proxy password is never written: the file is plain text.
class QKConfig {
 public:
  static constexpr const char* kErrorDomain = "QKConfig";
  static constexpr const char* kFileName = "VantorConfig.xml";
  static constexpr const char* kRootElement = "VantorData";

  // Codes of the errors in kErrorDomain.
  enum ErrorCode : long {
    kNoDefaultFile = 1,  // no file, and the bundle's default could not be copied
    kUnreadable = 2,
    kMalformed = 3,  // not XML, another root, or a document type declaration
    kWriteFailed = 4,
  };

  static std::filesystem::path configFilePath();

  // The settings of the file, which is first copied from the bundle's default
  // when missing. Nothing when there is no file and no copy could be made. A
  // file that cannot be read, is not XML, has another root or declares a
  // document type gives an empty model (nothing reset) and an error; the file
  // itself is left alone.
  static std::shared_ptr<QKConfigInfoModel> getInfoFromXMLConfig(platform::Error* error = nullptr);

  // Stores the element's text in the field its name selects (exact case);
  // an unknown name changes nothing.
  static void setConfig(const XmlElement& element, QKConfigInfoModel& model);

  // Writes the whole file from the model, atomically: on failure the previous
  // file is as it was. A previous file that does not read as a configuration is
  // first kept beside it as "VantorConfig.xml.broken" (or ".broken-2", ...).
  static bool saveConfigInfo(const QKConfigInfoModel& model, platform::Error* error = nullptr);
};
