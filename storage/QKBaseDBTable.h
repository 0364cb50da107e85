#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "storage/QKSQLite.h"

// A row model of one table: each mapped property is a text field named by
// its property and its column. Subclasses derive from QKDBTable<Self> and
// list their columns in declaration order; the base maps nothing and names
// no table.
class QKBaseDBTable : public platform::Object {
  QK_OBJECT(QKBaseDBTable)

 public:
  // (property, column) in declaration order; a column that is a keyword of
  // SQL is bracketed ("[from]"), as statements need it.
  using Mapper = std::vector<std::pair<std::string, std::string>>;
  using KeyValues = std::vector<std::pair<std::string, std::string>>;

  struct InsertSql {
    std::string sql;
    QKSQLValues values;
  };

  static Mapper modelTableMatchMapper() { return {}; }
  static std::optional<std::string> tableName() { return std::nullopt; }

  // Column name to the property's text ("" for an absent one), in column
  // order; nothing when the class maps nothing.
  virtual std::optional<KeyValues> _tableKeyValueDictionary() const { return std::nullopt; }
  // "insert into <table>(<columns>) values(?,...)" and the values in the
  // same order; nothing without a table name or a map.
  [[nodiscard]] std::optional<InsertSql> _insertSql() const;

  // The column name a result set gives: without brackets.
  static std::string resultColumnName(const std::string& column);

 protected:
  virtual std::optional<std::string> insertTableName() const { return std::nullopt; }
};

template <class Model>
class QKDBTable : public QKBaseDBTable {
 public:
  using Field = std::optional<std::string> Model::*;
  struct Column {
    const char* property;
    const char* column;
    Field field;
  };

  static Mapper modelTableMatchMapper() {
    Mapper mapper;
    for (const Column& column : Model::columns()) mapper.emplace_back(column.property, column.column);
    return mapper;
  }

  // A new model from the row the result set stands on; nothing when the
  // class maps nothing.
  static std::shared_ptr<Model> tableModelWithResult(const QKSQLiteResultSet& row) {
    if (Model::columns().empty()) return nullptr;
    auto model = std::make_shared<Model>();
    for (const Column& column : Model::columns()) {
      (*model).*column.field = row.stringForColumn(resultColumnName(column.column));
    }
    return model;
  }

  // One model per row, in row order; nothing without a result set.
  [[nodiscard]] static std::optional<std::vector<std::shared_ptr<Model>>> tableModelsWithResult(
      QKSQLiteResultSet* rows) {
    if (!rows) return std::nullopt;
    std::vector<std::shared_ptr<Model>> models;
    while (rows->next()) {
      if (auto model = tableModelWithResult(*rows)) models.push_back(std::move(model));
    }
    return models;
  }

  std::optional<KeyValues> _tableKeyValueDictionary() const override {
    if (Model::columns().empty()) return std::nullopt;
    KeyValues values;
    const auto& self = static_cast<const Model&>(*this);
    for (const Column& column : Model::columns()) {
      values.emplace_back(column.column, (self.*column.field).value_or(""));
    }
    return values;
  }

 protected:
  std::optional<std::string> insertTableName() const override { return Model::tableName(); }
};

// A row of RecentInfo.
class QKDBTableRecentInfo : public QKDBTable<QKDBTableRecentInfo> {
  QK_OBJECT(QKDBTableRecentInfo)

 public:
  std::optional<std::string> filePath, fileSize, createTime, userId, fileVersion, fileAccessMode,
      filePathType, fileFrom, filePrefixNeid, fileNeid, fileDeliveryCode, fileTaskId,
      fileIsBookmark, fileBookmarkId, fileHash;

  static std::optional<std::string> tableName() { return "RecentInfo"; }
  static const std::vector<Column>& columns();
};

// A row of DownLoadInfo.
class QKDBTableDownloadInfo : public QKDBTable<QKDBTableDownloadInfo> {
  QK_OBJECT(QKDBTableDownloadInfo)

 public:
  bool isVirus = false;
  std::optional<std::string> filePath, fileSize, createTime, userId, fileVersion, fileAccessMode,
      filePathType, fileFrom, filePrefixNeid, fileNeid, fileDeliveryCode, fileIsDir, fileTaskId,
      fileIsBookmark, fileBookmarkId, fileHash;

  static std::optional<std::string> tableName() { return "DownLoadInfo"; }
  static const std::vector<Column>& columns();
};

// A row of an older download record.
class QKDBDownloadModel : public platform::Object {
  QK_OBJECT(QKDBDownloadModel)

 public:
  std::optional<std::string> userId, taskId, filePath, fileBitsString, downloadPath, reserved,
      localPath;
  int32_t downloadState = 0;
  int32_t direction = 0;
  int64_t block_size = 0;
  int64_t fileSize = 0;
  bool idDir = false;

  // Reads "block_size", "direction", "fileSize" and "idDir" from an object;
  // anything else leaves the model empty.
  static std::shared_ptr<QKDBDownloadModel> initWithAttributes(const Json& attributes);
  // Exactly those four keys, each as decimal text.
  Json objectToDictionary() const;
  std::string description() const override;
};
