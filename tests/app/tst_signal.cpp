// A termination signal closes the window as its close button does.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "AppTestEnv.h"
#include "WindowTestKit.h"
#include "app/ProcessingPage.h"
#include "app/Settings.h"
#include "app/SignalClose.h"

class SignalTest : public QObject {
  Q_OBJECT

 private slots:
  void sigtermDuringARunClosesAndSaves() {
    // The process has to outlive its window, as the checks go on after it closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    QStringList files;
    // Thirty large pictures keep the run busy until the signal arrives.
    for (int i = 0; i < 30; ++i) {
      files << dir.path() + QString("/p%1.png").arg(i);
      WritePicture(files.last(), 1200, 900);
    }
    const QString jobs = qEnvironmentVariable("SCALORA_HOME") + "/data/jobs.box";
    // Without a file at the start, finding one later proves that closing wrote it.
    QVERIFY(!QFile::exists(jobs));
    {
      auto window = ShowActivatedWindow();
      // This must come before kill: the default action of SIGTERM would end the test program.
      CloseOnSignals(window.get());
      window->AddPaths(files);
      window->findChild<QLineEdit*>("JvDirectoryEdit1")->setText(dir.path() + "/out");
      NavButton(*window, "AdvGlowButton4")->click();
      auto* processing = window->findChild<TProcessingPage*>("tsProcessing");
      QVERIFY(processing->Running());
      QCOMPARE(kill(getpid(), SIGTERM), 0);
      // The wait handles events, which gives the window its chance to react to the signal.
      QTRY_VERIFY_WITH_TIMEOUT(window->Closing(), 5000);
      QVERIFY2(!processing->Running(), "the run is stopped and its threads joined");
      QVERIFY(!QApplication::overrideCursor());
      QVERIFY2(QFile::exists(jobs), "tasks are saved at close");
      QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
    }
    // The settings are looked up after the block, because they are written when the window is
    // destroyed, later than the tasks.
    std::unique_ptr<QSettings> store(OpenSettingsStore());
    QVERIFY2(QFile::exists(store->fileName()), "settings are saved when the window goes");
  }
};

SCALORA_APP_TEST_MAIN(SignalTest)
#include "tst_signal.moc"
