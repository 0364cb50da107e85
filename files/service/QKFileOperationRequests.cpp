/*
 * Builds the parameters of the delete, move, copy and rename requests for the two server editions.
 * The private form packs the whole operation as JSON text into one "json" parameter. The public
 * form starts from the base class's parameters, adds "op" and puts the items as JSON text into
 * "info", which is left out when something needed is missing. The base class then decides from
 * these parameters whether to send.
 */
#include "files/service/QKFileOperationRequests.h"

#include "files/model/QKFileListModel.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKFileDeleteRequest, QKFileOperationBaseRequest);
QK_CLASS(QKFileMoveRequest, QKFileOperationBaseRequest);
QK_CLASS(QKFileCopyRequest, QKFileOperationBaseRequest);
QK_CLASS(QKFileRenameRequest, QKFileOperationBaseRequest);

namespace {

// The parameters' one pair: the operation as JSON text.
Json asJSONParameter(const Json& operation) { return {{"json", operation.dump()}}; }

// The flag is written only when set, so an operation with nothing to say stays an empty object.
Json baseOperation(bool ignoreShare) {
  Json operation = Json::object();
  if (ignoreShare) operation["ignore_share"] = "true";
  return operation;
}

// A null `destination` means the operation has none, as for delete. The item builder comes in as a
// function pointer because it is a protected member of the base class, which a free function
// cannot name.
Json publicInfo(const QKFileModels& models, const std::shared_ptr<QKFileListModel>* destination,
                Json (*item)(const std::shared_ptr<QKFileListModel>&)) {
  Json list = Json::array();
  for (const auto& model : models) list.push_back(item(model));
  Json info = {{"op_info", list}};
  if (destination) info["to_info"] = item(*destination);
  return info;
}

}  // namespace

Json QKFileDeleteRequest::requestParamsVersionPrivate() const {
  Json operation = baseOperation(ignoreShare);
  if (!willDeleteFileModels.empty()) {
    Json pathes = Json::array();
    for (const auto& model : willDeleteFileModels) {
      // Null models are skipped, so a list of nothing but nulls still sends "pathes" as an empty
      // array.
      if (model) pathes.push_back(privateItem(*model, true));
    }
    operation["pathes"] = pathes;
  }
  return asJSONParameter(operation);
}

Json QKFileDeleteRequest::requestParamsVersionPublic() const {
  Json params = QKFileOperationBaseRequest::requestParamsVersionPublic();
  params["op"] = "delete";
  if (!willDeleteFileModels.empty()) {
    params["info"] = publicInfo(willDeleteFileModels, nullptr, &publicItem).dump();
  }
  return params;
}

namespace {

// Shared by move and copy. Items and destination are built without the prefix, and "from" and "to"
// are each left out on their own when not set.
Json privateRelocation(bool ignoreShare, const QKFileModels& models,
                       const std::shared_ptr<QKFileListModel>& destination,
                       Json (*item)(const QKFileListModel&, bool)) {
  Json operation = baseOperation(ignoreShare);
  if (!models.empty()) {
    Json from = Json::array();
    for (const auto& model : models) {
      if (model) from.push_back(item(*model, false));
    }
    operation["from"] = from;
  }
  if (destination) operation["to"] = item(*destination, false);
  return operation;
}

}  // namespace

Json QKFileMoveRequest::requestParamsVersionPrivate() const {
  return asJSONParameter(
      privateRelocation(ignoreShare, willMoveFileModels, destinationFileModel, &privateItem));
}

Json QKFileMoveRequest::requestParamsVersionPublic() const {
  Json params = QKFileOperationBaseRequest::requestParamsVersionPublic();
  params["op"] = "move";
  if (!willMoveFileModels.empty() && destinationFileModel) {
    params["info"] = publicInfo(willMoveFileModels, &destinationFileModel, &publicItem).dump();
  }
  return params;
}

Json QKFileCopyRequest::requestParamsVersionPrivate() const {
  Json operation =
      privateRelocation(ignoreShare, willCopyFileModels, destinationFileModel, &privateItem);
  // Added before the operation becomes text, since nothing can be put into it afterwards.
  if (exchangeTaskId) operation["other_data"] = {{"task_id", *exchangeTaskId}};
  return asJSONParameter(operation);
}

Json QKFileCopyRequest::requestParamsVersionPublic() const {
  Json params = QKFileOperationBaseRequest::requestParamsVersionPublic();
  params["op"] = "copy";
  if (!willCopyFileModels.empty() && destinationFileModel) {
    params["info"] = publicInfo(willCopyFileModels, &destinationFileModel, &publicItem).dump();
  }
  return params;
}

Json QKFileRenameRequest::requestParamsVersionPublic() const {
  Json params = QKFileOperationBaseRequest::requestParamsVersionPublic();
  params["op"] = "rename";
  if (willRenameFileModel && theFileName) {
    // One object, not a list as in the other operations, so the new name can sit next to the
    // item's own fields.
    Json info = {{"op_info", publicItem(willRenameFileModel)}};
    info["op_info"]["fileName"] = *theFileName;
    params["info"] = info.dump();
  }
  return params;
}
