#pragma once
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QStringList>
#include <QWidget>

/// Object names of the controls in Window that Tab reaches but that have no
/// accessible name and no caption to stand for one.
inline QStringList UnnamedControls(QWidget* window) {
  QStringList unnamed;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisibleTo(window) || !(control->focusPolicy() & Qt::TabFocus)) continue;
    QWidget* parent = control->parentWidget();
    if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent)) continue;  // inner editors
    const auto* button = qobject_cast<QAbstractButton*>(control);
    if (control->accessibleName().isEmpty() && !(button && !button->text().isEmpty()))
      unnamed << control->objectName();
  }
  return unnamed;
}
