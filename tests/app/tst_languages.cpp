// Interface languages: the language list, the start-up choice, switching at
// run time, and the completeness of the translation sources. The program runs
// as on a German system.
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "AppTestEnv.h"
#include "WindowTestKit.h"
#include "app/Languages.h"
#include "app/Settings.h"

namespace {

// Tests how the interface language is chosen at start, switched at run time and stored, and
// whether the translation sources match the code. Window tests set or clear the stored identifier,
// open the main window and compare its captions with what Qt's translator returns. They share the
// program's one TLanguageManager and one settings store, so init() clears the stored choice and
// cleanup() goes back to the built-in language. main() sets a German environment, which is what
// the program follows when nothing is stored.
constexpr int kGerman = 1031;
// Serves as the language without a file: its identifier can be detected or stored, but selecting
// it has to end in English.
constexpr int kRussian = 1049;

// Ends in a slash because file names are appended to it directly.
QString LanguageFolder() { return QStringLiteral(SCALORA_BIN_DIR "/data/lang/"); }

// An absent key gives an invalid QVariant, which lets a test tell "never stored" from any stored
// number.
QVariant StoredLanguageId() {
  std::unique_ptr<QSettings> store(OpenSettingsStore());
  return store->value("ScaloraForm/LanguageID");
}

void StoreLanguageId(const QVariant& id) {
  std::unique_ptr<QSettings> store(OpenSettingsStore());
  // An invalid value removes the key, which puts the program back in the state of a first start.
  // The change is written when the store is destroyed at the end of the function.
  if (id.isValid())
    store->setValue("ScaloraForm/LanguageID", id);
  else
    store->remove("ScaloraForm/LanguageID");
}

QComboBox* LangCombo(const QWidget& window) { return window.findChild<QComboBox*>("LangCombo"); }

// Closes the language box on Index as a user would.
void PickLanguage(QComboBox* combo, int index) {
  // Setting the index in code does not emit activated(), which Qt keeps for choices by the user,
  // so the signal is sent by hand. An index of -1 stands for no selection.
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  // Qt posts the language change to the windows. Delivering it now means that the captions are
  // already retranslated when the helper returns.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// A text of one window and its untranslated source.
struct TCaption {
  // The object name of the window or page to search in, followed by that of the control inside it.
  const char* Window;
  const char* Control;
  // The translation context under which the text is filed; together with Source it is the key for
  // translate().
  const char* Context;
  const char* Source;
};

// One caption on every page, the navigation column and the watermark dialog.
constexpr TCaption kCaptions[] = {
    {"ScaloraForm", "AdvGlowButton3", "TScaloraForm", "   &Tasks"},
    {"ScaloraForm", "cxButton2", "TFileSelectPage", "&Add Image(s)"},
    {"ScaloraForm", "JvXPButton1", "TTaskEditorPage", "&Add New Task"},
    {"ScaloraForm", "Label1", "TProcessingPage", "Files on List:"},
    {"ScaloraForm", "CheckBox9", "TAppOptionsPage", "Over&write existing files"},
    {"ScaloraForm", "CheckButton", "scalora::TUpdateStartForm", "Check for Updates"},
    {"WaterMartSettingsForm", "AdvGlowButton2", "TWaterMartSettingsForm", "&Cancel"},
};

QString CaptionOf(const QWidget& window, const TCaption& caption) {
  // findChild() looks at descendants only, so the window itself has to be compared by name first.
  const QWidget* form = window.objectName() == caption.Window ? &window : window.findChild<QWidget*>(caption.Window);
  // A missing form or control gives a telling text instead of a crash, and the caller's comparison
  // then prints it.
  if (!form) return QStringLiteral("<no window %1>").arg(caption.Window);
  if (auto* button = form->findChild<QAbstractButton*>(caption.Control)) return button->text();
  if (auto* label = form->findChild<QLabel*>(caption.Control)) return label->text();
  return QStringLiteral("<no control %1>").arg(caption.Control);
}

// The placeholders, markup and accelerators a translation must keep.
QStringList Marks(const QString& text) {
  // "&&" is a literal ampersand and a single "&" an accelerator. "&&" is tried first so that it is
  // not taken for two accelerators: "Over&write" yields one "&", while "A && &B" yields "&&" and
  // "&".
  static const QRegularExpression marks(R"(%\d|%n|XXX|\$AppName|</?\w+[^>]*>|&&|&(?!&))");
  QStringList found;
  for (auto match = marks.globalMatch(text); match.hasNext();) found << match.next().captured().toLower();
  // A translation may put its marks in another order, so the lists are compared sorted. Repeats
  // stay in, so losing one of two equal marks is noticed.
  found.sort();
  return found;
}

// One message of a .ts file. Type is the attribute of its translation element: empty for a
// finished text, otherwise a word such as "unfinished" or "vanished".
struct TEntry {
  QString Context;
  QString Source;
  QString Translation;
  QString Type;
};

// Reads the file as a stream. A context's name comes before its messages, so it is remembered and
// copied into each entry; a message start adds an empty entry, and the source and translation
// elements that follow fill in the last one.
std::vector<TEntry> ReadCatalogueSource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  std::vector<TEntry> entries;
  QString context;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") context = xml.readElementText();
    if (xml.name() == u"message") entries.push_back({context, {}, {}, {}});
    if (xml.name() == u"source") entries.back().Source = xml.readElementText();
    if (xml.name() == u"translation") {
      // The attribute is read before the text, because readElementText() moves on to the end of
      // the element, where no attributes are available.
      entries.back().Type = xml.attributes().value("type").toString();
      entries.back().Translation = xml.readElementText();
    }
  }
  // The loop also ends at a syntax error. Without this check a damaged file would pass as a
  // shorter one.
  if (xml.hasError()) qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
  return entries;
}

QStringList TranslationSources() {
  return QDir(QStringLiteral(SCALORA_SOURCE_DIR "/translations")).entryList({"*.ts"}, QDir::Files);
}

}  // namespace

class LanguagesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { StoreLanguageId({}); }
  // The manager outlives each window, so a language left selected would colour the captions of the
  // next test.
  void cleanup() { TLanguageManager::Instance().Select(kBuiltInLanguageId); }

  void languageListAndStartupChoice_data() {
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<int>("expected");
    QTest::newRow("German of Austria takes the German file") << QStringList{"de-AT"} << kGerman;
    // Portuguese has no file here, fr-CA is served by the French file, and de-DE comes too late.
    // The order of preference decides, not the order of the files.
    QTest::newRow("first language with a file wins") << QStringList{"pt-BR", "fr-CA", "de-DE"} << 1036;
    // The identifier is reported although no file backs it, while IndexOf() for the same number
    // falls back to entry 0.
    QTest::newRow("no file: the system's own identifier") << QStringList{"ru-RU"} << kRussian;
    QTest::newRow("nothing known") << QStringList{"C"} << -1;
    QTest::newRow("no languages at all") << QStringList{} << kBuiltInLanguageId;
  }
  void languageListAndStartupChoice() {
    QFETCH(QStringList, uiLanguages);
    QFETCH(int, expected);
    // A folder of its own with copies of real catalogues keeps the expected counts independent of
    // how many languages the program ships.
    QTemporaryDir folder;
    for (const char* name : {"scalora_de.lng", "scalora_fr.lng"})
      QVERIFY(QFile::copy(LanguageFolder() + name, folder.filePath(name)));
    QDir(folder.path()).mkdir("old");
    // This catalogue is valid but lies in a subfolder, so it must not be registered.
    QVERIFY(QFile::copy(LanguageFolder() + "scalora_es.lng", folder.filePath("old/scalora_es.lng")));
    QFile bogus(folder.filePath("notes.lng"));
    // Matches the *.lng mask but not the format, which shows that the content is examined too.
    QVERIFY(bogus.open(QIODevice::WriteOnly) && bogus.write("not a catalogue") > 0);
    bogus.close();

    TLanguageManager languages;
    // German and French count; the subfolder and the bogus file do not. A second pass adds none,
    // as both are already known, and the built-in language brings the total to three.
    QCOMPARE(languages.RegisterFiles(folder.path(), "*.lng"), 2);
    QCOMPARE(languages.RegisterFiles(folder.path(), "*.lng"), 0);
    QCOMPARE(languages.Count(), 3);
    QCOMPARE(languages.IdAt(0), kBuiltInLanguageId);
    QCOMPARE(languages.NameAt(0), QString("English (United States)"));
    QCOMPARE(languages.NameAt(1), QString("Deutsch (Deutschland)"));
    QCOMPARE(languages.IndexOf(1036), 2);
    QCOMPARE(languages.IndexOf(kRussian), 0);
    QCOMPARE(languages.StartupLanguageId(uiLanguages), expected);
  }

  void firstStartFollowsTheSystemAndStoresNothing() {
    auto window = ShowActivatedWindow();
    QComboBox* combo = LangCombo(*window);
    QCOMPARE(TLanguageManager::Instance().SelectedId(), kGerman);
    QCOMPARE(combo->currentText(), QString("Deutsch (Deutschland)"));
    QCOMPARE(combo->count(), TLanguageManager::Instance().Count());
    QCOMPARE(CaptionOf(*window, kCaptions[1]), QCoreApplication::translate("TFileSelectPage", "&Add Image(s)"));
    // Needed beside the check above: translate() returns the source text when there is no
    // translation, so the two would agree even with no catalogue loaded.
    QVERIFY(CaptionOf(*window, kCaptions[1]) != QString("&Add Image(s)"));
    // The window is destroyed before the store is read, so a value written on the way out would be
    // noticed as well.
    window.reset();
    QVERIFY(!StoredLanguageId().isValid());
  }

  void storedChoiceBeatsTheSystem() {
    // Stores English explicitly. An empty setting would follow the German environment instead.
    StoreLanguageId(kBuiltInLanguageId);
    auto window = ShowActivatedWindow();
    QCOMPARE(CaptionOf(*window, kCaptions[1]), QString("&Add Image(s)"));
    QCOMPARE(LangCombo(*window)->currentIndex(), 0);
  }

  void storedLanguageWithoutFileGivesEnglishAndStaysStored() {
    StoreLanguageId(kRussian);
    auto window = ShowActivatedWindow();
    QCOMPARE(TLanguageManager::Instance().SelectedId(), kBuiltInLanguageId);
    QCOMPARE(LangCombo(*window)->currentIndex(), 0);
    window.reset();
    // The identifier survives a whole session in English, so the choice takes effect again once a
    // file for it is there.
    QCOMPARE(StoredLanguageId().toInt(), kRussian);
  }

  void switchingRetranslatesEveryPageAndStoresTheChoice() {
    StoreLanguageId(kBuiltInLanguageId);
    auto window = ShowActivatedWindow();
    QComboBox* combo = LangCombo(*window);
    // This caption has the memory size inserted, so translating it anew is not enough: the number
    // must be filled in again after each switch.
    auto* memory = window->findChild<QLabel*>("Label16");
    const QString englishMemory = memory->text();
    for (const TCaption& caption : kCaptions) QCOMPARE(CaptionOf(*window, caption), QString(caption.Source));

    PickLanguage(combo, TLanguageManager::Instance().IndexOf(kGerman));
    QCOMPARE(StoredLanguageId().toInt(), kGerman);
    for (const TCaption& caption : kCaptions) {
      const QString german = CaptionOf(*window, caption);
      // Compared with the source first, because an untranslated caption would satisfy the
      // translate() comparison below.
      QVERIFY2(german != caption.Source, caption.Control);
      QCOMPARE(german, QCoreApplication::translate(caption.Context, caption.Source));
    }
    QVERIFY(memory->text() != englishMemory);
    QVERIFY(!memory->text().contains("XXX", Qt::CaseInsensitive));

    // A box closed without a choice applies the built-in language.
    PickLanguage(combo, -1);
    QCOMPARE(StoredLanguageId().toInt(), kBuiltInLanguageId);
    for (const TCaption& caption : kCaptions) QCOMPARE(CaptionOf(*window, caption), QString(caption.Source));
    QCOMPARE(memory->text(), englishMemory);
  }

  // Every text of the code is in every language file, translated, with its
  // placeholders, markup and accelerators, and no file keeps texts the code lost.
  void translationSourcesAreComplete() {
    QTemporaryDir scratch;
    QStringList copies;
    // lupdate rewrites the files it is given, so it works on copies and the source tree stays as
    // it was.
    for (const QString& name : TranslationSources()) {
      QVERIFY(QFile::copy(QStringLiteral(SCALORA_SOURCE_DIR "/translations/") + name, scratch.filePath(name)));
      copies << scratch.filePath(name);
    }
    // Guards against a wrong folder, where an empty list would let the loops below pass without
    // checking a single text.
    QVERIFY(copies.size() >= 3);
    QProcess lupdate;
    // The folders passed to lupdate are relative, so it has to run from the source folder.
    lupdate.setWorkingDirectory(SCALORA_SOURCE_DIR);
    // lupdate adds texts new in the code as "unfinished" and marks those no longer there as
    // "vanished". Both leave a type on the entry, which the check below turns into a failure.
    lupdate.start(SCALORA_LUPDATE, QStringList{"-I", "src", "-locations", "none", "src/app", "src/update", "-ts"} + copies);
    // Allows two minutes, as the default limit of 30 seconds may be short for scanning the
    // sources.
    QVERIFY(lupdate.waitForFinished(120000));
    QCOMPARE(lupdate.exitCode(), 0);
    for (const QString& copy : copies) {
      const std::vector<TEntry> entries = ReadCatalogueSource(copy);
      QVERIFY(!entries.empty());
      for (const TEntry& entry : entries) {
        const QByteArray where = (QFileInfo(copy).fileName() + ": " + entry.Context + ": " + entry.Source).toUtf8();
        QVERIFY2(entry.Type.isEmpty(), where + " is " + entry.Type.toUtf8());
        QVERIFY2(!entry.Translation.isEmpty(), where + " has no translation");
        // For "Over&write existing files" the source gives one "&", so a translation without an
        // accelerator, or with two, fails here.
        QVERIFY2(Marks(entry.Translation) == Marks(entry.Source), where + " changes its placeholders or markup");
      }
    }
  }
};

int main(int argc, char** argv) {
  // The order matters: the folders and the language variables have to be in place before
  // QApplication is built, as Qt may read them from then on. This setup is why the test has its
  // own main().
  IsolateUserFolders();
  qputenv("LC_ALL", "de_DE.UTF-8");
  qputenv("LANGUAGE", "de_DE:en_US");
  QApplication app(argc, argv);
  LanguagesTest test;
  // The exit code is the number of failed tests, so 0 means success.
  return QTest::qExec(&test, argc, argv);
}

#include "tst_languages.moc"
