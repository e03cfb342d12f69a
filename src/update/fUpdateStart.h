#pragma once

#include "update/fUpdatePage.h"

namespace scalora {

/// The idle page: "Check for Updates" and "Configure".
class TUpdateStartForm : public TUpdatePage {
  Q_OBJECT
 public:
  explicit TUpdateStartForm(TWebUpdateForm& form);
  /// Both buttons are enabled exactly when no check or download runs.
  void RefreshButtons();
  /// Puts the application name in place of Previous in the second line.
  void ApplyAppName(const QString& previous);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Retranslate() override;

  QLabel* title_;
  QLabel* line2_;
  QLabel* line3_;
  QLabel* noLocation_;
  QPushButton* configure_;
  QPushButton* check_;
};

}  // namespace scalora
