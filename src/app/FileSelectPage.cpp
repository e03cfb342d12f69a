/*
 * Collects the pictures for a run in two views, a flat list and a tree with ticks. fileList_, the
 * rows of listView_ and the counts in listed_ describe the same list and must change together;
 * sourceFolders_ records the folder a file was found below. Entering the tree ticks the listed
 * files, and leaving it, or calling FileList there, scans the ticks and rebuilds the list. Scans
 * run through RunWithProgress, and a stopped one adds nothing. Previews are built on threads and
 * come back through a shared exchange that a timer polls.
 */
#include "FileSelectPage.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "BackgroundWork.h"
#include "FolderTreeModel.h"
#include "Hints.h"
#include "ImageFileScan.h"
#include "TranslationController.h"
#include "clPreviewBuilder.h"
#include "engine/RunTexts.h"
#include "imaging/FormatRegistry.h"
#include "qlmDropFilesHandler.h"
#include "qlmSystemTreeView.h"

namespace {

// Long paths keep their file names in sight.
class TMiddleElidedText : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
  }
};

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromNative(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

// Text and Hint are untranslated sources (QT_TR_NOOP) of the page's context.
void TranslateButton(QAbstractButton* button, const char* text, const char* hint) {
  // The callback keeps the bare text pointers, so both must outlive the button; the callers pass
  // string literals.
  Retranslated(button, [=] {
    button->setText(TFileSelectPage::tr(text));
    // Captions may be padded with blanks; names read aloud are not.
    button->setAccessibleName(TFileSelectPage::tr(text).remove('&').trimmed());
    SetHint(button, TFileSelectPage::tr(hint));
  });
}

QToolButton* MakeToolButton(const QString& name, const char* text, const char* hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setCheckable(true);
  // A tool button takes focus from the Tab key alone by default; this lets a click focus it too.
  button->setFocusPolicy(Qt::StrongFocus);
  TranslateButton(button, text, hint);
  return button;
}

QPushButton* MakeButton(const QString& name, const char* text, const char* hint, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  TranslateButton(button, text, hint);
  return button;
}

// "Description (*.a;*.b)|*.a;*.b|..." as Qt filters "Description (*.a *.b)".
QStringList QtFilters(const QString& pairs) {
  // Parts are read in pairs, and a last part without a partner is dropped. "All (*.a;*.b)|*.a;*.b"
  // becomes "All (*.a *.b)".
  const QStringList parts = pairs.split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    // The last bracket starts the pattern list, so earlier brackets in a description survive.
    const int open = int(description.lastIndexOf(" ("));
    if (open >= 0) description.truncate(open);
    filters.append(description + " (" + QString(parts[i + 1]).replace(';', ' ') + ")");
  }
  return filters;
}

// The deepest folder that holds every ticked folder and file.
QString CommonFolder(const QStringList& folders, const QStringList& files) {
  // Compares whole path parts, not characters, so "/a/pics" and "/a/pictures" meet at "/a". For
  // "/a/b/c" and "/a/d" the parts ("", a, b, c) and ("", a, d) leave ("", a), which joins to "/a".
  QStringList common;
  bool first = true;
  const auto meet = [&](const QString& folder) {
    const QStringList parts = QDir::cleanPath(folder).split('/');
    // A flag is needed because an empty common list can also mean that nothing was shared; testing
    // for emptiness would start over with the next folder.
    if (std::exchange(first, false)) {
      common = parts;
      return;
    }
    qsizetype same = 0;
    while (same < common.size() && same < parts.size() && common[same] == parts[same]) ++same;
    common.resize(same);
  };
  for (const QString& folder : folders) meet(folder);
  // A file counts with its parent folder, while a ticked folder counts itself.
  for (const QString& file : files) meet(QFileInfo(file).path());
  const QString joined = common.join('/');
  // Paths sharing just the root join to an empty string, as does an empty selection; both give
  // "/".
  return joined.isEmpty() ? QStringLiteral("/") : joined;
}

}  // namespace

// The order matters: the popup exists before the tree receives it, and the tool bar, pages and
// panels exist before SetPreviewEnabled and ShowFilePage touch them.
TFileSelectPage::TFileSelectPage(QWidget* parent)
    : QWidget(parent), preview_(std::make_shared<TPreviewExchange>()) {
  setObjectName("tsFileSelect");
  // Kept in lower case to match what LowerExtension yields in IsSupportedFile.
  for (const std::string& ext : scalora::ReadableExtensions()) supportedExtensions_.insert(FromNative(ext).toLower());
  BuildToolBar();
  BuildPopupMenu();
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("cxPageControl2");
  pages_->addWidget(BuildListPage());
  treePage_ = new QWidget(pages_);
  treePage_->setObjectName("tsDirectories");
  Retranslated(treePage_, [this] { treePage_->setWindowTitle(tr("Tree View")); });
  folderTree_ = new TSystemTreeForm(treePage_);
  folderTree_->SetPopupMenu(popup_);
  auto* treeLayout = new QVBoxLayout(treePage_);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->addWidget(folderTree_);
  pages_->addWidget(treePage_);
  connect(folderTree_, &TSystemTreeForm::NodeClicked, this, &TFileSelectPage::RequestPreview);

  auto* middle = new QHBoxLayout;
  middle->addWidget(pages_, 1);
  middle->addWidget(BuildButtonPanel());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(toolBar_);
  layout->addLayout(middle, 1);
  layout->addWidget(BuildPreviewPanel());

  auto* timer2 = new QTimer(this);
  timer2->setObjectName("Timer2");
  connect(timer2, &QTimer::timeout, this, &TFileSelectPage::Timer2Timer);
  // Polls four times a second for a finished preview.
  timer2->start(250);
  SetPreviewEnabled(true);
  ShowFilePage(listPage_);
}

TFileSelectPage::~TFileSelectPage() {
  // Builders skip what is left once no request is current; their threads
  // must end before their objects go.
  preview_->Cancel();
  // Builders are found here because RequestPreview makes them children of this page. Waiting on
  // one that has already finished returns at once.
  for (TPreviewBuilder* builder : findChildren<TPreviewBuilder*>()) builder->wait();
}

void TFileSelectPage::BuildToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName("ToolBar1");
  listViewButton_ = MakeToolButton("AdvGlowButton10", QT_TR_NOOP("List View"),
                                   QT_TR_NOOP("View Selected Files as a <b>List</b>."), toolBar_);
  folderViewButton_ = MakeToolButton("AdvGlowButton11", QT_TR_NOOP("Folder View"),
                                     QT_TR_NOOP("View Selected Files as a <b>Tree Structure</b>."), toolBar_);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  group->addButton(listViewButton_);
  group->addButton(folderViewButton_);
  toolBar_->addWidget(listViewButton_);
  toolBar_->addWidget(folderViewButton_);
  // Qt's own button for the tools that do not fit shows only then, but is always there for screen readers.
  if (auto* more = toolBar_->findChild<QToolButton*>("qt_toolbar_ext_button"))
    Retranslated(more, [more] { more->setAccessibleName(tr("More Buttons")); });
  // Connected to clicked and not toggled, so the setChecked calls in ShowFilePage do not switch
  // views again.
  connect(listViewButton_, &QToolButton::clicked, this, &TFileSelectPage::ShowListView);
  connect(folderViewButton_, &QToolButton::clicked, this, &TFileSelectPage::ShowFolderView);
}

QWidget* TFileSelectPage::BuildListPage() {
  listPage_ = new QWidget(this);
  listPage_->setObjectName("tsList");
  listView_ = new QTreeWidget(listPage_);
  listView_->setObjectName("ListView1");
  Retranslated(listPage_, [this] {
    listPage_->setWindowTitle(tr("List View"));
    listView_->setAccessibleName(tr("File List"));
    listView_->setHeaderLabels({tr("File Name"), tr("Size"), tr("Image Type")});
    FitColumnsToHeader();
  });
  listView_->setRootIsDecorated(false);
  listView_->setUniformRowHeights(true);
  listView_->setItemDelegateForColumn(0, new TMiddleElidedText(listView_));
  listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listView_->setSelectionMode(QAbstractItemView::SingleSelection);
  listView_->header()->setStretchLastSection(false);
  // The path column takes the width left over by the other two, whose sizes come from
  // FitColumnsToHeader.
  listView_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column : {1, 2}) listView_->header()->setSectionResizeMode(column, QHeaderView::Fixed);
  FitColumnsToHeader();
  listView_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(listView_, &QWidget::customContextMenuRequested, this, &TFileSelectPage::ShowContextMenu);
  connect(listView_, &QTreeWidget::itemSelectionChanged, this, &TFileSelectPage::ListSelectionChanged);
  // WidgetShortcut limits the Delete key to when the list itself has the focus.
  auto* remove = new QShortcut(QKeySequence::Delete, listView_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(remove, &QShortcut::activated, this, &TFileSelectPage::RemoveSelected);
  // The handler sits on the viewport, since that is the widget of a scroll area that receives
  // drops.
  auto* drops = new TDropFileHandler(listView_->viewport());
  connect(drops, &TDropFileHandler::FileDropped, this, [this](const QString& path) { AddDroppedFiles({path}); });
  auto* layout = new QVBoxLayout(listPage_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(listView_);
  return listPage_;
}

void TFileSelectPage::FitColumnsToHeader() {
  QHeaderView* header = listView_->header();
  if (header->count() < 3) return;  // the labels come later
  // Each column is at least 80 pixels wide, and more when its caption in the current language
  // needs it. The callback that sets the labels calls this again.
  for (int column : {1, 2}) header->resizeSection(column, std::max(80, header->sectionSizeHint(column)));
}

QWidget* TFileSelectPage::BuildButtonPanel() {
  buttonPanel_ = new QWidget(this);
  buttonPanel_->setObjectName("Panel3");
  auto* add = MakeButton("cxButton2", QT_TR_NOOP("&Add Image(s)"), QT_TR_NOOP("<b>Add Image(s)</b> to File List."),
                         buttonPanel_);
  auto* remove = MakeButton("JvXPButton8", QT_TR_NOOP("&Remove         "),
                            QT_TR_NOOP("<b>Remove</b> selected Image from File List."), buttonPanel_);
  auto* clear = MakeButton("cxButton1", QT_TR_NOOP("Clear &List        "),
                           QT_TR_NOOP("<b>Remove</b> all Images from File List."), buttonPanel_);
  connect(add, &QPushButton::clicked, this, &TFileSelectPage::AddImagesFromDialog);
  connect(remove, &QPushButton::clicked, this, &TFileSelectPage::RemoveSelected);
  connect(clear, &QPushButton::clicked, this, &TFileSelectPage::ClearFiles);
  auto* layout = new QVBoxLayout(buttonPanel_);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QPushButton* button : {add, remove, clear}) layout->addWidget(button);
  layout->addStretch(1);
  return buttonPanel_;
}

QWidget* TFileSelectPage::BuildPreviewPanel() {
  previewPanel_ = new QWidget(this);
  previewPanel_->setObjectName("Panel4");
  previewBox_ = new QLabel(previewPanel_);
  previewBox_->setObjectName("cxImage1");
  Retranslated(previewBox_, [this] { previewBox_->setAccessibleName(tr("Preview")); });
  previewBox_->setAlignment(Qt::AlignCenter);
  previewBox_->setTextFormat(Qt::PlainText);
  // With this minimum and the ignored size policy, a pixmap cannot push the panel larger. The
  // layout alone decides the size, which RequestPreview then hands to the builder.
  previewBox_->setMinimumSize(1, 1);
  previewBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  previewButton_ = MakeToolButton("AdvGlowButton12", QT_TR_NOOP("Preview"),
                                  QT_TR_NOOP("Show or Hide <b>Preview</b> of selected Image."), previewPanel_);
  previewButton_->setFixedHeight(18);
  connect(previewButton_, &QToolButton::toggled, this, &TFileSelectPage::SetPreviewEnabled);
  auto* layout = new QHBoxLayout(previewPanel_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(previewBox_, 1);
  layout->addWidget(previewButton_, 0, Qt::AlignRight | Qt::AlignBottom);
  return previewPanel_;
}

// The text pointer is kept by the callback and must be a literal. The action belongs to the menu,
// which is also the object given to Retranslated.
QAction* TFileSelectPage::AddMenuAction(QMenu* menu, const char* text, void (TFileSelectPage::*slot)()) {
  QAction* action = menu->addAction(QString());
  Retranslated(menu, [=] { action->setText(tr(text)); });
  connect(action, &QAction::triggered, this, slot);
  return action;
}

void TFileSelectPage::BuildPopupMenu() {
  popup_ = new QMenu(this);
  popup_->setObjectName("AdvPopupMenu1");
  // These two actions are kept in members because ShowFilePage disables them in the tree view;
  // clearing stays available in both views.
  addAction_ = AddMenuAction(popup_, QT_TR_NOOP("&Add Image(s)"), &TFileSelectPage::AddImagesFromDialog);
  removeAction_ = AddMenuAction(popup_, QT_TR_NOOP("&Remove Image"), &TFileSelectPage::RemoveSelected);
  AddMenuAction(popup_, QT_TR_NOOP("&Clear List"), &TFileSelectPage::ClearFiles);
  popup_->addSeparator();
  QMenu* view = popup_->addMenu(QString());
  Retranslated(popup_, [=] { view->setTitle(tr("&View")); });
  AddMenuAction(view, QT_TR_NOOP("&List View"), &TFileSelectPage::ShowListView);
  AddMenuAction(view, QT_TR_NOOP("&Folder View"), &TFileSelectPage::ShowFolderView);
}

void TFileSelectPage::ShowContextMenu(const QPoint& position) {
  // For a scroll area Qt reports the position in viewport coordinates, so it is mapped from the
  // viewport and not from the list.
  popup_->popup(listView_->viewport()->mapToGlobal(position));
}

// The first entry comes from the registry, so it follows the formats that can be read. The others
// come from one translated string in pairs split by bars, which QtFilters converts. Qt expects
// ";;" between entries.
QString TFileSelectPage::DialogFilter() const {
  QStringList all;
  for (const std::string& ext : scalora::ReadableExtensions()) all.append("*." + FromNative(ext));
  QStringList filters = {tr("All supported images") + " (" + all.join(' ') + ")"};
  filters += QtFilters(
      tr("All (*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png)|*.gif;*.cur;*.pcx;*.ani;*.jpg;"
         "*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png|CompuServe GIF Image (*.gif)|*.gif|Cursor files (*.cur)|*.cur|PCX "
         "Image (*.pcx)|*.pcx|ANI Image (*.ani)|*.ani|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
         "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|"
         "Portable Network Graphics (*.png)|*.png"));
  return filters.join(";;");
}

void TFileSelectPage::AddImagesFromDialog() {
  // The dialog opens where the last pictures were chosen; the first time in the pictures folder.
  if (dialogFolder_.isEmpty() || !QFileInfo(dialogFolder_).isDir()) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    dialogFolder_ = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
  }
  const QStringList chosen = QFileDialog::getOpenFileNames(this, QString(), dialogFolder_, DialogFilter());
  // After a cancelled dialog the remembered folder stays, and AppendFiles below gets an empty list
  // and adds nothing.
  if (!chosen.isEmpty()) dialogFolder_ = QFileInfo(chosen.first()).absolutePath();
  AppendFiles(chosen, true);
}

void TFileSelectPage::AddPaths(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (!info.isDir()) {
      // Made absolute so that a relative and a full spelling of one path share an entry in
      // listed_.
      AppendFiles({info.absoluteFilePath()}, true);
      continue;
    }
    QStringList found;
    QHash<QString, QString> foundIn;
    // Stopping a scan ends the whole call; paths handled before it stay in the list.
    if (!FindImagesIn({info.absoluteFilePath()}, found, foundIn)) return;
    SortPathsIgnoringCase(found);
    // Must come before AppendFiles, while listed_ still tells new files from old ones. A file
    // already listed keeps the source folder it has.
    for (const QString& file : found)
      if (!listed_.contains(file)) sourceFolders_.insert(file, foundIn[file]);
    AppendFiles(found, true);
  }
}

// A single dropped file is added even when listed, giving a second row; images from a dropped
// folder skip those already there.
void TFileSelectPage::AddDroppedFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    // A dropped folder brings its images, as one added through the dialog does.
    if (QFileInfo(path).isDir())
      AddPaths({path});
    else
      AppendFiles({path}, false);
  }
}

// listed_ counts the rows of each path. Dropping one file twice gives two rows and a count of 2,
// and a later add with skipListed leaves both as they are.
void TFileSelectPage::AppendFiles(const QStringList& paths, bool skipListed) {
  QList<QTreeWidgetItem*> rows;
  for (const QString& path : paths) {
    int& count = listed_[path];
    if (skipListed && count > 0) continue;
    ++count;
    fileList_.append(path);
    rows.append(MakeListRow(path));
  }
  // New rows go to the end, as in fileList_. RemoveSelected uses one index for both, so sorting
  // the widget alone would remove the wrong paths.
  listView_->addTopLevelItems(rows);
}

QTreeWidgetItem* TFileSelectPage::MakeListRow(const QString& path) {
  const std::string native = Native(path);
  const int64_t size = scalora::FileSizeOf(native);
  // A negative size means it could not be found out, and the cell stays empty.
  const QString sizeText = size < 0 ? QString() : FromNative(scalora::SizeText(size));
  const QString type = FromNative(scalora::CodecDescription(scalora::FindGraphicClass(native)));
  auto* row = new QTreeWidgetItem({path, sizeText, type});
  row->setIcon(0, IconFor(path));
  return row;
}

QIcon TFileSelectPage::IconFor(const QString& path) {
  const QFileInfo info(path);
  // Icons are cached by extension, so the first file of a kind decides the icon for the rest.
  // Folders use "/", which cannot clash because no file name contains a slash.
  const QString key = info.isDir() ? QStringLiteral("/") : LowerExtension(path);
  auto it = iconCache_.find(key);
  if (it == iconCache_.end()) it = iconCache_.insert(key, QFileIconProvider().icon(info));
  return *it;
}

bool TFileSelectPage::IsSupportedFile(const QString& path) const {
  return supportedExtensions_.contains(LowerExtension(path));
}

void TFileSelectPage::RemoveSelected() {
  // Taken first: removing the current row moves the selection to its neighbour.
  QList<int> rows;
  // Collected from the bottom up, so that taking row 5 leaves a later removal at row 2 pointing at
  // the right item.
  for (int row = listView_->topLevelItemCount() - 1; row >= 0; --row)
    if (listView_->topLevelItem(row)->isSelected()) rows.append(row);
  for (int row : rows) {
    delete listView_->takeTopLevelItem(row);
    const QString path = fileList_.takeAt(row);
    // Bookkeeping goes with the last row of a path. The preview is cleared only if it still shows
    // this path; the moved selection may already have asked for the neighbour's picture.
    if (--listed_[path] <= 0) {
      listed_.remove(path);
      sourceFolders_.remove(path);
      if (path == lastPreviewPath_) ClearPreview();
    }
  }
}

// treeFileList_ is kept on purpose of the next ShowFolderView, which unticks the files in it that
// are no longer listed.
void TFileSelectPage::ClearFiles() {
  listView_->clear();
  fileList_.clear();
  listed_.clear();
  sourceFolders_.clear();
  folderTree_->CollapseAll();
  ClearPreview();
}

// In the tree view this scans the ticked folders and may show a progress dialog. If the user stops
// it, the previous list is returned.
QStringList TFileSelectPage::FileList() {
  SyncIfFolderView();
  return fileList_;
}

void TFileSelectPage::SyncIfFolderView() {
  if (pages_->currentWidget() == treePage_) SyncFromFolderView();
}

void TFileSelectPage::ShowFilePage(QWidget* page) {
  listViewButton_->setChecked(page == listPage_);
  folderViewButton_->setChecked(page == treePage_);
  addAction_->setEnabled(page != treePage_);
  removeAction_->setEnabled(page != treePage_);
  // Has to run before the page changes, because it looks at the page being left: leaving the tree
  // reads its ticks, while entering it from the list does nothing here.
  SyncIfFolderView();
  pages_->setCurrentWidget(page);
}

void TFileSelectPage::ShowListView() {
  // The flag is off while ShowFolderView sets its ticks; a switch in that time would rebuild the
  // list from a half-marked tree.
  if (!treeSyncEnabled_) return;
  buttonPanel_->show();
  ShowFilePage(listPage_);
}

void TFileSelectPage::ShowFolderView() {
  // The folders the marks below need are read first, off this thread; when
  // the user stops that, the list view stays.
  TFolderTreeModel* model = folderTree_->Model();
  // Covers the files of the last tree scan as well as the listed ones, since the former may need
  // unticking and the latter ticking.
  const QStringList folders = model->FoldersToRead(treeFileList_ + fileList_);
  // Taken before the thread starts, so the worker uses copies and does not touch the model.
  const QStringList masks = model->Masks();
  TFolderListings listings;
  const bool read = RunWithProgress(this, tr("Reading folders..."), [&](const std::atomic<bool>& stop) {
    for (const QString& folder : folders)
      if (!stop) listings.insert(folder, ListFolder(folder, masks));
  });
  if (!read) return;
  // The listings serve the marking below and are replaced by an empty set once it is done.
  model->UseListings(std::move(listings));
  treeSyncEnabled_ = false;
  ShowFilePage(treePage_);
  buttonPanel_->hide();
  const QSet<QString> listed(fileList_.begin(), fileList_.end());
  // If the last scan gave a, b and c and the user removed b from the list, b is unticked here; a
  // and c are ticked by the next loop.
  for (const QString& path : treeFileList_)
    if (!listed.contains(path)) folderTree_->SetChecked(path, false);
  for (auto it = fileList_.crbegin(); it != fileList_.crend(); ++it) folderTree_->SetChecked(*it, true);
  model->UseListings({});
  treeSyncEnabled_ = true;
}

// Appends to found, which may already hold files. A false result means the user stopped, with
// found and foundIn untouched. If folders overlap, foundIn keeps the later one for a shared file.
bool TFileSelectPage::FindImagesIn(const QStringList& folders, QStringList& found,
                                   QHash<QString, QString>& foundIn) {
  QList<QStringList> results;
  QStringList unreadable;
  // Asked for on the calling thread before the worker starts; without a callback there are no
  // outputs to leave out.
  const TProgramOutputs outputs = programOutputs_ ? programOutputs_() : TProgramOutputs();
  const bool done = RunWithProgress(this, tr("Searching for images..."), [&](const std::atomic<bool>& stop) {
    for (const QString& folder : folders)
      results.append(
          WithoutOutputs(FindImagesBelow(folder, supportedExtensions_, &stop, &unreadable), folder, outputs));
  });
  if (!done) return false;
  // Shown here and not in the worker, because widgets belong to the GUI thread.
  if (!unreadable.isEmpty()) WarnUnreadable(unreadable);
  // The worker adds one result per folder in order, so index i pairs a result with its folder.
  for (qsizetype i = 0; i < results.size(); ++i) {
    for (const QString& file : results[i]) foundIn.insert(file, folders[i]);
    found += results[i];
  }
  return true;
}

void TFileSelectPage::WarnUnreadable(QStringList folders) {
  constexpr int kShown = 10;
  // With 13 folders the box names 10 and ends with "… (+3)", which keeps its height bounded.
  const qsizetype more = folders.size() - kShown;
  if (more > 0) folders = folders.mid(0, kShown) << QStringLiteral("… (+%1)").arg(more);
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Scalora"),
                  tr("These folders could not be read, so their images are not in the list:") + "\n\n" +
                      folders.join('\n'),
                  QMessageBox::Ok, this);
  box.exec();
}

scalora::TSubFolders TFileSelectPage::SubFolders() const {
  scalora::TSubFolders subFolders;
  for (auto it = sourceFolders_.cbegin(); it != sourceFolders_.cend(); ++it) {
    std::string subFolder = scalora::RelativeSubFolder(Native(it.key()), Native(it.value()));
    // Empty sub-folders are left out, so a missing entry covers both a file with no recorded
    // folder and one with no sub-folder.
    if (!subFolder.empty()) subFolders[Native(it.key())] = std::move(subFolder);
  }
  return subFolders;
}

// The folder structure kept is the one below the folder holding all that is
// ticked: ticks spread over sub-folders (or set one by one on the way back
// from the list view) keep it as a ticked parent does, and no two sources
// share an output path.
bool TFileSelectPage::FilesFromFolderView(QStringList& files, QHash<QString, QString>& foundIn) {
  QStringList folders;
  folderTree_->GetCheckedItems(folders, files);
  // Worked out before the scan adds to files, while it still holds just the files ticked singly.
  // Ticks on "/p/a" and "/p/b/x.jpg" give "/p".
  const QString root = CommonFolder(folders, files);
  if (!FindImagesIn(folders, files, foundIn)) return false;
  // Replaces the folders FindImagesIn recorded, so all files are measured from the one common
  // root.
  for (const QString& file : files) foundIn.insert(file, root);
  SortPathsIgnoringCase(files);
  return true;
}

void TFileSelectPage::SyncFromFolderView() {
  // The scan fills local lists first; the page's own state is replaced only after it has run to
  // the end.
  QStringList found;
  QHash<QString, QString> foundIn;
  if (!FilesFromFolderView(found, foundIn)) return;  // stopped: the list stays as it was
  treeFileList_ = found;
  listView_->clear();
  fileList_.clear();
  listed_.clear();
  sourceFolders_ = std::move(foundIn);
  QStringList supported;
  // Files ticked singly did not pass through FindImagesBelow, so the extension is checked here.
  // treeFileList_ keeps the full result for later unticking.
  for (const QString& path : treeFileList_)
    if (IsSupportedFile(path)) supported.append(path);
  AppendFiles(supported, false);
}

void TFileSelectPage::FirstActivation() {
  QString masks;
  // Gives a mask list such as "*.bmp;*.gif;", with a semicolon after the last one too.
  for (const std::string& ext : scalora::ReadableExtensions()) masks += "*." + FromNative(ext) + ";";
  folderTree_->SetFileMasks(masks);
  ShowListView();
}

void TFileSelectPage::SetPreviewEnabled(bool on) {
  previewEnabled_ = on;
  previewBox_->setVisible(on);
  previewPanel_->setFixedHeight(on ? 110 : 20);
  // The button's toggled signal leads back here, but it fires only on a change, so the repeated
  // call ends there.
  previewButton_->setChecked(on);
}

void TFileSelectPage::ListSelectionChanged() {
  const QList<QTreeWidgetItem*> selected = listView_->selectedItems();
  // An empty selection leaves the last picture in place.
  if (!selected.isEmpty()) RequestPreview(selected.first()->text(0));
}

void TFileSelectPage::RequestPreview(const QString& path) {
  if (!previewEnabled_ || path == lastPreviewPath_) return;
  // A new number makes this request the current one, so a picture from a slower, older builder
  // does not replace it.
  preview_->Begin(++previewRequestNo_);
  auto* builder = new TPreviewBuilder(path, previewRequestNo_, previewBox_->size(), preview_, this);
  // Connected before start, so that even a very short run is followed by the deletion.
  connect(builder, &QThread::finished, builder, &QObject::deleteLater);
  lastPreviewPath_ = path;
  builder->start();
}

void TFileSelectPage::ClearPreview() {
  preview_->Begin(++previewRequestNo_);  // a picture still being made is dropped
  // Forgetting the path lets the same file be previewed again, which RequestPreview would
  // otherwise skip.
  lastPreviewPath_.clear();
  previewBox_->clear();
}

void TFileSelectPage::Timer2Timer() {
  QImage image;
  // A null image clears the box. The pixmap is made here because QPixmap belongs on the GUI
  // thread, while builders deliver a QImage.
  if (preview_->Take(image)) previewBox_->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}
