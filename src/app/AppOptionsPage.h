#pragma once

#include <QWidget>
#include <cstdint>

#include "app/Settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

/// The "App Options" page: where new files go, performance, update check and
/// interface language. Its values feed the run and are kept by Settings.
class TAppOptionsPage : public QWidget {
  Q_OBJECT

 public:
  explicit TAppOptionsPage(QWidget* parent = nullptr);

  /// Shows stored values; "Selected Output Folder" is always the opposite of "Orginal File Folder".
  void ApplySettings(const TAppSettings& settings);
  /// The page's values written into Settings (the preview fields are left alone).
  void StoreSettings(TAppSettings& settings) const;

  /// Bounds the read buffer by 70% of Bytes and shows Bytes in the memory label.
  void SetPhysicalMemory(int64_t bytes);

  bool OriginalFolder() const;
  QString OutputFolderText() const;
  bool Overwrite() const;
  /// Outputs of files taken from folders keep their sub-folders in the output folder.
  bool KeepFolderStructure() const;
  /// "Check for Updates on Application Start".
  bool CheckUpdatesOnStart() const;
  int ThreadCount() const;
  int ReadBufferMB() const;
  /// "Fast JPEG decoding (approximate)".
  bool FastJpegDecoding() const;

  /// Fills the language box with Names and shows the one at Index.
  void SetLanguages(const QStringList& names, int index);

 signals:
  /// The user closed the language box on the entry at Index (0 when none was chosen).
  void LanguagePicked(int index);

 private:
  QWidget* MakeSavingPanel();
  QWidget* MakePerformancePanel();
  QWidget* MakeUpdatePanel();
  QWidget* MakeLanguagePanel();
  void BrowseOutputFolder();

  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QLineEdit* JvDirectoryEdit1;
  QToolButton* BrowseButton;
  QCheckBox* CheckBox9;
  QCheckBox* KeepFolderStructureBox;
  QSpinBox* cxSpinEdit7;
  QSpinBox* cxSpinEdit6;
  QLabel* Label16;
  QCheckBox* FastJpegCheckBox;
  QCheckBox* cxCheckBox3;
  QComboBox* LangCombo;
};

/// The installed physical memory in bytes.
int64_t TotalPhysicalMemory();
