#pragma once

#include <QObject>

class QWidget;

/// Makes a widget accept local files dropped on it and reports each dropped
/// path, in the order the drag gives them. Other URLs are refused.
class TDropFileHandler : public QObject {
  Q_OBJECT

 public:
  explicit TDropFileHandler(QWidget* target);

 signals:
  void FileDropped(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
