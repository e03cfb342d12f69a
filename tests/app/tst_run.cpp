// A whole run from the window, and the runs "Finish" refuses to start.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "AppTestEnv.h"
#include "WindowTestKit.h"
#include "app/FileSelectPage.h"
#include "app/ProcessingPage.h"
#include "app/qlmSystemTreeView.h"

// Each test opens a window of its own, drives it through object names and waits for the run while
// events are handled. Options are stored when a window goes and read by the next one, so a test
// must set the options it relies on or be content with what the test before it left.
class RunTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt quits the application by default when its last window closes, and the tests here open and
  // drop one window after another.
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void runShowsSuccessesAndFailuresApart() {
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    QStringList files;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      // The default task makes pictures 800 wide, so a source of 64 by 48 can't pass the width
      // check below unless it was really resized.
      WritePicture(base + name, 64, 48);
      files << base + name;
    }
    // The name has a picture's ending and the content does not, so the file gets into the list and
    // fails later, during the run.
    QFile broken(base + "broken.png");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    files << broken.fileName();

    auto window = ShowActivatedWindow();
    window->AddPaths(files);
    window->findChild<QLineEdit*>("JvDirectoryEdit1")->setText(base + "out");
    // An empty text means that no message box came up, so Finish accepted the run.
    QCOMPARE(ClickAndAnswerBox(NavButton(*window, "AdvGlowButton4")), QString());
    QCOMPARE(CurrentPage(*window)->objectName(), QString("tsProcessing"));
    // Looked up in the page: the update window has labels of the same names.
    auto* page = window->findChild<QWidget*>("tsProcessing");
    // The broken file counts among the four, because its content has not been looked at yet.
    QVERIFY(page->findChild<QLabel*>("Label2")->text().startsWith("4 ("));
    // The run goes on beside the window. QTRY keeps handling events while it waits, for at most 60
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(NavButton(*window, "AdvGlowButton2")->isVisible(), 60000);

    QVERIFY(NavButton(*window, "AdvGlowButton2")->isChecked());
    QVERIFY(!QApplication::overrideCursor());
    auto text = [&](const char* name) { return page->findChild<QLabel*>(name)->text(); };
    auto shown = [&](const char* name) { return page->findChild<QWidget*>(name)->isVisible(); };
    QCOMPARE(text("Label6"), QString("Completed"));
    // Label4 takes in the failed file and Label22 leaves it out: 4 handled, 3 written, 1 failed.
    QCOMPARE(text("Label4"), QString("4"));
    QCOMPARE(text("Label22"), QString("3"));
    QCOMPARE(text("LabelFailed"), QString("1 File(s) failed. See the Error Log."));
    for (const char* name : {"Label23", "Label22", "Label21", "LabelFailed", "Label18", "Label19", "JvXPButton2",
                             "Label7", "cxRichEdit1"})
      QVERIFY2(shown(name), name);
    // What shows progress must be gone once the result is on screen.
    for (const char* name : {"Label17", "Label20", "Gauge1", "JvGIFAnimator1", "JvXPProgressBar1"})
      QVERIFY2(!shown(name), name);
    const QString log = window->findChild<QPlainTextEdit*>("cxRichEdit1")->toPlainText();
    // No line break means one entry at most, and the next check shows that it is there and names
    // the broken file.
    QCOMPARE(log.count('\n'), 0);
    QVERIFY2(log.startsWith(broken.fileName() + " - "), qPrintable(log));
    for (const char* name : {"a_00.png", "b_00.png", "c_00.png"}) {
      // A QImage that could not be loaded is 0 wide, so a missing output fails here too.
      QImage output(base + "out/" + name);
      QCOMPARE(output.width(), 800);
    }

    // The second run uses the same window and list and changes just the target, from the output
    // folder to the folder of each source.
    window->findChild<QRadioButton*>("RadioButton1")->setChecked(true);
    NavButton(*window, "AdvGlowButton4")->click();
    auto* processing = window->findChild<TProcessingPage*>("tsProcessing");
    // AdvGlowButton2 was already shown by the first run and would prove nothing here, so the wait
    // asks the page itself.
    QTRY_VERIFY_WITH_TIMEOUT(!processing->Running(), 60000);
    QVERIFY2(QFile::exists(base + "a_00.png"), "written beside its source");
    // The two groups of controls have changed places since the first run, which wrote to an output
    // folder.
    for (const char* name : {"Label17", "Label20"}) QVERIFY2(shown(name), name);
    for (const char* name : {"Label18", "Label19", "JvXPButton2"}) QVERIFY2(!shown(name), name);
  }

  // a/x/1 and b/x/1 both want out/x/1: the first in the list is written, the other is a failure.
  void aKeptFolderTreeGoesBelowTheOutputFolder() {
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    QVERIFY(QDir().mkpath(base + "a/x") && QDir().mkpath(base + "b/x"));
    WritePicture(base + "a/x/1.png", 64, 48);
    WritePicture(base + "a/2.png", 64, 48);
    // The shape differs from that of a/x/1.png on purpose: the size of the output tells which of
    // the two sources was written.
    WritePicture(base + "b/x/1.png", 32, 32);
    auto window = ShowActivatedWindow();
    // The order matters: a comes before b, so its file gets the shared name.
    window->AddPaths({base + "a", base + "b"});
    window->findChild<QRadioButton*>("RadioButton2")->setChecked(true);  // another test may have left it off
    window->findChild<QLineEdit*>("JvDirectoryEdit1")->setText(base + "out");
    window->findChild<QCheckBox*>("KeepFolderStructure")->setChecked(true);
    QCOMPARE(ClickAndAnswerBox(NavButton(*window, "AdvGlowButton4")), QString());
    QTRY_VERIFY_WITH_TIMEOUT(NavButton(*window, "AdvGlowButton2")->isVisible(), 60000);
    // 64 by 48 at a width of 800 is 12.5 times larger, hence 600 high. The square from b/x would
    // have given 800 by 800.
    QCOMPARE(QImage(base + "out/x/1_00.png").size(), QSize(800, 600));
    // The kept tree starts below the added folder: a/2.png becomes out/2_00.png, without the "a".
    QVERIFY(QFile::exists(base + "out/2_00.png"));
    const QString log = window->findChild<QPlainTextEdit*>("cxRichEdit1")->toPlainText();
    // The failure names the source that took the output name first.
    QVERIFY2(log.contains("Output name taken by " + base + "a/x/1.png"), qPrintable(log));
  }

  // The ticked folder is searched again at each Finish: what the first run
  // wrote there must not become a source of the second.
  void aSecondFinishTakesTheSameSources_data() {
    QTest::addColumn<QString>("outputFolder");  // below the ticked folder; empty: beside the sources
    QTest::newRow("beside the sources") << QString();
    QTest::newRow("output folder inside") << QString("out");
  }
  void aSecondFinishTakesTheSameSources() {
    QFETCH(QString, outputFolder);
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    QVERIFY(QDir().mkpath(base + "sub"));
    // The capital ending and the sub-folder belong to the check: a count of three needs both of
    // them found.
    for (const char* name : {"a.png", "b.JPG", "sub/c.bmp"}) WritePicture(base + name, 16, 12);
    auto window = ShowActivatedWindow();
    // One of the two buttons is set in either case, because the choice of the previous data row
    // was stored with its window.
    window->findChild<QRadioButton*>(outputFolder.isEmpty() ? "RadioButton1" : "RadioButton2")->setChecked(true);
    window->findChild<QLineEdit*>("JvDirectoryEdit1")->setText(base + outputFolder);
    auto* files = window->findChild<TFileSelectPage*>("tsFileSelect");
    files->ShowFolderView();
    files->FolderTree()->SetChecked(dir.path(), true);
    auto* page = window->findChild<QWidget*>("tsProcessing");
    for (int run = 1; run <= 2; ++run) {
      NavButton(*window, "AdvGlowButton5")->click();
      QCOMPARE(ClickAndAnswerBox(NavButton(*window, "AdvGlowButton4")), QString());
      QTRY_VERIFY_WITH_TIMEOUT(!window->findChild<TProcessingPage*>("tsProcessing")->Running(), 60000);
      // Each run leaves three pictures below the ticked folder. Had the second search taken them
      // in, the count would be 6.
      QVERIFY2(page->findChild<QLabel*>("Label2")->text().startsWith("3 ("), qPrintable(QString::number(run)));
    }
  }

  // Each refusal shows a message and opens the page where the missing thing can be given: the
  // files, the output folder or the tasks.
  void finishRefusesWhatCannotRun() {
    QTemporaryDir dir;
    auto window = ShowActivatedWindow();
    QAbstractButton* finish = NavButton(*window, "AdvGlowButton4");
    auto* folder = window->findChild<QLineEdit*>("JvDirectoryEdit1");
    window->findChild<QRadioButton*>("RadioButton2")->setChecked(true);

    QCOMPARE(ClickAndAnswerBox(finish), QString("No Files selected."));
    QCOMPARE(CurrentPage(*window)->objectName(), QString("tsFileSelect"));
    QVERIFY(NavButton(*window, "AdvGlowButton5")->isChecked());

    WritePicture(dir.path() + "/a.png", 8, 8);
    window->AddPaths({dir.path() + "/a.png"});
    // /proc/version is a file on Linux, so no folder can be made below it, whatever rights the
    // user has.
    const std::pair<QString, QString> folders[] = {
        {"", "Please choose an output folder."},
        {"relative/out", "The output folder must be a full path."},
        {"/proc/version/out", "Can not create Folder /proc/version"}};
    for (const auto& [text, message] : folders) {
      folder->setText(text);
      // The start of the message is compared, which leaves room for more words after it.
      QVERIFY2(ClickAndAnswerBox(finish).startsWith(message), qPrintable(text));
      QCOMPARE(CurrentPage(*window)->objectName(), QString("tsAppOptions"));
      QVERIFY(NavButton(*window, "AdvGlowButton7")->isChecked());
      QVERIFY2(!QApplication::overrideCursor(), "no running look without a run");
    }

    // The folder is now a good one, so the missing tick is all that stands in the way. The path
    // does not begin with a slash and still passes as a full one.
    folder->setText("~/scalora-out");
    auto* tasks = window->findChild<QListWidget*>("cxCheckListBox1");
    for (int i = 0; i < tasks->count(); ++i) tasks->item(i)->setCheckState(Qt::Unchecked);
    QCOMPARE(ClickAndAnswerBox(finish), QString("No Tasks selected."));
    QCOMPARE(CurrentPage(*window)->objectName(), QString("tsOptions"));
    QVERIFY(NavButton(*window, "AdvGlowButton3")->isChecked());
    // None of the refused attempts may have brought up the button that belongs to a run.
    QVERIFY(!NavButton(*window, "AdvGlowButton2")->isVisible());

    tasks->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(ClickAndAnswerBox(finish), QString());
    QTRY_VERIFY_WITH_TIMEOUT(NavButton(*window, "AdvGlowButton2")->isVisible(), 60000);
    QVERIFY2(QFile::exists(QDir::homePath() + "/scalora-out/a_00.png"), "a leading ~ is the home folder");
  }
};

SCALORA_APP_TEST_MAIN(RunTest)
#include "tst_run.moc"
