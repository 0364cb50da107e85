/*
 * Filters messages by type mask, fills their placeholders and passes them to the installed
 * callback.
 */
#include "app/framework/QKMLog.h"

QKMLog& QKMLog::sharedInstance() {
  static QKMLog* log = new QKMLog();
  return *log;
}

// A "%@" beyond the last argument becomes "(null)", surplus arguments are ignored, and a "%"
// before other characters or at the end stays as written.
std::string QKMLog::format(std::string_view format, const platform::Array& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '@') {
        out += next < args.size() ? args[next++].description() : std::string("(null)");
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

void QKMLog::logWithType(int64_t type, const std::string& formattedLog) {
  if (wouldLog(type)) customLogBlock_(type, formattedLog);
}
