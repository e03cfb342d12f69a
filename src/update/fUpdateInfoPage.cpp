#include "update/fUpdateInfoPage.h"

#include <QLabel>

#include "update/fWebUpdateForm.h"

namespace scalora {

TUpdateInfoPage::TUpdateInfoPage(TWebUpdateForm& form)
    : TUpdatePage(form),
      header_(AddLabel("HeaderLabel", true)),
      message1_(AddLabel("Message1Label")),
      message2_(AddLabel("Message2Label")) {}

void TUpdateInfoPage::paintEvent(QPaintEvent* event) {
  if (Form().CurrentPage() == this) {
    SetLabelText(header_, Form().PageHeader());
    SetLabelText(message1_, Form().PageMessage1());
    SetLabelText(message2_, Form().PageMessage2());
  }
  TUpdatePage::paintEvent(event);
}

}  // namespace scalora
