#pragma once
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

/// Saves Window as it looks, cut to its shape, as <Name>.png in the folder named
/// by SCALORA_SCREENSHOTS; nothing when that is not set.
inline void SaveScreenshot(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("SCALORA_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  QImage image = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  if (!window->mask().isEmpty()) {
    QPainter painter(&image);
    painter.setClipRegion(QRegion(image.rect()).subtracted(window->mask()));
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(image.rect(), Qt::transparent);
  }
  image.save(folder + "/" + name + ".png");
}
