#pragma once

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "ImageFileScan.h"
#include "engine/OutputPlan.h"

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TPreviewExchange;
class TSystemTreeForm;

/// The file page: the list of files a run processes, edited in a list view or
/// by ticking folders in a folder view, with a preview of the selected file.
class TFileSelectPage : public QWidget {
  Q_OBJECT

 public:
  explicit TFileSelectPage(QWidget* parent = nullptr);
  ~TFileSelectPage() override;

  /// Adds files in the given order, skipping paths already listed; a folder
  /// adds the supported files below it, sorted ignoring case. Relative paths
  /// are taken from the current folder.
  void AddPaths(const QStringList& paths);
  /// The full paths of the list, in order (taken from the folder view first
  /// when it shows).
  QStringList FileList();
  /// The sub-folder of each listed file that was taken from a folder (added as
  /// a folder or ticked in the folder view), below that folder; call after FileList.
  scalora::TSubFolders SubFolders() const;
  /// Rebuilds the list from the ticked folders when the folder view shows.
  void SyncIfFolderView();
  /// Query tells, at each search of a folder, which of the files found there
  /// the program made itself; those are left out.
  void SetProgramOutputs(std::function<TProgramOutputs()> query) { programOutputs_ = std::move(query); }

  bool PreviewEnabled() const { return previewEnabled_; }
  void SetPreviewEnabled(bool on);

  /// The page's share of the window's first activation: the tree shows the
  /// readable image types and the list view is shown.
  void FirstActivation();

  /// Runs the open dialog and adds the chosen files that are not listed yet.
  void AddImagesFromDialog();
  /// Adds files as a drop does: every one, duplicates included; a folder
  /// adds the images below it that are not listed yet.
  void AddDroppedFiles(const QStringList& paths);
  void RemoveSelected();
  /// Empties the list and closes the folder tree's top-level nodes.
  void ClearFiles();
  void ShowListView();
  void ShowFolderView();

  TSystemTreeForm* FolderTree() const { return folderTree_; }
  /// The dialog's filter in Qt's form: all readable types first, then the fixed entries.
  QString DialogFilter() const;

 private:
  void BuildToolBar();
  QWidget* BuildListPage();
  QWidget* BuildButtonPanel();
  QWidget* BuildPreviewPanel();
  void BuildPopupMenu();
  /// Text is an untranslated source (QT_TR_NOOP).
  QAction* AddMenuAction(QMenu* menu, const char* text, void (TFileSelectPage::*slot)());

  void AppendFiles(const QStringList& paths, bool skipListed);
  QTreeWidgetItem* MakeListRow(const QString& path);
  QIcon IconFor(const QString& path);
  bool IsSupportedFile(const QString& path) const;
  void ShowFilePage(QWidget* page);
  void SyncFromFolderView();
  /// False when the user stopped the search.
  bool FilesFromFolderView(QStringList& files, QHash<QString, QString>& foundIn);
  /// Appends the supported files below Folders to Found, and the folder of each
  /// to FoundIn, searching on another thread; false, with both unchanged, when
  /// the user stopped the search.
  bool FindImagesIn(const QStringList& folders, QStringList& found, QHash<QString, QString>& foundIn);
  void ShowContextMenu(const QPoint& position);

  void ListSelectionChanged();
  void RequestPreview(const QString& path);
  /// Tells which folders a search could not read ("path: why" each).
  void WarnUnreadable(QStringList folders);
  /// Empties the preview and forgets what it showed.
  void ClearPreview();
  /// The size and type columns as wide as their headings, at least 80.
  void FitColumnsToHeader();
  void Timer2Timer();

  QToolBar* toolBar_ = nullptr;
  QToolButton* listViewButton_ = nullptr;
  QToolButton* folderViewButton_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* listPage_ = nullptr;
  QWidget* treePage_ = nullptr;
  QTreeWidget* listView_ = nullptr;
  TSystemTreeForm* folderTree_ = nullptr;
  QWidget* buttonPanel_ = nullptr;
  QWidget* previewPanel_ = nullptr;
  QLabel* previewBox_ = nullptr;
  QToolButton* previewButton_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* addAction_ = nullptr;
  QAction* removeAction_ = nullptr;

  QStringList fileList_;
  QHash<QString, int> listed_;  // how often each path is in fileList_ (drops may repeat one)
  QHash<QString, QString> sourceFolders_;  // the folder a listed file was found in, for files taken from folders
  QStringList treeFileList_;
  QSet<QString> supportedExtensions_;
  bool treeSyncEnabled_ = true;
  std::function<TProgramOutputs()> programOutputs_;
  QString dialogFolder_;  ///< where the Add Image(s) dialog opens
  QHash<QString, QIcon> iconCache_;  // by lower-case extension

  bool previewEnabled_ = true;
  quint32 previewRequestNo_ = 0;
  QString lastPreviewPath_;
  std::shared_ptr<TPreviewExchange> preview_;
};
