#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

/// A folder of files made by a test, emptied again by Reset (call it from init()).
class TScratchTree {
 public:
  void Reset() {
    root_ = dir_.path() + "/t";
    QDir(root_).removeRecursively();
    QDir().mkpath(root_);
  }
  QString Root() const { return root_; }
  QString P(const QString& relative) const { return root_ + "/" + relative; }

  /// Writes Bytes to the file, making its folders; false when it cannot.
  bool Write(const QString& relative, const QByteArray& bytes = {}) const {
    QDir().mkpath(QFileInfo(P(relative)).path());
    QFile file(P(relative));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }
  /// A red PNG of the given size.
  bool WriteImage(const QString& relative, int width, int height) const {
    QDir().mkpath(QFileInfo(P(relative)).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image.save(P(relative), "PNG");
  }

 private:
  QTemporaryDir dir_;
  QString root_;
};
