#pragma once

#include <QAbstractItemModel>
#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <memory>
#include <vector>

/// One entry of a folder as the tree shows it; made off the user-interface thread.
struct TFolderEntry {
  QString Name;
  bool IsFolder = false;
  bool IsLink = false;
  bool HasEntries = false;  // a folder with anything in it: it gets an expand button
};

/// Listings by folder path.
using TFolderListings = QHash<QString, std::vector<TFolderEntry>>;

/// The entries of Folder the tree shows: every folder, and the other entries
/// whose name matches one of Masks (glob, ignoring case). Unreadable folders
/// and pseudo folders give nothing.
std::vector<TFolderEntry> ListFolder(const QString& folder, const QStringList& masks);

/// A lazy model of the file system with tri-state check marks. A folder's
/// children are read when it is first fetched (off the user-interface thread)
/// and freed again by FreeChildren, together with their marks.
class TFolderTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TFolderTreeModel(QObject* parent = nullptr);
  ~TFolderTreeModel() override;

  /// `/`, the home folder and the mount points of real volumes.
  static QStringList DefaultRoots();
  /// Replaces every node by the given top-level folders.
  void SetRoots(const QStringList& roots);
  /// Lower-cased, ";"-separated glob masks for the files to show (no masks: folders only).
  void SetFileMasks(const QString& text);
  QStringList Masks() const { return masks_; }
  /// The folders FindNode would have to read on the way to Paths.
  QStringList FoldersToRead(const QStringList& paths) const;
  /// Listings read elsewhere (ListFolder with Masks()), which FindNode takes
  /// instead of reading; an empty set drops them.
  void UseListings(TFolderListings listings) { listings_ = std::move(listings); }

  QString PathOf(const QModelIndex& index) const;
  bool IsFolder(const QModelIndex& index) const;
  /// The node of Path, reading the folders on the way at once; Opened receives
  /// each node that was read here. Invalid when a component is missing.
  QModelIndex FindNode(const QString& path, QModelIndexList* opened = nullptr);
  /// Sets a node's mark directly: a tick makes unticked ancestors mixed; an
  /// untick makes ticked ancestors mixed, so their other children stay ticked.
  void SetNodeChecked(const QModelIndex& index, bool checked);
  /// Frees the loaded children of a node with their marks.
  void FreeChildren(const QModelIndex& index);
  /// Ticked folders (contents not walked) and ticked files, through mixed folders.
  void GetCheckedItems(QStringList& folders, QStringList& files) const;
  /// True while some folder is being read in the background.
  bool IsListing() const { return !pending_.isEmpty(); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  struct TNode;
  TNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const TNode* node) const;
  void ReceiveListing(quint64 ticket, const std::vector<TFolderEntry>& entries);
  void InsertChildren(TNode* node, std::vector<TFolderEntry> entries);
  void LoadNow(TNode* node);
  void ForgetPending(TNode* node);
  void SetSubtree(TNode* node, Qt::CheckState state);
  void UpdateAncestors(TNode* node);
  void NotifyChanged(TNode* node);
  void SortChildren(TNode* node);
  bool Less(const TNode* a, const TNode* b) const;
  TNode* ChildNamed(const TNode* node, const QString& name) const;
  TNode* RootFor(const QString& path) const;
  void CollectChecked(const TNode* node, QStringList& folders, QStringList& files) const;
  QIcon IconOf(const TNode* node) const;

  std::vector<std::unique_ptr<TNode>> roots_;
  QStringList masks_;
  QHash<quint64, TNode*> pending_;  // background listings by ticket
  TFolderListings listings_;
  quint64 lastTicket_ = 0;
  Qt::SortOrder order_ = Qt::AscendingOrder;
  QFileIconProvider icons_;
  mutable QHash<QString, QIcon> iconCache_;  // by lower-case extension
};
