#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"

class Entry;
class QKFileListModel;
class QKSession;
namespace platform {
class NSAttributedString;
class UIFont;
class UIImage;
class UIImageView;
}  // namespace platform

namespace QKUtil {

// Display texts of files (QKUtilDisplayTexts.cpp; the icons, launch image
// and thumbnails in QKUtilIcons.cpp; the share links' texts in
// links/QKUtilDeliveryTexts.h): what list cells and detail screens show of
// records. Every visible word goes through QKUnity::getLocalizedString().
// Times are written in the device's locale and time zone. Synchronous on the
// caller's thread; any thread, except where said: main thread.

// A server time holding "+" (ISO 8601) as "yyyy-MM-dd HH:mm:ss", nothing
// when it does not read; any other text as it is.
std::optional<std::string> dateFromServerDate(const std::string& serverDate);
// The whole seconds of the milliseconds (cut toward zero) as
// "yyyy-MM-dd HH:mm:ss".
std::string stringWithDateSince1970NSNumber(int64_t milliseconds);
// Now as "yyyyMMddHHmmss".
std::string now();
// formatedCreateTimeOfTimeString() of the record's createTime; nothing for
// no record.
std::optional<std::string> formatedCreateTimeOfFileModel(
    const std::shared_ptr<QKFileListModel>& model);
// A time holding "T" ("2024-03-01T16:30:00+0800") as "yyyy-MM-dd HH:mm",
// nothing when it does not read; any other text as it is. Nothing for an
// empty text (qk_isEmptyWithString).
std::optional<std::string> formatedCreateTimeOfTimeString(const std::optional<std::string>& time);
// A text of milliseconds since 1970, to the exact second, as
// "yyyy-MM-dd HH:mm:ss" (the list form) or "yyyy/MM/dd HH:mm" (the
// exchange records' form). Nothing for an empty text.
std::optional<std::string> formatedTimeOfTimeString(const std::optional<std::string>& time);
std::optional<std::string> formatedExchangeTimeOfTimeString(const std::optional<std::string>& time);

// QKUnity::fileSizeFormat() of the file's size; nothing for a folder or no
// record.
std::optional<std::string> formatedSizeOfFileModel(const std::shared_ptr<QKFileListModel>& model);
// The name to show for the record's fileName (QKUnity::fileNameFormat():
// the file of a photo-library or camera address, else the last path
// component); "" for no record or name.
std::string formatedfileNameOfFileModel(const std::shared_ptr<QKFileListModel>& model);
// That name in the font and the colour (40, 46, 61).
std::shared_ptr<platform::NSAttributedString> formatedFileAttributedStringWithFileModel(
    const std::shared_ptr<QKFileListModel>& model,
    const std::shared_ptr<platform::UIFont>& font);
// Main thread. That name in the font, truncated in the middle, with the
// virus mark after it when the server found a virus in the file.
std::shared_ptr<platform::NSAttributedString> formatedFileAttributedStringWithFileModel(
    const std::shared_ptr<QKFileListModel>& model,
    const std::shared_ptr<platform::UIFont>& font,
    platform::CGSize virusButtonSize);
// Main thread. The name, a space and the virus mark: a picture of the
// virus badge (QKAppStyle::getVirusButton(), made once) at the given size,
// as an attachment centred on the line of the name's font.
std::shared_ptr<platform::NSAttributedString> fileAttributedNameByAddingVirusButtonWithFileName(
    const platform::NSAttributedString& fileName,
    const std::shared_ptr<platform::UIFont>& nameFont,
    platform::CGSize buttonSize);

// The icon file of a server entry, whose flags read as yes or no: a
// folder's "文件夹.png" (also when deleted), "文件夹team.png" of a team,
// "文件夹share.png" when shared; a file's icon group of its extension and
// "_50.png". No entry reads as a file without extension.
std::string getImageName(const std::shared_ptr<Entry>& entry);
// The icon group of an extension ("word", "pic", "video", ...), matched
// exactly, case included; "other" for an empty or unknown one. "psd" is a
// "pic" and "dat" a "video", though the groups "ps" and "other" list them
// too.
std::string getFileImageForExtension(std::string_view extension);
// The "UILaunchImageName" of the last entry of the Info value
// "UILaunchImages" whose "UILaunchImageSize" ("{375, 667}") is the main
// screen's size and whose "UILaunchImageOrientation" is "Portrait";
// nothing when none is.
std::optional<std::string> launchImageName();
// The image of that name; none without one.
std::shared_ptr<platform::UIImage> launchImage();
// The address of the file's preview image at the size (previewImageAddress()
// of QKUtilPreviewAddress.h, "" where the edition has none); nothing for no
// record.
std::optional<std::string> previewImageURLWithFileModel(
    const QKSession& session,
    const std::shared_ptr<QKFileListModel>& model,
    platform::CGSize displaySize);
// Main thread. Loads that image into the view through the image
// download-and-cache service, showing the placeholder ("pic_80" when none
// is given) until it comes.
void loadFileIconOfFileModel(const QKSession& session,
                             const std::shared_ptr<QKFileListModel>& model,
                             const std::shared_ptr<platform::UIImageView>& imageView,
                             platform::CGFloat width,
                             platform::CGFloat height,
                             const std::shared_ptr<platform::UIImage>& placeholder);

}  // namespace QKUtil
