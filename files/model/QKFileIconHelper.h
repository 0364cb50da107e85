#pragma once

#include <memory>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

class QKFileListModel;

// The picture of a file or folder in lists, previews and share cards: the
// name of one of the app's icon images, by the entry's type.
//
// The icon words come from the main bundle's "FileIconResource.plist", a
// dictionary from lower-case extensions, "3d" and folder kinds
// ("folder_team", "folder_cloud_share", "folder_group", "folder_cloud",
// "folder_share", "folder_normal") to words. It is read once per main bundle
// and only read afterwards. Any thread.
class QKFileIconHelper : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKFileIconHelper)

 public:
  QKFileIconHelper() = delete;

  // Answered by the configured edition; "" where the edition has no icons
  // of its own.
  static std::string localFileIconNameWithFileModel(
      const std::shared_ptr<const QKFileListModel>& model);
  // A folder: "qk_folder_" and the word of its kind by dir_type (1 team,
  // 2 cloud share, 3 group, 4 cloud, 6 share, any other or none normal),
  // nothing after the prefix when the resource lacks the kind. A file:
  // "qk_file_" and the word of its name's extension in lower case, or of
  // "3d" for a numbered part of a 3D model ("gear.prt.3"); "other" when the
  // resource lacks it. "" for no record.
  static std::string localFileIconNameWithFileModelVersionPrivate(
      const std::shared_ptr<const QKFileListModel>& model);

  // The icon resource; an empty object when the bundle has none.
  static std::shared_ptr<const Json> fileIconDictionary();
};
