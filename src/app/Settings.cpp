/*
 * Loads and saves the program options and the chosen language in one INI file for the current
 * user. Each function opens its own short-lived store, so nothing is cached between calls. Reading
 * falls back to a default value by value, while writing goes through sync so that the result can
 * be checked. When the store reports a failure, the file is probed directly to get the system's
 * own reason for the message.
 */
#include "app/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <memory>

#include "app/CorePath.h"
#include "support/Errors.h"
#include "support/FileUtils.h"
#include "support/Folders.h"

namespace {

// These names are what existing files contain: renaming one makes its saved value read as missing.
// The slash in kLanguageId puts it in a section of its own, ScaloraForm, apart from the other
// keys.
const QString kOriginalFolder = QStringLiteral("Radiobutton1.checked");
const QString kSelectedFolder = QStringLiteral("Radiobutton2.checked");
const QString kPreviewImage = QStringLiteral("advGlowbutton12.imageIndex");
const QString kPreviewDown = QStringLiteral("advGlowbutton12.down");
const QString kOverwrite = QStringLiteral("checkbox9.checked");
const QString kCheckUpdates = QStringLiteral("cxcheckbox3.checked");
const QString kOutputFolder = QStringLiteral("jvdirectoryedit1.text");
const QString kReadBuffer = QStringLiteral("cxspinedit6.value");
const QString kThreads = QStringLiteral("cxspinedit7.value");
const QString kFastJpeg = QStringLiteral("FastJpegDecoding");
const QString kKeepFolders = QStringLiteral("KeepFolderStructure");
const QString kLanguageId = QStringLiteral("ScaloraForm/LanguageID");

double ReadFloat(const QSettings& store, const QString& name, double fallback) {
  bool ok = false;
  // A missing key and text that is no number both leave ok false, so "abc" gives the fallback and
  // "12.5" gives 12.5.
  const double value = store.value(name).toDouble(&ok);
  return ok ? value : fallback;
}

int ReadInteger(const QSettings& store, const QString& name, int fallback) {
  bool ok = false;
  const int value = store.value(name).toInt(&ok);
  return ok ? value : fallback;
}

class TSettingsTexts {
  Q_DECLARE_TR_FUNCTIONS(TSettingsTexts)
};

// The system's words for why File cannot be opened in Mode; empty when it can.
QString OpenProblem(const QString& file, QIODevice::OpenMode mode) {
  QFile probe(file);
  if (!probe.open(mode)) return probe.errorString();
  return QString();
}

// Why the settings could not be read, once the store has tried; empty when they could.
QString ReadProblem(const QSettings& store) {
  // A file that doesn't exist yet is no problem: the defaults apply, as on a first start.
  if (!QFile::exists(store.fileName())) return QString();
  const QString problem = OpenProblem(store.fileName(), QIODevice::ReadOnly);
  // The probe's reason goes first as the more precise one. If the file opens but the store still
  // reports an error, the contents are to blame.
  if (!problem.isEmpty() || store.status() == QSettings::NoError) return problem;
  return TSettingsTexts::tr("its contents are not in the expected form");
}

// Why the settings could not be written, once the store has tried. The probe
// opens without creating the file or emptying it.
QString WriteProblem(const QSettings& store) {
  const bool exists = QFile::exists(store.fileName());
  // ReadWrite leaves existing contents alone, where WriteOnly by itself would empty the file.
  // NewOnly fails if the file has appeared in the meantime.
  const QIODevice::OpenMode mode = exists ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::NewOnly;
  const QString problem = OpenProblem(store.fileName(), mode);
  // With no file before, a probe that succeeds has created an empty one, so it is taken away
  // again.
  if (!exists) QFile::remove(store.fileName());
  return problem.isEmpty() ? TSettingsTexts::tr("the file could not be written") : problem;
}

}  // namespace

QString SettingsFile() {
  const std::unique_ptr<QSettings> store(OpenSettingsStore());
  return store->fileName();
}

// The caller owns the store; the callers here put it in a unique_ptr at once. The two names decide
// where the file lies, so changing either leaves saved options behind.
QSettings* OpenSettingsStore() {
  return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillmere"),
                       QStringLiteral("Scalora"));
}

QString DefaultOutputFolder() {
  const std::string folder = scalora::DefaultOutputFolder();
  try {
    scalora::ForceFolders(folder);
  } catch (const scalora::EScaloraError&) {
    // The run reports the folder again if it is still missing then.
  }
  return FromCorePath(folder);
}

TAppSettings LoadSettings(QString* problem) {
  TAppSettings s;
  // Set before the store is read, since it serves as the fallback for kOutputFolder below.
  s.OutputFolder = DefaultOutputFolder();
  const std::unique_ptr<QSettings> store(OpenSettingsStore());
  s.OriginalFolder = ReadBool(*store, kOriginalFolder, s.OriginalFolder);
  s.PreviewImageIndex = ReadInteger(*store, kPreviewImage, s.PreviewImageIndex);
  s.PreviewShown = ReadBool(*store, kPreviewDown, s.PreviewShown);
  s.Overwrite = ReadBool(*store, kOverwrite, s.Overwrite);
  s.CheckUpdatesOnStart = ReadBool(*store, kCheckUpdates, s.CheckUpdatesOnStart);
  s.OutputFolder = store->value(kOutputFolder, s.OutputFolder).toString();
  s.ReadBufferMB = ReadFloat(*store, kReadBuffer, s.ReadBufferMB);
  s.ThreadCount = ReadFloat(*store, kThreads, s.ThreadCount);
  s.FastJpegDecoding = ReadBool(*store, kFastJpeg, s.FastJpegDecoding);
  s.KeepFolderStructure = ReadBool(*store, kKeepFolders, s.KeepFolderStructure);
  const QString readProblem = ReadProblem(*store);
  if (!readProblem.isEmpty()) {
    s.Overwrite = false;
    if (problem) *problem = readProblem;
  }
  return s;
}

bool SaveSettings(const TAppSettings& s, QString* problem) {
  const std::unique_ptr<QSettings> store(OpenSettingsStore());
  store->setValue(kOriginalFolder, BoolText(s.OriginalFolder));
  // Always the opposite of kOriginalFolder. LoadSettings reads only the other key.
  store->setValue(kSelectedFolder, BoolText(!s.OriginalFolder));
  store->setValue(kPreviewImage, s.PreviewImageIndex);
  store->setValue(kPreviewDown, BoolText(s.PreviewShown));
  store->setValue(kOverwrite, BoolText(s.Overwrite));
  store->setValue(kCheckUpdates, BoolText(s.CheckUpdatesOnStart));
  store->setValue(kOutputFolder, s.OutputFolder);
  store->setValue(kReadBuffer, s.ReadBufferMB);
  store->setValue(kThreads, s.ThreadCount);
  store->setValue(kFastJpeg, BoolText(s.FastJpegDecoding));
  store->setValue(kKeepFolders, BoolText(s.KeepFolderStructure));
  // Writes now rather than in the destructor, because status() can tell of a failed write only
  // after the attempt.
  store->sync();
  if (store->status() == QSettings::NoError) return true;
  if (problem) *problem = WriteProblem(*store);
  return false;
}

int LoadLanguageId() {
  const std::unique_ptr<QSettings> store(OpenSettingsStore());
  return ReadInteger(*store, kLanguageId, -1);
}

void SaveLanguageId(int id) {
  const std::unique_ptr<QSettings> store(OpenSettingsStore());
  // Changes this one key; the options SaveSettings wrote stay as they are.
  store->setValue(kLanguageId, id);
  store->sync();
}
