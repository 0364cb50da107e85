#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

// Images that screens make rather than load: solid colours, callback
// drawings, letter pictures of names, the share card, gesture patterns, the
// first page of a PDF, bundle GIFs and per-language bundle images; and saving
// an image to the photo album.
//
// Sizes are in points; images are at the main screen's scale unless said
// otherwise. Each maker draws into an image context of its own, opened and
// closed within the call, and keeps no state: any thread may call them (the
// drawing goes to that thread's own context stack).

// The colour over 1 x 1 point.
std::shared_ptr<platform::UIImage> qk_imageWithColor(const std::optional<platform::UIColor>& color);
// The size filled with the colour, not opaque. Nothing without a colour or
// for a side of 0 or less.
std::shared_ptr<platform::UIImage> qk_imageWithColor(const std::optional<platform::UIColor>& color,
                                                     platform::CGSize size);

// What the callback draws into a context of the size, not opaque. Nothing
// without a callback or for a size that makes no context.
std::shared_ptr<platform::UIImage> qk_imageWithSize(
    platform::CGSize size,
    const std::function<void(platform::CGContext&)>& drawBlock);

// A square letter picture of side `size`, opaque: the text's first character
// in the bold system font of size / 2.5, centred. Colours default to a black
// letter on white. Nothing for an empty text (qk_isEmptyWithString) or a side
// below 1.
std::shared_ptr<platform::UIImage> qk_imageWithText(
    const std::optional<std::string>& text,
    platform::CGFloat size,
    const std::optional<platform::UIColor>& backgroundColor,
    const std::optional<platform::UIColor>& frontColor);
// The whole text centred on a rounded square of the corner radius, the
// corners outside it transparent; the font defaults to the bold system font
// of size / 2.5. Otherwise as the letter picture. Drawn off the main thread
// by the image view loading.
std::shared_ptr<platform::UIImage> qk_imageWithText(
    const std::optional<std::string>& text,
    const std::shared_ptr<platform::UIFont>& textFont,
    platform::CGFloat cornerRadius,
    platform::CGFloat size,
    const std::optional<platform::UIColor>& backgroundColor,
    const std::optional<platform::UIColor>& frontColor);

// The share card of a link, 200 x 160 on white: the icon above the title,
// and the subtitle below when there is one, in grey 14-point text centred
// and truncated at the tail. A missing icon or title leaves its place empty.
std::shared_ptr<platform::UIImage> qk_imageWithIcon(const std::shared_ptr<platform::UIImage>& icon,
                                                    const std::optional<std::string>& title,
                                                    const std::optional<std::string>& subtitle);

// A 3 x 3 gesture pattern on white: node n (1 to 9, row by row from the top
// left) is blue when the pattern text holds the digit n, else grey-bordered
// white; no lines join them and their order does not matter. The nodes'
// diameter is (width - 2 x space) / 3 with `space` between them; the height
// only sizes the canvas, so a wide canvas cuts the lower rows. Nothing for a
// side of 0 or less. Defaults: 50 x 50, space 7.
std::shared_ptr<platform::UIImage> qk_imageWithGesturePassword(
    const std::optional<std::string>& pattern);
std::shared_ptr<platform::UIImage> qk_imageWithGesturePassword(
    const std::optional<std::string>& pattern,
    platform::CGSize size);
std::shared_ptr<platform::UIImage> qk_imageWithGesturePassword(
    const std::optional<std::string>& pattern,
    platform::CGSize size,
    platform::CGFloat space);

// The first page of a PDF: `source` holds its bytes (std::vector<uint8_t>) or
// a URL text (a local "file:" URL; nothing is fetched from the network). The
// first form draws the page at its own size; the second on a canvas of the
// size, unscaled, anchored at the page's bottom left as in PDF space: a
// larger canvas leaves space above and right of it, a smaller one cuts its
// top and right. Nothing for other values, a document that does not open or
// one without pages.
std::shared_ptr<platform::UIImage> qk_imageWithPDF(const platform::Value& source);
std::shared_ptr<platform::UIImage> qk_imageWithPDF(const platform::Value& source,
                                                   platform::CGSize size);

// The animated image of the main bundle's "<name>.gif", with the frames and
// durations stored in it. Nothing when there is no such file or it does not
// decode.
std::shared_ptr<platform::UIImage> qk_imageWithGIFName(const std::optional<std::string>& name);

// Adds the image to the photo album. The completion gets the library's
// success flag and error unchanged, on the main queue: at once when the
// library reports there, else queued to it. A missing completion is skipped.
void qk_saveToPhotoAlbumWithCompletion(
    const std::shared_ptr<platform::UIImage>& image,
    std::function<void(bool success, const std::optional<platform::Error>& error)> completion);
