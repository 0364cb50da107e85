/*
 * Fetches images over HTTP with one worker thread that drives a libcurl multi handle. Callers on
 * other threads only edit the queues and tokens under the mutex and then wake the worker, which
 * starts, runs and finishes the transfers. Requests for the same URL share one transfer, each with
 * a token of its own, so the bytes are fetched and decoded once. Progress is reported on the
 * worker thread, completions on the main queue. The easy handles belong to the worker alone until
 * the destructor has joined it.
 */
#include "platform/net/ImageDownloader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include <curl/curl.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/ImageDecoding.h"

namespace platform {

namespace {

// Counts the hops followed, so one download makes at most six requests. A sixth redirect reply is
// not followed and ends as a bad server response.
constexpr int kMaxRedirects = 5;
// Seconds to connect, and seconds without any byte received, before a
// transfer fails.
constexpr double kTimeoutSeconds = 15;

// Used both for the URL a caller asks for and for each redirect target, so a reply can't lead to
// another scheme.
bool isHTTP(const NSURL& url) {
  std::string scheme = url.scheme();
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (scheme == "http" || scheme == "https") && url.host().has_value();
}

// A header line must not smuggle a second one in.
bool isSafeHeader(const std::string& name, const std::string& value) {
  auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
  return !name.empty() && name.find(':') == std::string::npos &&
         std::none_of(name.begin(), name.end(), bad) &&
         std::none_of(value.begin(), value.end(), bad);
}

Error makeError(long code, std::string message) {
  return Error{kImageErrorDomain, code, std::move(message)};
}

}  // namespace

// One fetch and everyone waiting for it. It is listed in byURL_ and pending_ first, moves to
// running_ when a slot is free, and stays there across redirects until it finishes or is
// abandoned.
struct ImageDownloader::Transfer {
  // Stays the same while `url` follows redirects, so that the entry in byURL_ can still be found
  // at the end.
  std::string key;  // the URL first asked for
  // Under the downloader's mutex.
  std::vector<std::shared_ptr<ImageDownloadToken>> tokens;
  bool lowPriority = true;  // while every caller asked for it
  bool handleCookies = false;
  // Set when the last caller of a running transfer cancels. The cancelling thread may not touch
  // the easy handle, so the worker frees it on its next round.
  bool abandoned = false;

  // Worker thread only.
  ImageDownloader* owner = nullptr;
  std::shared_ptr<NSURL> url;  // the address being fetched now
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::vector<uint8_t> body;
  size_t limit = 0;
  bool tooLarge = false;
  bool bodyRefused = false;  // a reply that is not 2xx: its body is not read
  int redirects = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

ImageDownloader::ImageDownloader() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  defaultHeaders_.set("Accept", "image/*,*/*;q=0.8");
  multi_ = curl_multi_init();
  CURLSH* share = curl_share_init();
  // Only the worker thread uses the share, so it needs no lock callbacks.
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  share_ = share;
  // Started last, since run() uses the multi handle and the share at once.
  worker_ = std::thread([this] { run(); });
}

ImageDownloader::~ImageDownloader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Without this the join could wait for the worker's poll to time out.
  wake();
  worker_.join();
  // Only after the join may this thread touch the handles. They must go before the multi handle
  // and the share they are attached to, as libcurl refuses to free a share still in use.
  for (auto& transfer : running_) releaseHandle(*transfer);
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  curl_share_cleanup(static_cast<CURLSH*>(share_));
}

std::shared_ptr<ImageDownloader> ImageDownloader::sharedDownloader() {
  // Never destroyed: its worker may still be delivering while the process
  // shuts down.
  static const auto* downloader =
      new std::shared_ptr<ImageDownloader>(std::make_shared<ImageDownloader>());
  return *downloader;
}

void ImageDownloader::setValueForHTTPHeaderField(const std::optional<std::string>& value,
                                                 const std::string& field) {
  std::lock_guard lock(mutex_);
  defaultHeaders_.set(field, value);
}

std::optional<std::string> ImageDownloader::valueForHTTPHeaderField(
    const std::string& field) const {
  std::lock_guard lock(mutex_);
  return defaultHeaders_.value(field);
}

void ImageDownloader::setRequestHeaderProvider(RequestHeaderProvider provider) {
  std::lock_guard lock(mutex_);
  headerProvider_ = std::move(provider);
}

void ImageDownloader::setMaximumResponseSize(size_t bytes) {
  std::lock_guard lock(mutex_);
  maximumResponseSize_ = bytes;
}

void ImageDownloader::setMaxConcurrentDownloads(size_t count) {
  {
    std::lock_guard lock(mutex_);
    maxConcurrent_ = std::max<size_t>(count, 1);
  }
  wake();
}

size_t ImageDownloader::currentDownloadCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size() + running_.size();
}

std::shared_ptr<ImageDownloadToken> ImageDownloader::downloadImage(
    const std::shared_ptr<NSURL>& url,
    ImageOptions options,
    ImageProgressBlock progress,
    ImageDownloadToken::DownloadedBlock completed) {
  auto token = std::make_shared<ImageDownloadToken>(url, std::move(progress), std::move(completed));
  if (!url || !isHTTP(*url)) {
    // A bad URL is reported through the main queue like other results, so the completion doesn't
    // run inside this call.
    DispatchQueue::main().async([token] {
      if (token->cancelled_ || !token->completed_) return;
      token->completed_(nullptr, nullptr, makeError(kImageErrorInvalidURL, "not an http(s) URL"));
    });
    return token;
  }
  {
    std::lock_guard lock(mutex_);
    // The lookup makes an empty slot for a new URL, and only then is a transfer queued. A second
    // caller for the same URL finds the slot filled and just adds its token, whether the transfer
    // is queued or already running.
    auto& transfer = byURL_[url->absoluteString()];
    if (!transfer) {
      transfer = std::make_shared<Transfer>();
      transfer->key = url->absoluteString();
      transfer->owner = this;
      transfer->url = url;
      pending_.push_back(transfer);
    }
    transfer->tokens.push_back(token);
    // One caller of normal priority lifts the whole transfer; a later low-priority caller doesn't
    // lower it again.
    if (!hasOption(options, ImageOptions::kLowPriority)) transfer->lowPriority = false;
    if (hasOption(options, ImageOptions::kHandleCookies)) transfer->handleCookies = true;
  }
  wake();
  return token;
}

// Drops one caller. The transfer itself goes on while other tokens are left and is given up with
// the last one.
void ImageDownloader::cancel(const std::shared_ptr<ImageDownloadToken>& token) {
  if (!token || !token->url_) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a finishing transfer either still lists the
    // token or its delivery sees the flag.
    token->cancelled_ = true;
    auto found = byURL_.find(token->url_->absoluteString());
    if (found == byURL_.end()) return;
    auto transfer = found->second;
    auto& tokens = transfer->tokens;
    auto it = std::find(tokens.begin(), tokens.end(), token);
    if (it == tokens.end()) return;
    tokens.erase(it);
    if (!tokens.empty()) return;
    // Taken out at once, so a new request for this URL starts a fresh transfer and doesn't join
    // one that is being given up.
    byURL_.erase(found);
    auto queued = std::find(pending_.begin(), pending_.end(), transfer);
    if (queued != pending_.end()) {
      pending_.erase(queued);
      return;
    }
    transfer->abandoned = true;
  }
  wake();
}

void ImageDownloader::wake() {
  // Wakes the worker out of its poll, and may be called from any thread. A wake sent while the
  // worker is busy isn't lost: it makes the next poll return at once.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::vector<std::pair<std::string, std::string>> ImageDownloader::headersFor(
    const NSURL& url) const {
  HTTPHeaderFields defaults;
  RequestHeaderProvider provider;
  {
    // Both are copied so that the provider runs without the mutex. It may then call back into the
    // downloader, which would deadlock if the lock were still held.
    std::lock_guard lock(mutex_);
    defaults = defaultHeaders_;
    provider = headerProvider_;
  }
  std::map<std::string, std::string> extra;
  if (provider) extra = provider(url);
  std::vector<std::pair<std::string, std::string>> headers;
  for (const auto& [name, value] : defaults.all()) {
    // A provider's header replaces the default of the same name, so that it isn't sent twice. The
    // default is dropped even when the provider's own header then fails the safety check.
    bool replaced = std::any_of(extra.begin(), extra.end(), [&, &name = name](const auto& header) {
      return isSameHTTPFieldName(header.first, name);
    });
    if (!replaced && isSafeHeader(name, value)) headers.emplace_back(name, value);
  }
  for (const auto& [name, value] : extra) {
    if (isSafeHeader(name, value)) headers.emplace_back(name, value);
  }
  return headers;
}

// Called by libcurl for each piece of the body. Returning fewer bytes than were given makes
// libcurl stop with a write error; the flag set beforehand tells finishTransfer which reason it
// was.
size_t ImageDownloader::onBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  long status = 0;
  curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) {
    transfer->bodyRefused = true;
    return 0;
  }
  // Written as a subtraction so that it can't overflow; this same check keeps the body within the
  // limit. With a limit of 100 and 90 bytes held, a piece of 10 is taken and one of 11 refused.
  if (bytes > transfer->limit - transfer->body.size()) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->body.insert(transfer->body.end(), data, data + bytes);
  transfer->owner->reportProgress(*transfer);
  return bytes;
}

// Runs once per hop, not once per download: each redirect gets a new handle, the limit as it is
// then, and headers built for the new address.
bool ImageDownloader::startTransfer(const std::shared_ptr<Transfer>& transfer) {
  {
    std::lock_guard lock(mutex_);
    transfer->limit = maximumResponseSize_;
  }
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  transfer->easy = easy;
  std::string cookie;
  for (const auto& [name, value] : headersFor(*transfer->url)) {
    // Cookies go to libcurl apart, so that they and the shared jar's leave
    // in one "Cookie" line.
    if (isSameHTTPFieldName(name, "Cookie")) {
      cookie += (cookie.empty() ? "" : "; ") + value;
      continue;
    }
    transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
  }
  if (!cookie.empty()) curl_easy_setopt(easy, CURLOPT_COOKIE, cookie.c_str());
  const long timeoutMs = static_cast<long>(kTimeoutSeconds * 1000);
  curl_easy_setopt(easy, CURLOPT_URL, transfer->url->absoluteString().c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed by finishTransfer instead, which checks the target and asks the
  // provider for headers again.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // The option takes whole seconds. Rounding up keeps a timeout below one second from becoming 0,
  // which would switch the check off.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::ceil(kTimeoutSeconds)));
  // This refuses a reply whose announced length is too large before its body is read; the count in
  // onBody covers replies that announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->limit));
  // libcurl copies string options but not this list, so the transfer keeps it until releaseHandle.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  if (transfer->handleCookies) {
    curl_easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(share_));
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  }
  transfer->errorBuffer[0] = '\0';
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    releaseHandle(*transfer);
    return false;
  }
  return true;
}

// Detaches the handle before freeing it, and frees the header list only after the handle that
// points to it. The pointers are cleared, so a second call for the same transfer does nothing.
void ImageDownloader::releaseHandle(Transfer& transfer) {
  if (transfer.easy) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }
  curl_slist_free_all(transfer.headers);
  transfer.headers = nullptr;
}

void ImageDownloader::reportProgress(const Transfer& transfer) {
  // Stays -1 when the server gives no length, and the progress blocks receive that value.
  curl_off_t expected = -1;
  curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  std::vector<std::shared_ptr<ImageDownloadToken>> tokens;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the blocks run without the mutex; one that cancels its own token would
    // otherwise deadlock. The flag is looked at again before each call, since an earlier block may
    // have cancelled a later token.
    tokens = transfer.tokens;
  }
  const auto received = static_cast<int64_t>(transfer.body.size());
  for (const auto& token : tokens) {
    if (token->progress_ && !token->cancelled_) {
      token->progress_(received, static_cast<int64_t>(expected), token->url_);
    }
  }
}

void ImageDownloader::finishTransfer(const std::shared_ptr<Transfer>& transfer, int result) {
  auto code = static_cast<CURLcode>(result);
  long status = 0;
  curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
  // A body refused for its status is no transport failure. Treated as done, a 302 goes on to the
  // redirect step and a 404 ends as "HTTP status 404" instead of a write error.
  if (code == CURLE_WRITE_ERROR && transfer->bodyRefused) code = CURLE_OK;

  if (code == CURLE_OK && status >= 300 && status < 400 && transfer->redirects < kMaxRedirects) {
    char* location = nullptr;
    curl_easy_getinfo(transfer->easy, CURLINFO_REDIRECT_URL, &location);
    auto next = location ? NSURL::URLWithString(location) : nullptr;
    if (next && isHTTP(*next)) {
      // The location text belongs to the old handle, so it had to be parsed into `next` before
      // this. The transfer keeps its places in running_ and byURL_, so callers can still join or
      // cancel between hops.
      releaseHandle(*transfer);
      ++transfer->redirects;
      transfer->url = std::move(next);
      transfer->body.clear();
      transfer->tooLarge = false;
      transfer->bodyRefused = false;
      if (startTransfer(transfer)) return;
      code = CURLE_FAILED_INIT;
    }
  }

  std::shared_ptr<UIImage> image;
  std::shared_ptr<const std::vector<uint8_t>> data;
  std::optional<Error> error;
  // Tested before the general failure, because onBody's refusal for size also arrives as a write
  // error.
  if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    error = makeError(kImageErrorTooLarge, "the image is larger than the download limit");
  } else if (code != CURLE_OK) {
    error = makeError(kImageErrorTransport, transfer->errorBuffer[0] != '\0'
                                                ? std::string(transfer->errorBuffer)
                                                : std::string(curl_easy_strerror(code)));
  } else if (status < 200 || status >= 300) {
    error = makeError(kImageErrorBadServerResponse, "HTTP status " + std::to_string(status));
  } else {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(transfer->body));
    // Decoding happens on the worker thread, so the other transfers wait meanwhile.
    image = decodeImageData(*bytes);
    if (image) {
      data = std::move(bytes);
    } else {
      error = makeError(kImageErrorBadImageData, "the reply is not an image");
    }
  }
  releaseHandle(*transfer);

  std::vector<std::shared_ptr<ImageDownloadToken>> tokens;
  {
    std::lock_guard lock(mutex_);
    running_.erase(std::remove(running_.begin(), running_.end(), transfer), running_.end());
    auto found = byURL_.find(transfer->key);
    // The slot may by now hold a newer transfer for the same URL, made after this one was
    // abandoned; that one must stay.
    if (found != byURL_.end() && found->second == transfer) byURL_.erase(found);
    // From here on cancel() no longer finds the transfer. It still sets the token's flag, which
    // the block below checks just before delivering.
    if (!transfer->abandoned) tokens.swap(transfer->tokens);
  }
  if (tokens.empty()) return;
  DispatchQueue::main().async([tokens = std::move(tokens), image, data, error] {
    for (const auto& token : tokens) {
      if (!token->cancelled_ && token->completed_) token->completed_(image, data, error);
    }
  });
}

// Each round frees abandoned transfers, fills the free slots, lets libcurl work and hands out what
// has finished. It sleeps only when nothing finished, and leaves when stopping_ is set.
void ImageDownloader::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    std::vector<std::shared_ptr<Transfer>> toStart;
    std::vector<std::shared_ptr<Transfer>> toDrop;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      for (auto it = running_.begin(); it != running_.end();) {
        if ((*it)->abandoned) {
          toDrop.push_back(*it);
          it = running_.erase(it);
        } else {
          ++it;
        }
      }
      while (!pending_.empty() && running_.size() < maxConcurrent_) {
        // The first transfer of normal priority goes ahead, else the oldest. With low A, normal B
        // and low C queued and one slot, the order is B, A, C.
        auto next = std::find_if(pending_.begin(), pending_.end(),
                                 [](const auto& transfer) { return !transfer->lowPriority; });
        if (next == pending_.end()) next = pending_.begin();
        running_.push_back(*next);
        toStart.push_back(*next);
        pending_.erase(next);
      }
    }
    for (auto& transfer : toDrop) releaseHandle(*transfer);
    bool finished = false;
    for (auto& transfer : toStart) {
      if (!startTransfer(transfer)) {
        finishTransfer(transfer, CURLE_FAILED_INIT);
        finished = true;
      }
    }

    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Both values are read out first, since the message is no longer valid once finishTransfer
      // removes its handle.
      CURL* easy = message->easy_handle;
      const int result = message->data.result;
      std::shared_ptr<Transfer> transfer;
      {
        std::lock_guard lock(mutex_);
        for (const auto& candidate : running_) {
          if (candidate->easy == easy) transfer = candidate;
        }
      }
      if (transfer) {
        finishTransfer(transfer, result);
      } else {
        curl_multi_remove_handle(multi, easy);
      }
      finished = true;
    }
    // A slot may have come free for a queued transfer.
    if (finished) continue;
    // Ends on socket activity, on wake(), or after one second at the latest.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace platform
