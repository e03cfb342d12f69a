/*
 * Lazily filled tree of folders and files with tri-state check boxes, served to Qt views through
 * the item model interface. A node starts unloaded; expanding it makes fetchMore read the folder
 * on a pool thread, and the listing comes back to the UI thread under a ticket that pending_ maps
 * to its node. Path lookups instead load folders at once, taking a listing from listings_ where
 * one is there. Both ways end in InsertChildren, which sorts the entries and hands down the check
 * state. Model indexes carry raw node pointers, so a node's Row must match its place among its
 * siblings, and its ticket must be dropped before it is freed.
 */
#include "FolderTreeModel.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStorageInfo>
#include <QThreadPool>
#include <algorithm>
#include <fnmatch.h>

#include "ImageFileScan.h"
#include "support/Folders.h"

// One row of the tree. The parent owns its children through unique_ptr, so sorting or moving the
// vector leaves node addresses, and with them the pointers in ByName and in model indexes, intact.
// Ticket means something only while Load is Loading.
struct TFolderTreeModel::TNode {
  QString FullPath;
  QString Display;
  bool IsFolder = true;
  bool IsLink = false;
  bool HasEntries = true;  // roots are taken to have some
  Qt::CheckState State = Qt::Unchecked;
  TNode* Parent = nullptr;
  int Row = 0;
  enum class TLoad { None, Loading, Loaded } Load = TLoad::None;
  quint64 Ticket = 0;
  std::vector<std::unique_ptr<TNode>> Children;
  QHash<QString, TNode*> ByName;  // exact child names
};

namespace {

// Compares encoded file name bytes and ignores case, so "*.jpg" also matches "A.JPG". With no
// masks nothing matches.
bool MatchesAny(const QByteArray& name, const std::vector<QByteArray>& masks) {
  return std::any_of(masks.begin(), masks.end(),
                     [&](const QByteArray& mask) { return fnmatch(mask.constData(), name.constData(), FNM_CASEFOLD) == 0; });
}

// The root folder already ends in a slash: "/" and "home" give "/home", while "/home" and "ann"
// give "/home/ann".
QString JoinPath(const QString& folder, const QString& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool IsRealVolume(const QStorageInfo& volume) {
  static const QStringList places = {"/media/", "/mnt/", "/run/media/"};
  // The added slash keeps the prefix test on whole path parts: "/mnt" itself counts as inside
  // "/mnt/", but "/mnt2" does not.
  const QString root = volume.rootPath() + '/';
  return volume.isValid() && volume.isReady() &&
         std::any_of(places.begin(), places.end(), [&](const QString& p) { return root.startsWith(p); });
}

// Stops at the first entry: only whether there is one matters.
bool FolderHasEntries(const QString& folder) {
  return !IsPseudoFolder(folder) &&
         QDirIterator(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).hasNext();
}

}  // namespace

// Uses nothing of the model, which lets fetchMore run it on a pool thread. Masks filter files
// only; folders are kept whatever their name. The result is unsorted, as InsertChildren sorts it.
std::vector<TFolderEntry> ListFolder(const QString& folder, const QStringList& masks) {
  std::vector<TFolderEntry> entries;
  if (IsPseudoFolder(folder)) return entries;
  std::vector<QByteArray> globs;
  for (const QString& mask : masks) globs.push_back(QFile::encodeName(mask));
  const QDir dir(folder);
  const auto infos = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                       QDir::NoSort);
  for (const QFileInfo& info : infos) {
    // isDir follows symbolic links, so a link to a folder is listed as a folder, with IsLink set
    // as well.
    const bool isFolder = info.isDir();
    if (!isFolder && !MatchesAny(QFile::encodeName(info.fileName()), globs)) continue;
    entries.push_back({info.fileName(), isFolder, info.isSymLink(), isFolder && FolderHasEntries(info.filePath())});
  }
  return entries;
}

TFolderTreeModel::TFolderTreeModel(QObject* parent) : QAbstractItemModel(parent) { SetRoots(DefaultRoots()); }

// Defined here because destroying the node pointers needs the complete TNode type.
TFolderTreeModel::~TFolderTreeModel() = default;

QStringList TFolderTreeModel::DefaultRoots() {
  QString home = QFile::decodeName(QByteArray::fromStdString(scalora::HomeFolder()));
  // Without its trailing slash the home path can equal a volume's root path in the duplicate test
  // below. A bare "/" is left as it is.
  if (home.size() > 1 && home.endsWith('/')) home.chop(1);
  QStringList roots = {"/", home};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (IsRealVolume(volume) && !roots.contains(volume.rootPath())) roots.append(volume.rootPath());
  return roots;
}

void TFolderTreeModel::SetRoots(const QStringList& roots) {
  beginResetModel();
  // Listings still being read belong to nodes about to be freed. With their tickets gone,
  // ReceiveListing drops them; lastTicket_ is not reset here, so an old ticket cannot match a new
  // node.
  pending_.clear();
  roots_.clear();
  for (const QString& path : roots) {
    auto node = std::make_unique<TNode>();
    node->FullPath = node->Display = path;
    node->Row = int(roots_.size());
    roots_.push_back(std::move(node));
  }
  endResetModel();
}

// Splits a list such as "*.JPG;*.png;" into "*.jpg" and "*.png". Folders already loaded keep their
// rows; the new masks apply to folders read afterwards.
void TFolderTreeModel::SetFileMasks(const QString& text) {
  masks_ = text.toLower().split(';', Qt::SkipEmptyParts);
}

TFolderTreeModel::TNode* TFolderTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

// Builds the index from the stored Row, so Row has to be up to date before this is called. A null
// node gives the invalid index, which stands for the invisible parent of the roots.
QModelIndex TFolderTreeModel::IndexOf(const TNode* node) const {
  return node ? createIndex(node->Row, 0, const_cast<TNode*>(node)) : QModelIndex();
}

QString TFolderTreeModel::PathOf(const QModelIndex& index) const {
  const TNode* node = NodeOf(index);
  return node ? node->FullPath : QString();
}

bool TFolderTreeModel::IsFolder(const QModelIndex& index) const {
  const TNode* node = NodeOf(index);
  return node && node->IsFolder;
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const TNode* node = NodeOf(parent);
  const auto& list = node ? node->Children : roots_;
  return row < int(list.size()) ? IndexOf(list[size_t(row)].get()) : QModelIndex();
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const {
  const TNode* node = NodeOf(child);
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  const TNode* node = NodeOf(parent);
  return int(node ? node->Children.size() : roots_.size());
}

int TFolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

// Until a folder is loaded this relies on HasEntries, which ignores the masks. A folder holding
// only unmatched files therefore looks expandable at first and stops doing so once loaded.
bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  if (!node) return !roots_.empty();
  if (!node->IsFolder) return false;
  return node->Load == TNode::TLoad::Loaded ? !node->Children.empty() : node->HasEntries;
}

// A node in the Loading state answers false, so asking again while a read is under way does not
// start a second one.
bool TFolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  return node && node->IsFolder && node->Load == TNode::TLoad::None;
}

void TFolderTreeModel::fetchMore(const QModelIndex& parent) {
  TNode* node = NodeOf(parent);
  if (!canFetchMore(parent)) return;
  node->Load = TNode::TLoad::Loading;
  node->Ticket = ++lastTicket_;
  pending_.insert(node->Ticket, node);
  QPointer<TFolderTreeModel> self(this);
  const quint64 ticket = node->Ticket;
  // The thread gets copies of the path and masks and never touches the node, which may be freed
  // while the folder is being read.
  const QString folder = node->FullPath;
  const QStringList masks = masks_;
  QThreadPool::globalInstance()->start([self, ticket, folder, masks] {
    auto entries = ListFolder(folder, masks);
    // qApp outlives the model; the pointer is checked on the UI thread.
    QMetaObject::invokeMethod(
        qApp, [self, ticket, entries = std::move(entries)] {
          if (self) self->ReceiveListing(ticket, entries);
        },
        Qt::QueuedConnection);
  });
}

void TFolderTreeModel::ReceiveListing(quint64 ticket, const std::vector<TFolderEntry>& entries) {
  // take gives null for a ticket that was dropped meanwhile, by a reset, by FreeChildren or by
  // LoadNow, and the late listing is then ignored.
  TNode* node = pending_.take(ticket);
  if (node) InsertChildren(node, entries);
}

// Expects a node without children. Takes the entries by value because their names are moved into
// the new nodes.
void TFolderTreeModel::InsertChildren(TNode* node, std::vector<TFolderEntry> entries) {
  node->Load = TNode::TLoad::Loaded;
  // beginInsertRows needs at least one row, so an empty folder just reports a change; hasChildren
  // now answers false for it.
  if (entries.empty()) {
    NotifyChanged(node);
    return;
  }
  std::vector<std::unique_ptr<TNode>> children;
  children.reserve(entries.size());
  for (TFolderEntry& entry : entries) {
    auto child = std::make_unique<TNode>();
    // Must come before the next line, which moves the name out of the entry.
    child->FullPath = JoinPath(node->FullPath, entry.Name);
    child->Display = std::move(entry.Name);
    child->IsFolder = entry.IsFolder;
    child->IsLink = entry.IsLink;
    child->HasEntries = entry.HasEntries;
    // Ticking a folder covers what was not loaded yet, so children of a checked folder arrive
    // checked. Under a partially checked folder they start unchecked.
    child->State = node->State == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    child->Parent = node;
    children.push_back(std::move(child));
  }
  std::sort(children.begin(), children.end(), [this](const auto& a, const auto& b) { return Less(a.get(), b.get()); });
  beginInsertRows(IndexOf(node), 0, int(children.size()) - 1);
  node->Children = std::move(children);
  for (size_t i = 0; i < node->Children.size(); ++i) {
    node->Children[i]->Row = int(i);
    node->ByName.insert(node->Children[i]->Display, node->Children[i].get());
  }
  endInsertRows();
}

// Loads on the calling thread, so the children are there on return.
void TFolderTreeModel::LoadNow(TNode* node) {
  if (!node->IsFolder || node->Load == TNode::TLoad::Loaded) return;
  // Drops a read already under way; its late answer would otherwise insert the same children a
  // second time.
  ForgetPending(node);
  const auto read = listings_.constFind(node->FullPath);
  InsertChildren(node, read != listings_.cend() ? *read : ListFolder(node->FullPath, masks_));
}

// Names the folders FindNode would have to load to reach the paths, without reading the disk. With
// nothing loaded and "/" as root, "/a/b/c" gives "/", "/a" and "/a/b"; the last part is not
// included, since finding it takes only its parent's listing.
QStringList TFolderTreeModel::FoldersToRead(const QStringList& paths) const {
  QSet<QString> folders;
  for (const QString& path : paths) {
    const TNode* node = RootFor(path);
    if (!node) continue;
    QString folder = node->FullPath;
    const QStringList parts = path.mid(folder.size()).split('/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
      const bool loaded = node && node->Load == TNode::TLoad::Loaded;
      if (!loaded) folders.insert(folder);
      // Below the first folder that is not loaded there are no nodes to follow, so node turns null
      // and the remaining folders on the path are added by name alone.
      node = loaded ? ChildNamed(node, parts[i]) : nullptr;
      folder = JoinPath(folder, parts[i]);
    }
  }
  return QStringList(folders.begin(), folders.end());
}

// Goes through the whole loaded subtree, because freeing a node also frees descendants that may be
// waiting for a listing.
void TFolderTreeModel::ForgetPending(TNode* node) {
  if (node->Load == TNode::TLoad::Loading) pending_.remove(node->Ticket);
  for (auto& child : node->Children) ForgetPending(child.get());
}

void TFolderTreeModel::FreeChildren(const QModelIndex& index) {
  TNode* node = NodeOf(index);
  if (!node) return;
  ForgetPending(node);
  // Back to None, so the next expansion reads the folder afresh.
  node->Load = TNode::TLoad::None;
  if (node->Children.empty()) return;
  beginRemoveRows(index, 0, int(node->Children.size()) - 1);
  node->Children.clear();
  node->ByName.clear();
  endRemoveRows();
}

// An exact name wins over one differing in case, so "Pics" and "pics" in the same folder stay
// distinct; "PICS" would then give whichever of the two comes first in the current order.
TFolderTreeModel::TNode* TFolderTreeModel::ChildNamed(const TNode* node, const QString& name) const {
  if (TNode* exact = node->ByName.value(name)) return exact;
  for (const auto& child : node->Children)
    if (QString::compare(child->Display, name, Qt::CaseInsensitive) == 0) return child.get();
  return nullptr;
}

// The longest matching root wins: with roots "/" and "/home/ann", the path "/home/ann/x" belongs
// to the second. The slash in the prefix keeps "/home/annex" out of "/home/ann". Null when no root
// contains the path.
TFolderTreeModel::TNode* TFolderTreeModel::RootFor(const QString& path) const {
  TNode* best = nullptr;
  for (const auto& root : roots_) {
    const QString prefix = root->FullPath.endsWith('/') ? root->FullPath : root->FullPath + '/';
    const bool inside = path == root->FullPath || path.startsWith(prefix);
    if (inside && (!best || root->FullPath.size() > best->FullPath.size())) best = root.get();
  }
  return best;
}

// Walks down from the root, loading folders on the way and adding each one it loaded to opened.
// Gives an invalid index when a part is not found; folders loaded up to there stay loaded.
QModelIndex TFolderTreeModel::FindNode(const QString& path, QModelIndexList* opened) {
  TNode* node = RootFor(path);
  if (!node) return {};
  const QStringList parts = path.mid(node->FullPath.size()).split('/', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    if (node->Load != TNode::TLoad::Loaded) {
      LoadNow(node);
      if (opened) opened->append(IndexOf(node));
    }
    node = ChildNamed(node, part);
    if (!node) return {};
  }
  return IndexOf(node);
}

// Unlike setData, this does not work ancestors out from their children: one in the opposite state
// becomes partially checked, and one already partial stays so. Ticking the last unticked child
// here leaves the parent partial.
void TFolderTreeModel::SetNodeChecked(const QModelIndex& index, bool checked) {
  TNode* node = NodeOf(index);
  if (!node) return;
  SetSubtree(node, checked ? Qt::Checked : Qt::Unchecked);
  const Qt::CheckState keep = checked ? Qt::Checked : Qt::Unchecked;
  for (TNode* up = node->Parent; up; up = up->Parent) {
    if (up->State == keep || up->State == Qt::PartiallyChecked) continue;
    up->State = Qt::PartiallyChecked;
    NotifyChanged(up);
  }
}

// Reaches loaded nodes only; those loaded later take their state from the parent in
// InsertChildren.
void TFolderTreeModel::SetSubtree(TNode* node, Qt::CheckState state) {
  node->State = state;
  NotifyChanged(node);
  for (auto& child : node->Children) SetSubtree(child.get(), state);
}

// Works each ancestor out from its direct children: checked if all are, unchecked if none is even
// partly checked, else partial. A child that is itself partial makes both tests fail.
void TFolderTreeModel::UpdateAncestors(TNode* node) {
  for (TNode* up = node->Parent; up; up = up->Parent) {
    const auto same = [&](Qt::CheckState s) {
      return std::all_of(up->Children.begin(), up->Children.end(), [s](const auto& c) { return c->State == s; });
    };
    const Qt::CheckState state = same(Qt::Checked) ? Qt::Checked : same(Qt::Unchecked) ? Qt::Unchecked
                                                                                       : Qt::PartiallyChecked;
    // A parent's state depends on its direct children alone, so once one ancestor is unchanged
    // those above it are right too.
    if (state == up->State) return;
    up->State = state;
    NotifyChanged(up);
  }
}

void TFolderTreeModel::NotifyChanged(TNode* node) {
  const QModelIndex index = IndexOf(node);
  emit dataChanged(index, index, {Qt::CheckStateRole});
}

void TFolderTreeModel::GetCheckedItems(QStringList& folders, QStringList& files) const {
  for (const auto& root : roots_) CollectChecked(root.get(), folders, files);
}

// A checked folder stands for its whole content and is reported by itself, which also covers
// children never loaded. Only partially checked folders are searched further.
void TFolderTreeModel::CollectChecked(const TNode* node, QStringList& folders, QStringList& files) const {
  if (node->State == Qt::Checked) {
    (node->IsFolder ? folders : files).append(node->FullPath);
    return;
  }
  if (node->State == Qt::PartiallyChecked && node->IsFolder)
    for (const auto& child : node->Children) CollectChecked(child.get(), folders, files);
}

QIcon TFolderTreeModel::IconOf(const TNode* node) const {
  if (node->IsFolder) return icons_.icon(node->Parent ? QFileIconProvider::Folder : QFileIconProvider::Drive);
  const QString ext = LowerExtension(node->FullPath);
  // One icon serves all files with the same extension, so the provider is asked once for each.
  auto it = iconCache_.find(ext);
  if (it == iconCache_.end()) it = iconCache_.insert(ext, icons_.icon(QFileInfo(node->FullPath)));
  return *it;
}

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const {
  const TNode* node = NodeOf(index);
  if (!node) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return node->Display;
    case Qt::CheckStateRole:
      return int(node->State);
    case Qt::DecorationRole:
      return IconOf(node);
    default:
      return {};
  }
}

bool TFolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TNode* node = NodeOf(index);
  if (!node || role != Qt::CheckStateRole) return false;
  // A click never leaves a node mixed: its whole loaded subtree follows it.
  const auto state = Qt::CheckState(value.toInt()) == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
  SetSubtree(node, state);
  UpdateAncestors(node);
  return true;
}

Qt::ItemFlags TFolderTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

QVariant TFolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return tr("File / Folder Name");
  return {};
}

// Folders come before files in both directions; order_ turns round only the names within each
// group. Names equal but for case are ordered by an exact comparison, which keeps the result
// definite.
bool TFolderTreeModel::Less(const TNode* a, const TNode* b) const {
  if (a->IsFolder != b->IsFolder) return a->IsFolder;
  int c = QString::compare(a->Display, b->Display, Qt::CaseInsensitive);
  if (c == 0) c = QString::compare(a->Display, b->Display);
  return order_ == Qt::AscendingOrder ? c < 0 : c > 0;
}

// Row is renumbered right after each sort, since IndexOf builds indexes from it. The order also
// reaches folders that are loaded but collapsed.
void TFolderTreeModel::SortChildren(TNode* node) {
  std::stable_sort(node->Children.begin(), node->Children.end(),
                   [this](const auto& a, const auto& b) { return Less(a.get(), b.get()); });
  for (size_t i = 0; i < node->Children.size(); ++i) {
    node->Children[i]->Row = int(i);
    SortChildren(node->Children[i].get());
  }
}

// Sorts below the roots, which keep their own order. order_ stays in force for folders loaded
// later.
void TFolderTreeModel::sort(int column, Qt::SortOrder order) {
  if (column != 0) return;
  emit layoutAboutToBeChanged();
  order_ = order;
  const QModelIndexList before = persistentIndexList();
  // Persistent indexes hold old row numbers, so their nodes are noted before sorting and turned
  // into new indexes afterwards. Views thus keep their selection and expanded folders on the same
  // nodes.
  std::vector<TNode*> nodes;
  for (const QModelIndex& index : before) nodes.push_back(NodeOf(index));
  for (auto& root : roots_) SortChildren(root.get());
  QModelIndexList after;
  for (TNode* node : nodes) after.append(IndexOf(node));
  changePersistentIndexList(before, after);
  emit layoutChanged();
}
