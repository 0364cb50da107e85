#include "testing/refserver/RefServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <variant>

#include <httplib.h>
#include <openssl/evp.h>

#include "testing/refserver/RefCrypto.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefText.h"

namespace qktest {

namespace {

std::string lowerText(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trimText(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return std::string(text.substr(begin, end - begin));
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form and query decoding: "%XX" escapes and "+" for a blank.
std::string decodeComponent(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() + 0 && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

RefRequest::Pairs decodePairs(std::string_view text) {
  RefRequest::Pairs pairs;
  if (text.empty()) return pairs;
  size_t start = 0;
  while (start <= text.size()) {
    size_t amp = text.find('&', start);
    std::string_view piece = text.substr(start, amp == std::string_view::npos ? amp : amp - start);
    if (!piece.empty()) {
      size_t equals = piece.find('=');
      if (equals == std::string_view::npos) {
        pairs.emplace_back(decodeComponent(piece), "");
      } else {
        pairs.emplace_back(decodeComponent(piece.substr(0, equals)),
                           decodeComponent(piece.substr(equals + 1)));
      }
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return pairs;
}

void render(RefReply&& reply, httplib::Response& response) {
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  for (const auto& [name, value] : reply.cookies) {
    response.headers.emplace("Set-Cookie", name + "=" + value + reply.cookieAttributes);
  }
  // Moved, not copied: a range reply is megabytes.
  response.body = reply.rawBody ? std::move(*reply.rawBody) : refJSONText(reply.body);
  response.headers.erase("Content-Type");
  response.set_header("Content-Type", reply.contentType);
}

// The service refuses a form it does not read as one (multipart: its pairs
// are no form pairs) by naming the type it takes.
RefReply refusedContentType(const std::string& type) {
  return RefReply::error(415, "unsupported content type",
                         "The form must come as application/x-www-form-urlencoded, not as \"" +
                             (type.empty() ? std::string("no content type") : type) + "\".");
}

constexpr size_t kMostRequestsPerConnection = 100000;
constexpr size_t kWorkers = 32;
// A body is read into memory reserved from its "Content-Length" up to this
// much; a larger one grows as it comes, so that a false length costs little.
constexpr size_t kMostBodyReservation = 64 << 20;

// Widens the queue of connections the kernel completes before the server
// accepts them: the library's five drop a burst of connects, each of which
// the peer then retries a second later. A listening socket takes a new
// length from a second listen().
struct ListeningSocket : httplib::Server {
  static void widenQueue(httplib::Server& server) {
    const auto socket = (server.*(&ListeningSocket::svr_sock_)).load();
    if (socket != INVALID_SOCKET) ::listen(socket, SOMAXCONN);
  }
};

// The body's "Content-Length", when it has a sound one.
std::optional<size_t> bodyLength(const httplib::Request& request) {
  const std::string length = request.get_header_value("Content-Length");
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(length.c_str(), &end, 10);
  if (length.empty() || *end != '\0' || errno == ERANGE || length.front() == '-') {
    return std::nullopt;
  }
  return static_cast<size_t>(value);
}

// A connected socket's two ends: the peer's address and port, and its own
// port.
struct ConnectionEnds {
  std::string peer;
  int peerPort = -1;
  int ownPort = -1;
};

std::optional<ConnectionEnds> endsOf(int fd) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return std::nullopt;
  char host[INET6_ADDRSTRLEN] = {};
  ConnectionEnds ends;
  if (peer.ss_family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&peer);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    ends.peerPort = ntohs(in->sin_port);
  } else if (peer.ss_family == AF_INET6) {
    auto* in = reinterpret_cast<sockaddr_in6*>(&peer);
    inet_ntop(AF_INET6, &in->sin6_addr, host, sizeof host);
    ends.peerPort = ntohs(in->sin6_port);
  } else {
    return std::nullopt;
  }
  ends.peer = host;
  sockaddr_storage local{};
  length = sizeof local;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return std::nullopt;
  ends.ownPort = local.ss_family == AF_INET
                     ? ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port)
                     : ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
  return ends;
}

// Calls `visit` with every connected socket of the process whose local port
// is `localPort`: the server's side of its connections. The peer's port and
// address come with it.
using ConnectionVisit = std::function<void(int fd, int peerPort, const std::string& peer)>;
void forEachConnection(int localPort, const ConnectionVisit& visit) {
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return;
  while (dirent* entry = readdir(folder)) {
    int fd = std::atoi(entry->d_name);
    if (fd <= 2 || fd == dirfd(folder)) continue;
    const auto ends = endsOf(fd);
    if (ends && ends->ownPort == localPort) visit(fd, ends->peerPort, ends->peer);
  }
  closedir(folder);
}

// Closes the connection of a request under its handler.
void dropConnection(const httplib::Request& request) {
  forEachConnection(request.local_port, [&](int fd, int peerPort, const std::string& peer) {
    if (peerPort != request.remote_port || peer != request.remote_addr) return;
    // Reset rather than close politely: the client sees no reply at all.
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    shutdown(fd, SHUT_RDWR);
  });
}

// Moves the "bytes=a-b" ranges of the request by `shift` bytes; one that
// would begin before byte 0 moves the other way.
void shiftRange(RefRequest& request, long long shift) {
  for (auto& [name, value] : request.headers) {
    if (name != "range" && name != "x-vantorws-range") continue;
    const auto range = refParseRange(value);
    if (!range) continue;
    const long long first = range->first + shift >= 0 ? range->first + shift : range->first - shift;
    value = "bytes=" + std::to_string(first) + "-" + std::to_string(first + range->second - range->first);
  }
}

// The SHA-256 of a body, fed as its pieces arrive.
class BodyDigest {
 public:
  BodyDigest() : context_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
  }
  void add(const char* data, size_t size) { EVP_DigestUpdate(context_.get(), data, size); }
  std::string hex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(context_.get(), out, &length);
    return refcrypto::hexOf(out, length);
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

// Reads what is left of a plain HTTP body straight from the connection
// into `destination`, in large reads: the library reads bodies 4 KiB at a
// time, a poll and a read each, which caps an upload far below what the
// loopback carries. Called from the library's first chunk: by then its own
// buffer holds no more of the body (it hands over all it had buffered when a
// 4 KiB read asks for more), so the rest is all in the socket, and the next
// request starts right after it.
//
// Each read lands where the body is kept and is hashed at once, while it is
// still in this core's cache: no copy, no hand-off to another thread, and
// the hash is done when the last byte is.
bool readBodyRest(int socket,
                  char* destination,
                  size_t left,
                  BodyDigest& digest,
                  std::chrono::milliseconds timeout) {
  // Woken once a piece's worth has come, not for each small segment; the
  // last piece asks for only what is left.
  constexpr size_t kPieceSize = 256 << 10;
  constexpr size_t kWakeSize = 128 << 10;
  int lowWater = 1;
  auto setLowWater = [&](int bytes) {
    if (bytes == lowWater) return;
    lowWater = bytes;
    ::setsockopt(socket, SOL_SOCKET, SO_RCVLOWAT, &lowWater, sizeof lowWater);
  };
  // Polled before each read rather than left to a blocking read's own wait:
  // a read waiting for the low-water mark can sit out the whole time-out
  // while the sender waits for the window it would open, and a poll wakes
  // once the receive memory runs short whatever the mark.
  bool sound = true;
  while (left > 0) {
    setLowWater(static_cast<int>(std::min(kWakeSize, left)));
    pollfd ready{socket, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(timeout.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {
      sound = false;
      break;
    }
    const ssize_t got = ::recv(socket, destination, std::min(kPieceSize, left), MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      sound = false;
      break;
    }
    digest.add(destination, static_cast<size_t>(got));
    destination += got;
    left -= static_cast<size_t>(got);
  }
  // The library reads the next request's head from the same socket.
  setLowWater(1);
  return sound;
}

// The server's end of the request's connection; -1 when it is not found.
// A worker serves one connection at a time, and a block upload sends all its
// blocks on one, so the socket a worker found last is tried first.
int socketOf(const httplib::Request& request) {
  auto serves = [&](int peerPort, const std::string& peer) {
    return peerPort == request.remote_port && peer == request.remote_addr;
  };
  thread_local int last = -1;
  if (last >= 0) {
    const auto ends = endsOf(last);
    if (ends && ends->ownPort == request.local_port && serves(ends->peerPort, ends->peer)) {
      return last;
    }
  }
  int socket = -1;
  forEachConnection(request.local_port, [&](int fd, int peerPort, const std::string& peer) {
    if (serves(peerPort, peer)) socket = fd;
  });
  last = socket;
  return socket;
}

std::string randomToken(size_t length) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string token;
  std::vector<unsigned char> bytes(length);
  std::FILE* random = std::fopen("/dev/urandom", "rb");
  if (random) {
    if (std::fread(bytes.data(), 1, length, random) != length) bytes.assign(length, 7);
    std::fclose(random);
  }
  for (unsigned char b : bytes) token += alphabet[b % (sizeof alphabet - 1)];
  return token;
}

// Whether `path` is the endpoint's, or one of its files' for an endpoint
// that takes a file path after its own. Compared in place: every request
// is matched against the whole table.
bool pathMatches(const RefEndpoint& endpoint, std::string_view path, std::string* filePath) {
  if (endpoint.version > 0) {
    if (!path.starts_with("/v") || path.starts_with("/v0")) return false;
    path.remove_prefix(2);
    int version = 0;
    const auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), version);
    if (error != std::errc() || version != endpoint.version) return false;
    path.remove_prefix(static_cast<size_t>(end - path.data()));
  }
  if (!path.starts_with(endpoint.path)) return false;
  if (path.size() == endpoint.path.size()) {
    filePath->clear();
    return true;
  }
  if (endpoint.takesFilePath && path[endpoint.path.size()] == '/') {
    *filePath = path.substr(endpoint.path.size());
    return true;
  }
  return false;
}

// The rows the request may be: the first that matches, and the other forms
// of that endpoint (rows of the same name and path after it).
std::vector<const RefEndpoint*> matchEndpoint(const std::string& method,
                                              const std::string& path,
                                              RefEdition edition,
                                              std::string* filePath) {
  std::vector<const RefEndpoint*> forms;
  for (const auto& endpoint : refEndpoints()) {
    if (endpoint.method != method) continue;
    if (endpoint.edition && *endpoint.edition != edition) continue;
    if (!forms.empty()) {
      if (endpoint.name == forms.front()->name && endpoint.path == forms.front()->path &&
          endpoint.version == forms.front()->version) {
        forms.push_back(&endpoint);
      }
      continue;
    }
    if (pathMatches(endpoint, path, filePath)) forms.push_back(&endpoint);
  }
  return forms;
}

// A value of another kind than the given one.
nlohmann::json otherKind(const nlohmann::json& value) {
  if (value.is_string()) return nlohmann::json{{"text", value}};
  if (value.is_number()) return nlohmann::json::array({value});
  if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
  if (value.is_null()) return nlohmann::json::array();
  return 7;
}

// The reply's JSON with every value of its dictionary of another kind (the
// whole reply for anything else); a body that is no JSON stays as it is.
std::string withWrongTypes(const std::string& body) {
  nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
  if (reply.is_discarded()) return body;
  if (!reply.is_object()) return otherKind(reply).dump();
  for (auto& [key, value] : reply.items()) value = otherKind(value);
  return reply.dump();
}

}  // namespace

std::optional<std::string> RefRequest::header(std::string_view name) const {
  const std::string key = lowerText(std::string(name));
  for (const auto& [field, value] : headers) {
    if (field == key) return value;
  }
  return std::nullopt;
}

std::optional<std::string> RefRequest::cookie(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& [key, value] : cookies) {
    if (key == name) found = value;
  }
  return found;
}

std::optional<std::string> RefRequest::parameter(std::string_view name) const {
  for (const auto& [key, value] : parameters()) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::vector<std::string> RefRequest::parameterValues(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : parameters()) {
    if (key == name) values.push_back(value);
  }
  return values;
}

RefReply RefReply::error(int status, const std::string& code, const std::string& message) {
  RefReply reply;
  reply.status = status;
  reply.body = {{"type", "error"},
                {"state", ""},
                {"code", code},
                {"message", message},
                {"request_id", randomToken(16)}};
  return reply;
}

std::string RefEndpoint::fullPath() const {
  return (version > 0 ? "/v" + std::to_string(version) : std::string()) + path;
}

// The server's file of kept bytes: memory that lives in the page cache.
// Each blob has an extent of whole pages of its own, handed out in order;
// a blob let go punches its extent out, so the file holds only what is
// kept.
//
// The file is mapped whole, so that a body is read from the socket right
// into its blob. Fresh pages cost the kernel a fault and a zeroed page each
// 4 KiB, so a thread of the file's own makes the pages after the last
// large blob's ready before the next body comes.
class RefBlobFile {
 public:
  RefBlobFile() : fd_(::memfd_create("refserver-blobs", MFD_CLOEXEC)) {
    if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(kSpan)) != 0) return;
    void* mapping =
        ::mmap(nullptr, kSpan, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_NORESERVE, fd_, 0);
    if (mapping == MAP_FAILED) return;
    mapping_ = static_cast<char*>(mapping);
    preparer_ = std::thread([this] { prepare(); });
  }
  ~RefBlobFile() {
    if (preparer_.joinable()) {
      {
        std::lock_guard hold(lock_);
        stopping_ = true;
      }
      wanted_.notify_all();
      preparer_.join();
    }
    if (mapping_) ::munmap(mapping_, kSpan);
    if (fd_ >= 0) ::close(fd_);
  }
  RefBlobFile(const RefBlobFile&) = delete;
  RefBlobFile& operator=(const RefBlobFile&) = delete;

  int fd() const { return fd_; }
  // The start of a fresh extent of at least `size` bytes, and its length.
  std::pair<size_t, size_t> reserve(size_t size) {
    const size_t extent = (size + kPage - 1) / kPage * kPage;
    const size_t offset = next_.fetch_add(extent);
    // A large blob is a block of an upload, whose next block comes soon.
    if (mapping_ && extent >= kPrepareFrom) {
      bool wake = false;
      {
        std::lock_guard hold(lock_);
        wantedTo_ = std::max(wantedTo_, std::min(kSpan, offset + extent + kAhead));
        wake = !watching_;
      }
      if (wake) wanted_.notify_one();
    }
    return {offset, extent};
  }
  void release(size_t offset, size_t extent) {
    if (fd_ >= 0 && extent > 0) {
      ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                  static_cast<off_t>(extent));
    }
  }
  // Where the bytes [offset, offset + length) are mapped; null past the
  // mapping, where only the file's calls reach.
  char* mapped(size_t offset, size_t length) const {
    if (!mapping_ || offset > kSpan || length > kSpan - offset) return nullptr;
    return mapping_ + offset;
  }

 private:
  static constexpr size_t kPage = 4096;
  // Room for far more than one server takes in its life; pages cost only
  // once written.
  static constexpr size_t kSpan = size_t{1} << 40;
  static constexpr size_t kPrepareFrom = 1 << 20;
  static constexpr size_t kAhead = 8 << 20;
  static constexpr size_t kPrepareStep = 1 << 20;
  static constexpr auto kLookAgain = std::chrono::microseconds(500);
  static constexpr int kLooksBeforeSleep = 100;

  // Faults in the pages from the first not yet handed out up to the wanted
  // end. Pages already there stay as they are, so it never changes a byte
  // that a reader has written.
  //
  // While blocks come it looks for work again every little while instead of
  // being woken for each: waking a sleeping thread costs the reading thread
  // more than the looks cost this one. A while without work, it sleeps.
  void prepare() {
    std::unique_lock hold(lock_);
    int idleLooks = 0;
    for (;;) {
      auto wanted = [&] { return stopping_ || wantedTo_ > preparedTo_; };
      if (!watching_) {
        wanted_.wait(hold, wanted);
      } else if (!wanted_.wait_for(hold, kLookAgain, wanted)) {
        if (++idleLooks >= kLooksBeforeSleep) watching_ = false;
        continue;
      }
      if (stopping_) return;
      idleLooks = 0;
      watching_ = true;
      size_t from = std::max(preparedTo_, next_.load());
      const size_t to = wantedTo_;
      hold.unlock();
      while (from < to) {
        const size_t step = std::min(kPrepareStep, to - from);
        if (::madvise(mapping_ + from, step, MADV_POPULATE_WRITE) != 0) break;
        from += step;
      }
      hold.lock();
      preparedTo_ = std::max(preparedTo_, to);
    }
  }

  int fd_;
  char* mapping_ = nullptr;
  std::atomic<size_t> next_{0};
  std::mutex lock_;
  std::condition_variable wanted_;
  size_t wantedTo_ = 0;
  size_t preparedTo_ = 0;
  bool watching_ = false;  // looking for work rather than waiting to be woken
  bool stopping_ = false;
  std::thread preparer_;
};

RefBlob::RefBlob(std::shared_ptr<RefBlobFile> file, size_t size)
    : file_(std::move(file)), size_(size) {
  std::tie(offset_, extent_) = file_->reserve(size);
}

RefBlob::~RefBlob() {
  file_->release(offset_, extent_);
}

char* RefBlob::place(size_t at, size_t length) {
  if (at > size_ || length > size_ - at) return nullptr;
  return file_->mapped(offset_ + at, length);
}

bool RefBlob::write(size_t at, const char* data, size_t length) {
  if (file_->fd() < 0 || at > size_ || length > size_ - at) return false;
  // Through the file, not the mapping: a page the kernel cannot give is an
  // error here, not a fault.
  while (length > 0) {
    const ssize_t wrote = ::pwrite(file_->fd(), data, length, static_cast<off_t>(offset_ + at));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data += wrote;
    at += static_cast<size_t>(wrote);
    length -= static_cast<size_t>(wrote);
  }
  return true;
}

bool RefBlob::appendTo(std::string& out, size_t from, size_t length) const {
  if (from >= size_) return from == size_ || length == 0;
  length = std::min(length, size_ - from);
  const size_t start = out.size();
  out.resize(start + length);
  size_t done = 0;
  while (done < length) {
    const ssize_t got = ::pread(file_->fd(), out.data() + start + done, length - done,
                                static_cast<off_t>(offset_ + from + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      out.resize(start);
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

std::string RefBlob::bytes() const {
  std::string out;
  if (!appendTo(out)) out.clear();
  return out;
}

struct RefServer::Impl {
  std::unique_ptr<httplib::Server> http;
  std::thread thread;
  std::filesystem::path tlsFolder;
  bool ownsTLSFolder = false;
  std::string certificateFile;
  refcrypto::Key caKey{nullptr, &EVP_PKEY_free};
  refcrypto::Certificate caCertificate{nullptr, &X509_free};

  std::once_flag passwordKeyOnce;
  refcrypto::Key passwordKey{nullptr, &EVP_PKEY_free};

  mutable std::mutex mutex;
  std::condition_variable stopSignal;
  bool stopping = false;
  std::map<std::string, RefAccount> accounts;
  std::map<std::string, RefSession> sessions;
  std::vector<RefRequest> requests;
  struct PendingFault {
    std::string path;
    RefFault fault;
    int times;
  };
  std::vector<PendingFault> faults;
  // The peers (address, port) whose request a handler is answering.
  std::multiset<std::pair<std::string, int>> busyPeers;
  std::map<std::pair<std::string, std::string>, RawHandler> routes;
  std::map<std::pair<std::string, std::string>, RawHandler> prefixRoutes;
  nlohmann::json state = nlohmann::json::object();
  std::shared_ptr<RefBlobFile> blobFile = std::make_shared<RefBlobFile>();
  std::map<std::string, std::shared_ptr<const RefBlob>> blobs;

  EVP_PKEY* passwordKeyPair(bool own) {
    if (!own) {
      // Kept to the end: freeing it at exit could follow OpenSSL's own clean-up.
      static EVP_PKEY* shared = refcrypto::makeRSAKey(2048).release();
      return shared;
    }
    std::call_once(passwordKeyOnce, [this] { passwordKey = refcrypto::makeRSAKey(2048); });
    return passwordKey.get();
  }
};

RefServer::RefServer() : RefServer(Options{}) {}

RefServer::RefServer(Options options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
  addAccount(options_.demo);
  refSeedFileTree(*this);
}

RefServer::~RefServer() {
  stop();
}

bool RefServer::start() {
  if (impl_->thread.joinable()) return true;
  if (options_.tls) {
    namespace fs = std::filesystem;
    impl_->tlsFolder = options_.tlsFolder;
    if (impl_->tlsFolder.empty()) {
      std::string pattern = (fs::temp_directory_path() / "refserver-tls-XXXXXX").string();
      if (!mkdtemp(pattern.data())) return false;
      impl_->tlsFolder = pattern;
      impl_->ownsTLSFolder = true;
    }
    std::error_code error;
    fs::create_directories(impl_->tlsFolder, error);
    auto key = refcrypto::makeECKey();
    auto certificate = refcrypto::makeCertificate(key.get(), "127.0.0.1", false, nullptr, nullptr,
                                                  {"127.0.0.1", "localhost"});
    if (!certificate) return false;
    impl_->certificateFile = (impl_->tlsFolder / "server-cert.pem").string();
    const auto keyFile = impl_->tlsFolder / "server-key.pem";
    if (!refcrypto::writePEM(impl_->certificateFile, certificate.get()) ||
        !refcrypto::writePEM(keyFile, key.get())) {
      return false;
    }
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write, error);
    if (options_.requireClientCertificate) {
      impl_->caKey = refcrypto::makeECKey();
      impl_->caCertificate = refcrypto::makeCertificate(impl_->caKey.get(), "Reference client CA",
                                                        true, nullptr, nullptr, {});
      const auto caFile = impl_->tlsFolder / "client-ca.pem";
      if (!impl_->caCertificate || !refcrypto::writePEM(caFile, impl_->caCertificate.get())) {
        return false;
      }
      impl_->http = std::make_unique<httplib::SSLServer>(impl_->certificateFile.c_str(),
                                                         keyFile.c_str(), caFile.c_str());
    } else {
      impl_->http =
          std::make_unique<httplib::SSLServer>(impl_->certificateFile.c_str(), keyFile.c_str());
    }
  } else {
    impl_->http = std::make_unique<httplib::Server>();
  }
  auto& http = *impl_->http;
  if (!http.is_valid()) return false;
  // Clients keep their connections across requests (a transfer sends
  // hundreds of blocks); stop() ends the idle ones. Each kept connection
  // holds a worker while idle, hence more workers than the library's few.
  http.set_keep_alive_max_count(kMostRequestsPerConnection);
  http.set_keep_alive_timeout(std::max<time_t>(1, options_.idleTimeout.count()));
  http.set_read_timeout(options_.readTimeout);
  http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  http.set_tcp_nodelay(true);
  auto route = [this](const httplib::Request& request, httplib::Response& response) {
    dispatch(request, response, std::string(request.body));
  };
  // Bodies are read here rather than by the library, which refuses a form
  // over 8 KiB (a commit of a hundred block hashes).
  // Over TLS the socket carries records, not the body's bytes.
  const bool plain = dynamic_cast<httplib::SSLServer*>(&http) == nullptr;
  auto routeWithBody = [this, plain](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& reader) {
    std::string body;
    std::string bodySha256;
    std::shared_ptr<RefBlob> blob;
    bool read = false;
    const bool multipart = request.is_multipart_form_data();
    if (!request.has_header("Content-Length") && !request.has_header("Transfer-Encoding")) {
      // Neither header: the request has no body (a PUT or a POST of no
      // pairs), which the library would not read.
      read = true;
    } else if (multipart) {
      auto& files = const_cast<httplib::Request&>(request).files;
      auto last = files.end();
      read = reader(
          [&](const httplib::MultipartFormData& file) {
            last = files.emplace(file.name, file);
            return true;
          },
          [&](const char* data, size_t length) {
            if (last != files.end()) last->second.content.append(data, length);
            return true;
          });
    } else {
      const std::optional<size_t> length = bodyLength(request);
      // A handler that keeps the body (a block) gets it in the blob file.
      std::string filePath;
      const auto forms = matchEndpoint(request.method, request.path, edition(), &filePath);
      // A length past any block's goes the slow way: its extent would
      // reach into other blobs' or beyond what the file can hold.
      const bool toStore = plain && length && *length <= kMostBodyReservation && !forms.empty() &&
                           forms.front()->takesStoredBody;
      if (length && !toStore) {
        body.reserve(std::min(*length, kMostBodyReservation));
      }
      bool tookRest = false;
      bool rest = false;
      // Hashed as it comes, so that a block's check costs no time after
      // its last byte.
      BodyDigest digest;
      read = reader([&](const char* data, size_t size) {
        body.append(data, size);
        digest.add(data, size);
        if (!plain || !length || body.size() >= *length) return true;
        if (!toStore && body.capacity() < *length) return true;
        const int socket = socketOf(request);
        if (socket < 0) return true;
        // Stops the library's reading: the rest came in here.
        tookRest = true;
        const size_t have = body.size();
        const size_t left = *length - have;
        if (!toStore) {
          body.resize(*length);
          rest = readBodyRest(socket, body.data() + have, left, digest, options_.readTimeout);
          return false;
        }
        blob = newBlob(*length);
        if (!blob->write(0, body.data(), have)) return false;
        body.clear();
        body.shrink_to_fit();
        if (char* place = blob->place(have, left)) {
          rest = readBodyRest(socket, place, left, digest, options_.readTimeout);
        } else {
          std::string bytes(left, '\0');
          rest = readBodyRest(socket, bytes.data(), left, digest, options_.readTimeout) &&
                 blob->write(have, bytes.data(), left);
        }
        return false;
      });
      if (tookRest) read = rest;
      if (read) bodySha256 = digest.hex();
    }
    // A body cut short never reaches a handler, as with the library's own
    // reading; nor a multipart form, read or not.
    if (multipart || !read) {
      RefReply refused =
          multipart ? refusedContentType(request.get_header_value("Content-Type"))
                    : RefReply::error(400, "incomplete body",
                                      "The body ended before the length its header gives.");
      applyRefReplyForm(replyForm(), refused);
      render(std::move(refused), response);
      return;
    }
    dispatch(request, response, std::move(body), std::move(bodySha256), std::move(blob));
  };
  // A handler that fails still answers naming why, never with an empty 500.
  http.set_exception_handler([this](const httplib::Request&, httplib::Response& response,
                                    std::exception_ptr failure) {
    std::string why = "unknown failure";
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      why = error.what();
    } catch (...) {
    }
    RefReply refused = RefReply::error(500, "internal error", "The request failed: " + why);
    applyRefReplyForm(replyForm(), refused);
    render(std::move(refused), response);
  });
  http.Get(".*", route);
  http.Post(".*", route);
  http.Post(".*", routeWithBody);
  http.Put(".*", route);
  http.Put(".*", routeWithBody);
  http.Patch(".*", route);
  http.Patch(".*", routeWithBody);
  http.Delete(".*", route);
  http.Delete(".*", routeWithBody);
  http.Options(".*", route);

  if (options_.port == 0) {
    port_ = http.bind_to_any_port(options_.host);
  } else {
    port_ = http.bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (port_ < 0) return false;
  ListeningSocket::widenQueue(http);
  impl_->thread = std::thread([this] { impl_->http->listen_after_bind(); });
  // stop() is lost on a server that has not begun its accept loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!http.is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  return http.is_running();
}

void RefServer::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopSignal.notify_all();
  if (impl_->thread.joinable()) {
    // A worker waits on an idle kept connection for seconds before it
    // checks whether the server stopped; ending the connections' reading
    // wakes it at once, while a reply being written still goes out. Done
    // while the port is still the server's, so that no other socket of the
    // process can have taken it.
    forEachConnection(port_, [](int fd, int, const std::string&) { shutdown(fd, SHUT_RD); });
    impl_->http->stop();
    impl_->thread.join();
  }
  if (impl_->ownsTLSFolder) {
    std::error_code error;
    std::filesystem::remove_all(impl_->tlsFolder, error);
    impl_->ownsTLSFolder = false;
  }
}

void RefServer::wait() {
  std::unique_lock lock(impl_->mutex);
  impl_->stopSignal.wait(lock, [this] { return impl_->stopping; });
}

std::string RefServer::baseURL(const std::string& host) const {
  return (options_.tls ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

std::string RefServer::url(const std::string& path, const std::string& host) const {
  return baseURL(host) + path;
}

std::string RefServer::certificateFile() const {
  return impl_->certificateFile;
}

bool RefServer::writeClientIdentity(const std::filesystem::path& file,
                                    const std::string& passphrase) const {
  if (!impl_->caKey || !impl_->caCertificate) return false;
  auto key = refcrypto::makeECKey();
  auto certificate = refcrypto::makeCertificate(key.get(), "Reference client", false,
                                                impl_->caCertificate.get(), impl_->caKey.get(), {});
  return certificate && refcrypto::writePKCS12(file, key.get(), certificate.get(), passphrase);
}

bool RefServer::writeForeignClientIdentity(const std::filesystem::path& file,
                                           const std::string& passphrase) const {
  auto key = refcrypto::makeECKey();
  auto certificate =
      refcrypto::makeCertificate(key.get(), "Unknown client", false, nullptr, nullptr, {});
  return certificate && refcrypto::writePKCS12(file, key.get(), certificate.get(), passphrase);
}

void RefServer::addAccount(RefAccount account) {
  std::lock_guard lock(impl_->mutex);
  const std::string user = account.user;
  impl_->accounts[user] = std::move(account);
}

std::optional<RefAccount> RefServer::account(const std::string& user) const {
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->accounts.find(user);
  if (found == impl_->accounts.end()) return std::nullopt;
  return found->second;
}

RefSession RefServer::openSession(const std::string& user) {
  RefSession session{randomToken(32), randomToken(24), user};
  std::lock_guard lock(impl_->mutex);
  impl_->sessions[session.id] = session;
  return session;
}

std::optional<RefSession> RefServer::session(const std::string& id) const {
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->sessions.find(id);
  if (found == impl_->sessions.end()) return std::nullopt;
  return found->second;
}

void RefServer::closeSession(const std::string& id) {
  std::lock_guard lock(impl_->mutex);
  impl_->sessions.erase(id);
}

std::string RefServer::publicKeyPem() const {
  return refcrypto::publicKeyPEM(impl_->passwordKeyPair(options_.ownPasswordKey));
}

std::optional<std::string> RefServer::decryptPassword(const std::string& base64) const {
  return refcrypto::decryptBase64(impl_->passwordKeyPair(options_.ownPasswordKey), base64);
}

void RefServer::injectFault(const std::string& path, RefFault fault, int times) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.push_back({path, fault, times});
  if (!fault.dropConnection) return;
  // A client retries a request whose kept connection dies unanswered, on a
  // new one, which would hide the drop: the idle kept connections close
  // now, so that the next request comes on a new connection.
  forEachConnection(port_, [&](int fd, int peerPort, const std::string& peer) {
    if (impl_->busyPeers.count({peer, peerPort}) == 0) shutdown(fd, SHUT_RDWR);
  });
}

void RefServer::clearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
}

void RefServer::route(const std::string& method, const std::string& path, RawHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{method, path}] = std::move(handler);
}

void RefServer::routePrefix(const std::string& method, const std::string& prefix, RawHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->prefixRoutes[{method, prefix}] = std::move(handler);
}

std::vector<RefRequest> RefServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::vector<RefRequest> RefServer::requestsTo(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<RefRequest> out;
  for (const auto& request : impl_->requests) {
    if (request.path == path) out.push_back(request);
  }
  return out;
}

std::optional<RefRequest> RefServer::lastRequest() const {
  std::lock_guard lock(impl_->mutex);
  if (impl_->requests.empty()) return std::nullopt;
  return impl_->requests.back();
}

size_t RefServer::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

size_t RefServer::runningHandlers() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->busyPeers.size();
}

void RefServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

nlohmann::json RefServer::state(const std::string& key) const {
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->state.find(key);
  return found == impl_->state.end() ? nlohmann::json() : *found;
}

void RefServer::setState(const std::string& key, nlohmann::json value) {
  std::lock_guard lock(impl_->mutex);
  impl_->state[key] = std::move(value);
}

nlohmann::json RefServer::updateState(const std::string& key,
                                      const std::function<nlohmann::json(nlohmann::json&)>& change) {
  std::lock_guard lock(impl_->mutex);
  return change(impl_->state[key]);
}

std::shared_ptr<const std::string> RefServer::blob(const std::string& key) const {
  auto stored = storedBlob(key);
  return stored ? std::make_shared<const std::string>(stored->bytes()) : nullptr;
}

void RefServer::setBlob(const std::string& key, std::shared_ptr<const std::string> bytes) {
  std::shared_ptr<RefBlob> stored;
  if (bytes) {
    stored = newBlob(bytes->size());
    if (!stored->write(0, bytes->data(), bytes->size())) stored = nullptr;
  }
  keepBlob(key, std::move(stored));
}

std::shared_ptr<const RefBlob> RefServer::storedBlob(const std::string& key) const {
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->blobs.find(key);
  return found == impl_->blobs.end() ? nullptr : found->second;
}

void RefServer::keepBlob(const std::string& key, std::shared_ptr<const RefBlob> bytes) {
  std::shared_ptr<const RefBlob> old;
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->blobs.find(key);
  if (found != impl_->blobs.end()) old = std::move(found->second);
  if (bytes) impl_->blobs[key] = std::move(bytes);
  else if (found != impl_->blobs.end()) impl_->blobs.erase(found);
}

std::shared_ptr<RefBlob> RefServer::newBlob(size_t size) {
  return std::make_shared<RefBlob>(impl_->blobFile, size);
}

namespace {

// The rules of a row's parameters that a request breaks, and the error of
// the first of them.
struct Breaks {
  int count = 0;
  std::optional<RefReply> first;

  void add(const std::string& parameter) {
    if (count++ == 0) first = RefReply::error(400, "invalid parameter", parameter);
  }
};

// Unknown keys first, then each parameter of the row in order: its
// presence, then every value it came with.
Breaks parameterBreaks(const RefEndpoint& endpoint, const RefRequest::Pairs& parameters) {
  Breaks breaks;
  for (const auto& pair : parameters) {
    const std::string& key = pair.first;
    const bool known =
        key != "S" && std::any_of(endpoint.parameters.begin(), endpoint.parameters.end(),
                                  [&](const RefParameter& p) { return p.name == key; });
    if (!known) breaks.add(key);
  }
  for (const auto& parameter : endpoint.parameters) {
    auto found = std::find_if(parameters.begin(), parameters.end(),
                              [&](const auto& pair) { return pair.first == parameter.name; });
    const bool present = found != parameters.end();
    bool broken = false;
    switch (parameter.presence) {
      case RefPresence::Required:
        broken = !present || found->second.empty();
        break;
      case RefPresence::Present:
        broken = !present;
        break;
      case RefPresence::Optional:
        break;
      case RefPresence::Absent:
        broken = present;
        break;
    }
    for (const auto& [key, value] : parameters) {
      if (key == parameter.name && !value.empty() && !parameter.kind().accepts(value))
        broken = true;
    }
    if (broken) breaks.add(parameter.name);
  }
  return breaks;
}

}  // namespace

bool refKeepsForm(const RefEndpoint& form, const RefRequest::Pairs& parameters) {
  return parameterBreaks(form, parameters).count == 0;
}

namespace {

// Checks what every request of the table must carry: the session and the
// CSRF pair of the endpoint, then the parameters of one of its forms. The
// form it keeps, or the error reply of the one it comes closest to.
std::variant<const RefEndpoint*, RefReply> checkRequest(
    const RefServer& server,
    const std::vector<const RefEndpoint*>& forms,
    const RefRequest& request,
    std::optional<RefSession>& session) {
  const RefEndpoint& endpoint = *forms.front();
  if (endpoint.needsSession) {
    auto id = request.cookie("X-VANTOR-SESS-ID");
    if (id) session = server.session(*id);
    if (!session) return RefReply::error(401, "Invalid session", "The session is not valid.");
  }
  if (endpoint.filePathEndsInSlash && !request.path.ends_with("/")) {
    return RefReply::error(400, "invalid parameter", "path");
  }
  // A form under another content type is not read as one: say so, not that
  // its pairs are missing.
  if (!endpoint.parametersInQuery && request.method != "GET" && !request.body.empty()) {
    const std::string type = request.header("content-type").value_or("");
    if (!lowerText(type).starts_with("application/x-www-form-urlencoded")) {
      return refusedContentType(type);
    }
  }
  RefRequest::Pairs parameters = endpoint.parametersInQuery ? request.query : request.parameters();
  // A pair percent-encoded in another code page (Latin-1's "caf%E9") is not
  // read as text.
  for (const auto& [key, value] : parameters) {
    if (!refIsUTF8(key)) {
      return RefReply::error(400, "invalid parameter", "A key is not UTF-8 percent-encoded.");
    }
    if (!refIsUTF8(value)) {
      return RefReply::error(400, "invalid parameter",
                             "The value of \"" + key + "\" is not UTF-8 percent-encoded.");
    }
  }
  if (server.edition() == RefEdition::Private && endpoint.csrf && endpoint.csrfAnywhere) {
    auto pair = std::find_if(parameters.begin(), parameters.end(),
                             [](const auto& p) { return p.first == "S"; });
    if (pair == parameters.end()) {
      return RefReply::error(403, "csrf", "The CSRF pair \"S\" is missing.");
    }
    if (session && pair->second != session->csrf) {
      return RefReply::error(403, "csrf", "The CSRF text is not the session's.");
    }
    parameters.erase(pair);
  } else if (server.edition() == RefEdition::Private && endpoint.csrf) {
    if (parameters.empty() || parameters.back().first != "S") {
      return RefReply::error(403, "csrf", "The CSRF pair \"S\" must come last.");
    }
    if (session && parameters.back().second != session->csrf) {
      return RefReply::error(403, "csrf", "The CSRF text is not the session's.");
    }
    parameters.pop_back();
  }
  std::optional<Breaks> closest;
  for (const RefEndpoint* form : forms) {
    Breaks breaks = parameterBreaks(*form, parameters);
    if (breaks.count == 0) return form;
    if (!closest || breaks.count < closest->count) closest = std::move(breaks);
  }
  return *closest->first;
}

}  // namespace

void RefServer::dispatch(const httplib::Request& http,
                         httplib::Response& response,
                         std::string body,
                         std::string bodySha256,
                         std::shared_ptr<const RefBlob> storedBody) {
  RefRequest request;
  request.method = http.method;
  request.path = http.path;
  size_t question = http.target.find('?');
  if (question != std::string::npos) request.rawQuery = http.target.substr(question + 1);
  request.query = decodePairs(request.rawQuery);
  request.body = std::move(body);
  request.bodySha256 = std::move(bodySha256);
  request.storedBody = std::move(storedBody);
  const std::string contentType = lowerText(http.get_header_value("Content-Type"));
  if (contentType.starts_with("application/x-www-form-urlencoded")) {
    request.form = decodePairs(request.body);
  }
  for (const auto& [name, value] : http.headers) {
    request.headers.emplace_back(lowerText(name), value);
    if (lowerText(name) != "cookie") continue;
    std::string_view rest(value);
    while (!rest.empty()) {
      size_t semicolon = rest.find(';');
      std::string piece = trimText(rest.substr(0, semicolon));
      size_t equals = piece.find('=');
      if (!piece.empty()) {
        request.cookies.emplace_back(
            trimText(piece.substr(0, equals)),
            equals == std::string::npos ? "" : trimText(piece.substr(equals + 1)));
      }
      if (semicolon == std::string_view::npos) break;
      rest.remove_prefix(semicolon + 1);
    }
  }
  std::string filePath;
  const auto forms = matchEndpoint(request.method, request.path, edition(), &filePath);
  if (!forms.empty()) request.endpoint = forms.front()->name;
  // Kept in the blob file only for a handler that takes it so; a small one
  // is also recorded with its bytes.
  if (request.storedBody && (forms.empty() || !forms.front()->takesStoredBody ||
                             request.storedBody->size() <= options_.recordedBodyLimit)) {
    if (!request.storedBody->appendTo(request.body)) {
      response.status = 500;
      return;
    }
    if (forms.empty() || !forms.front()->takesStoredBody) request.storedBody = nullptr;
  }

  std::optional<RefFault> fault;
  RawHandler raw;
  struct Idle {
    Impl& impl;
    const httplib::Request& http;
    ~Idle() {
      std::lock_guard lock(impl.mutex);
      auto found = impl.busyPeers.find({http.remote_addr, http.remote_port});
      if (found != impl.busyPeers.end()) impl.busyPeers.erase(found);
    }
  } idle{*impl_, http};
  {
    std::lock_guard lock(impl_->mutex);
    // Kept without a large body's bytes: a long upload would keep them all.
    std::string body = std::move(request.body);
    impl_->requests.push_back(request);
    if (body.size() <= options_.recordedBodyLimit) impl_->requests.back().body = body;
    // The record must not hold a refused block's pages.
    impl_->requests.back().storedBody = nullptr;
    request.body = std::move(body);
    impl_->busyPeers.emplace(http.remote_addr, http.remote_port);
    for (auto it = impl_->faults.begin(); it != impl_->faults.end(); ++it) {
      if (!it->path.empty() && it->path != request.path) continue;
      fault = it->fault;
      if (--it->times <= 0) impl_->faults.erase(it);
      break;
    }
    auto found = impl_->routes.find({request.method, request.path});
    if (found != impl_->routes.end()) {
      raw = found->second;
    } else {
      size_t longest = 0;
      for (const auto& [key, handler] : impl_->prefixRoutes) {
        if (key.first == request.method && key.second.size() > longest &&
            request.path.compare(0, key.second.size(), key.second) == 0) {
          raw = handler;
          longest = key.second.size();
        }
      }
    }
  }

  if (fault && fault->delay.count() > 0) {
    std::unique_lock lock(impl_->mutex);
    impl_->stopSignal.wait_for(lock, fault->delay, [this] { return impl_->stopping; });
  }
  if (fault && fault->dropConnection) {
    dropConnection(http);
    response.status = 500;
    return;
  }
  if (fault && fault->rangeShift != 0) shiftRange(request, fault->rangeShift);

  // The table's handlers answer a "Range" themselves (the download checks
  // both range headers), on a file's bytes; the HTTP library must not cut
  // their reply again, nor a refusal, which goes whole.
  if (!raw) const_cast<httplib::Request&>(http).ranges.clear();
  if (raw) {
    // Raw handlers read the body where the library puts it.
    if (http.body.empty()) const_cast<httplib::Request&>(http).body = request.body;
    raw(http, response);
  } else if (!refIsUTF8(request.path)) {
    const std::string raw = http.target.substr(0, http.target.find('?'));
    RefReply refused = RefReply::error(400, "invalid path", "The path is not UTF-8 percent-encoded: " + raw);
    applyRefReplyForm(replyForm(), refused);
    render(std::move(refused), response);
  } else if (!forms.empty()) {
    std::optional<RefSession> session;
    RefReply reply;
    auto checked = checkRequest(*this, forms, request, session);
    if (auto* refused = std::get_if<RefReply>(&checked)) {
      reply = std::move(*refused);
    } else {
      RefCall call{*this, request, session ? &*session : nullptr, filePath};
      reply = std::get<const RefEndpoint*>(checked)->reply(call);
    }
    applyRefReplyForm(replyForm(), reply);
    render(std::move(reply), response);
  } else {
    // A path of the table under another method is refused naming the
    // methods it takes.
    std::string allowed;
    std::string ignored;
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
      if (matchEndpoint(method, request.path, edition(), &ignored).empty()) continue;
      allowed += (allowed.empty() ? "" : ", ") + std::string(method);
    }
    RefReply missing =
        allowed.empty()
            ? RefReply::error(404, "not found", "No such endpoint: " + request.method + " " + request.path)
            : RefReply::error(405, "method not allowed",
                              request.method + " is not taken by " + request.path + "; it takes " + allowed + ".");
    if (!allowed.empty()) missing.headers.emplace_back("Allow", allowed);
    applyRefReplyForm(replyForm(), missing);
    render(std::move(missing), response);
  }

  if (!fault) return;
  if (fault->status) response.status = *fault->status;
  for (const auto& [name, value] : fault->headers) response.set_header(name, value);
  switch (fault->body) {
    case RefFault::Body::Normal:
      break;
    case RefFault::Body::FlippedByte:
      if (!response.body.empty()) response.body[response.body.size() / 2] ^= 0x20;
      break;
    case RefFault::Body::Empty:
      response.set_content("", "application/json");
      break;
    case RefFault::Body::NotJSON:
      response.set_content("<html><body><h1>Internal Server Error</h1></body></html>", "text/html");
      break;
    case RefFault::Body::WrongTypes:
      response.set_content(withWrongTypes(response.body), "application/json; charset=utf-8");
      break;
    case RefFault::Body::ServiceError:
      if (!fault->status) response.status = 500;
      response.set_content(
          nlohmann::json{
              {"type", "error"}, {"code", kRefServiceErrorCode}, {"message", "Server error"}}
              .dump(),
          "application/json; charset=utf-8");
      break;
    case RefFault::Body::Truncated: {
      auto full = std::make_shared<std::string>(response.body);
      if (full->size() < 2) *full = "{\"truncated\": \"reply\"}";
      std::string type = response.get_header_value("Content-Type");
      response.body.clear();
      response.set_content_provider(full->size(), type.empty() ? "application/json" : type,
                                    [full](size_t offset, size_t, httplib::DataSink& sink) {
                                      // Half the body, then the connection ends.
                                      const size_t half = full->size() / 2;
                                      if (offset < half)
                                        sink.write(full->data() + offset, half - offset);
                                      return false;
                                    });
      break;
    }
  }
}

}  // namespace qktest
