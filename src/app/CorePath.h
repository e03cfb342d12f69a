#pragma once

#include <QString>
#include <string>

/// A path as the core takes it: the file system's bytes, so that names which
/// are not valid UTF-8 survive the round trip.
std::string ToCorePath(const QString& path);
/// A core path or core text for display and for Qt file calls.
QString FromCorePath(const std::string& path);
