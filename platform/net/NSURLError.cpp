/*
 * Builds the Error values that end a URL transfer. A numeric code is looked up in a fixed table of
 * texts, the caller's detail is appended, and the result carries the URL error domain with the
 * code exactly as it was passed in. Nothing here keeps state between calls.
 */
#include "platform/net/NSURLError.h"

namespace platform {

namespace {

// Returns string literals, so the caller never frees the result. The parameter is a plain long,
// not the enum, so a code added to the enum without a case here quietly reads "unknown error", as
// NSURLErrorUnknown (-1) does.
const char* descriptionOf(long code) {
  switch (code) {
    case NSURLErrorCancelled:
      return "cancelled";
    case NSURLErrorBadURL:
      return "unsupported URL";
    case NSURLErrorTimedOut:
      return "The request timed out.";
    // Same text as NSURLErrorBadURL; only the code tells the two apart.
    case NSURLErrorUnsupportedURL:
      return "unsupported URL";
    case NSURLErrorCannotFindHost:
      return "A server with the specified hostname could not be found.";
    case NSURLErrorCannotConnectToHost:
      return "Could not connect to the server.";
    case NSURLErrorNetworkConnectionLost:
      return "The network connection was lost.";
    case NSURLErrorHTTPTooManyRedirects:
      return "too many HTTP redirects";
    case NSURLErrorNotConnectedToInternet:
      return "The Internet connection appears to be offline.";
    case NSURLErrorBadServerResponse:
      return "The server returned a bad response.";
    case NSURLErrorUserCancelledAuthentication:
      return "The user cancelled authentication.";
    case NSURLErrorZeroByteResource:
      return "zero byte resource";
    case NSURLErrorCannotDecodeContentData:
      return "cannot decode raw data";
    case NSURLErrorCannotParseResponse:
      return "cannot parse response";
    case NSURLErrorRequestBodyStreamExhausted:
      return "The redirect would send the request's body to another server; it was not followed.";
    case NSURLErrorAppTransportSecurityRequiresSecureConnection:
      return "The redirect leads from a secure connection to an insecure one; it was not followed.";
    case NSURLErrorDataLengthExceedsMaximum:
      return "The reply is larger than this request takes.";
    case NSURLErrorSecureConnectionFailed:
      return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case NSURLErrorServerCertificateUntrusted:
      return "The certificate for this server is invalid.";
    case NSURLErrorClientCertificateRejected:
      return "The server did not accept the certificate.";
    case NSURLErrorClientCertificateRequired:
      return "The server requires a client certificate.";
    case NSURLErrorCannotCreateFile:
      return "cannot create file";
    case NSURLErrorCannotOpenFile:
      return "cannot open file";
    case NSURLErrorCannotWriteToFile:
      return "cannot write to file";
    default:
      return "unknown error";
  }
}

}  // namespace

// With code -1001 and detail "host a" the message is "The request timed out. (host a)"; an empty
// detail adds no parentheses. An unlisted code still keeps its number in the Error.
Error NSURLError(long code, const std::string& detail) {
  std::string message = descriptionOf(code);
  if (!detail.empty()) message += " (" + detail + ")";
  return Error{NSURLErrorDomain, code, message};
}

}  // namespace platform
