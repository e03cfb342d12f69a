#pragma once

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <mutex>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TBusySpinner;

namespace scalora {
class TResizer;
}

/// The "Processing" page: starts a run, polls it every 25 ms and shows its
/// results. The page owns the run while it lasts.
class TProcessingPage : public QWidget {
  Q_OBJECT

 public:
  explicit TProcessingPage(QWidget* parent = nullptr);
  ~TProcessingPage() override;

  /// Takes over Run (tasks already added, not started; its OnOutcome is the
  /// page's) and starts it. Files are the run's files; OutputFolder is where it
  /// writes, empty for the source folders.
  void StartRun(std::unique_ptr<scalora::TResizer> run, const QStringList& files, const QString& outputFolder);
  bool Running() const { return Resizer != nullptr; }
  /// Copies the run's counters to the page; ends the run when it has finished.
  void PollRun();
  /// Shows how full the run's read buffer is.
  void ShowReadBuffer(int64_t bufferedBytes);
  /// Ends a run that is still going (the program is closing): every thread is stopped and joined.
  void AbortRun();

  /// The folder the last run wrote to; empty when it wrote beside the sources.
  QString LastOutputFolder() const { return lastOutputFolder_; }
  /// Every output the finished runs of this page wrote, as clean absolute paths.
  const QSet<QString>& WrittenFiles() const { return written_; }

 signals:
  /// The run has ended and its results are shown.
  void RunFinished();

 private:
  QWidget* MakeCounters();
  QWidget* MakeResults();
  void FinishRun();
  /// The texts of the last finished run, in the current language.
  void ShowOutcome();
  void ShowElapsed();
  void ClearLog();
  void AddLogLine(const QString& line);
  void SetCurrentFile(const QString& path);
  void OpenOutputFolder();
  void SetRunControlsVisible(bool running);
  /// Adds what the ended run reported written to WrittenFiles.
  void TakeRunOutputs();

  std::unique_ptr<scalora::TResizer> Resizer;
  QElapsedTimer runClock_;
  QString lastOutputFolder_;
  std::mutex outputsLock_;
  QStringList runOutputs_;  ///< written by the current run; reported from its threads, under outputsLock_
  QSet<QString> written_;
  int lastFailed_ = -1;  ///< files that failed in the last finished run; -1 before one finished
  QTimer* Timer1;
  QLabel* Label2;
  QLabel* Label4;
  QLabel* Label6;
  QLabel* Label10;
  QProgressBar* Gauge1;
  TBusySpinner* JvGIFAnimator1;
  QLabel* Label13;
  QProgressBar* JvXPProgressBar1;
  QLabel* Label14;
  QLabel* Label23;
  QLabel* Label22;
  QLabel* Label21;
  QLabel* LabelFailed;
  QLabel* Label17;
  QLabel* Label20;
  QLabel* Label18;
  QLabel* Label19;
  QPushButton* JvXPButton2;
  QLabel* Label7;
  QPlainTextEdit* cxRichEdit1;
};
