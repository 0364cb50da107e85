#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Object.h"

class QKFileListModel;
namespace platform {
class UIImage;
}  // namespace platform

// The runtime class "QKUnity": the edition dispatch and perform by name find
// the per-edition twins below on it (QKUnityFileIcons.cpp registers them).
class QKUnityRuntimeClass : public platform::Object, public QKMediatorRedirectMethodEnable {
 public:
  static constexpr const char* kClassName = "QKUnity";
  const char* className() const override { return kClassName; }
};

namespace QKUnity {

// File icons and type words (QKUnityFileIcons.cpp). The icon table is the
// bundle's "FileIconResource.plist", read once, from lower-cased extensions
// and type words ("other", "share", "file", "team", "cloud", "clouds") to
// icon base names; the images are the bundle's "<base>_80". Any thread.

// The icon base name of the extension or type word, any case: "" when the
// table has none, no text when the bundle has no table.
std::optional<std::string> getImageUrl(std::string_view extensionOrType);
// The image "<base>_80" of the path's extension, else "other_80" (none
// when the bundle lacks that too).
std::shared_ptr<platform::UIImage> iconForFileWithFilePath(std::string_view path);
// The record's type word, answered by the configured edition: a file's
// extension ("other" without one), or a folder's kind: "clouds", "cloud",
// "team", "share", "file". "" for no record and for a file without a name.
std::string fileTypeWithFileModel(const std::shared_ptr<const QKFileListModel>& model);
std::string fileTypeWithFileModelVersionPrivate(
    const std::shared_ptr<const QKFileListModel>& model);
// The public cloud has no type words: "".
std::string fileTypeWithFileModelVersionPublic(const std::shared_ptr<const QKFileListModel>& model);
// The image name of the record's type: "default" for an image file,
// "<base>_80", else "other_80" (no record too). Per edition only, with no
// plain form.
std::string fileIconImageNameWithFileModelVersionPrivate(
    const std::shared_ptr<const QKFileListModel>& model);
// "" in the public cloud.
std::string fileIconImageNameWithFileModelVersionPublic(
    const std::shared_ptr<const QKFileListModel>& model);
// The localised name of a version record's operation ("create", "rename"...);
// "" for no record, no operation or an unknown one. The names are looked
// up once.
std::string historyOperationDisplayStringWithFileModel(
    const std::shared_ptr<const QKFileListModel>& model);
// Of the record's name; no for no record.
bool isNotLocalSupportImageTypeWithFileModel(const std::shared_ptr<const QKFileListModel>& model);

}  // namespace QKUnity
