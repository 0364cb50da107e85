/*
 * Builds insert statements from row models and holds the column lists that drive the mapping both
 * ways. Each list entry ties a property name and a column name to a pointer to member. The
 * QKDBTable template walks the list to fill a model from a result row and to give the key/value
 * pairs that _insertSql joins. The order of a list therefore fixes the order of columns,
 * placeholders and values together. The older download record is separate and converts to and from
 * JSON by hand.
 */
#include "storage/QKBaseDBTable.h"

#include <cstdio>

#include "platform/foundation/Json.h"

std::string QKBaseDBTable::resultColumnName(const std::string& column) {
  // The length test comes first because front() and back() are undefined on an empty string.
  // "[from]" has six characters, so substr(1, 4) gives "from".
  if (column.size() >= 2 && column.front() == '[' && column.back() == ']') {
    return column.substr(1, column.size() - 2);
  }
  return column;
}

std::optional<QKBaseDBTable::InsertSql> QKBaseDBTable::_insertSql() const {
  std::optional<std::string> table = insertTableName();
  std::optional<KeyValues> values = _tableKeyValueDictionary();
  if (!table || !values) return std::nullopt;
  InsertSql insert;
  std::string columns;
  std::string placeholders;
  // One pass builds names, placeholders and values in step, so the n-th "?" belongs to the n-th
  // column: columns a and b give "(a,b) values(?,?)". Names become part of the text and must
  // arrive bracketed where needed; values are bound and need no quoting.
  for (const auto& [column, value] : *values) {
    if (!columns.empty()) {
      columns += ",";
      placeholders += ",";
    }
    columns += column;
    placeholders += "?";
    insert.values.emplace_back(value);
  }
  insert.sql = "insert into " + *table + "(" + columns + ") values(" + placeholders + ")";
  return insert;
}

namespace {

// The columns both rows map, in the tables' order; `extras` go in before the
// bookmark columns, where DownLoadInfo declares them.
template <class T>
std::vector<typename T::Column> fileColumns(std::vector<typename T::Column> extras) {
  std::vector<typename T::Column> columns = {
      {"filePath", "fileName", &T::filePath},
      {"fileSize", "fileSize", &T::fileSize},
      {"createTime", "dateTime", &T::createTime},
      {"userId", "userid", &T::userId},
      {"fileVersion", "fileVersion", &T::fileVersion},
      {"fileAccessMode", "accessModel", &T::fileAccessMode},
      {"filePathType", "pathtype", &T::filePathType},
      {"fileFrom", "[from]", &T::fileFrom},
      {"filePrefixNeid", "prefix_neid", &T::filePrefixNeid},
      {"fileNeid", "neid", &T::fileNeid},
      {"fileDeliveryCode", "delivery_code", &T::fileDeliveryCode},
  };
  columns.insert(columns.end(), extras.begin(), extras.end());
  columns.push_back({"fileIsBookmark", "is_bookmark", &T::fileIsBookmark});
  columns.push_back({"fileBookmarkId", "bookmarkId", &T::fileBookmarkId});
  columns.push_back({"fileHash", "fileHash", &T::fileHash});
  return columns;
}

}  // namespace

const std::vector<QKDBTableRecentInfo::Column>& QKDBTableRecentInfo::columns() {
  // Built once, on first use, so the returned reference stays valid for later callers. With no
  // extras, fileTaskId is unmapped here and is neither read nor written.
  static const std::vector<Column> kColumns = fileColumns<QKDBTableRecentInfo>({});
  return kColumns;
}

const std::vector<QKDBTableDownloadInfo::Column>& QKDBTableDownloadInfo::columns() {
  using T = QKDBTableDownloadInfo;
  static const std::vector<Column> kColumns = fileColumns<T>({
      {"fileIsDir", "isDir", &T::fileIsDir},
      {"fileTaskId", "fileTaskId", &T::fileTaskId},
  });
  return kColumns;
}

// MARK: - Older download record

namespace {

// Reads a number leniently: true gives 1, 3.9 gives 3, "12abc" gives 12. A missing key, null or
// text without a leading number gives 0.
template <class T>
T numberOf(const Json& attributes, const char* key) {
  auto found = attributes.find(key);
  if (found == attributes.end()) return T{};
  if (found->is_boolean()) return static_cast<T>(found->get<bool>());
  if (found->is_number_integer()) return static_cast<T>(found->get<int64_t>());
  if (found->is_number_float()) return static_cast<T>(found->get<double>());
  if (found->is_string()) {
    const std::string& text = found->get_ref<const std::string&>();
    long long value = 0;
    if (std::sscanf(text.c_str(), "%lld", &value) == 1) return static_cast<T>(value);
  }
  return T{};
}

}  // namespace

std::shared_ptr<QKDBDownloadModel> QKDBDownloadModel::initWithAttributes(const Json& attributes) {
  auto model = std::make_shared<QKDBDownloadModel>();
  if (!attributes.is_object()) return model;
  model->block_size = numberOf<int64_t>(attributes, "block_size");
  model->direction = numberOf<int32_t>(attributes, "direction");
  model->fileSize = numberOf<int64_t>(attributes, "fileSize");
  model->idDir = numberOf<int64_t>(attributes, "idDir") != 0;
  return model;
}

// The numbers are written as text, which numberOf parses again, so these four values survive a
// round trip. The text fields and downloadState do not.
Json QKDBDownloadModel::objectToDictionary() const {
  return Json{{"block_size", std::to_string(block_size)},
              {"direction", std::to_string(direction)},
              {"fileSize", std::to_string(fileSize)},
              {"idDir", idDir ? "1" : "0"}};
}

std::string QKDBDownloadModel::description() const {
  auto text = [](const std::optional<std::string>& value) {
    return value.value_or(kQKSQLNullText);
  };
  return "uuid = " + text(userId) + " filePath = " + text(filePath) + " reserved = " +
         text(reserved) + " downloadState = " + std::to_string(downloadState) +
         " block_size = " + std::to_string(block_size) + " fileBitsString = " +
         text(fileBitsString);
}
