#pragma once
#include <QString>

/// Points SCALORA_HOME, the XDG folders and QSettings at a fresh temporary
/// folder, so a window test never reads or writes the real home. Call before
/// the application object exists; the folder lives until the process ends.
QString IsolateUserFolders();

/// Runs one Qt Test class on an application made after the folders are isolated.
#define SCALORA_APP_TEST_MAIN(TestClass)          \
  int main(int argc, char** argv) {               \
    IsolateUserFolders();                         \
    QApplication app(argc, argv);                 \
    TestClass test;                               \
    return QTest::qExec(&test, argc, argv);       \
  }
