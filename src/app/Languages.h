#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTranslator;

/// Windows language identifier of the built-in interface language, English (United States).
inline constexpr int kBuiltInLanguageId = 1033;

/// The locale of a Windows language identifier; the C locale when the table has none.
QLocale LocaleOfLanguageId(int id);
/// The Windows language identifier of Locale (its language and country, or
/// else its language alone); -1 when the table has none.
int LanguageIdOfLocale(const QLocale& locale);

/// The interface languages of the process: the built-in English at entry 0,
/// then the registered language files in the order they were registered.
class TLanguageManager {
 public:
  static TLanguageManager& Instance();
  TLanguageManager();
  ~TLanguageManager();

  /// Registers every file matching Mask in Folder (not its sub-folders);
  /// returns how many were new. Files that are not translation catalogues,
  /// or name no language we know, are left out with a message on stderr.
  int RegisterFiles(const QString& folder, const QString& mask);

  int Count() const { return int(languages_.size()); }
  int IdAt(int index) const;
  QString NameAt(int index) const;
  /// Index of Id; 0 for the built-in language and for an identifier with no file.
  int IndexOf(int id) const;

  /// Selects the language of Id (the built-in one when Id has no file) and
  /// re-translates every window.
  void Select(int id);
  int SelectedId() const { return selectedId_; }

  /// The identifier to start with on a system whose preferred interface
  /// languages are UiLanguages (as QLocale::uiLanguages gives them): the
  /// first of them a file offers (in its country, or else in any), otherwise
  /// the identifier of the first of them.
  int StartupLanguageId(const QStringList& uiLanguages) const;

 private:
  struct TLanguage {
    int Id;
    QString Name;
    QString File;
    QByteArray Catalogue;
  };

  void InstallTranslators(const TLanguage& language);
  void RemoveTranslators();
  int FileIndexMatching(const QLocale& wanted, bool countryToo) const;

  std::vector<TLanguage> languages_;
  std::unique_ptr<QTranslator> translator_;
  std::unique_ptr<QTranslator> qtTranslator_;
  int selectedId_ = kBuiltInLanguageId;
};
