#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "storage/DBUserInfo.h"
#include "storage/QKSQLite.h"

// The tables of the app database, each made by one fixed statement.
namespace QKDBTables {
inline constexpr const char* kCreateUserLoginInfo =
    "Create Table UserLoginInfo(userid  text not null primary key,username text not null,"
    "password text not null,lastlogintime text not null,role text not null)";
inline constexpr const char* kCreateFileListInfo =
    "Create Table if not exists FileListInfo(id text not null primary key,userid  text not null,"
    "team_id text ,is_share text,filename text not null,createtime text,isdir text,parentid text,"
    "transmissionstate text,filesize text ,finishsize text,finishtime text text,previewdatetime "
    "text,filestate text)";
inline constexpr const char* kCreateRecentInfo =
    "create table if not exists RecentInfo(fileName text not null,fileSize,dateTime text, userid "
    "text,fileVersion text,accessModel text,fileHash text,pathtype text,[from] text,prefix_neid "
    "text,neid text,delivery_code text,is_bookmark text,bookmarkId text,creatorId text,lock_uid "
    "text)";
inline constexpr const char* kCreateCollectInfo =
    "create table if not exists CollectInfo(fileName text not null,fileSize text,RemotePath text, "
    "LocalPath text,dateTime text,userid text,fileVersion text,accessModel text,fileHash "
    "text,pathtype text,[from] text,prefix_neid text,neid text,delivery_code text,creatorId text)";
inline constexpr const char* kCreateUpLoadInfo =
    "create table if not exists UpLoadInfo(fileName text not null,fileSize text,dateTime text, "
    "userid text,fileversion text,accessModel text,RemotePath text,fileHash text,pathtype "
    "text,[from] text,prefix_neid text,neid text,delivery_code text,is_bookmark text,bookmarkId "
    "text)";
inline constexpr const char* kCreatePhotoUploadedInfo =
    "create table if not exists PhotoUploadedInfo(userid text not null, localIdentifier text)";
inline constexpr const char* kCreateDownLoadInfo =
    "create table if not exists DownLoadInfo(fileName text not null,fileSize text,dateTime "
    "text,userid text,fileVersion text,accessModel text,pathtype text,[from] text,prefix_neid "
    "text,neid text,delivery_code text,isDir text,fileTaskId text,is_bookmark text,bookmarkId "
    "text,fileHash text)";
inline constexpr const char* kCreateShareInfo =
    "create table if not exists ShareInfo(fileName text not null,userid text not null,"
    "fileSharePass text,fileShareValidDate text,pathtype text,[from] text,prefix_neid text,neid "
    "text)";

// The patterns of the times the writers put in `dateTime`; the readers order
// rows by that text, so the year is the calendar year ("yyyy"), never the
// week-based one ("YYYY"), which is wrong around the new year.
inline constexpr const char* kRecentInfoDateFormat = "yyyy-MM-dd HH:mm:ss";
inline constexpr const char* kDownLoadInfoDateFormat = "yyyy-MM-dd HH:mm";
}  // namespace QKDBTables

// The app database: one SQLite file per installation for what the client
// keeps between launches that is not a transfer record (users that logged
// in, recent and offline files, share-link choices).
//
// Two ways into the file: the database queue (the file's one serial queue,
// whose connection stays open) and direct connections, which the
// direct operations open on the calling thread and close before they
// return. They meet through SQLite's file locking; every connection waits a
// while for another that holds the file.
//
// Every statement takes its values through "?" placeholders, bound in
// order; an absent text binds as "(null)". A changing statement succeeds
// only when SQLite answers SQLITE_DONE: busy, full, read-only and
// constraint failures come back as false, with the SQLite code in the error.
class QKDBHelper : public platform::Object {
  QK_OBJECT(QKDBHelper)

  struct Passkey {};

 public:
  using QueryCompletion = std::function<void(bool success, QKSQLiteResultSet* resultSet)>;
  // Builds the file record of a FileListInfo row, which lives above this
  // layer; the file model sets it on the app's helper.
  class FileListRowReader {
   public:
    virtual ~FileListRowReader() = default;
    virtual platform::ObjectPtr readFileListRow(const QKSQLiteResultSet& row) = 0;
  };
  // Drops and recreates the transfer engine's record table, which lives in
  // a file of its own above this layer, when the schema check rebuilds the
  // tables (QKDatabaseService); the engine sets it on the app's helper.
  class TransferRecordTableRebuilder {
   public:
    virtual ~TransferRecordTableRebuilder() = default;
    virtual void rebuildTransferRecordTable() = 0;
  };

  QKDBHelper(Passkey, std::string filePath);

  // The one helper of the process: the one the app's root made on
  // databaseFilePath() with its hooks and installed, else one made there on
  // first use with none (thread-safe). Making a helper creates the folders
  // of the database path, and sets a damaged file aside
  // ("<path>.damaged-<n>", kept for support) so that the tables start in a
  // new one.
  static std::shared_ptr<QKDBHelper> sharedDBHelper();
  // Answers the one it replaced (nullptr: none was made yet).
  static std::shared_ptr<QKDBHelper> installShared(std::shared_ptr<QKDBHelper> made);
  // A helper of its own on a file: the root's, a test's, a tool's.
  static std::shared_ptr<QKDBHelper> helperWithFilePath(std::string filePath);

  // The Library folder, then "Documents/sqlfile/appsqlite.sqlite".
  static std::string databaseFilePath();
  const std::string& filePath() const { return filePath_; }

  // This helper's reader; answers the one set before (nullptr: none). Any
  // thread.
  std::shared_ptr<FileListRowReader> setFileListRowReader(
      std::shared_ptr<FileListRowReader> reader);
  std::shared_ptr<FileListRowReader> fileListRowReader() const;
  // The rebuilder of the transfer records that go with this helper's
  // tables; answers the one set before (nullptr: none, so the schema check
  // has no such table to rebuild). Any thread.
  std::shared_ptr<TransferRecordTableRebuilder> setTransferRecordTableRebuilder(
      std::shared_ptr<TransferRecordTableRebuilder> rebuilder);
  std::shared_ptr<TransferRecordTableRebuilder> transferRecordTableRebuilder() const;

  // The queue, whose connection opens with the first block, and a second
  // connection that only excuteQuerryWithSql() uses.
  const std::shared_ptr<QKSQLiteDatabaseQueue>& dataBaseQueue() const { return dataBaseQueue_; }
  const std::shared_ptr<QKSQLiteDatabase>& dataBase() const { return dataBase_; }

  // Makes the file and every table of the running edition that is missing.
  void createAllTables();
  static void createAllTablesVersionPublic(QKDBHelper* helper);
  // At the first use of the installation (QKUnity::isFirstUse, which lost
  // or damaged preferences do not fool) the private edition starts from a
  // new file.
  static void createAllTablesVersionPrivate(QKDBHelper* helper);

  // On the queue; the outcome is logged, not reported.
  void createTable(const std::string& sql);
  // Every statement of the text, on a direct connection; not reported.
  void dropTable(const std::string& sql);

  // Direct connection; the first statement of the text only.
  [[nodiscard]] bool insertOrUedateTableData(const std::string& sql,
                                             const QKSQLValues& values = {},
                                             platform::Error* error = nullptr) const;
  [[nodiscard]] bool deleteTableData(const std::string& sql,
                                     const QKSQLValues& values = {},
                                     platform::Error* error = nullptr) const;
  // One object per row, chosen by the table the text names: FileListInfo
  // rows give file records, UserLoginInfo rows DBUserInfo, PhotoUploadedInfo
  // rows the text of their first column; other tables nothing per row.
  //
  // The reads answer whole or not at all: when the connection, the
  // statement or any step fails, even after some rows, they give nothing
  // (-1 for isExistInfo) and the error, never the rows read so far.
  [[nodiscard]] std::optional<std::vector<platform::Value>> selectTableData(
      const std::string& sql,
      const QKSQLValues& values = {},
      platform::Error* error = nullptr) const;
  // The last row's columns 0 to 4; an empty user without rows.
  [[nodiscard]] std::shared_ptr<DBUserInfo> selectTableData(const std::string& sql,
                                                            const QKSQLValues& values,
                                                            const std::string& filterStr,
                                                            platform::Error* error = nullptr) const;
  // The first column of the last row as a number; 0 without rows, -1 on
  // failure.
  [[nodiscard]] int32_t isExistInfo(const std::string& sql, const QKSQLValues& values = {}) const;
  // Columns 0 to count - 1 of every row, "" for NULL.
  [[nodiscard]] std::optional<std::vector<std::vector<std::string>>> selectTable(
      const std::string& sql,
      int32_t columns,
      const QKSQLValues& values = {},
      platform::Error* error = nullptr) const;
  // The first column of the last row; nothing without rows or on failure
  // (then the error says which).
  [[nodiscard]] std::optional<std::string> excuteQueryBySql(const std::string& sql,
                                                            const QKSQLValues& values = {},
                                                            platform::Error* error = nullptr) const;

  // Empties UserLoginInfo, FileListInfo, RecentInfo, CollectInfo,
  // DownLoadInfo and ShareInfo, one statement each in this order; the first
  // that fails ends it. UpLoadInfo and PhotoUploadedInfo keep their rows.
  void deleteAllData() const;

  // On the queue; completions run there before the call returns. Without a
  // connection, or when the count's query fails, they get false (and no
  // result set, 0).
  void excuteUpdateWithSql(const std::string& sql,
                           const QKSQLValues& values,
                           const std::function<void(bool)>& completion);
  void excuteQuerryWithSql(const std::string& sql,
                           const QKSQLValues& values,
                           const QueryCompletion& completion);
  void excuteQuerryCountWithSql(const std::string& sql,
                                const QKSQLValues& values,
                                const std::function<void(bool, int64_t)>& completion);
  // The block gets the queue's connection (nullptr when it cannot be
  // opened) and runs its statements on it.
  void excuteSqlInDatabaseWithBlock(const std::function<void(QKSQLiteDatabase*)>& block);
  // The first column of the last row on the connection given; 0 without a
  // connection, for an empty text, without rows or when the query fails.
  [[nodiscard]] static int64_t querryCountWithSql(const std::string& sql,
                                                  QKSQLiteDatabase* db,
                                                  const QKSQLValues& values = {});
  // On the second connection, opened when it is not; read the result set
  // before the next call.
  [[nodiscard]] std::unique_ptr<QKSQLiteResultSet> excuteQuerryWithSql(
      const std::string& sql,
      const QKSQLValues& values = {});

 private:
  // Opens a direct connection to an existing file; nothing when it cannot.
  [[nodiscard]] std::unique_ptr<QKSQLiteDatabase> openDirect(
      platform::Error* error = nullptr) const;
  [[nodiscard]] bool runChange(const std::string& sql,
                               const QKSQLValues& values,
                               platform::Error* error) const;
  void createTablesOfEdition(bool withPhotos);

  const std::string filePath_;
  mutable std::mutex rowReaderMutex_;
  std::shared_ptr<FileListRowReader> fileListRowReader_;
  std::shared_ptr<TransferRecordTableRebuilder> transferRecordTableRebuilder_;
  std::shared_ptr<QKSQLiteDatabaseQueue> dataBaseQueue_;
  std::shared_ptr<QKSQLiteDatabase> dataBase_;
};
