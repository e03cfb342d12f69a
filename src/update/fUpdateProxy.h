#pragma once

#include "update/fUpdatePage.h"
#include "update/ProxyPasswordStore.h"
#include "update/qlmAsyncURL.h"

class QFormLayout;
class QLineEdit;
class QRadioButton;

namespace scalora {

/// Proxy settings for the update transfers, kept in the "Renovix" settings
/// (group "ProxySettings") and the keyring.
class TUpdateProxyForm : public TUpdatePage {
  Q_OBJECT
 public:
  explicit TUpdateProxyForm(TWebUpdateForm& form);

  /// Reads the stored settings into the fields, then applies them.
  void LoadSettings();
  /// Gives the fields' values to the window for the next transfers.
  void Apply();
  /// "Save and continue": apply, store, back to the start page.
  void SaveAndContinue();
  /// "Cancel": the fields show the applied values again.
  void CancelEdits();

 private:
  void Retranslate() override;
  void ShowProxy(const TProxyData& proxy);
  void UpdateEnabled();
  QLineEdit* AddField(const char* objectName, QLabel*& label);

  ProxyPasswordStore passwords_;
  QFormLayout* fields_ = nullptr;
  QRadioButton* direct_;
  QRadioButton* useProxy_;
  QLabel* serverLabel_;
  QLabel* portLabel_;
  QLabel* userLabel_;
  QLabel* passwordLabel_;
  QLineEdit* server_;
  QLineEdit* port_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLabel* sessionOnly_;
  QPushButton* save_;
  QPushButton* cancel_;
};

}  // namespace scalora
