#pragma once

#include <QString>

class QSettings;

namespace scalora {

/// Keeps the proxy password in the desktop keyring (Secret Service), never in
/// a settings file. Without a keyring the password lives for this session only.
class ProxyPasswordStore {
 public:
  /// Service and Key name the keyring entry.
  explicit ProxyPasswordStore(QString service = QStringLiteral("Renovix"),
                              QString key = QStringLiteral("ProxySettings/Password"));

  /// The stored password. A plain "Password" in Settings' current group is
  /// moved into the keyring and removed from the file; while no keyring can
  /// take it, it is left where it was.
  QString Load(QSettings& settings);
  /// Stores Password; false when no keyring took it (then it is kept for this session).
  bool Save(const QString& password);
  /// True once the keyring failed: the password is not kept past this session.
  bool SessionOnly() const { return sessionOnly_; }

 private:
  QString service_;
  QString key_;
  bool sessionOnly_ = false;
};

}  // namespace scalora
