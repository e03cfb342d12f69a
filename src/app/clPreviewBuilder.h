#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>

/// Where preview builders leave their picture for the user-interface thread.
/// Only the builder of the latest request number may leave one.
class TPreviewExchange {
 public:
  /// Starts request RequestNo: older builders become stale and a result still
  /// waiting is dropped.
  void Begin(quint32 requestNo);
  /// Ends every request (at shutdown).
  void Cancel() { Begin(0); }
  bool IsCurrent(quint32 requestNo) const { return tag_.load() == requestNo; }
  /// A builder's result (a null image when the file cannot be shown); kept
  /// only while the builder is current.
  void Offer(quint32 requestNo, QImage image);
  /// True, with the picture, when a result waits; the result is taken.
  bool Take(QImage& image);

 private:
  std::atomic<quint32> tag_{0};
  std::atomic<bool> pending_{false};
  std::mutex lock_;
  QImage result_;
};

/// Decodes one file and shrinks it to fit the preview box (Box filter, never
/// enlarged). Nobody waits for it: a stale builder skips what it can and its
/// picture is dropped.
class TPreviewBuilder : public QThread {
  Q_OBJECT

 public:
  TPreviewBuilder(QString path, quint32 requestNo, QSize box, std::shared_ptr<TPreviewExchange> exchange,
                  QObject* parent = nullptr);

  quint32 RequestNo() const { return requestNo_; }

 protected:
  void run() override;

 private:
  QImage Build() const;

  const QString path_;
  const quint32 requestNo_;
  const QSize box_;
  const std::shared_ptr<TPreviewExchange> exchange_;
};
