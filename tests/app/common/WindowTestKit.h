#pragma once
// Helpers for tests that drive the main window.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/fScalora.h"

/// A shown main window whose first activation has run.
inline std::unique_ptr<TScaloraForm> ShowActivatedWindow() {
  auto window = std::make_unique<TScaloraForm>();
  QSignalSpy activated(window.get(), &TScaloraForm::FirstActivationDone);
  window->show();
  if (!activated.wait(5000)) qFatal("the first activation did not run");
  return window;
}

inline QAbstractButton* NavButton(const QWidget& window, const char* name) {
  return window.findChild<QAbstractButton*>(name);
}

inline QWidget* CurrentPage(const QWidget& window) {
  return window.findChild<QStackedWidget*>("cxPageControl1")->currentWidget();
}

/// Clicks Button and answers the message box it opens with its default button;
/// returns the box's text (empty when none opened).
inline QString ClickAndAnswerBox(QAbstractButton* button) {
  auto text = std::make_shared<QString>();
  QTimer::singleShot(0, [text] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      *text = box->text();
      box->defaultButton() ? box->defaultButton()->click() : box->accept();
    }
  });
  button->click();
  return *text;
}

/// A small picture written with Qt's own writer.
inline void WritePicture(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  if (!image.save(path)) qFatal("cannot write %s", qPrintable(path));
}
