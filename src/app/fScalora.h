#pragma once

#include <QString>
#include <QStringList>
#include <QMessageBox>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class TAppOptionsPage;
class TFileSelectPage;
class TProcessingPage;
class TTaskEditorPage;
class TWaterMartSettingsForm;

/// The program's main window: navigation buttons and hint area on the left,
/// the pages on the right. Lives for the whole program.
class TScaloraForm : public QWidget {
  Q_OBJECT

 public:
  explicit TScaloraForm(QWidget* parent = nullptr);
  /// Saves the settings once the first activation has loaded them, unless closing did.
  ~TScaloraForm() override;

  /// Shows the window, fading it in; the first activation follows at once.
  void FadeIn();
  /// Adds files, and the supported files of folders, to the file list.
  void AddPaths(const QStringList& paths);

  /// Makes Page the visible page, taking over the folder view's files first.
  void ShowPage(QWidget* page);
  /// Shows Button pressed and the other navigation buttons released.
  void SetNavButton(QAbstractButton* button);
  /// Shows Text (markup) in the hint area; an unchanged text is not redrawn.
  void ShowHint(const QString& text);
  /// Refreshes the memory label and the read-buffer bound.
  void UpdateMemoryInfo();
  /// True once the first activation has loaded tasks and settings.
  bool Activated() const { return !FirstActivation; }
  /// True while the window fades out before closing.
  bool Closing() const { return closing_; }

 signals:
  /// The first activation has finished.
  void FirstActivationDone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* MakeNavColumn();
  /// Up and Down on a navigation button move the focus along the column.
  bool MovesAlongNavColumn(QObject* watched, int key);
  void MakeCaptionButtons();
  /// Caption and Hint are untranslated sources (QT_TR_NOOP).
  QToolButton* MakeNavButton(const char* name, const char* caption, const char* hint, QWidget* page);
  QWidget* MakeWelcomePage();
  QWidget* MakeAboutHelp();
  QMenu* MakeAboutHelpMenu();
  void FormActivate();
  /// The watermark dialog, made with its sample files on first use.
  TWaterMartSettingsForm& WaterMarkDialog();
  /// Registers the language files and applies the stored or the system's language.
  void LoadLanguages();
  /// Applies and stores the language the user picked on the options page.
  void LangComboPropertiesCloseUp(int index);
  /// Applies the stored settings; says so when they cannot be read.
  void LoadSettings();
  /// Empty when saved, else the message that says why not.
  QString SaveSettings();
  QString SaveTasks();
  void Finish();
  /// The output folder as chosen (a leading ~ expanded), empty for the source folders.
  QString OutputFolderChoice() const;
  /// The output folder for a run, made to exist; false (with the reason shown) when there is none.
  bool ResolveOutputFolder(QString& folder);
  /// Tells why no run starts and shows the page where that can be mended.
  void RefuseRun(const QString& message, QAbstractButton* navButton, QWidget* page,
                 QMessageBox::Icon icon = QMessageBox::Warning);
  /// Runs Save; while it fails, the user may retry or close without saving.
  void SaveBeforeClose(QString (TScaloraForm::*save)());
  void RunFinished();

  bool FirstActivation = true;
  bool activationQueued_ = false;
  bool closing_ = false;
  QString HintText;
  QString TaskWord;

  TWaterMartSettingsForm* WaterMarkForm = nullptr;
  QStackedWidget* cxPageControl1;
  TFileSelectPage* tsFileSelect;
  TTaskEditorPage* tsOptions;
  TProcessingPage* tsProcessing;
  TAppOptionsPage* tsAppOptions;
  QWidget* tsWebUpdate;
  QWidget* tswelcome;
  QWidget* tsBlank;
  QLabel* lConst_Lang_Task;
  QLabel* HTMLabel3;
  QLabel* JvLabel2;
  QLabel* Image8;
  QMenu* PopupMenu1;
  QList<QToolButton*> NavButtons;  // the navigation column, top to bottom
  QToolButton* AdvGlowButton5;
  QToolButton* AdvGlowButton3;
  QToolButton* AdvGlowButton7;
  QToolButton* AdvGlowButton4;
  QToolButton* AdvGlowButton6;
  QToolButton* AdvGlowButton2;
};
