/*
 * Turns optional cookie settings into a platform cookie, and a platform cookie into a script
 * statement. The block form fills a fresh builder and builds it at once, so no setting carries
 * over between calls. The script form reads only the finished cookie: it joins the attributes into
 * one text and escapes that text last, so name, value, domain and path are all covered.
 */
#include "transport/QKHttpCookieBuilder.h"

#include <ctime>

std::shared_ptr<platform::NSHTTPCookie> QKHttpCookieBuilder::buildCookie() const {
  platform::NSHTTPCookieProperties properties;
  properties.comment = qk_cookieComment;
  properties.commentURL = qk_cookieCommentURL;
  properties.domain = qk_cookieDomain.value_or(".");
  properties.discard = qk_cookieDiscard;
  properties.expires = qk_cookieExpires;
  // Zero, the default, and negative ages leave the property unset.
  if (qk_cookieMaximumAge >= 1) properties.maximumAge = qk_cookieMaximumAge;
  properties.name = qk_cookieName;
  properties.originURL = qk_cookieOriginURL;
  properties.path = qk_cookiePath.value_or("/");
  properties.portList = qk_cookiePort;
  properties.secure = qk_cookieSecure;
  properties.value = qk_cookieValue;
  // Any nonzero version is passed as 1: a setting of 2 gives 1, and 0 leaves the property unset.
  if (qk_cookieVersion != 0) properties.version = 1;
  return platform::NSHTTPCookie::cookieWithProperties(std::move(properties));
}

std::shared_ptr<platform::NSHTTPCookie> cookieUseBuildBlock(
    const std::function<void(QKHttpCookieBuilder&)>& block) {
  QKHttpCookieBuilder builder;
  if (block) block(builder);
  return builder.buildCookie();
}

std::string qk_setCookieJavascript(const platform::NSHTTPCookie& cookie) {
  std::string text = cookie.name() + "=" + cookie.value();
  if (auto expires = cookie.expiresDate()) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(*expires);
    std::tm gmt{};
    gmtime_r(&seconds, &gmt);
    static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char date[64];
    // tm_year counts from 1900 and tm_mon from 0, so 121 prints as 2021 and 5 selects "Jun".
    std::snprintf(date, sizeof date, "%s, %02d-%s-%04d %02d:%02d:%02d GMT", kDays[gmt.tm_wday],
                  gmt.tm_mday, kMonths[gmt.tm_mon], gmt.tm_year + 1900, gmt.tm_hour, gmt.tm_min,
                  gmt.tm_sec);
    text += ";expires=" + std::string(date);
  }
  if (!cookie.domain().empty()) text += ";domain=" + cookie.domain();
  if (!cookie.path().empty()) text += ";path=" + cookie.path();
  if (cookie.isSecure()) text += ";Secure";
  if (cookie.isHTTPOnly()) text += ";HttpOnly";
  text += ";";
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == '\'') escaped += '\\';
    escaped += c;
  }
  return "document.cookie='" + escaped + "';";
}
