#include "update/fUpdatePage.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace scalora {

TUpdatePage::TUpdatePage(TWebUpdateForm& form) : form_(form), group_(new QGroupBox(this)) {
  setFixedWidth(415);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  group_->setFixedWidth(345);
  group_->setMinimumHeight(115);
  groupLayout_ = new QVBoxLayout(group_);
  buttons_ = new QHBoxLayout;
  buttons_->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group_);
  layout->addLayout(buttons_);
  layout->addStretch();
}

void TUpdatePage::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QWidget::changeEvent(event);
}

QLabel* TUpdatePage::AddLabel(const char* objectName, bool bold) {
  auto* label = new QLabel(group_);
  label->setObjectName(objectName);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  groupLayout_->addWidget(label);
  return label;
}

QPushButton* TUpdatePage::AddButton(const char* objectName) {
  auto* button = new QPushButton(this);
  button->setObjectName(objectName);
  button->setFocusPolicy(Qt::StrongFocus);
  buttons_->addWidget(button);
  return button;
}

void TUpdatePage::SetCaption(QPushButton* button, const QString& text) {
  button->setText(text);
  button->setAccessibleName(text);
}

void TUpdatePage::SetLabelText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

}  // namespace scalora
