#pragma once

#include <QWidget>

class QMenu;
class QModelIndex;
class QTreeView;
class TFolderTreeModel;

/// A tree of the file system with a tri-state check box on every folder and
/// image file: the folder view of the file list.
class TSystemTreeForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSystemTreeForm(QWidget* parent = nullptr);

  /// Replaces the top-level folders (by default `/`, home and mounted volumes).
  void SetRoots(const QStringList& roots);
  /// Text of ";"-separated masks ("*.jpg;*.png;"); only matching files show.
  void SetFileMasks(const QString& text);
  /// The menu shown on a right click in the tree (not owned).
  void SetPopupMenu(QMenu* menu);

  /// Opens the folders on the way to Path (they stay open) and gives its node;
  /// invalid when some component does not exist.
  QModelIndex FindNode(const QString& path);
  bool IsChecked(const QString& path);
  /// Ticks or unticks the node of Path directly (nothing when it has none).
  void SetChecked(const QString& path, bool checked);
  /// Closes every top-level node; the marks below them are lost, their own stay
  /// unless mixed.
  void CollapseAll();
  /// Ticked folders (not walked) and ticked files, found through mixed folders.
  void GetCheckedItems(QStringList& folders, QStringList& files) const;

  QTreeView* View() const { return view_; }
  TFolderTreeModel* Model() const { return model_; }

 signals:
  /// A click left the focus on the node of Path.
  void NodeClicked(const QString& path);

 private:
  void VDT1Click();
  void VDT1Collapsed(const QModelIndex& index);
  void ShowPopup(const QPoint& position);

  TFolderTreeModel* model_;
  QTreeView* view_;
  QMenu* popup_ = nullptr;
};
