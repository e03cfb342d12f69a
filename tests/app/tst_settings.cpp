// The options kept in Quillmere/Scalora.conf: names, kinds, defaults, round trip.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

#include "AppTestEnv.h"
#include "WindowTestKit.h"
#include "app/Settings.h"

namespace {

// The store is opened just to ask for its path. The caller owns what OpenSettingsStore returns,
// and the pointer closes it again before a test touches the file.
QString StoreFile() {
  std::unique_ptr<QSettings> store(OpenSettingsStore());
  return store->fileName();
}

// A missing file gives an empty text, so a search in it fails as a normal check.
QString StoreText() {
  QFile file(StoreFile());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A QVERIFY that fails in here leaves this function and not the calling test, which is marked as
// failed but runs on.
void WriteStore(const QString& text) {
  QFile::remove(StoreFile());
  QFile file(StoreFile());
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

}  // namespace

// The tests share one store file. Each test that loads settings first brings the file into the
// state it needs, so none depends on what another one left.
class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void booleanWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("expected");
    // The words count in any case. Text that is neither a yes nor a no gives the fallback: "maybe"
    // with true stays true, and "1" with false stays false, so "1" is no word for yes.
    const std::tuple<const char*, bool, bool> rows[] = {
        {"TRUE", false, true}, {"true", false, true}, {"Yes", false, true}, {"y", false, true},
        {"FALSE", true, false}, {"no", true, false}, {"N", true, false},  {"", true, true},
        {"1", false, false},   {"maybe", true, true}};
    for (const auto& [text, fallback, expected] : rows) QTest::newRow(text) << QString(text) << fallback << expected;
  }
  void booleanWords() {
    QFETCH(QString, text);
    QFETCH(bool, fallback);
    QFETCH(bool, expected);
    QCOMPARE(ParseBoolText(text, fallback), expected);
  }

  void missingValuesGiveDefaultsAndWriteNothing() {
    // Without a file, each value below has to come from the defaults.
    QFile::remove(StoreFile());
    const TAppSettings s = LoadSettings();
    QCOMPARE(s.OriginalFolder, false);
    QCOMPARE(s.Overwrite, true);
    QCOMPARE(s.CheckUpdatesOnStart, true);
    QCOMPARE(s.OutputFolder, qEnvironmentVariable("SCALORA_HOME") + "/OutPut/");
    QCOMPARE(s.ReadBufferMB, 50.0);
    QCOMPARE(s.ThreadCount, 4.0);
    QCOMPARE(s.PreviewImageIndex, 25);
    QCOMPARE(s.PreviewShown, true);
    QCOMPARE(s.FastJpegDecoding, false);
    QCOMPARE(s.KeepFolderStructure, false);
    // Loading alone must not create the file.
    QVERIFY(!QFile::exists(StoreFile()));
  }

  void roundTripUsesTheStoredNames() {
    // Each value set here differs from the default checked in the test before, so a value lost on
    // the way shows up as its default.
    TAppSettings s;
    s.OriginalFolder = true;
    s.Overwrite = false;
    s.CheckUpdatesOnStart = false;
    s.OutputFolder = "/tmp/out put/";
    s.ReadBufferMB = 10;
    s.ThreadCount = 2;
    s.PreviewImageIndex = 108;
    s.PreviewShown = false;
    s.FastJpegDecoding = true;
    s.KeepFolderStructure = true;
    SaveSettings(s);
    const QString text = StoreText();
    // The search minds capitals, so the names must be spelled exactly like this. OriginalFolder
    // gives two lines with opposite values, one for each radio button. The path with a space is
    // stored without quotes, and 10 without decimals.
    for (const char* line : {"Radiobutton1.checked=TRUE", "Radiobutton2.checked=FALSE", "checkbox9.checked=FALSE",
                             "cxcheckbox3.checked=FALSE", "cxspinedit6.value=10", "cxspinedit7.value=2",
                             "advGlowbutton12.imageIndex=108", "advGlowbutton12.down=FALSE",
                             "jvdirectoryedit1.text=/tmp/out put/", "FastJpegDecoding=TRUE",
                             "KeepFolderStructure=TRUE"})
      QVERIFY2(text.contains(line), line);
    const TAppSettings back = LoadSettings();
    QCOMPARE(back.OriginalFolder, true);
    QCOMPARE(back.Overwrite, false);
    QCOMPARE(back.CheckUpdatesOnStart, false);
    QCOMPARE(back.OutputFolder, s.OutputFolder);
    QCOMPARE(back.ReadBufferMB, 10.0);
    QCOMPARE(back.ThreadCount, 2.0);
    QCOMPARE(back.PreviewShown, false);
    QCOMPARE(back.FastJpegDecoding, true);
    QCOMPARE(back.KeepFolderStructure, true);
  }

  // A user who turned overwriting off must not get it back because the file
  // could not be read.
  void anUnreadableStoreIsSaidAndTurnsOverwritingOff_data() {
    QTest::addColumn<QString>("text");  // null: a folder in the file's place
    QTest::addColumn<bool>("readable");
    // The sound file shows that TRUE is kept when reading works. The next row holds the same value
    // behind a broken section line, so FALSE can't have come from the text there.
    QTest::newRow("readable") << QString("[General]\ncheckbox9.checked=TRUE\n") << true;
    QTest::newRow("broken section") << QString("[General\ncheckbox9.checked=TRUE\n") << false;
    QTest::newRow("a folder in its place") << QString() << false;
  }
  void anUnreadableStoreIsSaidAndTurnsOverwritingOff() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    if (text.isNull()) {
      // mkpath fails where a file has the name, so the file goes first.
      QFile::remove(StoreFile());
      QVERIFY(QDir().mkpath(StoreFile()));
    } else {
      WriteStore(text);
    }
    QString problem;
    const TAppSettings s = LoadSettings(&problem);
    // This comes before the checks because a failed check leaves the test at once, and the folder
    // would then block the store for the tests that follow. In the other rows the path is a file,
    // which rmdir leaves alone.
    QDir().rmdir(StoreFile());
    QCOMPARE(problem.isEmpty(), readable);
    // Both results follow from readable: no message and overwriting on, or a message and
    // overwriting off.
    QCOMPARE(s.Overwrite, readable);
  }

  void aFailedSaveSaysWhy() {
    const QString folder = QFileInfo(StoreFile()).path();
    QVERIFY(QDir(folder).removeRecursively());
    // The unnamed QFile closes at the end of the statement and leaves an empty file behind.
    QVERIFY(QFile(folder).open(QIODevice::WriteOnly));  // a file where the folder belongs
    QString problem;
    const bool saved = SaveSettings(TAppSettings(), &problem);
    // The folder is put back before the checks, since a failed one would skip these two lines.
    QFile::remove(folder);
    QDir().mkpath(folder);
    QVERIFY(!saved);
    QVERIFY(!problem.isEmpty());
  }

  void windowShowsStoredValuesAndSavesThemWhenDestroyed() {
    // The text holds cases that need a decision: both radio buttons on, a number with decimals, 30
    // threads where the window shows 20, and no line for cxCheckBox3, which then takes its
    // default.
    WriteStore(
        "[General]\nRadiobutton1.checked=yes\nRadiobutton2.checked=TRUE\ncheckbox9.checked=n\n"
        "cxspinedit6.value=12.0\ncxspinedit7.value=30\njvdirectoryedit1.text=/tmp/elsewhere/\n"
        "FastJpegDecoding=yes\nKeepFolderStructure=TRUE\n");
    {
      // The window lives in a block of its own, because its end is what saves the settings read
      // below.
      auto window = ShowActivatedWindow();
      QVERIFY2(window->findChild<QRadioButton*>("RadioButton1")->isChecked(), "Orginal File Folder wins");
      QVERIFY(!window->findChild<QRadioButton*>("RadioButton2")->isChecked());
      QVERIFY(!window->findChild<QCheckBox*>("CheckBox9")->isChecked());
      QVERIFY(window->findChild<QCheckBox*>("cxCheckBox3")->isChecked());
      QCOMPARE(window->findChild<QSpinBox*>("cxSpinEdit6")->value(), 12);
      QCOMPARE(window->findChild<QSpinBox*>("cxSpinEdit7")->value(), 20);
      QCOMPARE(window->findChild<QLineEdit*>("JvDirectoryEdit1")->text(), QString("/tmp/elsewhere/"));
      QVERIFY(window->findChild<QCheckBox*>("FastJpegCheckBox")->isChecked());
      auto* keepTree = window->findChild<QCheckBox*>("KeepFolderStructure");
      QVERIFY2(keepTree->isChecked() && !keepTree->isEnabled(), "no sub-folders beside the sources");
      // The box can be changed by the user just while RadioButton2 is on. The test unticks it
      // there and goes back, to show that its state is stored even when it is disabled at the end.
      window->findChild<QRadioButton*>("RadioButton2")->setChecked(true);
      QVERIFY(keepTree->isEnabled());
      keepTree->setChecked(false);
      window->findChild<QRadioButton*>("RadioButton1")->setChecked(true);
      window->findChild<QSpinBox*>("cxSpinEdit7")->setValue(3);
      window->findChild<QCheckBox*>("FastJpegCheckBox")->setChecked(false);
    }
    const QString text = StoreText();
    QVERIFY(text.contains("cxspinedit7.value=3"));
    QVERIFY(text.contains("Radiobutton2.checked=FALSE"));
    // This name was not in the text written above: saving also writes values that came from the
    // defaults.
    QVERIFY(text.contains("advGlowbutton12.down=TRUE"));
    QVERIFY(text.contains("FastJpegDecoding=FALSE"));
    QVERIFY(text.contains("KeepFolderStructure=FALSE"));
  }
};

SCALORA_APP_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
