// The folder tree: lazy listing, tri-state marks, masks and the direct
// SetChecked used by the file page.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "AppTestEnv.h"
#include "ScratchTree.h"
#include "app/FolderTreeModel.h"
#include "app/qlmSystemTreeView.h"

// Tests the folder tree against a small real folder tree on disk that init() rebuilds, together
// with a new form, before each test. Helpers take paths relative to the scratch root, and Node()
// turns them into model indexes. Looking up a node reads the folders on the way, while expanding
// lists a folder in the background, so tests that expand have to wait before counting rows. Marks
// are changed either through the model, as a click does, or through SetChecked by path.
class TFolderTreeTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TSystemTreeForm> tree_;
  TScratchTree files_;  // made per test: A/{x.jpg, y.png, note.txt, a.jpg.jpg, B/{z.jpg, PHOTO.JPG}}, C/

  TFolderTreeModel* Model() const { return tree_->Model(); }
  QString P(const QString& relative) const { return files_.P(relative); }
  // Looks the node up anew on each call, because a model index must not be kept across changes to
  // the rows. An unknown path gives an invalid index.
  QModelIndex Node(const QString& relative) const { return tree_->FindNode(P(relative)); }
  // As a click on the node's arrow: the view asks the model to read it.
  void Expand(const QString& relative) {
    const QModelIndex node = Node(relative);
    tree_->View()->expand(node);
    // Covers the case where expanding did not make the view fetch; canFetchMore() keeps the folder
    // from being requested twice.
    if (Model()->canFetchMore(node)) Model()->fetchMore(node);
  }
  // An invalid index has no data, and toInt() then gives 0, which is Qt::Unchecked. A missing node
  // therefore looks unticked, so check isValid() where the difference matters.
  int State(const QString& relative) const { return Node(relative).data(Qt::CheckStateRole).toInt(); }
  void Tick(const QString& relative, Qt::CheckState state) {
    // QVERIFY returns from this helper alone: the test is marked as failed, but the calling test
    // goes on.
    QVERIFY(Model()->setData(Node(relative), int(state), Qt::CheckStateRole));
  }
  QStringList ChildNames(const QString& relative) {
    Expand(relative);
    // Listing runs in the background, so rows are read after it has ended. On a timeout the empty
    // list makes the caller's comparison fail.
    if (!QTest::qWaitFor([this] { return !Model()->IsListing(); })) return {};
    const QModelIndex parent = Node(relative);
    QStringList names;
    for (int row = 0; row < Model()->rowCount(parent); ++row) names << Model()->index(row, 0, parent).data().toString();
    return names;
  }

 private slots:
  void init() {
    // The files must exist before the form gets its roots, since the tree shows what it finds on
    // disk.
    files_.Reset();
    for (const char* file : {"A/x.jpg", "A/y.png", "A/note.txt", "A/B/z.jpg", "A/B/PHOTO.JPG", "A/a.jpg.jpg"})
      QVERIFY(files_.Write(file));
    QDir().mkpath(P("C"));
    tree_ = std::make_unique<TSystemTreeForm>();
    tree_->SetRoots({files_.Root()});
    // Upper-case and lower-case masks and a trailing semicolon are mixed on purpose: *.JPG has to
    // match x.jpg, and the empty last part must not let note.txt through.
    tree_->SetFileMasks("*.JPG;*.png;");
    tree_->show();
  }

  void masksShowFoldersFirstAndMatchingFilesIgnoringCase() {
    QCOMPARE(ChildNames("A"), QStringList({"B", "a.jpg.jpg", "x.jpg", "y.png"}));
    QCOMPARE(ChildNames("A/B"), QStringList({"PHOTO.JPG", "z.jpg"}));
  }

  void headerSortFlipsNamesAndKeepsFoldersFirst() {
    // Reads the folder first, so that the sort has to reorder rows already loaded. Only the files
    // turn round; folder B stays on top.
    ChildNames("A");
    Model()->sort(0, Qt::DescendingOrder);
    QCOMPARE(ChildNames("A"), QStringList({"B", "y.png", "x.jpg", "a.jpg.jpg"}));
  }

  void expandingTakesTheParentsMarkButNotAMixedOne() {
    Tick("A", Qt::Checked);  // A is read by FindNode, its children follow the tick
    QCOMPARE(State("A/x.jpg"), int(Qt::Checked));
    QCOMPARE(State("A/B"), int(Qt::Checked));
    Expand("A/B");  // read in the background
    QTRY_COMPARE(Model()->rowCount(Node("A/B")), 2);
    QCOMPARE(State("A/B/z.jpg"), int(Qt::Checked));

    tree_->SetChecked(P("A/B/z.jpg"), false);
    QCOMPARE(State("A/B"), int(Qt::PartiallyChecked));
    // Collapsing drops the children, and their marks go with them. On the next read the parent is
    // mixed and gives no mark to hand down, so even PHOTO.JPG, ticked until now, comes back
    // unticked.
    tree_->View()->collapse(Node("A/B"));
    QCOMPARE(Model()->rowCount(Node("A/B")), 0);
    Expand("A/B");
    QTRY_COMPARE(Model()->rowCount(Node("A/B")), 2);
    QCOMPARE(State("A/B/z.jpg"), int(Qt::Unchecked));
    QCOMPARE(State("A/B/PHOTO.JPG"), int(Qt::Unchecked));
  }

  void clicksPropagateBothWays() {
    Tick("", Qt::Checked);
    // One unticked file turns B, A and the root to mixed. Ticking it again makes every child
    // complete, and the full mark climbs back to the root.
    Tick("A/B/z.jpg", Qt::Unchecked);
    QCOMPARE(State("A/B"), int(Qt::PartiallyChecked));
    QCOMPARE(State("A"), int(Qt::PartiallyChecked));
    QCOMPARE(State(""), int(Qt::PartiallyChecked));
    Tick("A/B/z.jpg", Qt::Checked);
    QCOMPARE(State(""), int(Qt::Checked));
  }

  void spaceTicksTheCurrentNode() {
    QVERIFY(QTest::qWaitForWindowActive(tree_.get()));
    tree_->View()->setFocus();
    tree_->View()->setCurrentIndex(Node("C"));
    QTest::keyClick(tree_->View(), Qt::Key_Space);
    QCOMPARE(State("C"), int(Qt::Checked));
  }

  void setCheckedOnADeepPathOpensItAndMixesAncestors() {
    // Nothing has been expanded here, so the call itself has to read and open each folder on the
    // way down.
    tree_->SetChecked(P("A/B/PHOTO.JPG"), true);
    QVERIFY(tree_->View()->isExpanded(Node("")));
    QVERIFY(tree_->View()->isExpanded(Node("A")));
    QVERIFY(tree_->View()->isExpanded(Node("A/B")));
    QVERIFY(tree_->IsChecked(P("A/B/PHOTO.JPG")));
    QCOMPARE(State("A/B/z.jpg"), int(Qt::Unchecked));
    for (const char* folder : {"", "A", "A/B"}) QCOMPARE(State(folder), int(Qt::PartiallyChecked));
    tree_->SetChecked(P("A/missing.jpg"), true);  // no node: nothing happens
    QVERIFY(!Node("A/missing.jpg").isValid());
  }

  void untickingInsideATickedFolderKeepsTheOthers() {
    Tick("A", Qt::Checked);
    tree_->SetChecked(P("A/x.jpg"), false);
    QStringList folders, files;
    // A fully ticked folder is reported once, without its files. A is mixed because of x.jpg, so
    // it is replaced by its parts: folder B and the two files still ticked.
    tree_->GetCheckedItems(folders, files);
    QCOMPARE(folders, QStringList({P("A/B")}));
    QCOMPARE(files, QStringList({P("A/a.jpg.jpg"), P("A/y.png")}));
  }

  void collapseAllKeepsOnlyTopLevelTicks() {
    tree_->SetChecked(P("A/x.jpg"), true);
    tree_->SetRoots({files_.Root(), P("C")});
    // C is now a child of the first root and also a root itself. Lookup prefers the longest root,
    // so this ticks the top-level node, whose mark survives CollapseAll().
    Tick("C", Qt::Checked);
    tree_->SetChecked(P("A/x.jpg"), true);
    tree_->CollapseAll();
    QCOMPARE(Model()->rowCount(Model()->index(0, 0)), 0);
    // The first root was mixed only through x.jpg. With its children dropped, no tick is left to
    // account for.
    QCOMPARE(Model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(State("C"), int(Qt::Checked));
    QVERIFY(!tree_->IsChecked(P("A/x.jpg")));
  }

  void findNodePrefersExactCaseAndTheLongestRoot() {
    // Makes x.jpg and X.jpg neighbours, so a lookup that ignored case from the start could return
    // the wrong one.
    QVERIFY(files_.Write("A/X.jpg"));
    tree_->SetRoots({files_.Root(), P("A")});
    const QModelIndex upper = Model()->FindNode(P("A/X.jpg"));
    QCOMPARE(Model()->PathOf(upper), P("A/X.jpg"));
    QCOMPARE(Model()->PathOf(upper.parent()), P("A"));
    // A has no parent, which shows that the node was found under the root A and not under the
    // scratch root that also contains it.
    QVERIFY(!upper.parent().parent().isValid());
    // No name matches exactly here, so the lookup falls back to ignoring case and returns the path
    // as spelled on disk.
    QCOMPARE(Model()->PathOf(Model()->FindNode(P("a/y.PNG"))), P("A/y.png"));
  }

  void emptyAndVanishedFoldersOfferNothingToOpen() {
    QVERIFY(files_.Write("D/any.txt"));
    QVERIFY(!Model()->hasChildren(Node("C")));  // empty
    const QModelIndex d = Node("D");
    QVERIFY(Model()->hasChildren(d));  // its file is no image, but it is something
    QDir(P("D")).removeRecursively();
    // The folder is already gone, so the listing comes back empty and the arrow offered before has
    // to disappear.
    Expand("D");
    QTRY_VERIFY(!Model()->hasChildren(d));
  }

  void foldersOnTheWayCanBeReadAhead() {
    auto toRead = [this](const QStringList& paths) {
      QStringList folders = Model()->FoldersToRead(paths);
      // Sorted so that the comparison does not depend on the order in which the model reports the
      // folders.
      folders.sort();
      return folders;
    };
    // The first path needs the root, A and A/B, the second the root and A; shared folders appear
    // once.
    QCOMPARE(toRead({P("A/B/z.jpg"), P("A/x.jpg")}), QStringList({files_.Root(), P("A"), P("A/B")}));
    Node("A/x.jpg");  // reads the root and A
    QCOMPARE(toRead({P("A/B/z.jpg"), P("A/x.jpg")}), QStringList({P("A/B")}));
    // The file in this listing does not exist on disk, so finding its node proves that the
    // supplied listing was used.
    Model()->UseListings({{P("C"), {{"seen-elsewhere.jpg"}}}});
    QVERIFY(Node("C/seen-elsewhere.jpg").isValid());
    Model()->UseListings({});
  }

  void defaultRootsAreSlashAndHome() {
    // value() gives an empty string when the list is too short, so a missing root fails the
    // comparison instead of stopping the program.
    const QStringList roots = TFolderTreeModel::DefaultRoots();
    QCOMPARE(roots.value(0), QString("/"));
    QCOMPARE(roots.value(1), QDir::cleanPath(qEnvironmentVariable("HOME")));
  }

  void pseudoFoldersListNothing() {
    // On Linux both folders have entries, so an empty result means that ListFolder refuses them,
    // with or without a trailing slash.
    QVERIFY(ListFolder("/proc", {}).empty());
    QVERIFY(ListFolder("/sys/", {}).empty());
  }
};

SCALORA_APP_TEST_MAIN(TFolderTreeTest)
#include "tst_foldertree.moc"
