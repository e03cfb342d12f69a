// The watermark dialog: what OK stores is what a run draws, Cancel stores
// nothing, the key colour and an untouched opacity survive, and an unreadable
// watermark shows why instead of an old preview.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "Accessibility.h"
#include "AppTestEnv.h"
#include "Screenshot.h"
#include "app/fWaterMarkSettings.h"
#include "box/clRezizaz.h"
#include "engine/WideText.h"
#include "engine/clResizeTasks.h"
#include "support/Folders.h"

using namespace scalora;

namespace {
// The relative path is appended without a slash, so ProgramFolder() has to end in one. The tests
// compare the file name box with this exact text, so both must build the path the same way.
QString SampleLogo() { return QString::fromStdString(ProgramFolder()) + "samples/logo.gif"; }

// Looks a control up by its object name and by type T. A renamed control, or one of another class,
// stops the whole test program through qFatal, so callers can use the result without a null check.
template <typename T>
T* Control(QWidget& form, const char* name) {
  T* control = form.findChild<T*>(name);
  if (!control) qFatal("no control %s", name);
  return control;
}

// Opens Form for Job, runs Action once the dialog shows, and returns what EditTask gave.
bool EditWith(TWaterMartSettingsForm& form, TJob& job, const std::function<void()>& action) {
  // The timer must be queued before EditTask, which does not return until the dialog closes; the
  // dialog's own event loop then fires it. Passing the form as context drops the call if the form
  // is gone. Action may refer to the caller's locals, because EditWith returns only after the
  // dialog has closed.
  QTimer::singleShot(0, &form, [&form, action] {
    if (QTest::qWaitForWindowExposed(&form)) action();
    // A QVERIFY or QCOMPARE that fails inside Action only leaves that lambda, with the dialog
    // still open. Rejecting it here lets EditTask return instead of hanging the test; after a
    // click on OK or Cancel the form is already hidden and this does nothing.
    if (form.isVisible()) form.reject();
  });
  return form.EditTask(job);
}

// click() does nothing on a disabled button, so if OK is greyed out the dialog stays open,
// EditWith rejects it and the caller sees false.
void ClickOk(TWaterMartSettingsForm& form) { Control<QPushButton>(form, "AdvGlowButton1")->click(); }

// Starts from a new drawer, so whatever Change does not set is written with the drawer's default
// value.
void StoreSettings(TJob& job, const std::function<void(TqlmWaterMarkDrawer&)>& change) {
  TqlmWaterMarkDrawer drawer;
  change(drawer);
  drawer.SaveToKey(job.WaterMarkData.get());
}

// Reads the key back through the same drawer class that StoreSettings writes with, so the tests
// compare settings rather than raw entries.
TqlmWaterMarkDrawer StoredSettings(const TJob& job) {
  TqlmWaterMarkDrawer drawer;
  drawer.LoadFromKey(job.WaterMarkData.get());
  return drawer;
}
}  // namespace

// Each private slot is one test with its own form, so no state passes between them. Tests of
// storing go through EditWith and then read the job's key; tests of appearance call show()
// themselves and need the QTest waits to run the event loop.
class WatermarkDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void okStoresWhatARunDraws() {
    TWaterMartSettingsForm form;
    form.SetDefaultImageFiles();
    TJob job;
    const bool accepted = EditWith(form, job, [&form] {
      QCOMPARE(Control<QLineEdit>(form, "JvDotNetFilenameEdit1")->text(), SampleLogo());
      Control<QCheckBox>(form, "Zoomcb")->setChecked(true);
      Control<QCheckBox>(form, "ShrinkCB")->setChecked(false);
      Control<QCheckBox>(form, "cxCheckBox2")->setChecked(false);
      // The lists are driven by position, so their order is part of what is tested: entry 6 here
      // has to be stored as sfMitchell, and entry 3 of cxComboBox5 as pcBottomRight.
      Control<QComboBox>(form, "cxComboBox1")->setCurrentIndex(6);
      Control<QComboBox>(form, "cxComboBox4")->setCurrentIndex(0);
      // Selects the other radio button first, so the check after the corner is chosen proves that
      // the choice itself moved the selection to cxRadioButton2.
      Control<QRadioButton>(form, "cxRadioButton1")->setChecked(true);
      Control<QComboBox>(form, "cxComboBox5")->setCurrentIndex(3);
      QVERIFY2(Control<QRadioButton>(form, "cxRadioButton2")->isChecked(), "choosing a corner keys by it");
      Control<QComboBox>(form, "cxComboBox3")->setCurrentIndex(0);
      Control<QComboBox>(form, "cxComboBox2")->setCurrentIndex(1);
      Control<QSpinBox>(form, "cxSpinEdit2")->setValue(-7);
      Control<QSpinBox>(form, "cxSpinEdit3")->setValue(12);
      Control<QSpinBox>(form, "cxSpinEdit1")->setValue(-3);
      // The untouched width limit reads as a word instead of a number; it has to be checked before
      // the next line sets 30.
      QCOMPARE(Control<QSpinBox>(form, "WidthLimitSpin")->text(), QString("Any"));
      Control<QSpinBox>(form, "WidthLimitSpin")->setValue(30);
      Control<QSlider>(form, "cxTrackBar1")->setValue(50);
      QCOMPARE(Control<QLabel>(form, "Label4")->text(), QString("50"));
      // Looks the colour up by its menu text. If no entry matched, cxRadioButton1 would stay
      // unchecked after the corner choice above, and the next check would fail.
      for (QAction* action : Control<QToolButton>(form, "JvOfficeColorButton1")->menu()->actions())
        if (action->text() == "#00FF00") action->trigger();
      QVERIFY2(Control<QRadioButton>(form, "cxRadioButton1")->isChecked(), "picking a colour keys it");
      ClickOk(form);
    });
    QVERIFY(accepted);
    QCOMPARE(QString::fromStdString(Utf16ToUtf8(job.WaterMarkData->ReadWideString("WaterMarkFileName"))), SampleLogo());
    const TqlmWaterMarkDrawer stored = StoredSettings(job);
    QCOMPARE(stored.ZoomToFit(), true);
    QCOMPARE(stored.ShrinkToFit(), false);
    QCOMPARE(stored.GrayScaleWatermark(), false);
    QCOMPARE(stored.StretchFilter(), sfMitchell);
    QCOMPARE(stored.DrawMethod(), dmAddition);
    QCOMPARE(stored.TransparentMode(), trFixedColor);
    QCOMPARE(stored.TransparentColor(), TColor(0x0000FF00));
    // The corner is stored although the fixed colour was picked last and decides the mode, so
    // switching the mode does not lose the other choice.
    QCOMPARE(stored.TransparentPixelSource(), pcBottomRight);
    QCOMPARE(stored.HorizontalAlignment(), haLeft);
    QCOMPARE(stored.VerticalAlignment(), vaCenter);
    QCOMPARE(stored.Offset(), (TPoint{-7, 12}));
    QCOMPARE(stored.Margines(), -3);
    QCOMPARE(stored.MaxWidthPercent(), uint8_t(30));
    // The slider counts in percent and the key in 0 to 255: 50 * 255 / 100 is 127.5, cut down to
    // 127.
    QCOMPARE(stored.Opacity(), uint8_t(127));
  }

  void storedColourIsShownAndKept() {
    TWaterMartSettingsForm form;
    TJob job;
    // The three colour bytes differ, so a swapped order would show. TColor keeps red in its lowest
    // byte, so 0x00123456 has red 56, green 34 and blue 12 and is shown as "#563412".
    StoreSettings(job, [](TqlmWaterMarkDrawer& d) {
      d.SetTransparentMode(trFixedColor);
      d.SetTransparentColor(0x00123456);
    });
    QString shown;
    QVERIFY(EditWith(form, job, [&] {
      shown = Control<QToolButton>(form, "JvOfficeColorButton1")->toolTip();
      ClickOk(form);
    }));
    QCOMPARE(shown, QString("#563412"));
    QCOMPARE(StoredSettings(job).TransparentColor(), TColor(0x00123456));
    QCOMPARE(StoredSettings(job).TransparentMode(), trFixedColor);
  }

  // Stored and saved are opacities from 0 to 255, moveTo and shown are slider percents. Converting
  // cuts off the fraction, so going to percent and back can change a value.
  void opacityKeptUnlessMoved_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("moveTo");  // -1: untouched
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("saved");
    // 2 * 100 / 255 is 0.78 and shows as 0; saving the slider's value would turn 2 into 0.
    QTest::newRow("2 untouched") << 2 << -1 << 0 << 2;
    // 205 shows as 80, and 80 percent converts back to 204, so getting 205 proves that the stored
    // number was kept.
    QTest::newRow("205 untouched") << 205 << -1 << 80 << 205;
    QTest::newRow("2 moved to 50") << 2 << 50 << 50 << 127;
  }

  void opacityKeptUnlessMoved() {
    QFETCH(int, stored);
    QFETCH(int, moveTo);
    QFETCH(int, shown);
    QFETCH(int, saved);
    TWaterMartSettingsForm form;
    TJob job;
    StoreSettings(job, [stored](TqlmWaterMarkDrawer& d) { d.SetOpacity(uint8_t(stored)); });
    int position = -1;
    QVERIFY(EditWith(form, job, [&] {
      auto* slider = Control<QSlider>(form, "cxTrackBar1");
      if (moveTo >= 0) slider->setValue(moveTo);
      position = slider->value();
      ClickOk(form);
    }));
    QCOMPARE(position, shown);
    QCOMPARE(int(StoredSettings(job).Opacity()), saved);
  }

  void cancelLeavesTheKeyAlone() {
    TWaterMartSettingsForm form;
    TJob job;
    QVERIFY(!EditWith(form, job, [&form] {
      // A task without watermark settings shows the drawer's defaults.
      QVERIFY(Control<QCheckBox>(form, "ShrinkCB")->isChecked());
      QVERIFY(Control<QRadioButton>(form, "cxRadioButton2")->isChecked());
      QCOMPARE(Control<QComboBox>(form, "cxComboBox1")->currentText(), QString("Lanczos3"));
      QCOMPARE(Control<QSlider>(form, "cxTrackBar1")->value(), 80);
      // Makes a change that Cancel has to drop; this box edits Margines, whose absence from the
      // key is checked below.
      Control<QSpinBox>(form, "cxSpinEdit1")->setValue(40);
      Control<QPushButton>(form, "AdvGlowButton2")->click();
    }));
    QVERIFY(!job.WaterMarkData->ValueExists("WaterMarkFileName"));
    QVERIFY(!job.WaterMarkData->ValueExists("Margines"));
  }

  // The dialog opens where the main window stood and hides it. Once closed, it brings the main
  // window back at the place the dialog was moved to.
  void mainWindowStepsAsideWhileItShows() {
    QWidget mainWindow;
    mainWindow.move(40, 30);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    TWaterMartSettingsForm form(&mainWindow);
    TJob job;
    bool hidden = false;
    EditWith(form, job, [&] {
      QCOMPARE(form.pos(), QPoint(40, 30));
      // Polls, since the main window need not be hidden yet at the moment the dialog is exposed.
      hidden = QTest::qWaitFor([&] { return !mainWindow.isVisible(); });
      form.move(90, 70);
      form.reject();
    });
    QVERIFY(hidden);
    QVERIFY(mainWindow.isVisible());
    QCOMPARE(mainWindow.pos(), QPoint(90, 70));
  }

  void unreadableWatermarkClearsThePreviewAndSaysWhy() {
    QTemporaryDir folder;
    const QString broken = folder.filePath("broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();

    TWaterMartSettingsForm form;
    form.SetDefaultImageFiles();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* preview = Control<QLabel>(form, "cxImage1");
    auto* thumbnail = Control<QLabel>(form, "cxImage3");
    auto* problem = Control<QLabel>(form, "WatermarkProblem");
    auto* ok = Control<QPushButton>(form, "AdvGlowButton1");
    // The preview may arrive after the form shows, so this waits for it. Without a picture present
    // first, the null checks after the broken file would prove nothing.
    QTRY_VERIFY(!preview->pixmap().isNull());
    QVERIFY(!thumbnail->pixmap().isNull());

    // Setting the text is enough to load the file. The checks that follow do not wait, so the old
    // pictures, the message and the OK button must all have changed by the time setText returns.
    Control<QLineEdit>(form, "JvDotNetFilenameEdit1")->setText(broken);
    QVERIFY(preview->pixmap().isNull());
    QVERIFY(thumbnail->pixmap().isNull());
    QVERIFY(problem->isVisible());
    QVERIFY(problem->text().startsWith("This image cannot be used as a watermark: "));
    // Plain text keeps anything in the reason that looks like markup from being rendered as rich
    // text.
    QCOMPARE(problem->textFormat(), Qt::PlainText);
    QVERIFY(!ok->isEnabled());
    SaveScreenshot(&form, "watermark-dialog-unreadable");

    // A good file must undo the error state at once, while the new preview may again come later.
    Control<QLineEdit>(form, "JvDotNetFilenameEdit1")->setText(SampleLogo());
    QVERIFY(!problem->isVisible());
    QVERIFY(ok->isEnabled());
    QTRY_VERIFY(!preview->pixmap().isNull());
    form.reject();
  }

  void everyControlHasAName() {
    TWaterMartSettingsForm form;
    form.show();
    QCOMPARE(UnnamedControls(&form), QStringList());
  }

  void screenshot() {
    TWaterMartSettingsForm form;
    form.SetDefaultImageFiles();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Waits for the preview so that the saved picture does not show an empty one.
    QTRY_VERIFY(!Control<QLabel>(form, "cxImage1")->pixmap().isNull());
    SaveScreenshot(&form, "watermark-dialog");
    form.reject();
  }
};

SCALORA_APP_TEST_MAIN(WatermarkDialogTest)
#include "tst_watermarkdialog.moc"
