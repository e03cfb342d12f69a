#include "update/SettingsText.h"

#include <QSettings>

bool ParseBoolText(const QString& text, bool fallback) {
  const QString word = text.trimmed().toUpper();
  if (word == "TRUE" || word == "YES" || word == "Y") return true;
  if (word == "FALSE" || word == "NO" || word == "N") return false;
  return fallback;
}

QString BoolText(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

bool ReadBool(const QSettings& settings, const QString& name, bool fallback) {
  return ParseBoolText(settings.value(name).toString(), fallback);
}
