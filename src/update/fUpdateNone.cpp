#include "update/fUpdateNone.h"

#include <QPushButton>

#include "update/fUpdateDebug.h"
#include "update/fUpdateStart.h"
#include "update/fWebUpdateForm.h"

namespace scalora {

TUpdateNoneForm::TUpdateNoneForm(TWebUpdateForm& form)
    : TUpdateInfoPage(form), back_(AddButton("BackButton")), details_(AddButton("ShowDetailsLink")) {
  details_->setFlat(true);
  QFont underlined = details_->font();
  underlined.setUnderline(true);
  details_->setFont(underlined);
  connect(back_, &QPushButton::clicked, this, [this] { Form().ShowPage(Form().StartPage()); });
  connect(details_, &QPushButton::clicked, this, [this] { Form().ShowPage(Form().DetailsPage()); });
  Retranslate();
}

void TUpdateNoneForm::Retranslate() {
  SetCaption(back_, tr("Back"));
  SetCaption(details_, tr("Show Details"));
}

void TUpdateNoneForm::showEvent(QShowEvent* event) {
  details_->setVisible(Form().ErrorCount() > 0);
  TUpdateInfoPage::showEvent(event);
}

}  // namespace scalora
