#include "app/TranslationController.h"

#include <QEvent>
#include <QWidget>

TTranslationController::TTranslationController(QWidget* form) : QObject(form) {
  form->installEventFilter(this);
}

TTranslationController* TTranslationController::Of(QWidget* form) {
  auto* controller = form->findChild<TTranslationController*>(QString(), Qt::FindDirectChildrenOnly);
  return controller ? controller : new TTranslationController(form);
}

void TTranslationController::Add(std::function<void()> apply) {
  apply();
  texts_.push_back(std::move(apply));
}

bool TTranslationController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::LanguageChange) {
    for (const auto& apply : texts_) apply();
    emit LanguageChanged();
  }
  return false;
}

void Retranslated(QWidget* form, std::function<void()> apply) {
  TTranslationController::Of(form)->Add(std::move(apply));
}
