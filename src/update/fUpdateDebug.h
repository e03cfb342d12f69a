#pragma once

#include "update/fUpdatePage.h"

class QLineEdit;
class QListWidget;

namespace scalora {

/// The log of the last attempt; a clicked line is copied below the list.
class TUpdateDebugForm : public TUpdatePage {
  Q_OBJECT
 public:
  explicit TUpdateDebugForm(TWebUpdateForm& form);
  void Clear();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Retranslate() override;

  QListWidget* list_;
  QLineEdit* line_;
  QPushButton* back_;
};

}  // namespace scalora
