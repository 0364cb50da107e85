#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QKFileListModel;
class QKSession;
namespace platform {
class NSURL;
}  // namespace platform

// Local file paths of file records (QKUnityLocalFilePaths.cpp; the
// record-free paths are in foundation/util/QKUnity.h). Paths are derived from
// the file record alone, under the app's home. A record's server fields go in
// only as normal path components: a "/" separates them (a leading one is just
// a separator), while ".", "..", a NUL byte or an empty space kind refuse the
// path, which is then none. No locks; any thread unless said otherwise.

namespace QKUnity {

// Documents/File/<pathType>/<filePath>, or for an older version
// Documents/Visions/<pathType>/<filePath>/<version>.<extension of
// filePath>, whether or not a file is there; none for a refused path.
std::optional<std::string> localCopyPathWithFileModel(
    const std::shared_ptr<const QKFileListModel>& model);
// The same, none while nothing is there.
std::optional<std::string> getLocalFilePath(const std::shared_ptr<QKFileListModel>& model);
// <app-group root>/<pathType>/<filePath>; none while nothing is there.
std::optional<std::string> getGroupLocalFilePath(const std::shared_ptr<QKFileListModel>& model);
// Library/Caches/Images/<digest of the preview address's query>.<its
// extension>, making the folder; *exist says whether a file is there.
std::string localPreviewImageFilePathWithFileModel(const QKSession& session,
                                                   const std::shared_ptr<QKFileListModel>& model,
                                                   bool* exist);
// The preview image sized for the main screen in pixels, from the server
// facade; none for no record or no address.
std::shared_ptr<platform::NSURL> getPreViewImageUrl(const QKSession& session,
                                                    const std::shared_ptr<QKFileListModel>& model);
// "<fileVersion>_<name>" in Documents/image (operation paths 1 and 2) or in
// the temporary folder's "vantorHalvex" (0, and 2 when the first is
// missing): the first that exists; none for other operation paths.
std::optional<std::string> getLocalFileFullModel(const std::shared_ptr<QKFileListModel>& model,
                                                 unsigned long operationPath);
// Main thread. Yes at once for a file that is on the device or transfer
// state 4, or when not on cellular data; on cellular data the user is
// asked first (yes for "Continue"). No for no record. The callback runs on
// the main thread.
void checkPreviewPromptForFileModel(const std::shared_ptr<QKFileListModel>& model,
                                    std::function<void(bool proceed)> completion);

}  // namespace QKUnity
