#pragma once

#include "update/fUpdateInfoPage.h"

namespace scalora {

/// Offered after a verified download: "Restart Now" installs on exit, "Cancel" leaves it for the next start.
class TUpdateRestartForm : public TUpdateInfoPage {
  Q_OBJECT
 public:
  explicit TUpdateRestartForm(TWebUpdateForm& form);

 private:
  void Retranslate() override;

  QPushButton* restart_;
  QPushButton* cancel_;
};

}  // namespace scalora
