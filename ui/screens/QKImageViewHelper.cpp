#include "ui/screens/QKImageViewHelper.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Value.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/ImageManager.h"
#include "platform/net/ImageViewLoading.h"
#include "platform/net/ObjectCache.h"
#include "transport/QKSession.h"
#include "transport/QKShareCookie.h"
#include "transport/QKUserAgentHelper.h"

namespace {

constexpr const char* kLetterImageCacheName = "QK_Ostrel_Image";
constexpr uint64_t kImageCacheMaxMemoryCost = 83886080;

void prepareService(const std::shared_ptr<platform::ImageManager>& manager) {
  manager->imageCache()->setMaxMemoryCost(kImageCacheMaxMemoryCost);
  manager->imageDownloader()->setValueForHTTPHeaderField(QKUserAgentHelper::userAgentString(),
                                                         "User-Agent");
}

const std::shared_ptr<platform::ObjectCache>& letterImageCache() {
  static const std::shared_ptr<platform::ObjectCache> cache =
      platform::ObjectCache::cacheWithName(kLetterImageCacheName);
  return cache;
}

std::string colorText(const std::optional<platform::UIColor>& color) {
  return color ? qk_hexString(*color) : "(null)";
}

}  // namespace

std::map<std::string, std::string> qk_imageRequestHeaders(const QKSession* session,
                                                          const platform::NSURL& url) {
  // Never a default header of the shared downloader: other hosts must not
  // see the session.
  if (!QKShareCookie::isSessionOrigin(session, &url)) return {};
  std::string cookie = QKShareCookie::shareCookieString();
  if (cookie.empty()) return {};
  return {{"Cookie", std::move(cookie)}};
}

void qk_setImageRequestSession(const std::shared_ptr<QKSession>& session) {
  std::weak_ptr<QKSession> weak = session;
  platform::ImageManager::sharedManager()->imageDownloader()->setRequestHeaderProvider(
      [weak](const platform::NSURL& url) {
        return qk_imageRequestHeaders(weak.lock().get(), url);
      });
}

platform::ImageOptions qk_defaultImageOptions() {
  return platform::ImageOptions::kLowPriority | platform::ImageOptions::kHandleCookies;
}

platform::ImageOptions qk_completionImageOptions() {
  return qk_defaultImageOptions() | platform::ImageOptions::kQueryMemoryData;
}

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url) {
  qk_setImageWithURL(view, {.url = url});
}

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder) {
  qk_setImageWithURL(view, {.url = url, .placeholder = placeholder});
}

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageOptions options) {
  qk_setImageWithURL(view, {.url = url, .placeholder = placeholder, .options = options});
}

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageOptions options,
                        const platform::ImageContext& context) {
  qk_setImageWithURL(view, {.url = url, .placeholder = placeholder, .options = options, .context = context});
}

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        platform::ImageCompletionBlock completed) {
  qk_setImageWithURL(view,
                     {.url = url, .options = qk_completionImageOptions(), .completed = std::move(completed)});
}

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageCompletionBlock completed) {
  qk_setImageWithURL(view, {.url = url,
                            .placeholder = placeholder,
                            .options = qk_completionImageOptions(),
                            .completed = std::move(completed)});
}

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageOptions options,
                        platform::ImageCompletionBlock completed) {
  qk_setImageWithURL(view,
                     {.url = url, .placeholder = placeholder, .options = options, .completed = std::move(completed)});
}

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view,
                        const std::shared_ptr<platform::NSURL>& url,
                        const std::shared_ptr<platform::UIImage>& placeholder,
                        platform::ImageOptions options,
                        platform::ImageProgressBlock progress,
                        platform::ImageCompletionBlock completed) {
  qk_setImageWithURL(view, {.url = url,
                            .placeholder = placeholder,
                            .options = options,
                            .progress = std::move(progress),
                            .completed = std::move(completed)});
}

void qk_setImageWithURL(const std::shared_ptr<platform::UIImageView>& view, QKImageViewLoad load) {
  if (!view) return;
  auto manager = platform::ImageManager::sharedManager();
  prepareService(manager);
  platform::setImageTransition(*view, platform::ImageTransition::fadeTransition());
  platform::setImageWithURL(view, {.url = std::move(load.url),
                                   .placeholder = std::move(load.placeholder),
                                   .options = load.options,
                                   .context = std::move(load.context),
                                   .progress = std::move(load.progress),
                                   .completed = std::move(load.completed),
                                   .manager = manager});
}

void qk_cancelCurrentImageLoad(const std::shared_ptr<platform::UIImageView>& view) {
  if (view) platform::cancelCurrentImageLoad(*view);
}

std::string qk_letterImageCacheKey(const std::optional<std::string>& text,
                                   const std::shared_ptr<platform::UIFont>& font,
                                   platform::CGFloat cornerRadius,
                                   platform::CGFloat size,
                                   const std::optional<platform::UIColor>& backgroundColor,
                                   const std::optional<platform::UIColor>& frontColor) {
  auto number = [](platform::CGFloat value) { return platform::Number(value).description(); };
  return text.value_or("(null)") + "-" + number(font ? font->pointSize() : 0) + "-" +
         number(cornerRadius) + "-" + number(size) + "-" + colorText(backgroundColor) + "-" +
         colorText(frontColor);
}

void qk_setImageWithText(const std::shared_ptr<platform::UIImageView>& view,
                         const QKLetterImage& letter) {
  if (!view) return;
  const std::optional<std::string> text = letter.text;
  const std::shared_ptr<platform::UIFont> font = letter.font;
  const platform::CGFloat cornerRadius = letter.cornerRadius;
  const platform::CGFloat size = letter.size;
  const std::optional<platform::UIColor> backgroundColor = letter.backgroundColor;
  const std::optional<platform::UIColor> frontColor = letter.frontColor;
  // Only the view's latest request may set its image: a reused cell must not
  // end on an older drawing or URL load that happened to finish later.
  const uint64_t request = platform::beginImageRequest(*view);
  const auto& cache = letterImageCache();
  const std::string key =
      qk_letterImageCacheKey(text, font, cornerRadius, size, backgroundColor, frontColor);
  const bool drawable = !qk_isEmptyWithString(text) && size >= 1;
  if (drawable) {
    if (auto cached = cache->objectForKey(key)) {
      view->setImage(std::move(cached));
      return;
    }
  }
  std::weak_ptr<platform::UIImageView> weakView = view;
  platform::DispatchQueue::global().async([weakView, request, drawable, key, text, font,
                                           cornerRadius, size, backgroundColor, frontColor] {
    std::shared_ptr<platform::UIImage> image;
    if (drawable) {
      image = qk_imageWithText(text, font, cornerRadius, size, backgroundColor, frontColor);
      if (image) letterImageCache()->setObject(image, key);
    }
    platform::DispatchQueue::main().async([weakView, request, image] {
      auto view = weakView.lock();
      if (view && platform::isLatestImageRequest(*view, request)) view->setImage(image);
    });
  });
}

std::shared_ptr<platform::AnimatedImageView> qk_imageView() {
  return std::make_shared<platform::AnimatedImageView>();
}

std::shared_ptr<platform::AnimatedImageView> qk_imageViewWithRunloopMode(
    const std::string& runLoopMode) {
  auto view = qk_imageView();
  view->setRunLoopMode(runLoopMode);
  return view;
}
