// scalora [FILE|FOLDER]...: the window program; files and folders given are put on the file list.
#include <csignal>

#include <QApplication>
#include <QStringList>

#include "app/ScreenshotTour.h"
#include "app/SignalClose.h"
#include "app/fScalora.h"
#include "update/PendingUpdate.h"

int main(int argc, char** argv) {
  // Past a file size limit (ulimit -f) a write fails and is reported instead of ending the program.
  signal(SIGXFSZ, SIG_IGN);
  if (scalora::ApplyPendingUpdate()) return 0;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Scalora"));
  QApplication::setOrganizationName(QStringLiteral("Quillmere"));

  QStringList paths = QApplication::arguments().mid(1);
  QString screenshotFolder;
  // Hidden option for `make screenshots`.
  if (paths.size() >= 2 && paths.first() == QLatin1String("--screenshots")) {
    screenshotFolder = paths.at(1);
    paths = paths.mid(2);
  }
  int result = 0;
  {
    TScaloraForm window;
    CloseOnSignals(&window);
    window.AddPaths(paths);
    if (!screenshotFolder.isEmpty()) StartScreenshotTour(&window, screenshotFolder);
    window.FadeIn();
    result = QApplication::exec();
  }
  scalora::LaunchInstallerOnExit();
  return result;
}
