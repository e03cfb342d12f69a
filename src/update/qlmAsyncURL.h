#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class QObject;

namespace scalora {

/// Proxy settings, copied by value.
struct TProxyData {
  bool Enabled = false;
  std::string Server;
  std::string UserName;
  std::string Password;
  int32_t Port = 0;
};

/// Bounds on one fetch; a fetch past any of them ends through the error path.
struct TFetchLimits {
  uint64_t MaxBytes = UINT64_MAX;  ///< of the body as stored (after gzip decoding)
  long ConnectTimeoutSeconds = 20;
  long LowSpeedBytesPerSecond = 512;  ///< slower than this ...
  long LowSpeedSeconds = 30;          ///< ... for this long aborts
  long TotalTimeoutSeconds = 0;       ///< 0: no bound on the whole fetch
};

/// Settings that only test programs may make: release builds ignore them.
struct TFetchTestHooks {
  bool PlainHttpToLoopback = false;  ///< allow http:// to loopback hosts for the first request
  std::string CertificateAuthority;  ///< PEM file of the only authority https peers and proxies may show
};
/// Replaces the test hooks for fetches started afterwards; does nothing in release builds.
void SetFetchTestHooks(const TFetchTestHooks& hooks);

enum class THttpMethod { hmGet };
enum class TContentDestination { cdFile };

/// A one-shot thread that fetches one https URL with an HTTP GET into ContentFile,
/// decoding a gzip-encoded response on the way. Peers are verified, TLS 1.2 at
/// least; redirects stay on https; loopback hosts are never reached through the
/// proxy. The body goes to a new private file beside ContentFile, renamed over
/// it only once complete. Create it on a thread that runs a Qt event loop:
/// OnProgress, OnError and OnDone run there while the fetch thread waits for them
/// to return.
class TAsyncUrl {
 public:
  using TProgressEvent = std::function<void(TAsyncUrl& sender, int32_t position, int32_t max, bool& abort)>;
  using TErrorEvent = std::function<void(TAsyncUrl& sender, const std::string& message)>;
  using TDoneEvent = std::function<void(TAsyncUrl& sender, bool success)>;

  /// A suspended fetch: GET, no handlers; configure it, then Resume.
  TAsyncUrl();
  /// Stops a running transfer (through the error path, without calling handlers) and waits for the thread.
  ~TAsyncUrl();
  TAsyncUrl(const TAsyncUrl&) = delete;
  TAsyncUrl& operator=(const TAsyncUrl&) = delete;

  void SetUrl(const std::string& url) { url_ = url; }
  void SetMethod(THttpMethod method) { method_ = method; }
  void SetContentDestination(TContentDestination destination) { destination_ = destination; }
  void SetContentFile(const std::string& file) { contentFile_ = file; }
  void SetProxy(const TProxyData& proxy) { proxy_ = proxy; }
  void SetLimits(const TFetchLimits& limits) { limits_ = limits; }
  void SetOnProgress(TProgressEvent handler) { onProgress_ = std::move(handler); }
  void SetOnError(TErrorEvent handler) { onError_ = std::move(handler); }
  void SetOnDone(TDoneEvent handler) { onDone_ = std::move(handler); }

  /// Starts the transfer; a fetch runs once.
  void Resume();

  const std::string& Url() const { return url_; }
  const std::string& ContentFile() const { return contentFile_; }
  /// Outcome and failure text; read them after OnDone.
  bool Success() const { return success_; }
  const std::string& ErrorMessage() const { return errorMessage_; }
  int32_t Position() const { return position_; }
  int32_t Max() const { return max_; }

 private:
  struct TSync;

  void Execute();
  bool Fetch();
  bool Transfer(std::string& tmpFile, std::string& contentEncoding);
  bool Fail(const std::string& message);
  bool StoreBody(const std::string& tmpFile, const std::string& contentEncoding);
  /// Runs Call on the owner's thread and waits for it; false when the owner is freeing this fetch.
  bool RunOnOwner(std::function<void()> call);
  bool ReportProgress(int64_t now, int64_t total);

  std::string url_;
  THttpMethod method_ = THttpMethod::hmGet;
  TContentDestination destination_ = TContentDestination::cdFile;
  std::string contentFile_;
  TProxyData proxy_;
  TFetchLimits limits_;
  TProgressEvent onProgress_;
  TErrorEvent onError_;
  TDoneEvent onDone_;

  bool success_ = false;
  std::string errorMessage_;
  std::atomic<int32_t> position_ = 0;
  std::atomic<int32_t> max_ = 0;

  QObject* context_;  // lives on the owner's thread; handler calls are queued to it
  std::shared_ptr<TSync> sync_;
  std::thread thread_;
};

/// Prepares libcurl for the whole process; called by every fetch, effective once.
void InitializeUrlFetching();

}  // namespace scalora
