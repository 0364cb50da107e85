#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "storage/QKDBOperationBase.h"

// The table operation of the app database's ShareInfo. The rows are read
// and written by QKDeliveryHelper through storage/QKDBShareInfo; this object
// only keeps the shape callers of the older table API expect: its writes
// succeed without touching a row and its query finds nothing.
class QKShareTableOperation : public QKDBOperationBase {
  QK_OBJECT(QKShareTableOperation)

 public:
  // Made once, on first use, at the app database's path.
  static std::shared_ptr<QKShareTableOperation> shardShareTable();

  [[nodiscard]] bool insertData(const QKDBOperationParams&) override { return true; }
  [[nodiscard]] bool updateData(const QKDBOperationParams&) override { return true; }
  [[nodiscard]] bool deleteData(const QKDBOperationParams&) override { return true; }
  [[nodiscard]] std::optional<std::vector<std::shared_ptr<DBUserInfo>>> queryData(
      const QKDBOperationParams&) override {
    return std::nullopt;
  }
};
