#include "update/fUpdateDebug.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "update/fUpdateStart.h"
#include "update/fWebUpdateForm.h"

namespace scalora {

TUpdateDebugForm::TUpdateDebugForm(TWebUpdateForm& form)
    : TUpdatePage(form), list_(new QListWidget(this)), line_(new QLineEdit(this)), back_(AddButton("BackButton")) {
  list_->setObjectName("LogList");
  line_->setObjectName("LogLine");
  line_->setReadOnly(true);
  GroupLayout()->addWidget(list_);
  GroupLayout()->addWidget(line_);
  connect(list_, &QListWidget::currentTextChanged, line_, &QLineEdit::setText);
  connect(back_, &QPushButton::clicked, this, [this] { Form().ShowPage(Form().StartPage()); });
  Retranslate();
}

void TUpdateDebugForm::Retranslate() {
  SetCaption(back_, tr("Back"));
  list_->setAccessibleName(tr("Update log"));
  line_->setAccessibleName(tr("Selected log line"));
}

void TUpdateDebugForm::Clear() {
  list_->clear();
  line_->clear();
}

void TUpdateDebugForm::showEvent(QShowEvent* event) {
  Clear();
  list_->addItems(Form().Log());
  TUpdatePage::showEvent(event);
}

}  // namespace scalora
