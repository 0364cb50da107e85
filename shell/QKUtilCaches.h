#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QKFileListModel;
class QKSession;

namespace QKUtil {

// Caches and thumbnails (QKUtilCaches.cpp).

// Removes the app-group "File" folder and the given folder, then empties
// the app database when asked, on a background queue; the completion runs
// on the main queue with whether the folder went. The folder is taken as
// the file helper takes paths (QKFileHelper.h), so one of the app's
// standard folders is never removed. When it cannot be removed, an alert
// tells the user and the database is left alone. No completion: nothing
// is reported.
void clearFolderFile(const std::string& folderPath,
                     bool isClearDataBase,
                     std::function<void(bool success)> completion);
// The disk bytes of the shared image download-and-cache service.
int64_t diskCacheSizeForImageCache();
// Empties its memory and disk caches; the completion (when given) runs on
// the main queue once both are gone.
void cleanImageCachesWithCompletion(std::function<void()> completion);
// The file's cached thumbnail when it is there (making the cache folder),
// else its downloaded copy when the record says it is on the device
// (fileState 5), else "".
std::string preViewImagePathOfFileModel(const QKSession& session,
                                        const std::shared_ptr<QKFileListModel>& model);
// Looks for a local image of the file on a background queue and reports
// there: (true, path) for the thumbnail or the downloaded copy, (false,
// none) when there is no copy. No completion: nothing runs. The session
// (not null; its user's thumbnails are looked at) is kept until then.
void localImageFilePathWithFileModel(
    std::shared_ptr<const QKSession> session,
    const std::shared_ptr<QKFileListModel>& model,
    std::function<void(bool found, const std::optional<std::string>& path)> completion);

}  // namespace QKUtil
