/*
 * Filters the target widget's drag and drop events and turns a drop into one FileDropped signal
 * per local file. The handler is the target's child, so it lives as long as the widget.
 */
#include "qlmDropFilesHandler.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace {

bool HasLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  const QList<QUrl> urls = data->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

}  // namespace

TDropFileHandler::TDropFileHandler(QWidget* target) : QObject(target) {
  target->setAcceptDrops(true);
  target->installEventFilter(this);
}

bool TDropFileHandler::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Drag enter and move events both derive from QDropEvent, so one cast serves for both.
      auto* drag = static_cast<QDropEvent*>(event);
      if (HasLocalFiles(drag->mimeData())) drag->acceptProposedAction();
      else drag->ignore();
      // Returning true keeps the event from the widget's own handlers.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!HasLocalFiles(drop->mimeData())) return true;
      // In a mixed drop, the non-local URLs are skipped.
      for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) emit FileDropped(url.toLocalFile());
      drop->acceptProposedAction();
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}
