/*
 * Drives the task editor page through its named controls and checks three things: what the page
 * shows, which tasks a run would get from it, and what lies in jobs.box. The data folder is
 * emptied before each test, so a page starts either with one default task or with a file the test
 * has just written. Settings() turns each ticked task into one line of text, which lets a test
 * compare whole tasks at once. Typed values reach the task when the editor is committed: by
 * CommitEditor(), by a change of row or by the focus leaving the page. Tests that want the values
 * earlier have to commit first.
 */
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "AppTestEnv.h"
#include "box/clRezizaz.h"
#include "app/TaskEditorPage.h"
#include "engine/WideText.h"
#include "engine/clResizeTasks.h"
#include "imaging/FormatRegistry.h"
#include "support/Folders.h"

using scalora::TJob;
using scalora::TResizeTasks;

namespace {

// "data/" is added without a slash before it, so the folder from UserDataFolder has to end in one.
QString DataFolder() { return QString::fromStdString(scalora::UserDataFolder()) + "data/"; }
QString JobsFile() { return DataFolder() + "jobs.box"; }

// A file that can't be opened gives empty bytes, so comparing it with real content fails.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder is made first because init() removes it with all its content.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Answers every message box that opens while it lives and keeps its text.
class TMessageBoxWatcher {
 public:
  // A modal box keeps the test waiting in an event loop of its own. The timer still fires in that
  // loop, every 10 ms, and closes the box, so the call that opened it can return.
  TMessageBoxWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        plain = plain && box->textFormat() == Qt::PlainText;
        box->accept();
      }
    });
    timer_.start(10);
  }
  QStringList texts;
  // One box with another text format turns this off for good.
  bool plain = true;

 private:
  // Declared last, so it is destroyed first and can't fire once the text list is gone.
  QTimer timer_;
};

// A control must match in both type and name. A wrong name ends the whole test program with a
// message, so callers may use the result without a null check.
template <typename Control>
Control* Find(const QWidget& page, const char* name) {
  auto* control = page.findChild<Control*>(name);
  if (!control) qFatal("no control %s", name);
  return control;
}

QListWidget* TaskList(const QWidget& page) { return Find<QListWidget>(page, "cxCheckListBox1"); }

// The rows count whether ticked or not, unlike the lines from Settings().
QStringList Rows(const QWidget& page) {
  QStringList rows;
  for (int row = 0; row < TaskList(page)->count(); ++row) rows << TaskList(page)->item(row)->text();
  return rows;
}

// Qt ignores click() on a disabled button, so a test has to bring the page into a state where the
// button works.
void Click(const QWidget& page, const char* button) { Find<QAbstractButton>(page, button)->click(); }

// Selecting first makes the keys replace the old number. Real key presses go through the input
// check of the spin box, which setValue would pass by.
void TypeInto(QSpinBox* spin, const QString& text) {
  spin->selectAll();
  QTest::keyClicks(spin, text);
}

QToolButton* BackgroundButton(const QWidget& page) { return Find<QToolButton>(page, "BackgroundButton"); }

// The entry is triggered without opening the menu, and its text must match exactly.
void ChooseBackground(const QWidget& page, const QString& entry) {
  for (QAction* action : BackgroundButton(page)->menu()->actions())
    if (action->text() == entry) return action->trigger();
  QFAIL(qPrintable("no background entry " + entry));
}

// The settings a run would get from the page, one task per ticked row.
QStringList Settings(const TTaskEditorPage& page) {
  // The page copies its ticked tasks into this list, so unticked rows are missing and an index
  // here need not be the row number.
  TResizeTasks tasks;
  page.CopyCheckedTasks(tasks);
  QStringList lines;
  for (int i = 0; i < tasks.Count(); ++i) {
    const TJob& t = tasks.Items(i);
    // A line starts with caption, rule, percentage, width, height and custom size. Tests search
    // for pieces such as "|50 321 600 ", so a change in this order or spacing breaks them.
    lines << QString("%1|rule %2|%3 %4 %5 %6x%7|pre %8 %9|suf %10 %11|filter %12|ext %13|wm %14")
                 .arg(QString::fromStdString(t.Caption))
                 .arg(t.SizeOption)
                 .arg(t.Percentage)
                 .arg(t.Width)
                 .arg(t.Height)
                 .arg(t.CustomWidth)
                 .arg(t.CustomHeight)
                 .arg(t.UsePrefix)
                 .arg(QString::fromStdString(t.Prefix))
                 .arg(t.UseSuffix)
                 .arg(QString::fromStdString(t.Suffix))
                 .arg(t.ResamplingFilter)
                 .arg(QString::fromStdString(t.Extension))
                 .arg(t.UseWaterMark.load());
    // The newer values only when they differ from their defaults.
    if (t.EdgeLength != TJob::kDefaultEdgeLength) lines.last() += QString("|edge %1").arg(t.EdgeLength);
    if (t.OnlyShrink) lines.last() += "|only shrink";
    if (t.Quality != scalora::kDefaultQuality) lines.last() += QString("|quality %1").arg(t.Quality);
    if (t.Metadata != scalora::mmKeep) lines.last() += QString("|metadata %1").arg(t.Metadata);
    if (t.ConvertToSRGB) lines.last() += "|srgb";
    // The test is whether a colour is set, not whether it is zero: black gives "000000", and no
    // colour gives no field. Six digits are filled up with zeros from the left.
    if (t.BackgroundColor) lines.last() += QString("|background %1").arg(*t.BackgroundColor, 6, 16, QChar('0'));
  }
  return lines;
}

}  // namespace

class TTaskEditorTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test, and before each data row.
  void init() { QDir(DataFolder()).removeRecursively(); }

  void firstStartGivesOneTask() {
    TTaskEditorPage page;
    // A missing file is no error: loading succeeds and gives the default task.
    QVERIFY(page.LoadTasks());
    QCOMPARE(Rows(page), QStringList{"Task #00"});
    QCOMPARE(page.CheckedTaskCount(), 1);
    QCOMPARE(Settings(page), QStringList{"Task #00|rule 1|50 800 600 800x0|pre 0 |suf 1 _00|filter 5|ext |wm 0"});
    // The names belong to the values in the line above: filter 5 and an empty extension.
    QCOMPARE(Find<QComboBox>(page, "ComboBox1")->currentText(), "Lanczos3");
    QCOMPARE(Find<QComboBox>(page, "cxComboBox1")->currentText(), "As It Is");
  }

  void taskNamesComeFromTheRowCount() {
    TTaskEditorPage page;
    // The word is set before loading, because loading already names the first task.
    page.SetTaskWord("Job");
    page.LoadTasks();
    Click(page, "JvXPButton1");
    QCOMPARE(Rows(page), (QStringList{"Job #00", "Job #01"}));
    TaskList(page)->setCurrentRow(0);
    Click(page, "AdvGlowButton1");
    QCOMPARE(Rows(page), QStringList{"Job #01"});
    Click(page, "AdvGlowButton1");
    QCOMPARE(Rows(page), QStringList{"Job #01"});  // the last task stays
    Click(page, "JvXPButton1");
    // The number is the count of rows before adding. After a deletion one row is left, so the new
    // one is 01 again, although that name is taken.
    QCOMPARE(Rows(page), (QStringList{"Job #01", "Job #01"}));
    // The suffix takes the same number as the name.
    QCOMPARE(Settings(page).last(), "Job #01|rule 1|50 800 600 800x0|pre 0 |suf 1 _01|filter 5|ext |wm 0");

    Click(page, "JvXPButton1");
    // JvXPButton3 clears the list down to one new task, which counts from 00 again. Pressing it
    // once more leaves one task as well.
    Click(page, "JvXPButton3");
    QCOMPARE(Rows(page), QStringList{"Job #00"});
    Click(page, "JvXPButton3");
    QCOMPARE(Rows(page), QStringList{"Job #00"});
  }

  void keysDeleteAndTickTasks() {
    TTaskEditorPage page;
    page.LoadTasks();
    Click(page, "JvXPButton1");
    Click(page, "JvXPButton1");
    page.show();
    // Key presses and focus need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    TaskList(page)->setFocus();
    TaskList(page)->setCurrentRow(1);
    QTest::keyClick(TaskList(page), Qt::Key_Delete);
    // Row 1 was in the middle. The task below moves up into its place and becomes the current one,
    // in the list and in the editor.
    QCOMPARE(Rows(page), (QStringList{"Task #00", "Task #02"}));
    QCOMPARE(TaskList(page)->currentRow(), 1);
    QCOMPARE(Find<QLineEdit>(page, "cxTextEdit1")->text(), "Task #02");
    QTest::keyClick(TaskList(page), Qt::Key_Space);
    // Two ticked tasks were left, and the space key took the tick from the current one.
    QCOMPARE(page.CheckedTaskCount(), 1);
  }

  void everyControlIsReachableAndNamed() {
    TTaskEditorPage page;
    page.LoadTasks();
    for (const char* name :
         {"cxCheckListBox1", "cxTextEdit1", "AdvGlowButton1", "JvXPButton1", "JvXPButton3", "cxRadioButton1",
          "cxRadioButton2", "cxRadioButton3", "cxRadioButton4", "cxSpinEdit1", "cxSpinEdit2", "cxSpinEdit3",
          "cxSpinEdit4", "cxSpinEdit5", "cxCheckBox1", "cxTextEdit2", "cxCheckBox2", "cxTextEdit3", "cxCheckBox4",
          "WaterMarkOptionsBtn", "ComboBox1", "cxComboBox1", "LongEdgeRadio", "ShortEdgeRadio", "EdgeSpin",
          "OnlyShrinkCheck", "QualitySpin", "IgnoreOrientationCheck", "MetadataCombo", "SrgbCheck", "BackgroundButton"}) {
      auto* control = Find<QWidget>(page, name);
      // A control without tab focus can't be reached from the keyboard.
      QVERIFY2(control->focusPolicy() & Qt::TabFocus, name);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
      // An empty name would leave a screen reader with nothing to say for the control.
      QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), name);
    }
  }

  void leavingThePageCommits() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* page = new TTaskEditorPage(&window);
    // The focus needs a place outside the page to go to, which the page alone does not offer.
    auto* outside = new QLineEdit(&window);
    layout->addWidget(page);
    layout->addWidget(outside);
    page->LoadTasks();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* width = Find<QSpinBox>(*page, "cxSpinEdit2");
    width->setFocus();
    TypeInto(width, "321");
    // No CommitEditor() follows: losing the focus must be enough to store the 321.
    outside->setFocus();
    QVERIFY2(Settings(*page).first().contains("|50 321 600 "), qPrintable(Settings(*page).first()));
  }

  void sizeRuleEnablesItsInputs_data() {
    QTest::addColumn<QString>("radio");
    // For example, "xxxyyx" for Custom means that the fourth and fifth spin box can be used and
    // the other four can't.
    QTest::addColumn<QString>("enabled");  // one letter per spin, 1 to 5, then the edge's
    QTest::newRow("Percentage") << "cxRadioButton1" << "yxxxxx";
    QTest::newRow("Set Width") << "cxRadioButton2" << "xyxxxx";
    QTest::newRow("Set Height") << "cxRadioButton3" << "xxyxxx";
    QTest::newRow("Custom") << "cxRadioButton4" << "xxxyyx";
    QTest::newRow("Long Edge") << "LongEdgeRadio" << "xxxxxy";
    QTest::newRow("Short Edge") << "ShortEdgeRadio" << "xxxxxy";
  }

  void sizeRuleEnablesItsInputs() {
    QFETCH(QString, radio);
    QFETCH(QString, enabled);
    TTaskEditorPage page;
    page.LoadTasks();
    Click(page, radio.toLatin1().constData());
    // All six are read into one text, so a box enabled by mistake fails the test as surely as one
    // left disabled.
    QString seen;
    for (const char* spin : {"cxSpinEdit1", "cxSpinEdit2", "cxSpinEdit3", "cxSpinEdit4", "cxSpinEdit5", "EdgeSpin"})
      seen += Find<QSpinBox>(page, spin)->isEnabled() ? 'y' : 'x';
    QCOMPARE(seen, enabled);
  }

  void prefixAndSuffixEditsFollowTheirTicks() {
    TTaskEditorPage page;
    page.LoadTasks();
    // A new task has a suffix and no prefix. One click on each box therefore turns both edits
    // round.
    QVERIFY(!Find<QLineEdit>(page, "cxTextEdit2")->isEnabled());
    QVERIFY(Find<QLineEdit>(page, "cxTextEdit3")->isEnabled());
    Click(page, "cxCheckBox1");
    Click(page, "cxCheckBox2");
    QVERIFY(Find<QLineEdit>(page, "cxTextEdit2")->isEnabled());
    QVERIFY(!Find<QLineEdit>(page, "cxTextEdit3")->isEnabled());
  }

  void typedSizeStopsAtTheMaximum() {
    TTaskEditorPage page;
    page.LoadTasks();
    // Zero to 65535 is the range of each size, the edge included.
    for (const char* name : {"cxSpinEdit1", "cxSpinEdit2", "cxSpinEdit3", "cxSpinEdit4", "cxSpinEdit5", "EdgeSpin"}) {
      QCOMPARE(Find<QSpinBox>(page, name)->minimum(), 0);
      QCOMPARE(Find<QSpinBox>(page, name)->maximum(), 65535);
    }
    auto* width = Find<QSpinBox>(page, "cxSpinEdit2");
    TypeInto(width, "70000");
    page.CommitEditor();
    // The number is cut to the maximum. Dropping the last key would have given 7000.
    QCOMPARE(width->value(), 65535);
    QVERIFY(Settings(page).first().contains("|50 65535 600 "));
    TypeInto(width, "-5");  // no sign: the minus is refused
    page.CommitEditor();
    QCOMPARE(width->value(), 5);
  }

  void commitStoresWhatWasTypedLast() {
    TTaskEditorPage page;
    page.LoadTasks();
    TypeInto(Find<QSpinBox>(page, "cxSpinEdit2"), "1234");
    Find<QLineEdit>(page, "cxTextEdit1")->setText("Wide");
    // The keys go to the end of "_00". The x is taken and the slash refused, so the suffix becomes
    // "_00x".
    QTest::keyClicks(Find<QLineEdit>(page, "cxTextEdit3"), "x/");  // a "/" would lead out of the folder
    // The first entry of the list is stored as filter 7: the position in the box is not the stored
    // number.
    Find<QComboBox>(page, "ComboBox1")->setCurrentIndex(0);
    page.CommitEditor();
    QCOMPARE(Settings(page), QStringList{"Wide|rule 1|50 1234 600 800x0|pre 0 |suf 1 _00x|filter 7|ext |wm 0"});
    QCOMPARE(Rows(page), QStringList{"Wide"});
  }

  void settingsSurviveALook() {
    TResizeTasks stored;
    // A known format in capitals, one that is not offered, none at all, and an ordinary one.
    for (const char* extension : {".JPG", ".xyz", "", ".png"}) stored.Add().Extension = extension;
    stored.Items(1).SizeOption = static_cast<scalora::TSizeOption>(9);  // only an edited file holds this
    // The list has rows 0 to 3, so a stored row of 5 makes the page fall back to the first.
    scalora::SaveTaskListFile(JobsFile().toStdString(), stored, 5);

    TTaskEditorPage page;
    QVERIFY(page.LoadTasks());
    QCOMPARE(TaskList(page)->currentRow(), 0);  // the stored row is past the end
    auto* formats = Find<QComboBox>(page, "cxComboBox1");
    const int offered = static_cast<int>(scalora::OutputFormats().size());
    QVERIFY(formats->currentText().contains("*.jpg"));
    TaskList(page)->setCurrentRow(1);
    QCOMPARE(formats->currentText(), ".xyz (not available)");
    // A format that is not offered gets an extra entry while its task is shown. The entry is gone
    // again on the next row, where the count is back to normal.
    QCOMPARE(formats->count(), offered + 1);
    TaskList(page)->setCurrentRow(2);
    QCOMPARE(formats->currentIndex(), 0);
    QCOMPARE(formats->count(), offered);
    // Walking over the rows commits each task without a change by the user. Nothing may be
    // rewritten by that, not even ".JPG" to small letters.
    TaskList(page)->setCurrentRow(3);
    TaskList(page)->setCurrentRow(1);
    TaskList(page)->setCurrentRow(0);
    page.CommitEditor();
    QStringList extensions;
    // Takes the text behind "|ext " and cuts it at the next bar: ".JPG|wm 0" gives ".JPG".
    for (const QString& line : Settings(page)) extensions << line.section("|ext ", 1).section('|', 0, 0);
    QCOMPARE(extensions, (QStringList{".JPG", ".xyz", "", ".png"}));
    QVERIFY(Settings(page)[1].contains("|rule 9|"));

    // A real choice does replace the unknown format, unlike the mere look above.
    TaskList(page)->setCurrentRow(1);
    formats->setCurrentIndex(0);
    page.CommitEditor();
    QVERIFY(Settings(page)[1].contains("|ext |"));
  }

  void orientationTickFollowsTheTask() {
    TResizeTasks stored;
    // The first task keeps the default, which is off, and the second is stored as on.
    stored.Add();
    stored.Add().IgnoreExifOrientation = true;
    scalora::SaveTaskListFile(JobsFile().toStdString(), stored, 0);
    TTaskEditorPage page;
    QVERIFY(page.LoadTasks());
    auto* tick = Find<QCheckBox>(page, "IgnoreOrientationCheck");
    QVERIFY(!tick->isChecked());
    TaskList(page)->setCurrentRow(1);
    QVERIFY(tick->isChecked());
    // Each click is followed by a change of row or a commit, and each must end up in its own task.
    // At the end the two values have changed places.
    tick->click();
    TaskList(page)->setCurrentRow(0);
    tick->click();
    page.CommitEditor();
    TResizeTasks tasks;
    page.CopyCheckedTasks(tasks);
    QCOMPARE(tasks.Count(), 2);
    QVERIFY(tasks.Items(0).IgnoreExifOrientation);
    QVERIFY(!tasks.Items(1).IgnoreExifOrientation);
  }

  void waterMarkNeedsAnImageFile() {
    const QString logo = DataFolder() + "logo.gif";
    // The six bytes of a GIF signature are enough for the page to accept the file.
    WriteBytes(logo, "GIF89a");
    TResizeTasks stored;
    // Both tasks ask for a watermark, but gone.gif is never written.
    for (const QString& file : {logo, DataFolder() + "gone.gif"}) {
      TJob& task = stored.Add();
      task.UseWaterMark = true;
      task.WaterMarkData->WriteWideString("WaterMarkFileName", scalora::Utf8ToUtf16(file.toStdString()));
    }
    scalora::SaveTaskListFile(JobsFile().toStdString(), stored, 1);

    TTaskEditorPage page;
    QVERIFY(page.LoadTasks());
    auto* drawWaterMark = Find<QCheckBox>(page, "cxCheckBox4");
    // Row 1 is shown first, as stored. Its file is missing, so the box is off although the task
    // says on.
    QVERIFY(!drawWaterMark->isChecked());
    // No editor has been set in this test, so there is nothing to supply an image and the tick
    // does not stay.
    drawWaterMark->click();
    QVERIFY(!drawWaterMark->isChecked());
    TaskList(page)->setCurrentRow(0);
    QVERIFY(drawWaterMark->isChecked());
    QStringList used;
    for (const QString& line : Settings(page)) used << line.section("|wm ", 1);
    QCOMPARE(used, (QStringList{"1", "0"}));
  }

  void waterMarkEditorOpensForTheCurrentTask_data() {
    QTest::addColumn<bool>("editorSetsFile");
    QTest::newRow("image chosen") << true;
    QTest::newRow("cancelled") << false;
  }
  void waterMarkEditorOpensForTheCurrentTask() {
    QFETCH(bool, editorSetsFile);
    const QString logo = DataFolder() + "logo.gif";
    WriteBytes(logo, "GIF89a");
    TTaskEditorPage page;
    QVERIFY(page.LoadTasks());
    auto* settings = Find<QPushButton>(page, "WaterMarkOptionsBtn");
    // The button stays disabled until the page has been given an editor to open.
    QVERIFY(!settings->isEnabled());
    QStringList edited;
    // The editor stands in for the dialog: it changes the task it gets and returns whether the
    // change was accepted.
    page.SetWaterMarkEditor([&](TJob& task) {
      edited << QString::fromStdString(task.Caption);
      if (editorSetsFile)
        task.WaterMarkData->WriteWideString("WaterMarkFileName", scalora::Utf8ToUtf16(logo.toStdString()));
      return editorSetsFile;
    });
    QVERIFY(settings->isEnabled());
    // The caption typed but not yet committed reaches the dialog's task.
    Find<QLineEdit>(page, "cxTextEdit1")->setText("Marked");
    auto* drawWaterMark = Find<QCheckBox>(page, "cxCheckBox4");
    // Ticking the box without an image opens the editor. If that is cancelled, the tick goes away
    // again.
    drawWaterMark->click();
    QCOMPARE(edited, QStringList{"Marked"});
    QCOMPARE(drawWaterMark->isChecked(), editorSetsFile);
    QCOMPARE(Settings(page).first().section("|wm ", 1), editorSetsFile ? "1" : "0");
    // The button opens the editor whether the box is ticked or not, and a cancelled second look
    // changes nothing.
    settings->click();
    QCOMPARE(edited.size(), 2);
    QCOMPARE(drawWaterMark->isChecked(), editorSetsFile);
  }

  void saveAndLoadKeepTheList() {
    QString saved;
    QStringList settings;
    {
      // The first page is gone before the second one loads, so what the second shows must come
      // from the file.
      TTaskEditorPage page;
      page.LoadTasks();
      Click(page, "JvXPButton1");
      Click(page, "cxRadioButton4");
      TypeInto(Find<QSpinBox>(page, "cxSpinEdit5"), "480");
      Click(page, "cxCheckBox1");
      Find<QLineEdit>(page, "cxTextEdit2")->setText("s_");
      Find<QComboBox>(page, "cxComboBox1")->setCurrentIndex(2);
      Click(page, "OnlyShrinkCheck");
      TypeInto(Find<QSpinBox>(page, "QualitySpin"), "70");
      Find<QComboBox>(page, "MetadataCombo")->setCurrentIndex(1);
      Click(page, "SrgbCheck");
      ChooseBackground(page, "Black");
      Click(page, "JvXPButton1");
      // The percentage can be typed just while its own rule is chosen. The rule then changes to
      // the short edge, and the 25 has to survive although it is no longer in use.
      Click(page, "cxRadioButton1");
      TypeInto(Find<QSpinBox>(page, "cxSpinEdit1"), "25");
      Click(page, "ShortEdgeRadio");
      TypeInto(Find<QSpinBox>(page, "EdgeSpin"), "1500");
      Find<QComboBox>(page, "ComboBox1")->setCurrentIndex(0);
      TaskList(page)->item(1)->setCheckState(Qt::Unchecked);
      QCOMPARE(page.CheckedTaskCount(), 2);
      QVERIFY(page.SaveTasks(&saved));
      // The tick is taken away for saving and put back here, because Settings() leaves out
      // unticked tasks and all three are to be compared.
      TaskList(page)->item(1)->setCheckState(Qt::Checked);
      settings = Settings(page);
    }
    QVERIFY2(saved.isEmpty(), qPrintable(saved));
    TTaskEditorPage page;
    QVERIFY(page.LoadTasks());
    QCOMPARE(Rows(page), (QStringList{"Task #00", "Task #01", "Task #02"}));
    QCOMPARE(TaskList(page)->currentRow(), 2);
    QCOMPARE(TaskList(page)->item(1)->checkState(), Qt::Unchecked);
    TaskList(page)->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(Settings(page), settings);
    // Black is stored as zero and must not come back as "no colour".
    QVERIFY2(settings[1].endsWith("|wm 0|only shrink|quality 70|metadata 1|srgb|background 000000"), qPrintable(settings[1]));
    QVERIFY2(settings[2].contains("|rule 6|25 ") && settings[2].endsWith("|wm 0|edge 1500"), qPrintable(settings[2]));
    QCOMPARE(Find<QSpinBox>(page, "cxSpinEdit1")->value(), 25);
    QVERIFY(Find<QAbstractButton>(page, "ShortEdgeRadio")->isChecked());
  }

  // The colour button opens its list from the keyboard, names its choice for
  // screen readers and follows the task shown.
  void backgroundIsChosenByKeyboardPerTask() {
    TTaskEditorPage page;
    page.LoadTasks();
    // The second task keeps the stored colours, to show that the button follows the row.
    Click(page, "JvXPButton1");
    TaskList(page)->setCurrentRow(0);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QToolButton* button = BackgroundButton(page);
    QCOMPARE(button->accessibleName(), "Background: Stored Colours");
    button->setFocus();
    // Showing the menu of a tool button blocks until the menu closes. The keys are therefore
    // queued before the space key opens it, and are sent from inside that wait.
    QTimer::singleShot(0, [] {
      QWidget* menu = QApplication::activePopupWidget();
      QVERIFY(menu);
      QTest::keyClick(menu, Qt::Key_Down);  // Stored Colours
      QTest::keyClick(menu, Qt::Key_Down);  // White, past the separator
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(button, Qt::Key_Space);
    QTRY_COMPARE(button->accessibleName(), "Background: White");
    TaskList(page)->setCurrentRow(1);
    QCOMPARE(button->accessibleName(), "Background: Stored Colours");
    TaskList(page)->setCurrentRow(0);
    QCOMPARE(button->accessibleName(), "Background: White");
    // The last field of the line holds the colour, white as "ffffff".
    QCOMPARE(Settings(page)[0].section('|', -1), "background ffffff");
    // Going back to the stored colours removes the value, so the field disappears from the line.
    ChooseBackground(page, "Stored Colours");
    page.CommitEditor();
    QVERIFY(!Settings(page)[0].contains("background"));
  }

  void unreadableListIsKeptAside() {
    const QByteArray broken = "not a task list at all";
    WriteBytes(JobsFile(), broken);
    // The watcher must exist before loading, or the message box would wait for an answer that
    // never comes.
    TMessageBoxWatcher watcher;
    TTaskEditorPage page;
    QVERIFY(!page.LoadTasks());
    QCOMPARE(watcher.texts.size(), 1);
    QVERIFY(watcher.plain);
    // More follows after ".bad-", so the real name is looked up in the folder below.
    QVERIFY2(watcher.texts[0].contains("It was kept as " + JobsFile() + ".bad-"), qPrintable(watcher.texts[0]));
    QCOMPARE(Rows(page), QStringList{"Task #00"});

    const QStringList kept = QDir(DataFolder()).entryList({"jobs.box.bad-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(FileBytes(DataFolder() + kept[0]), broken);
    QString error;
    // Saving writes a new jobs.box and must leave the copy as it is.
    QVERIFY2(page.SaveTasks(&error), qPrintable(error));
    QCOMPARE(FileBytes(DataFolder() + kept[0]), broken);
    // The new file loads without a message: the count of boxes stays at 1.
    QVERIFY(TTaskEditorPage().LoadTasks());
    QCOMPARE(watcher.texts.size(), 1);
  }

  void partlyReadListKeepsTheTasksBeforeTheFault() {
    TResizeTasks stored;
    for (const char* caption : {"Kept", "Broken", "After"}) stored.Add().Caption = caption;
    scalora::TRezizaz box(16384);
    scalora::SaveTaskList(box, stored, 2);
    // Tasks are numbered from 0000, so this is the second one. A width of 70000 is above the
    // largest size of 65535.
    box.OpenKey("Jobs\\0001", false)->WriteDWord("Width", 70000);  // as an edited file could hold it
    box.SaveToFile(JobsFile().toStdString());
    const QByteArray bytes = FileBytes(JobsFile());
    TMessageBoxWatcher watcher;
    TTaskEditorPage page;
    QVERIFY(!page.LoadTasks());
    // Reading stops at the fault, so "After" is missing from the list too, although nothing is
    // wrong with it.
    QCOMPARE(Rows(page), QStringList{"Kept"});
    QCOMPARE(watcher.texts.size(), 1);
    QVERIFY2(watcher.texts[0].contains("Range check error"), qPrintable(watcher.texts[0]));
    const QStringList kept = QDir(DataFolder()).entryList({"jobs.box.bad-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    // The copy holds the whole file byte for byte, including the two tasks that were not loaded.
    QCOMPARE(FileBytes(DataFolder() + kept[0]), bytes);
  }
};

// The class with Q_OBJECT stands in a .cpp file, so its generated moc code has to be included
// below it.
SCALORA_APP_TEST_MAIN(TTaskEditorTest)
#include "tst_taskeditor.moc"
