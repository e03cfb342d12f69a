#include "AppTestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

QString IsolateUserFolders() {
  static QTemporaryDir root;  // removed when the test program ends
  const QString base = root.path();
  const char* names[][2] = {{"SCALORA_HOME", "home"},     {"XDG_CONFIG_HOME", "config"},
                            {"XDG_DATA_HOME", "data"},    {"XDG_CACHE_HOME", "cache"},
                            {"XDG_RUNTIME_DIR", "runtime"}, {"HOME", "user"}};
  for (const auto& [variable, folder] : names) {
    const QString path = base + "/" + folder;
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv(variable, path.toLocal8Bit().constData(), 1);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window follows the system's language: tests see the built-in English.
  qunsetenv("LANGUAGE");
  qputenv("LC_ALL", "C.UTF-8");
  return base;
}
