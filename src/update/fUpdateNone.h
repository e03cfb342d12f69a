#pragma once

#include "update/fUpdateInfoPage.h"

namespace scalora {

/// The outcome page: nothing new, or a failed download; "Show Details" when errors were logged.
class TUpdateNoneForm : public TUpdateInfoPage {
  Q_OBJECT
 public:
  explicit TUpdateNoneForm(TWebUpdateForm& form);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Retranslate() override;

  QPushButton* back_;
  QPushButton* details_;
};

}  // namespace scalora
