#pragma once

#include "update/fUpdatePage.h"

class QProgressBar;

namespace scalora {

/// Shown while the installer downloads; "Cancel" stops a transfer that stalls.
class TUpdateInProgressForm : public TUpdatePage {
  Q_OBJECT
 public:
  explicit TUpdateInProgressForm(TWebUpdateForm& form);
  /// Takes the header, the third text and the percentage from the window.
  void Refresh();

 private:
  void Retranslate() override;

  QLabel* header_;
  QProgressBar* bar_;
  QLabel* message2_;
  QPushButton* cancel_;
};

}  // namespace scalora
