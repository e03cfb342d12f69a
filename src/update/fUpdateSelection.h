#pragma once

#include "update/fUpdatePage.h"

namespace scalora {

/// A page kept in the window's page list; nothing makes it current.
class TUpdateSelectionForm : public TUpdatePage {
  Q_OBJECT
 public:
  explicit TUpdateSelectionForm(TWebUpdateForm& form);
};

}  // namespace scalora
