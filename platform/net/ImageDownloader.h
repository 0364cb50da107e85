#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/HTTPHeaderFields.h"
#include "platform/foundation/Object.h"
#include "platform/net/ImageOptions.h"

namespace platform {

class NSURL;
class UIImage;

// One caller's interest in a download; cancelling it drops only that
// caller's callbacks.
class ImageDownloadToken : public Object {
  QK_OBJECT(ImageDownloadToken)

 public:
  using DownloadedBlock = std::function<void(std::shared_ptr<UIImage>,
                                             std::shared_ptr<const std::vector<uint8_t>>,
                                             std::optional<Error>)>;

  ImageDownloadToken(std::shared_ptr<NSURL> url,
                     ImageProgressBlock progress,
                     DownloadedBlock completed)
      : url_(std::move(url)), progress_(std::move(progress)), completed_(std::move(completed)) {}

 private:
  friend class ImageDownloader;

  const std::shared_ptr<NSURL> url_;
  const ImageProgressBlock progress_;
  const DownloadedBlock completed_;
  std::atomic<bool> cancelled_{false};
};

// Downloads images over HTTP(S) on one worker thread of its own (libcurl's
// multi interface, several transfers at once) and decodes them there;
// completions run on the main queue. Requests for a URL already on its way
// share its transfer.
//
// TLS peers and host names are always verified against the system's trust
// store. Redirects are followed by the downloader itself (http and https
// only, at most five), so the per-request headers are worked out afresh for
// each address. A reply that is not 2xx, a body that is no image or larger
// than the limit, and a failed connection end in an error.
//
// Thread-safe.
class ImageDownloader : public Object {
  QK_OBJECT(ImageDownloader)

 public:
  // Extra headers for one request, by the URL it goes to. Called on the
  // worker thread for every address of a request (redirects included), so it
  // must be thread-safe.
  using RequestHeaderProvider = std::function<std::map<std::string, std::string>(const NSURL& url)>;

  ImageDownloader();
  ~ImageDownloader() override;

  // The process's downloader, made on first use and kept for its life.
  static std::shared_ptr<ImageDownloader> sharedDownloader();

  // Headers every request sends. No value removes the header. Names compare
  // without regard to case.
  void setValueForHTTPHeaderField(const std::optional<std::string>& value,
                                  const std::string& field);
  std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;

  // Its headers come after the default ones and replace those of the same
  // name.
  void setRequestHeaderProvider(RequestHeaderProvider provider);

  // The largest body taken; 32 MiB at the start.
  void setMaximumResponseSize(size_t bytes);
  // Transfers at once; 6 at the start.
  void setMaxConcurrentDownloads(size_t count);

  // Downloads whose transfer has not ended: queued and running.
  size_t currentDownloadCount() const;

  // Starts or joins the URL's download. The completion (main queue) gets
  // the image and the bytes, or an error; it is not called once the token
  // is cancelled. A URL that is not http or https fails at once.
  std::shared_ptr<ImageDownloadToken> downloadImage(const std::shared_ptr<NSURL>& url,
                                                    ImageOptions options,
                                                    ImageProgressBlock progress,
                                                    ImageDownloadToken::DownloadedBlock completed);
  // A token already done or cancelled is left as it is.
  void cancel(const std::shared_ptr<ImageDownloadToken>& token);

 private:
  struct Transfer;

  void run();
  // Worker thread only.
  bool startTransfer(const std::shared_ptr<Transfer>& transfer);
  void finishTransfer(const std::shared_ptr<Transfer>& transfer, int result);
  void releaseHandle(Transfer& transfer);
  void reportProgress(const Transfer& transfer);
  static size_t onBody(char* data, size_t size, size_t count, void* transfer);
  std::vector<std::pair<std::string, std::string>> headersFor(const NSURL& url) const;
  void wake();

  mutable std::mutex mutex_;
  HTTPHeaderFields defaultHeaders_;
  RequestHeaderProvider headerProvider_;
  size_t maximumResponseSize_ = size_t{32} * 1024 * 1024;
  size_t maxConcurrent_ = 6;
  std::deque<std::shared_ptr<Transfer>> pending_;
  std::vector<std::shared_ptr<Transfer>> running_;
  std::map<std::string, std::shared_ptr<Transfer>> byURL_;
  bool stopping_ = false;

  // Set up once in the constructor; the multi handle and the cookie share
  // belong to the worker thread from then on.
  void* multi_ = nullptr;
  void* share_ = nullptr;
  std::thread worker_;
};

}  // namespace platform
