// Closing the window: by a termination signal, and when the task list cannot be saved.
#include <signal.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "AppTestEnv.h"
#include "WindowTestKit.h"
#include "app/HelpWindow.h"
#include "app/ProcessingPage.h"
#include "app/Settings.h"
#include "app/SignalClose.h"
#include "app/fWaterMarkSettings.h"
#include "engine/clResizeTasks.h"

// Drives the real main window through several ways of closing and checks what is asked and what is
// left on disk. The slots share one data/jobs.box and one settings store, so a slot that depends
// on their state removes or replaces them first. A save is made to fail by putting a folder where
// the file belongs. A message box blocks the call that opens it, so answers come from timers
// started beforehand, which fire inside the box's event loop. Closing() turns true while the
// window still shows, and the window's disappearance is polled separately.
class CloseTest : public QObject {
  Q_OBJECT

 private slots:
  void sigtermDuringARunClosesAndSaves() {
    // Keeps the end of the last window from also asking the test application to quit while the
    // waits below still need its event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    QStringList files;
    // The checks below need the run still going when the signal is sent, and thirty pictures of
    // 1200 by 900 keep it busy.
    for (int i = 0; i < 30; ++i) {
      files << dir.path() + QString("/p%1.png").arg(i);
      WritePicture(files.last(), 1200, 900);
    }
    const QString jobs = qEnvironmentVariable("SCALORA_HOME") + "/data/jobs.box";
    QVERIFY(!QFile::exists(jobs));
    {
      // The window lives only inside this block, so the settings check after it sees what a
      // destroyed window has left behind.
      auto window = ShowActivatedWindow();
      CloseOnSignals(window.get());
      window->AddPaths(files);
      window->findChild<QLineEdit*>("JvDirectoryEdit1")->setText(dir.path() + "/out");
      NavButton(*window, "AdvGlowButton4")->click();
      auto* processing = window->findChild<TProcessingPage*>("tsProcessing");
      QVERIFY(processing->Running());
      // Both buttons are pressed in mid-run: the run has to go on and the page has to stay
      // tsProcessing.
      NavButton(*window, "AdvGlowButton5")->click();
      NavButton(*window, "AdvGlowButton4")->click();
      QVERIFY2(processing->Running(), "a second Finish starts nothing new");
      QCOMPARE(CurrentPage(*window)->objectName(), QString("tsProcessing"));
      QCOMPARE(kill(getpid(), SIGTERM), 0);
      // The signal reaches the window through the event loop, so its effect is waited for. The
      // checks that follow do not wait: once Closing() is seen, the run must be stopped and the
      // task file written.
      QTRY_VERIFY_WITH_TIMEOUT(window->Closing(), 5000);
      QVERIFY2(!processing->Running(), "the run is stopped and its threads joined");
      QVERIFY(!QApplication::overrideCursor());
      QVERIFY2(QFile::exists(jobs), "tasks are saved at close");
      QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
    }
    std::unique_ptr<QSettings> store(OpenSettingsStore());
    QVERIFY2(QFile::exists(store->fileName()), "settings are saved when the window goes");
  }

  void failedSaveOffersRetryWhileTheWindowShows() {
    const QString jobs = qEnvironmentVariable("SCALORA_HOME") + "/data/jobs.box";
    QFile::remove(jobs);
    auto window = ShowActivatedWindow();
    // Made after the window's activation, so that start-up does not meet the folder and the save
    // at close does.
    QVERIFY(QDir().mkpath(jobs));  // a folder in the way: the save fails
    QStringList answered;
    bool shownWhileAsking = false;
    // Returns false while no box is open, which keeps the timer polling. The text and the window's
    // state are taken before the click, because the click lets the close go on.
    auto answer = [&](const QString& buttonText) {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return false;
      answered << box->text();
      shownWhileAsking = window->isVisible() && window->Closing();
      for (QAbstractButton* button : box->buttons())
        if (button->text() == buttonText) button->click();
      return true;
    };
    QTimer retry;
    retry.setInterval(20);
    connect(&retry, &QTimer::timeout, [&] {
      // The folder has to be gone before Retry is clicked, or the second save would fail like the
      // first.
      QDir().rmdir(jobs);
      if (answer("Retry")) retry.stop();
    });
    retry.start();
    window->close();
    QCOMPARE(answered.size(), 1);
    QVERIFY2(shownWhileAsking, "the question comes while the window still shows");
    QVERIFY2(answered.first().startsWith("The task list could not be saved: "), qPrintable(answered.first()));
    // The reason that follows the opening words must not repeat them.
    QCOMPARE(answered.first().count("could not be saved"), 1);
    QVERIFY2(QFileInfo(jobs).isFile(), "saved on the second try");
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
  }

  void unreadableSettingsAreSaidAtStartAndUnsavableOnesAtClose() {
    const QString store = SettingsFile();
    QFile::remove(store);
    QVERIFY(QDir().mkpath(store));  // a folder in the way: the settings can be neither read nor written
    QStringList answered;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      answered << box->text();
      // One handler serves both boxes: it picks "Close anyway" where that is offered, else the
      // default button, and accepts the box when there is none.
      QAbstractButton* pick = box->defaultButton();
      for (QAbstractButton* button : box->buttons())
        if (button->text() == "Close anyway") pick = button;
      pick ? pick->click() : box->accept();
    });
    answer.start();
    // The box about unreadable settings opens during this call, so the timer must already be
    // running; one answer is counted here and the second after close().
    auto window = ShowActivatedWindow();
    QCOMPARE(answered.size(), 1);
    QVERIFY2(answered[0].startsWith("The settings could not be read from " + store + ": "), qPrintable(answered[0]));
    QVERIFY2(!window->findChild<QCheckBox*>("CheckBox9")->isChecked(), "overwriting is off");
    window->close();
    QDir().rmdir(store);
    QCOMPARE(answered.size(), 2);
    QVERIFY2(answered[1].startsWith("The settings could not be saved to " + store + ": "), qPrintable(answered[1]));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
  }

  // Two copies of the program: the one closed last must not drop, unasked, the
  // tasks the other saved; asked again after it saved, it is not asked again.
  void aTaskListSavedByAnotherCopyIsReplacedOnlyWhenAsked() {
    const QString jobs = qEnvironmentVariable("SCALORA_HOME") + "/data/jobs.box";
    for (const char* reply : {"&No", "&Yes"}) {
      QFile::remove(jobs);
      auto window = ShowActivatedWindow();
      QTest::qWait(20);  // the other copy's file is told apart by its time too
      scalora::TResizeTasks other;
      other.Add().Caption = "from the other copy";
      // Written while the window is already up, so at close the file is no longer the one the
      // window started with.
      scalora::SaveTaskListFile(jobs.toStdString(), other, 0);
      QStringList asked;
      QTimer answer;
      answer.setInterval(20);
      connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        asked << box->text();
        // Button texts keep the ampersand that marks their shortcut key, so the replies are
        // spelled with it.
        for (QAbstractButton* button : box->buttons())
          if (button->text() == reply) button->click();
      });
      answer.start();
      window->close();
      QCOMPARE(asked.size(), 1);
      QVERIFY2(asked[0].contains("another copy of Scalora"), qPrintable(asked[0]));
      scalora::TResizeTasks saved;
      scalora::LoadTaskListFile(jobs.toStdString(), saved);
      // Compares two truth values: after No the other copy's caption must still be in the file,
      // after Yes it must be gone.
      QCOMPARE(saved.Items(0).Caption == "from the other copy", QString(reply) == "&No");
      QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
    }
  }

  // A termination signal while the watermark dialog shows, or a help window
  // left open: the program must still end with its main window.
  void closingEndsTheWatermarkDialogAndTheHelpWindow() {
    QApplication::setQuitOnLastWindowClosed(false);
    auto window = ShowActivatedWindow();
    THelpWindow::ShowHelp();
    auto* dialog = window->findChild<TWaterMartSettingsForm*>();
    QVERIFY(dialog);
    bool shown = false;
    // EditTask blocks until the dialog ends, so the close is queued first and runs inside the
    // dialog's event loop.
    QTimer::singleShot(0, dialog, [&] {
      shown = QTest::qWaitForWindowExposed(dialog);
      window->close();
    });
    QTimer::singleShot(3000, dialog, [dialog] { dialog->reject(); });  // where the close leaves it open
    scalora::TJob task;
    QVERIFY2(!dialog->EditTask(task), "the dialog ends as cancelled");
    QVERIFY(shown);
    QVERIFY(window->Closing());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
    QVERIFY(!dialog->isVisible());
    // The help window may either be destroyed or just hidden; both count as gone.
    QTRY_VERIFY(!THelpWindow::Instance() || !THelpWindow::Instance()->isVisible());
  }
};

SCALORA_APP_TEST_MAIN(CloseTest)
#include "tst_close.moc"
