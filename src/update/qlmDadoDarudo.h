#pragma once

#include <functional>
#include <memory>
#include <string>

#include "update/PendingUpdate.h"
#include "update/qlmAsyncURL.h"

class QObject;

namespace scalora {

/// Decides whether a newer build exists, downloads its installer and keeps the
/// pending-install marker. Lives on the main thread; every handler runs there.
class TqlmDadoDarudo {
 public:
  using TCheckDoneEvent = std::function<void(TqlmDadoDarudo& sender, bool newVersion, const std::string& updateUrl)>;
  using TDownloadDoneEvent = std::function<void(TqlmDadoDarudo& sender, bool success)>;

  /// Fixes ScratchFile in the user cache folder; starts and makes nothing.
  explicit TqlmDadoDarudo(TUpdateSetup setup = DefaultUpdateSetup());
  /// Stops and waits for both transfers, then removes ScratchFile.
  ~TqlmDadoDarudo();
  TqlmDadoDarudo(const TqlmDadoDarudo&) = delete;
  TqlmDadoDarudo& operator=(const TqlmDadoDarudo&) = delete;

  /// These apply to transfers started afterwards.
  void SetProxy(const TProxyData& proxy) { proxy_ = proxy; }
  void SetOnProgress(TAsyncUrl::TProgressEvent handler) { onProgress_ = std::move(handler); }
  void SetOnError(TAsyncUrl::TErrorEvent handler) { onError_ = std::move(handler); }

  /// Fetches the control file at Url (at most 64 KiB, within a minute) and reports
  /// through Handler; returns at once. A cache folder that cannot be made is
  /// reported through OnError, then Handler.
  void CheckForUpdate(const std::string& url, TCheckDoneEvent handler);
  /// Fetches the installer at Url to a temporary name, checks it against the signed
  /// manifest the last check read and only then puts it in place with its marker;
  /// reports through Handler and returns at once. An update folder that is not
  /// private to this user is reported through OnError, then Handler.
  void DownloadUpdate(const std::string& url, TDownloadDoneEvent handler);
  /// Asks for the installer to run when the program ends and asks the program to close.
  static void RestartAndInstall();

  const std::string& ScratchFile() const { return scratchFile_; }
  const TProxyData& Proxy() const { return proxy_; }

 private:
  std::unique_ptr<TAsyncUrl> NewFetch(const std::string& url, const std::string& file, const TFetchLimits& limits,
                                      TAsyncUrl::TDoneEvent done);
  void CheckDone(bool success);
  /// Reports Message through OnError with a never-started fetch of Url kept in
  /// Slot as the sender, then calls Done; from the event loop.
  void FailLater(std::unique_ptr<TAsyncUrl>& slot, const std::string& url, const std::string& message,
                 std::function<void()> done);
  void DownloadDone(TAsyncUrl& sender, bool success);
  bool AcceptInstaller(TAsyncUrl& sender);
  bool PlaceInstaller(std::string& message);
  std::string DownloadPath() const { return setup_.InstallerPath + ".download"; }

  TUpdateSetup setup_;
  TCheckDoneEvent onCheckDone_;
  TProxyData proxy_;
  TAsyncUrl::TProgressEvent onProgress_;
  TAsyncUrl::TErrorEvent onError_;
  std::unique_ptr<TAsyncUrl> downloadFetch_;
  std::unique_ptr<TAsyncUrl> checkFetch_;
  std::string scratchFile_;
  TDownloadDoneEvent onDownloadDone_;
  TUpdateManifest manifest_;  // of the installer the last check offered
  QObject* context_;        // lives on the owner's thread; queued reports go to it
};

}  // namespace scalora
