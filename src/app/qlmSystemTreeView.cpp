/*
 * Joins a QTreeView to a folder model and keeps the two in step. Roots, masks and ticks go to the
 * model, while opening and closing go through the view. Collapsing a node makes the model free its
 * children, so a path is looked up afresh by FindNode, which expands the folders it opened.
 * IsChecked and SetChecked both go through FindNode, so even asking for a mark can open branches.
 */
#include "qlmSystemTreeView.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/TranslationController.h"
#include "FolderTreeModel.h"

TSystemTreeForm::TSystemTreeForm(QWidget* parent)
    : QWidget(parent), model_(new TFolderTreeModel(this)), view_(new QTreeView(this)) {
  setObjectName("TSystemTreeForm");
  view_->setObjectName("VDT1");
  Retranslated(view_, [this] {
    view_->setAccessibleName(tr("File / Folder Name"));
    // Makes the attached header ask the model for the text of column 0 again.
    emit model_->headerDataChanged(Qt::Horizontal, 0, 0);
  });
  view_->setModel(model_);
  view_->setUniformRowHeights(true);
  view_->setIndentation(20);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSortingEnabled(true);
  view_->sortByColumn(0, Qt::AscendingOrder);
  view_->header()->setSortIndicatorShown(true);
  view_->header()->setSectionsClickable(true);
  view_->header()->resizeSection(0, 603);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  connect(view_, &QTreeView::clicked, this, &TSystemTreeForm::VDT1Click);
  connect(view_, &QTreeView::collapsed, this, &TSystemTreeForm::VDT1Collapsed);
  connect(view_, &QWidget::customContextMenuRequested, this, &TSystemTreeForm::ShowPopup);
}

void TSystemTreeForm::SetRoots(const QStringList& roots) { model_->SetRoots(roots); }

void TSystemTreeForm::SetFileMasks(const QString& text) { model_->SetFileMasks(text); }

void TSystemTreeForm::SetPopupMenu(QMenu* menu) { popup_ = menu; }

QModelIndex TSystemTreeForm::FindNode(const QString& path) {
  QModelIndexList opened;
  const QModelIndex node = model_->FindNode(path, &opened);
  // Runs even when the node was not found, so the folders opened on the way to a missing path
  // still end up expanded.
  for (const QModelIndex& index : opened) view_->expand(index);
  return node;
}

bool TSystemTreeForm::IsChecked(const QString& path) {
  const QModelIndex node = FindNode(path);
  // A mixed folder counts as not checked, and so does a path without a node.
  return node.isValid() && node.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TSystemTreeForm::SetChecked(const QString& path, bool checked) {
  const QModelIndex node = FindNode(path);
  if (node.isValid()) model_->SetNodeChecked(node, checked);
}

void TSystemTreeForm::CollapseAll() {
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex root = model_->index(row, 0);
    // The view signals a collapse just for a node that was expanded, and VDT1Collapsed then frees
    // its children.
    view_->collapse(root);
    model_->FreeChildren(root);  // also when the view never showed it open
    // Its marks below are gone, so a mixed mark would stand for nothing.
    if (root.data(Qt::CheckStateRole).toInt() == Qt::PartiallyChecked)
      model_->setData(root, int(Qt::Unchecked), Qt::CheckStateRole);
  }
}

void TSystemTreeForm::GetCheckedItems(QStringList& folders, QStringList& files) const {
  model_->GetCheckedItems(folders, files);
}

void TSystemTreeForm::VDT1Click() {
  // Reports the node with the focus, which need not be the index the click signal carries.
  const QModelIndex focused = view_->currentIndex();
  if (focused.isValid()) emit NodeClicked(model_->PathOf(focused));
}

void TSystemTreeForm::VDT1Collapsed(const QModelIndex& index) { model_->FreeChildren(index); }

void TSystemTreeForm::ShowPopup(const QPoint& position) {
  // A scroll area gives this position in viewport coordinates, so the viewport has to map it.
  if (popup_) popup_->popup(view_->viewport()->mapToGlobal(position));
}
