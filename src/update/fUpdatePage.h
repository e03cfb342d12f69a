#pragma once

#include <QWidget>

class QBoxLayout;
class QGroupBox;
class QLabel;
class QPushButton;

namespace scalora {

class TWebUpdateForm;

/// What every sub-page of the update window shares: a white page with a group
/// box at the top and a row of buttons under it.
class TUpdatePage : public QWidget {
  Q_OBJECT
 public:
  explicit TUpdatePage(TWebUpdateForm& form);

 protected:
  /// Sets every caption from the current translation.
  virtual void Retranslate() {}
  void changeEvent(QEvent* event) override;
  TWebUpdateForm& Form() const { return form_; }
  QBoxLayout* GroupLayout() const { return groupLayout_; }
  /// A plain-text label in the group box.
  QLabel* AddLabel(const char* objectName, bool bold = false);
  /// A button in the row under the group box, reachable by keyboard.
  QPushButton* AddButton(const char* objectName);
  /// Sets a button's caption and its accessible name.
  static void SetCaption(QPushButton* button, const QString& text);
  /// Sets Label to Text only where it differs, so that a paint never asks for another.
  static void SetLabelText(QLabel* label, const QString& text);

 private:
  TWebUpdateForm& form_;
  QGroupBox* group_;
  QBoxLayout* groupLayout_;
  QBoxLayout* buttons_;
};

}  // namespace scalora
