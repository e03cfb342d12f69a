#include "update/fUpdateSelection.h"

namespace scalora {

TUpdateSelectionForm::TUpdateSelectionForm(TWebUpdateForm& form) : TUpdatePage(form) {}

}  // namespace scalora
