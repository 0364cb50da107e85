#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

// The app database: one SQLite file per installation for what the client
// keeps between launches that is not a transfer record (users that logged
// in, recent and offline files, share-link choices).
//
// The operations here each open their own connection on the calling thread
// and close it before they return; they may run on any thread.
class QKDBHelper : public platform::Object {
  QK_OBJECT(QKDBHelper)

  struct Passkey {};

 public:
  QKDBHelper(Passkey, std::string filePath);

  // The one helper of the process, made on first use (thread-safe). Making
  // it creates the folders of the database path, not the file.
  static std::shared_ptr<QKDBHelper> sharedDBHelper();

  // The Library folder, then "Documents/sqlfile/appsqlite.sqlite".
  static std::string databaseFilePath();
  const std::string& filePath() const { return filePath_; }

  // Prepares the statement (its first one only) and steps it once, waiting
  // a while for another connection that holds the file. False when the file
  // cannot be opened (a missing file is not created), the statement does not
  // prepare or the step fails.
  bool deleteTableData(const std::string& sql) const;

  // Empties UserLoginInfo, FileListInfo, RecentInfo, CollectInfo,
  // DownLoadInfo and ShareInfo, one statement each in this order; the first
  // that fails ends it silently. UpLoadInfo and PhotoUploadedInfo keep their
  // rows.
  void deleteAllData() const;

 private:
  const std::string filePath_;
};
