#pragma once

#include "update/fUpdatePage.h"

namespace scalora {

/// A page that shows the window's three page texts (header, two messages).
class TUpdateInfoPage : public TUpdatePage {
  Q_OBJECT
 public:
  explicit TUpdateInfoPage(TWebUpdateForm& form);

 protected:
  /// Labels take the current texts where they differ, while this is the current page.
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* header_;
  QLabel* message1_;
  QLabel* message2_;
};

}  // namespace scalora
