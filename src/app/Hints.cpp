/*
 * Stores a hint's markup on the widget as a dynamic property and derives its accessibility texts
 * from the plain form.
 */
#include "app/Hints.h"

#include <QAbstractButton>
#include <QTextDocumentFragment>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kHintProperty = "scaloraHint";
// Set where the hint also names the control, so a new hint renames it.
constexpr const char* kNamedByHintProperty = "scaloraNamedByHint";

bool HasCaption(const QWidget* control) {
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  return button && !button->text().trimmed().isEmpty();
}
}  // namespace

void SetHint(QWidget* control, const QString& html) {
  control->setProperty(kHintProperty, html);
  const QString plain = PlainHint(html);
  control->setAccessibleDescription(plain);
  // An accessible name set elsewhere is kept, while one taken from an earlier hint is replaced by
  // the new hint.
  if (control->property(kNamedByHintProperty).toBool() ||
      (control->accessibleName().isEmpty() && !HasCaption(control))) {
    control->setAccessibleName(plain);
    control->setProperty(kNamedByHintProperty, true);
  }
}

QString HintOf(const QWidget* control) { return control->property(kHintProperty).toString(); }

QString PlainHint(const QString& html) {
  // Line breaks between paragraphs become single spaces, so the result is one line.
  return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}
