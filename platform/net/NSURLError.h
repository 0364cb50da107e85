#pragma once

#include <string>

#include "platform/foundation/Error.h"

namespace platform {

// The URL loading system's error domain and the codes its transfers end with.
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";

enum NSURLErrorCode : long {
  NSURLErrorUnknown = -1,
  NSURLErrorCancelled = -999,
  NSURLErrorBadURL = -1000,
  NSURLErrorTimedOut = -1001,
  NSURLErrorUnsupportedURL = -1002,
  NSURLErrorCannotFindHost = -1003,
  NSURLErrorCannotConnectToHost = -1004,
  NSURLErrorNetworkConnectionLost = -1005,
  NSURLErrorHTTPTooManyRedirects = -1007,
  NSURLErrorNotConnectedToInternet = -1009,
  NSURLErrorBadServerResponse = -1011,
  NSURLErrorUserCancelledAuthentication = -1012,
  NSURLErrorZeroByteResource = -1014,
  NSURLErrorCannotDecodeContentData = -1016,
  NSURLErrorCannotParseResponse = -1017,
  // A redirect to another origin would have to send the request's body again.
  NSURLErrorRequestBodyStreamExhausted = -1021,
  // A redirect from https to plain http.
  NSURLErrorAppTransportSecurityRequiresSecureConnection = -1022,
  // The body is larger than the task takes.
  NSURLErrorDataLengthExceedsMaximum = -1103,
  NSURLErrorSecureConnectionFailed = -1200,
  NSURLErrorServerCertificateUntrusted = -1202,
  NSURLErrorClientCertificateRejected = -1205,
  NSURLErrorClientCertificateRequired = -1206,
  NSURLErrorCannotCreateFile = -3000,
  NSURLErrorCannotOpenFile = -3001,
  NSURLErrorCannotWriteToFile = -3003,
};

// An error of NSURLErrorDomain with the code's own description ("The request
// timed out."), followed by the detail when one is given.
Error NSURLError(long code, const std::string& detail = {});

}  // namespace platform
