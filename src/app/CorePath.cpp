/*
 * Converts paths between QString and the file system's encoded bytes.
 */
#include "app/CorePath.h"

#include <QFile>

std::string ToCorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromCorePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
