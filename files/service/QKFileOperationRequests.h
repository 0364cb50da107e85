/*
 * Describes batch delete, move, copy and rename as request objects. A caller makes one with a user
 * context, fills in its public fields, sets the result blocks it inherits and then calls start().
 * The overridden methods turn those fields into a path and JSON parameters for the private or the
 * public cloud, so the fields have to be complete before the start.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/service/QKFileOperationBaseRequest.h"

class QKFileListModel;

using QKFileModels = std::vector<std::shared_ptr<QKFileListModel>>;

// Deletes the records in one request.
class QKFileDeleteRequest : public QKFileOperationBaseRequest {
  QK_OBJECT(QKFileDeleteRequest)

 public:
  static constexpr const char* kPrivatePath = "/fileops/batch_delete";

  std::string requestPathVersionPrivate() const override { return kPrivatePath; }
  Json requestParamsVersionPrivate() const override;
  Json requestParamsVersionPublic() const override;

  // QKFileService::runDelete fills this with copies and keeps a null where its input had one, so
  // an entry may be null.
  QKFileModels willDeleteFileModels;

 public:
  // The user context client is a virtual base, so the most derived class has to construct it; the
  // base request's own initializer for it is skipped.
  explicit QKFileDeleteRequest(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileOperationBaseRequest(context) {}
};

// Moves the records into the destination folder.
class QKFileMoveRequest : public QKFileOperationBaseRequest {
  QK_OBJECT(QKFileMoveRequest)

 public:
  static constexpr const char* kPrivatePath = "/fileops/batch_move";

  std::string requestPathVersionPrivate() const override { return kPrivatePath; }
  Json requestParamsVersionPrivate() const override;
  Json requestParamsVersionPublic() const override;

  QKFileModels willMoveFileModels;
  std::shared_ptr<QKFileListModel> destinationFileModel;

 public:
  explicit QKFileMoveRequest(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileOperationBaseRequest(context) {}
};

// Copies the records into the destination folder; an exchange save names
// its task.
class QKFileCopyRequest : public QKFileOperationBaseRequest {
  QK_OBJECT(QKFileCopyRequest)

 public:
  static constexpr const char* kPrivatePath = "/fileops/batch_copy";

  std::string requestPathVersionPrivate() const override { return kPrivatePath; }
  Json requestParamsVersionPrivate() const override;
  Json requestParamsVersionPublic() const override;

  QKFileModels willCopyFileModels;
  std::shared_ptr<QKFileListModel> destinationFileModel;
  // None for a plain copy: QKFileService::createCopyFileModels leaves it unset.
  std::optional<std::string> exchangeTaskId;

 public:
  explicit QKFileCopyRequest(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileOperationBaseRequest(context) {}
};

// Renames one record; the public cloud only.
class QKFileRenameRequest : public QKFileOperationBaseRequest {
  QK_OBJECT(QKFileRenameRequest)

 public:
  Json requestParamsVersionPublic() const override;

  std::shared_ptr<QKFileListModel> willRenameFileModel;
  // The service passes the name untrimmed, having checked that it is not blank.
  std::optional<std::string> theFileName;

 public:
  explicit QKFileRenameRequest(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileOperationBaseRequest(context) {}
};
