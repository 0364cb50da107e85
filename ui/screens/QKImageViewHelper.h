#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/ImageOptions.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/UIImageView.h"

class QKSession;

// Server images and letter pictures for image views. URL loads go through
// the image download-and-cache service with the session's cookie (sent only
// to the session's own hosts) and the app's user agent; they start on the
// main thread, and the image is set on the main queue. A view shows only
// the result of its latest load.

// Low priority, with the shared cookies: what the variants without options
// and without completion use.
platform::ImageOptions qk_defaultImageOptions();
// The defaults, plus the bytes of images found in memory: what the variants
// with a completion but without options use.
platform::ImageOptions qk_completionImageOptions();

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url);
void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder);
void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageOptions options);
void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageOptions options,
                        const platform::ImageContext& context);
void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        platform::ImageCompletionBlock completed);
void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageCompletionBlock completed);
void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageOptions options,
                        platform::ImageCompletionBlock completed);
void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageOptions options,
                        platform::ImageProgressBlock progress,
                        platform::ImageCompletionBlock completed);
// The one that does the work, with every input by name; options not given
// are the defaults.
struct QKImageViewLoad {
  std::shared_ptr<platform::NSURL> url;
  std::shared_ptr<platform::UIImage> placeholder = nullptr;
  platform::ImageOptions options = qk_defaultImageOptions();
  platform::ImageContext context = {};
  platform::ImageProgressBlock progress = nullptr;
  platform::ImageCompletionBlock completed = nullptr;
};
void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view, QKImageViewLoad load);

// What the session given adds to an image download to the URL: its cookie
// ("Cookie", QKShareCookie) when the URL's scheme, host and port are those of
// the session's server or file server (a missing port being the scheme's
// default), else nothing; no session adds nothing. Any thread.
std::map<std::string, std::string> qk_imageRequestHeaders(const QKSession* session,
                                                          const platform::NSURL& url);
// The session whose headers the shared downloader asks for every address a
// download reaches; the composition root hands it at launch. Until then no
// download carries a session.
void qk_setImageRequestSession(const std::shared_ptr<QKSession>& session);

// Cancels the view's pending load; a view without one is left as it is.
void qk_cancelCurrentImageLoad(const std::shared_ptr<platform::UIImageView>& view);

// Shows the rounded letter picture of the text: from the letter-picture
// cache at once when it is there, else drawn on a background queue, stored
// and set on the main queue. An empty text or a side below 1 sets no image
// and stores nothing. Drawings are not cancelled, but only the view's latest
// request (drawing or URL load) may set its image.
// The rounded letter picture of a text, as qk_setImageWithText draws it.
struct QKLetterImage {
  std::optional<std::string> text;
  std::shared_ptr<platform::UIFont> font;
  platform::CGFloat cornerRadius = 0;
  platform::CGFloat size = 0;
  std::optional<platform::UIColor> backgroundColor = std::nullopt;
  std::optional<platform::UIColor> frontColor = std::nullopt;
};
void qk_setImageWithText(const std::shared_ptr<platform::UIImageView>& view,
                         const QKLetterImage& letter);

// The letter-picture cache key of those arguments.
std::string qk_letterImageCacheKey(const std::optional<std::string>& text,
                                   const std::shared_ptr<platform::UIFont>& font,
                                   platform::CGFloat cornerRadius,
                                   platform::CGFloat size,
                                   const std::optional<platform::UIColor>& backgroundColor,
                                   const std::optional<platform::UIColor>& frontColor);

// A new animated image view; the second animates only in that run-loop mode.
std::shared_ptr<platform::AnimatedImageView> qk_imageView();
std::shared_ptr<platform::AnimatedImageView> qk_imageViewWithRunloopMode(
    const std::string& runLoopMode);
