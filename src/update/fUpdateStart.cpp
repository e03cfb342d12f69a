#include "update/fUpdateStart.h"

#include <QLabel>
#include <QPushButton>

#include "update/fUpdateProxy.h"
#include "update/fWebUpdateForm.h"

namespace scalora {

TUpdateStartForm::TUpdateStartForm(TWebUpdateForm& form)
    : TUpdatePage(form),
      title_(AddLabel("StartTitle", true)),
      line2_(AddLabel("StartLine2")),
      line3_(AddLabel("StartLine3")),
      noLocation_(AddLabel("NoUpdateLocation")),
      configure_(AddButton("ConfigureButton")),
      check_(AddButton("CheckButton")) {
  check_->setMinimumWidth(160);
  noLocation_->setVisible(!Form().HasUpdateLocation());
  connect(configure_, &QPushButton::clicked, this, [this] { Form().ShowPage(Form().ProxyPage()); });
  connect(check_, &QPushButton::clicked, this, [this] {
    configure_->setEnabled(false);
    check_->setEnabled(false);
    Form().CheckByUser();
  });
  Retranslate();
}

void TUpdateStartForm::Retranslate() {
  title_->setText(tr("Check for Updates"));
  line2_->setText(tr("Download the latest $AppName updates."));
  line3_->setText(tr("Press the ") + tr("\"Check For Updates\"") + tr(" Button below to begin."));
  noLocation_->setText(tr("This build has no update location, so it does not check for updates."));
  SetCaption(configure_, tr("Configure"));
  SetCaption(check_, tr("Check for Updates"));
  ApplyAppName(TWebUpdateForm::AppNamePlaceholder());
}

void TUpdateStartForm::ApplyAppName(const QString& previous) {
  line2_->setText(line2_->text().replace(previous, Form().AppName(), Qt::CaseInsensitive));
}

void TUpdateStartForm::RefreshButtons() {
  configure_->setEnabled(!Form().Busy());
  check_->setEnabled(!Form().Busy() && Form().HasUpdateLocation());
  noLocation_->setVisible(!Form().HasUpdateLocation());
}

void TUpdateStartForm::showEvent(QShowEvent* event) {
  RefreshButtons();
  TUpdatePage::showEvent(event);
}

}  // namespace scalora
