#include "update/fUpdateInProgress.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "update/fWebUpdateForm.h"

namespace scalora {

TUpdateInProgressForm::TUpdateInProgressForm(TWebUpdateForm& form)
    : TUpdatePage(form), header_(AddLabel("HeaderLabel", true)), bar_(new QProgressBar(this)) {
  bar_->setObjectName("ProgressBar");
  bar_->setRange(0, 100);
  GroupLayout()->addWidget(bar_);
  message2_ = AddLabel("Message2Label");
  cancel_ = AddButton("CancelButton");
  connect(cancel_, &QPushButton::clicked, this, [this] { Form().CancelTransfer(); });
  Retranslate();
}

void TUpdateInProgressForm::Retranslate() {
  SetCaption(cancel_, tr("Cancel"));
  bar_->setAccessibleName(tr("Download progress"));
}

void TUpdateInProgressForm::Refresh() {
  SetLabelText(header_, Form().PageHeader());
  SetLabelText(message2_, Form().PageMessage2());
  bar_->setMaximum(100);
  bar_->setValue(Form().ProgressPercent());
  repaint();
}

}  // namespace scalora
