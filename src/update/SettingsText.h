#pragma once

#include <QString>

class QSettings;

// How both settings files write booleans: the texts TRUE and FALSE.

/// TRUE, YES, Y / FALSE, NO, N in any letter case; anything else gives Fallback.
bool ParseBoolText(const QString& text, bool fallback);

/// The boolean stored under Name; Fallback when it is missing or unreadable.
bool ReadBool(const QSettings& settings, const QString& name, bool fallback);

/// TRUE or FALSE.
QString BoolText(bool value);
