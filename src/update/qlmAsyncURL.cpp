#include "update/qlmAsyncURL.h"

#include <QMetaObject>
#include <QObject>
#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "support/FileUtils.h"
#include "update/GzipDecoder.h"
#include "update/PrivateFile.h"

namespace scalora {

namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible)";
constexpr long kMaxRedirects = 5;
// Loopback addresses are this computer: a proxy must never see them.
constexpr const char* kNeverProxied = "localhost,127.0.0.0/8,::1";

std::mutex hooksMutex;
TFetchTestHooks testHooks;

TFetchTestHooks TestHooks() {
  std::lock_guard lock(hooksMutex);
  return testHooks;
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX)); }

struct TUrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using TUrlPtr = std::unique_ptr<CURLU, TUrlFree>;

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string result = LowerCase(text);
  curl_free(text);
  return result;
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// Only https; plain http reaches loopback test servers in test programs alone.
TUrlPtr ParseAllowedUrl(const std::string& text, bool plainHttpToLoopback, std::string& message) {
  TUrlPtr url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    message = "Invalid address: " + text;
    return nullptr;
  }
  const std::string scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  if (scheme == "https" ||
      (scheme == "http" && plainHttpToLoopback && IsLoopbackHost(UrlPart(url.get(), CURLUPART_HOST))))
    return url;
  message = scheme == "http" ? "Unencrypted address refused, use https: " + text : "Unsupported address: " + text;
  return nullptr;
}

// One libcurl easy handle: GET into an open file, at most MaxBytes of body,
// remembering the last response's status line and Content-Encoding.
class TCurlTransfer {
 public:
  using TProgress = std::function<bool(int64_t now, int64_t total)>;

  TCurlTransfer(FILE* file, const TFetchLimits& limits, TProgress progress)
      : handle_(curl_easy_init()), file_(file), limits_(limits), progress_(std::move(progress)) {}
  ~TCurlTransfer() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(handle_);
  }
  TCurlTransfer(const TCurlTransfer&) = delete;
  TCurlTransfer& operator=(const TCurlTransfer&) = delete;

  bool Get(CURLU* url, const TProxyData& proxy, const TFetchTestHooks& hooks, std::string& message) {
    if (!handle_) {
      message = "Cannot start the transfer";
      return false;
    }
    Configure(url, proxy);
    ConfigureTrust(hooks);
    const CURLcode rc = curl_easy_perform(handle_);
    if (rc != CURLE_OK) {
      message = FailureText(rc);
      return false;
    }
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) {
      message = statusLine_.empty() ? "HTTP status " + std::to_string(status) : statusLine_;
      return false;
    }
    return true;
  }

  const std::string& ContentEncoding() const { return contentEncoding_; }

 private:
  void Configure(CURLU* url, const TProxyData& proxy) {
    headers_ = curl_slist_append(headers_, "Accept-Encoding: gzip");
    curl_easy_setopt(handle_, CURLOPT_CURLU, url);
    curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle_, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, limits_.ConnectTimeoutSeconds);
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, limits_.LowSpeedBytesPerSecond);
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, limits_.LowSpeedSeconds);
    curl_easy_setopt(handle_, CURLOPT_TIMEOUT, limits_.TotalTimeoutSeconds);
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &TCurlTransfer::OnHeader);
    curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &TCurlTransfer::OnWrite);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, &TCurlTransfer::OnProgress);
    curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
    ConfigureProxy(proxy);
  }

  // Peers and https proxies alike: a verified certificate for the host name, TLS 1.2 at least.
  void ConfigureTrust(const TFetchTestHooks& hooks) {
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(handle_, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle_, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle_, CURLOPT_PROXY_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (hooks.CertificateAuthority.empty()) return;
    curl_easy_setopt(handle_, CURLOPT_CAINFO, hooks.CertificateAuthority.c_str());
    curl_easy_setopt(handle_, CURLOPT_PROXY_CAINFO, hooks.CertificateAuthority.c_str());
  }

  // Our settings alone decide the proxy: the environment's proxy variables do not apply.
  void ConfigureProxy(const TProxyData& proxy) {
    curl_easy_setopt(handle_, CURLOPT_NOPROXY, kNeverProxied);
    if (!proxy.Enabled) {
      curl_easy_setopt(handle_, CURLOPT_PROXY, "");
      return;
    }
    // An "https://" server is a TLS proxy; with none, an http one.
    curl_easy_setopt(handle_, CURLOPT_PROXY, proxy.Server.c_str());
    curl_easy_setopt(handle_, CURLOPT_PROXYPORT, static_cast<long>(proxy.Port));
    curl_easy_setopt(handle_, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    if (!proxy.UserName.empty()) {
      curl_easy_setopt(handle_, CURLOPT_PROXYUSERNAME, proxy.UserName.c_str());
      curl_easy_setopt(handle_, CURLOPT_PROXYPASSWORD, proxy.Password.c_str());
    }
  }

  std::string FailureText(CURLcode rc) const {
    if (aborted_) return "Transfer aborted";
    if (tooLarge_) return "Response larger than " + std::to_string(limits_.MaxBytes) + " bytes";
    if (writeErrno_ != 0) return std::strerror(writeErrno_);
    return errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(rc));
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<TCurlTransfer*>(self);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      // a new response (redirect, proxy tunnel): forget the previous one's headers
      transfer.statusLine_ = Trimmed(line);
      transfer.contentEncoding_.clear();
    } else if (const size_t colon = line.find(':');
               colon != std::string_view::npos && CompareTextNoCase(Trimmed(line.substr(0, colon)), "Content-Encoding") == 0) {
      transfer.contentEncoding_ = LowerCase(Trimmed(line.substr(colon + 1)));
    }
    return size * count;
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<TCurlTransfer*>(self);
    if (size * count > transfer.limits_.MaxBytes - transfer.received_) {
      transfer.tooLarge_ = true;
      return 0;
    }
    transfer.received_ += size * count;
    const size_t written = std::fwrite(data, size, count, transfer.file_);
    if (written != count) transfer.writeErrno_ = errno ? errno : EIO;
    return written * size;
  }

  static int OnProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<TCurlTransfer*>(self);
    if (!transfer.progress_(now, total)) {
      transfer.aborted_ = true;
      return 1;
    }
    return 0;
  }

  CURL* handle_;
  FILE* file_;
  const TFetchLimits& limits_;
  TProgress progress_;
  uint64_t received_ = 0;
  bool tooLarge_ = false;
  curl_slist* headers_ = nullptr;
  std::string statusLine_;
  std::string contentEncoding_;
  int writeErrno_ = 0;
  bool aborted_ = false;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

// A new private file beside Content, under a name nobody can plant a link at in advance.
FILE* CreateTmpFile(const std::string& content, std::string& path) {
  const int fd = CreateUniqueFile(content + ".tmp-", path);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "wb");
  if (!file) close(fd);
  return file;
}

}  // namespace

struct TAsyncUrl::TSync {
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<bool> closing = false;
};

void SetFetchTestHooks(const TFetchTestHooks& hooks) {
#ifdef SCALORA_UPDATE_TEST_HOOKS
  std::lock_guard lock(hooksMutex);
  testHooks = hooks;
#else
  (void)hooks;
#endif
}

void InitializeUrlFetching() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TAsyncUrl::TAsyncUrl() : context_(new QObject), sync_(std::make_shared<TSync>()) { InitializeUrlFetching(); }

TAsyncUrl::~TAsyncUrl() {
  {
    std::lock_guard lock(sync_->mutex);
    sync_->closing = true;
  }
  sync_->changed.notify_all();
  if (thread_.joinable()) thread_.join();
  // This may run inside one of the context's own queued calls: let Qt delete it afterwards.
  context_->deleteLater();
}

void TAsyncUrl::Resume() {
  if (!thread_.joinable()) thread_ = std::thread(&TAsyncUrl::Execute, this);
}

void TAsyncUrl::Execute() {
  success_ = Fetch();
  if (onDone_) {
    const TDoneEvent handler = onDone_;
    const bool success = success_;
    RunOnOwner([this, handler, success] { handler(*this, success); });
  }
}

bool TAsyncUrl::Fetch() {
  if (destination_ == TContentDestination::cdFile && contentFile_.empty())
    return Fail("ContentDestination is set to cdFile, but no valid ContentFile was entered");
  std::string tmpFile;
  std::string contentEncoding;
  if (!Transfer(tmpFile, contentEncoding)) {
    if (!tmpFile.empty()) std::remove(tmpFile.c_str());
    return false;
  }
  return StoreBody(tmpFile, contentEncoding);
}

bool TAsyncUrl::Transfer(std::string& tmpFile, std::string& contentEncoding) {
  std::string message;
  const TFetchTestHooks hooks = TestHooks();
  TUrlPtr url = ParseAllowedUrl(url_, hooks.PlainHttpToLoopback, message);
  if (!url) return Fail(message);
  FILE* file = CreateTmpFile(contentFile_, tmpFile);
  if (!file) return Fail(std::strerror(errno));
  bool ok;
  {
    TCurlTransfer transfer(file, limits_, [this](int64_t now, int64_t total) { return ReportProgress(now, total); });
    ok = method_ == THttpMethod::hmGet && transfer.Get(url.get(), proxy_, hooks, message);
    contentEncoding = transfer.ContentEncoding();
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    message = std::strerror(errno);
  }
  return ok || Fail(message);
}

bool TAsyncUrl::StoreBody(const std::string& tmpFile, const std::string& contentEncoding) {
  std::string error;
  if (contentEncoding == "gzip") {
    // Freeing the fetch stops the decoding too, before anything is published.
    std::shared_ptr<TSync> sync = sync_;
    const TGunzipLimits limits{limits_.MaxBytes, [sync] { return !sync->closing; }};
    const bool decoded = GunzipFile(tmpFile, contentFile_, error, limits);
    std::remove(tmpFile.c_str());
    return decoded || Fail(error);
  }
  if (sync_->closing) {
    std::remove(tmpFile.c_str());
    return Fail("Transfer aborted");
  }
  // rename replaces an existing ContentFile in one step
  if (std::rename(tmpFile.c_str(), contentFile_.c_str()) == 0) return true;
  error = std::strerror(errno);
  std::remove(tmpFile.c_str());
  return Fail(error);
}

bool TAsyncUrl::Fail(const std::string& message) {
  errorMessage_ = message;
  if (onError_) {
    const TErrorEvent handler = onError_;
    RunOnOwner([this, handler, message] { handler(*this, message); });
  }
  return false;
}

bool TAsyncUrl::ReportProgress(int64_t now, int64_t total) {
  if (sync_->closing) return false;
  max_ = Clamp32(total);
  if (Clamp32(now) == position_) return true;
  position_ = Clamp32(now);
  if (!onProgress_) return true;
  const TProgressEvent handler = onProgress_;
  const int32_t position = position_, max = max_;
  auto abort = std::make_shared<bool>(false);
  return RunOnOwner([this, handler, position, max, abort] { handler(*this, position, max, *abort); }) && !*abort;
}

bool TAsyncUrl::RunOnOwner(std::function<void()> call) {
  struct TCall {
    std::function<void()> Run;
    bool Done = false;
  };
  auto pending = std::make_shared<TCall>(TCall{std::move(call)});
  std::shared_ptr<TSync> sync = sync_;
  if (sync->closing) return false;
  QMetaObject::invokeMethod(
      context_,
      [sync, pending] {
        if (sync->closing) return;  // the owner is freeing the fetch: nobody waits for handlers any more
        pending->Run();
        std::lock_guard lock(sync->mutex);
        pending->Done = true;
        sync->changed.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(sync->mutex);
  sync->changed.wait(lock, [&] { return pending->Done || sync->closing; });
  return pending->Done;
}

}  // namespace scalora
