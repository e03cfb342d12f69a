#pragma once

#include <QPixmap>
#include <QRecursiveMutex>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "update/PendingUpdate.h"
#include "update/qlmAsyncURL.h"

class QLabel;
class QTimer;
class QVBoxLayout;

namespace scalora {

class TqlmDadoDarudo;
class TUpdateDebugForm;
class TUpdateInProgressForm;
class TUpdateNoneForm;
class TUpdateProxyForm;
class TUpdateRestartForm;
class TUpdateSelectionForm;
class TUpdateStartForm;

/// The update window: embedded in a page of the main window, it checks for a
/// newer build, downloads it and offers to restart. Lives on the GUI thread;
/// the checker's handlers only record state, and a 250 ms timer switches pages
/// and runs the deferred prompt.
class TWebUpdateForm : public QWidget {
  Q_OBJECT
 public:
  using TNotifyEvent = std::function<void()>;

  explicit TWebUpdateForm(TUpdateSetup setup, QWidget* parent = nullptr, const QPixmap& logo = QPixmap());
  ~TWebUpdateForm() override;

  /// Makes the seven sub-pages in their fixed order; the start page becomes current.
  void CreatePages();
  /// Page becomes the current page; the timer makes it visible.
  void ShowPage(QWidget* page);
  /// Replaces the previous application name in the captions that carry it.
  void SetAppName(const QString& name);
  /// Starts a check (a download follows when a newer build exists).
  void StartUpdate();
  /// "Check for Updates": a check asked for by the user.
  void CheckByUser();
  /// Stops the running check or download and returns to the start page.
  void CancelTransfer();

  void SetControlFileUrl(const QString& url) { controlFileUrl_ = url; }
  /// A build without a control-file address never checks.
  bool HasUpdateLocation() const { return !controlFileUrl_.isEmpty(); }
  void SetSilentHandlers(TNotifyEvent onShowRequest, TNotifyEvent onConfirm);
  void SetSilent(bool silent) { silent_ = silent; }

  /// Proxy settings for transfers started from now on.
  void ApplyProxy(const TProxyData& proxy);
  const TProxyData& AppliedProxy() const { return appliedProxy_; }

  /// Asks the timer to bring the start page's buttons up to date.
  void RequestStartRefresh() { refreshStartPending_ = true; }

  bool Busy() const { return busy_; }
  int ErrorCount() const { return errorCount_; }
  const QStringList& Log() const { return log_; }
  const QString& AppName() const { return appName_; }
  const QString& PageHeader() const { return pageHeader_; }
  const QString& PageMessage1() const { return pageMessage1_; }
  const QString& PageMessage2() const { return pageMessage2_; }
  int ProgressPercent() const { return progressPercent_; }
  QWidget* CurrentPage() const { return currentPage_; }

  TUpdateStartForm* StartPage() const { return startPage_; }
  TUpdateRestartForm* RestartPage() const { return restartPage_; }
  TUpdateNoneForm* OutcomePage() const { return outcomePage_; }
  TUpdateInProgressForm* ProgressPage() const { return progressPage_; }
  TUpdateProxyForm* ProxyPage() const { return proxyPage_; }
  TUpdateDebugForm* DetailsPage() const { return detailsPage_; }

  /// The placeholder that captions carry until the application name is applied.
  static QString AppNamePlaceholder() { return QStringLiteral("$AppName"); }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Retranslate();
  void NewChecker();
  void AddLog(const QString& text);
  void SetBusy(bool busy);
  void SetPageTexts(const QString& header, const QString& message1, const QString& message2);
  void ShowProgressPage();
  /// False when the window was destroyed while its question was open.
  bool HandleNewVersion();
  /// The silent check's Yes/No question; Gone tells that the window went away meanwhile.
  bool AskToProceed(bool& gone);
  void TimerTick();
  void SwitchPages();

  void CheckDone(bool newVersion, const std::string& updateUrl);
  void DownloadDone(bool success);
  void Progress(int32_t position, int32_t max);
  void Error(const std::string& message);

  TUpdateSetup setup_;
  std::unique_ptr<TqlmDadoDarudo> checker_;
  QRecursiveMutex lock_;
  QStringList log_;
  std::vector<QWidget*> pages_;
  QWidget* currentPage_ = nullptr;
  TUpdateStartForm* startPage_ = nullptr;
  TUpdateSelectionForm* selectionPage_ = nullptr;
  TUpdateRestartForm* restartPage_ = nullptr;
  TUpdateNoneForm* outcomePage_ = nullptr;
  TUpdateInProgressForm* progressPage_ = nullptr;
  TUpdateProxyForm* proxyPage_ = nullptr;
  TUpdateDebugForm* detailsPage_ = nullptr;

  QString appName_;
  QString previousAppName_;
  QString controlFileUrl_;
  std::string updateUrl_;
  TProxyData appliedProxy_;
  bool silent_ = false;
  bool aborted_ = false;
  bool busy_ = false;
  bool newVersionPending_ = false;
  bool donePending_ = false;
  bool refreshStartPending_ = false;
  int errorCount_ = 0;
  int progressPercent_ = 0;
  QString pageHeader_, pageMessage1_, pageMessage2_;
  QString newVersionFound_, newVersionFoundQuery_;
  TNotifyEvent onShowRequest_;
  TNotifyEvent onConfirm_;

  QLabel* label4_;
  QLabel* headerLine_;
  QVBoxLayout* body_;
  QTimer* timer_;
};

/// Creates the update window inside Host (once: later calls return the same
/// window and do nothing), applies Name and, when CheckOnStart is set, starts a
/// silent check that calls OnShowRequest when a download is ready and OnConfirm
/// when the user agrees to download. An empty ControlFileUrl means this build
/// has no update location: the page says so and never checks.
TWebUpdateForm* CreateUpdatePage(QWidget* host, const QString& controlFileUrl,
                                 TWebUpdateForm::TNotifyEvent onShowRequest, TWebUpdateForm::TNotifyEvent onConfirm,
                                 bool checkOnStart, const QPixmap& logo, const QString& appName,
                                 const TUpdateSetup& setup = DefaultUpdateSetup());

/// The build's control-file address (empty when it has none).
QString BuildControlFileUrl();

}  // namespace scalora
