#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "engine/clResizeTasks.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

/// The "Options" page: the task list with a tick per task and the settings of
/// the selected task. Edits stay in the controls until CommitEditor stores them.
class TTaskEditorPage : public QWidget {
  Q_OBJECT

 public:
  explicit TTaskEditorPage(QWidget* parent = nullptr);
  ~TTaskEditorPage() override;

  /// The first word of new task names ("Task" unless set).
  void SetTaskWord(const QString& word);
  /// Fills the output format box: "As It Is", then the formats the program can write.
  void FillOutputFormats();
  /// Loads data/jobs.box of the user data folder; with no file, one new task.
  /// On failure shows the error once, keeps the tasks read so far, moves the
  /// unreadable file aside and gives false.
  bool LoadTasks();
  /// Stores the editor and writes data/jobs.box atomically; false and the reason on failure.
  /// When another copy of the program saved the file since this one read or
  /// wrote it, asks first whether to replace it (no: it is kept, and true).
  bool SaveTasks(QString* error);
  /// Stores the controls into the task being shown.
  void CommitEditor();
  int CheckedTaskCount() const;
  /// Appends copies of the ticked tasks, in row order, to Into.
  void CopyCheckedTasks(scalora::TResizeTasks& into) const;
  /// Enables the size input of the chosen rule and the prefix and suffix edits when in use.
  void UpdateSizeInputs();
  /// Editor opens the watermark settings of a task; true when they were changed.
  /// Until one is set the watermark "Settings" button stays disabled.
  void SetWaterMarkEditor(std::function<bool(scalora::TJob&)> editor);

 private:
  void BuildControls();
  QWidget* BuildTaskListPanel();
  QWidget* BuildOptionsPanel();
  QWidget* BuildSizeGroup();
  QWidget* BuildCaptionGroup();
  QWidget* BuildMetadataGroup();
  QWidget* BuildWaterMarkGroup();
  QWidget* BuildFilterGroup();
  QWidget* BuildFormatGroup();
  QToolButton* BuildBackgroundButton(QWidget* parent);
  void ConnectControls();

  void AddNewTask();
  void DeleteTask();
  void ResetTasks();
  void FreeAllTasks();
  void AppendRow(scalora::TJob& task);
  void SelectRow(int row);
  void ShowTask();
  void ShowFormat(const std::string& extension);
  void StoreFormat(scalora::TJob& task) const;
  void ShowBackground(std::optional<scalora::TColor> color);
  void PickOtherBackground();
  void DrawWaterMarkClicked();
  void OpenWaterMarkSettings();
  void UpdateRowTick(int row);
  void CommitWhenFocusLeaves(QWidget* old, QWidget* now);
  void ReportLoadFailure(const QString& reason);
  bool MoveUnreadableFileAside(QString* error);
  bool ChangedByAnotherCopy() const;

  scalora::TResizeTasks tasks_;  // one per row, in row order
  scalora::TJob* currentTask_ = nullptr;
  QString taskWord_;
  QString unreadableFile_;  // a task list that failed to load and is not yet kept aside
  QString fileStamp_;       // of data/jobs.box when this copy last read or wrote it; empty: there was none
  std::function<bool(scalora::TJob&)> waterMarkEditor_;

  QListWidget* taskList_ = nullptr;
  QLineEdit* captionEdit_ = nullptr;
  QButtonGroup* sizeRules_ = nullptr;
  QSpinBox* sizeSpins_[6] = {};
  QCheckBox* onlyShrink_ = nullptr;
  QSpinBox* qualitySpin_ = nullptr;
  QToolButton* backgroundButton_ = nullptr;
  std::optional<scalora::TColor> background_;  // what the button shows, stored by CommitEditor
  QComboBox* metadataBox_ = nullptr;
  QCheckBox* srgb_ = nullptr;
  QCheckBox* usePrefix_ = nullptr;
  QLineEdit* prefixEdit_ = nullptr;
  QCheckBox* useSuffix_ = nullptr;
  QLineEdit* suffixEdit_ = nullptr;
  QCheckBox* drawWaterMark_ = nullptr;
  QPushButton* waterMarkSettings_ = nullptr;
  QComboBox* filterBox_ = nullptr;
  QComboBox* formatBox_ = nullptr;
  QCheckBox* ignoreOrientation_ = nullptr;
};
