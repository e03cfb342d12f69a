#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QWidget;

/// Keeps one window's texts in the interface language. Every text setter it
/// holds runs again when the language changes, then LanguageChanged follows,
/// so composed texts can be refreshed after the plain ones.
class TTranslationController : public QObject {
  Q_OBJECT

 public:
  /// The controller of Form, made on first use; it lives as long as Form.
  static TTranslationController* Of(QWidget* form);

  /// Runs Apply now and again after every change of language.
  void Add(std::function<void()> apply);

 signals:
  void LanguageChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit TTranslationController(QWidget* form);

  std::vector<std::function<void()>> texts_;
};

/// Runs Apply now, and again whenever the interface language changes for as
/// long as Form lives. Apply sets texts with tr(), so each run gives the
/// texts of the language of the moment.
void Retranslated(QWidget* form, std::function<void()> apply);
