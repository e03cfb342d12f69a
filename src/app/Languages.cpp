/*
 * Keeps the list of interface languages and switches the running program between them.
 * RegisterFiles reads each translation file whole, tries it in a temporary translator and stores
 * its bytes under the identifier of the language it names. Select looks an identifier up in that
 * list and swaps the installed translators. Entry 0 is the built-in language and has no catalogue,
 * so searches among the files start at index 1. One table serves both directions between
 * identifiers and locales.
 */
#include "app/Languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>
#include <cstdio>

namespace {

// Language files are small; anything far larger is not one of ours.
constexpr qint64 kMaxCatalogueBytes = 16 << 20;

struct TLanguageCode {
  int Id;
  const char* Locale;
};

// Windows language identifiers, as stored settings name languages, and their
// locales. Where two identifiers share a locale the first is the usual one.
constexpr TLanguageCode kLanguageCodes[] = {
    {1033, "en_US"}, {2057, "en_GB"}, {3081, "en_AU"}, {4105, "en_CA"}, {1031, "de_DE"}, {3079, "de_AT"},
    {2055, "de_CH"}, {1036, "fr_FR"}, {2060, "fr_BE"}, {3084, "fr_CA"}, {4108, "fr_CH"}, {3082, "es_ES"},
    {1034, "es_ES"}, {2058, "es_MX"}, {11274, "es_AR"}, {1040, "it_IT"}, {1043, "nl_NL"}, {2067, "nl_BE"},
    {2070, "pt_PT"}, {1046, "pt_BR"}, {1045, "pl_PL"}, {1029, "cs_CZ"}, {1051, "sk_SK"}, {1038, "hu_HU"},
    {1048, "ro_RO"}, {1026, "bg_BG"}, {1050, "hr_HR"}, {1060, "sl_SI"}, {2074, "sr_RS"}, {1049, "ru_RU"},
    {1058, "uk_UA"}, {1059, "be_BY"}, {1032, "el_GR"}, {1055, "tr_TR"}, {1053, "sv_SE"}, {1030, "da_DK"},
    {1044, "nb_NO"}, {1035, "fi_FI"}, {1039, "is_IS"}, {1061, "et_EE"}, {1062, "lv_LV"}, {1063, "lt_LT"},
    {1027, "ca_ES"}, {1069, "eu_ES"}, {1110, "gl_ES"}, {1037, "he_IL"}, {1025, "ar_SA"}, {1065, "fa_IR"},
    {1081, "hi_IN"}, {1054, "th_TH"}, {1066, "vi_VN"}, {1057, "id_ID"}, {1086, "ms_MY"}, {1041, "ja_JP"},
    {1042, "ko_KR"}, {2052, "zh_CN"}, {1028, "zh_TW"}, {3076, "zh_HK"},
};

bool SameLanguage(const QLocale& a, const QLocale& b, bool countryToo) {
  return a.language() == b.language() && (!countryToo || a.territory() == b.territory());
}

QString Capitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

// The language's own name for itself, as a user looking for it expects.
QString DisplayName(int id) {
  // For 1036 this gives "Français (France)": the native name "français" gets its capital here.
  const QLocale locale = LocaleOfLanguageId(id);
  const QString language = Capitalised(locale.nativeLanguageName());
  const QString territory = locale.nativeTerritoryName();
  if (language.isEmpty()) return QString::number(id);
  return territory.isEmpty() ? language : language + " (" + territory + ")";
}

QByteArray ReadCatalogue(const QString& path) {
  QFile file(path);
  // An unreadable file and one above the limit both give an empty array, which RegisterFiles
  // reports as no catalogue.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCatalogueBytes) return {};
  return file.readAll();
}

void Complain(const QString& path, const char* problem) {
  std::fprintf(stderr, "scalora: language file %s: %s\n", qPrintable(QDir::toNativeSeparators(path)), problem);
}

}  // namespace

QLocale LocaleOfLanguageId(int id) {
  for (const TLanguageCode& code : kLanguageCodes)
    if (code.Id == id) return QLocale(QString::fromLatin1(code.Locale));
  return QLocale::c();
}

int LanguageIdOfLocale(const QLocale& locale) {
  // The first pass wants language and country, the second language alone, so table order decides
  // the fallback: de_LI has no entry and gets 1031, the first German one.
  for (bool countryToo : {true, false})
    for (const TLanguageCode& code : kLanguageCodes)
      if (SameLanguage(QLocale(QString::fromLatin1(code.Locale)), locale, countryToo)) return code.Id;
  return -1;
}

TLanguageManager& TLanguageManager::Instance() {
  static TLanguageManager manager;
  return manager;
}

TLanguageManager::TLanguageManager() {
  // Has to stay the first entry, since IndexOf answers 0 for an identifier it does not find.
  languages_.push_back({kBuiltInLanguageId, QStringLiteral("English (United States)"), QString(), QByteArray()});
}

TLanguageManager::~TLanguageManager() = default;

int TLanguageManager::RegisterFiles(const QString& folder, const QString& mask) {
  const QDir dir(folder);
  int registered = 0;
  for (const QString& name : dir.entryList({mask}, QDir::Files | QDir::Readable, QDir::Name)) {
    const QString path = dir.absoluteFilePath(name);
    // Registering the same folder again adds nothing, as files already listed are known by their
    // absolute path.
    if (std::any_of(languages_.begin(), languages_.end(), [&](const TLanguage& l) { return l.File == path; }))
      continue;
    QByteArray catalogue = ReadCatalogue(path);
    QTranslator probe;
    if (catalogue.isEmpty() || !probe.load(reinterpret_cast<const uchar*>(catalogue.constData()),
                                           int(catalogue.size()))) {
      Complain(path, "not a translation catalogue");
      continue;
    }
    const int id = LanguageIdOfLocale(QLocale(probe.language()));
    if (id < 0 || probe.language().isEmpty()) {
      Complain(path, "names no known language");
      continue;
    }
    languages_.push_back({id, DisplayName(id), path, std::move(catalogue)});
    ++registered;
  }
  return registered;
}

int TLanguageManager::IdAt(int index) const {
  return index >= 0 && index < Count() ? languages_[size_t(index)].Id : kBuiltInLanguageId;
}

QString TLanguageManager::NameAt(int index) const {
  return index >= 0 && index < Count() ? languages_[size_t(index)].Name : QString();
}

// When two files name the same language, the one registered first is found.
int TLanguageManager::IndexOf(int id) const {
  for (int index = 1; index < Count(); ++index)
    if (languages_[size_t(index)].Id == id) return index;
  return 0;
}

void TLanguageManager::Select(int id) {
  const int index = IndexOf(id);
  RemoveTranslators();
  if (index > 0) InstallTranslators(languages_[size_t(index)]);
  // Takes the identifier of the entry found, not the one asked for: an Id without a file leaves
  // 1033 here.
  selectedId_ = languages_[size_t(index)].Id;
}

void TLanguageManager::RemoveTranslators() {
  for (auto* translator : {&translator_, &qtTranslator_}) {
    // A translator whose load failed is held without being installed; removing it then has no
    // effect.
    if (*translator) QCoreApplication::removeTranslator(translator->get());
    translator->reset();
  }
}

void TLanguageManager::InstallTranslators(const TLanguage& language) {
  translator_ = std::make_unique<QTranslator>();
  // QTranslator does not copy these bytes, so the catalogue in languages_ must stay alive and
  // unchanged while the translator is in use.
  if (!translator_->load(reinterpret_cast<const uchar*>(language.Catalogue.constData()),
                         int(language.Catalogue.size())))
    return;
  QCoreApplication::installTranslator(translator_.get());
  // Qt's own texts (standard buttons, file dialogs) when the system has them.
  qtTranslator_ = std::make_unique<QTranslator>();
  // Looks for names such as qtbase_de.qm; when none loads, Qt's own texts stay untranslated.
  if (qtTranslator_->load(LocaleOfLanguageId(language.Id), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtTranslator_.get());
}

int TLanguageManager::FileIndexMatching(const QLocale& wanted, bool countryToo) const {
  for (int index = 1; index < Count(); ++index)
    if (SameLanguage(LocaleOfLanguageId(languages_[size_t(index)].Id), wanted, countryToo)) return index;
  return -1;
}

int TLanguageManager::StartupLanguageId(const QStringList& uiLanguages) const {
  for (const QString& name : uiLanguages)
    for (bool countryToo : {true, false}) {
      const int index = FileIndexMatching(QLocale(name), countryToo);
      if (index > 0) return languages_[size_t(index)].Id;
    }
  // This identifier may have no file, or be -1 when the table lacks the language; Select turns
  // both into the built-in language.
  return uiLanguages.isEmpty() ? kBuiltInLanguageId : LanguageIdOfLocale(QLocale(uiLanguages.first()));
}
