// The file page: adding, dropping, removing, the folder-view sync and the preview.
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include <filesystem>

#include "AppTestEnv.h"
#include "ScratchTree.h"
#include "app/FileSelectPage.h"
#include "app/FolderTreeModel.h"
#include "app/ImageFileScan.h"
#include "app/clPreviewBuilder.h"
#include "app/qlmSystemTreeView.h"
#include "common/DeepFolders.h"

// Builds a fresh scratch folder tree and a fresh TFileSelectPage for each slot, then checks the
// list, the folder view and the preview through the page's calls and its named child widgets.
// Files reach the list through AddPaths, a drop, the file dialog or ticks in the folder tree.
// Showing the folder view ticks what is listed, and leaving or syncing it turns the ticks back
// into the list. Files found below a folder also carry a sub-folder, kept in a map by path.
// Preview pictures arrive some time after a row is selected, so the tests poll for them.
class TFileListTest : public QObject {
  Q_OBJECT

 private:
  // Members are destroyed in reverse order, so at the end the page goes before the scratch folders
  // it shows.
  TScratchTree files_;
  std::unique_ptr<TFileSelectPage> page_;

  QString P(const QString& relative) const { return files_.P(relative); }
  QTreeWidget* List() const { return page_->findChild<QTreeWidget*>("ListView1"); }
  QLabel* PreviewBox() const { return page_->findChild<QLabel*>("cxImage1"); }
  // Preview builders are children of the page, so counting them shows whether selecting a row
  // started one.
  int Builders() const { return int(page_->findChildren<TPreviewBuilder*>().size()); }
  void Drop(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    // The remote address added after the local files rides along in every drop, so the exact lists
    // expected by the callers also prove that it adds no row.
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    urls << QUrl("https://example.org/remote.png");  // only local files count
    data->setUrls(urls);
    // Qt delivers a drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List()->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List()->viewport(), &drop);
    // The events do not take ownership of the mime data, so it is freed here, once both have been
    // handled.
    delete data;
  }
  void Select(const QString& path) {
    // Matches the whole path in the first column with case respected, so A.png and a.png stay
    // apart; when a path is listed twice, the first row is taken.
    const auto rows = List()->findItems(path, Qt::MatchExactly);
    QVERIFY(!rows.isEmpty());
    List()->setCurrentItem(rows.first());
  }
  void TickInTree(const QString& path) {
    TFolderTreeModel* model = page_->FolderTree()->Model();
    // Uses the model's check-state role, the way a click on a check box does in Qt's views, so
    // ticking a folder here acts as it would for a user.
    QVERIFY(model->setData(page_->FolderTree()->FindNode(path), int(Qt::Checked), Qt::CheckStateRole));
  }

 private slots:
  void init() {
    files_.Reset();
    // A.png and a.png differ in case alone, so the tests need a file system that respects case.
    for (const char* name : {"pics/b.png", "pics/A.png", "pics/a.png", "pics/sub/C.png", "other/d.png"})
      QVERIFY(files_.WriteImage(name, 8, 6));
    QVERIFY(files_.Write("pics/readme.txt", "text"));
    // Has an image's suffix but no image in it: a folder search, which goes by the name, lists it,
    // while the preview has to stay empty.
    QVERIFY(files_.Write("pics/broken.png", "not an image at all"));
    page_ = std::make_unique<TFileSelectPage>();
    page_->FolderTree()->SetRoots({files_.Root()});
    page_->FirstActivation();
    page_->resize(600, 400);
  }

  void dialogAddsSkipListedPathsButDropsDoNot() {
    const QStringList files = {P("pics/a.png"), P("pics/b.png")};
    // A repeat is skipped both within one call and against what is already listed. The drop below
    // adds the same path twice all the same, which makes 2 + 2 = 4 rows.
    page_->AddPaths({files[0], files[1], files[0]});
    page_->AddPaths({files[1]});
    QCOMPARE(page_->FileList(), files);
    Drop({files[0], files[0]});
    QCOMPARE(page_->FileList(), files + QStringList({files[0], files[0]}));
    QCOMPARE(List()->topLevelItemCount(), 4);
  }

  void rowsShowPathSizeAndType() {
    page_->AddPaths({P("pics/a.png"), P("pics/readme.txt")});
    QTreeWidgetItem* image = List()->topLevelItem(0);
    QCOMPARE(image->text(0), P("pics/a.png"));
    QVERIFY(image->text(1).endsWith(" KB"));
    QVERIFY(!image->text(2).isEmpty());
    // A file named directly is listed even when it is no image, and just its type stays empty; a
    // folder search leaves the same readme.txt out.
    QVERIFY(List()->topLevelItem(1)->text(2).isEmpty());
  }

  void aFolderAddsItsImagesSortedIgnoringCase() {
    page_->AddPaths({P("pics")});
    // A.png and a.png tie once case is ignored, and the capital comes first. b.png stands before
    // broken.png because the dot sorts before the letter r.
    QCOMPARE(page_->FileList(), QStringList({P("pics/A.png"), P("pics/a.png"), P("pics/b.png"), P("pics/broken.png"),
                                             P("pics/sub/C.png")}));
  }

  void removeAndClear() {
    page_->AddPaths({P("pics/a.png"), P("pics/b.png"), P("other/d.png")});
    Select(P("pics/b.png"));
    page_->RemoveSelected();
    QCOMPARE(page_->FileList(), QStringList({P("pics/a.png"), P("other/d.png")}));
    page_->AddPaths({P("pics/b.png")});  // removed paths may come back
    QCOMPARE(page_->FileList().size(), 3);
    page_->show();
    // The Delete key goes to the focused widget of an active window, so the page must be shown and
    // active before the list can take focus.
    QVERIFY(QTest::qWaitForWindowActive(page_.get()));
    List()->setFocus();
    Select(P("pics/a.png"));
    QTest::keyClick(List(), Qt::Key_Delete);
    // b.png was put back at the end, so the list was a, d, b before the key removed a.
    QCOMPARE(page_->FileList(), QStringList({P("other/d.png"), P("pics/b.png")}));
    page_->ClearFiles();
    QVERIFY(page_->FileList().isEmpty());
    QCOMPARE(List()->topLevelItemCount(), 0);
  }

  void aTickedFolderReplacesTheListOnLeavingTheFolderView() {
    page_->AddPaths({P("other/d.png")});
    page_->ShowFolderView();
    QVERIFY(page_->FolderTree()->IsChecked(P("other/d.png")));
    // Showing the folder view ticked d.png because it was listed. Unticking it shows that leaving
    // the view replaces the old list and does not add to it.
    page_->FolderTree()->SetChecked(P("other/d.png"), false);
    TickInTree(P("pics"));
    page_->ShowListView();
    QCOMPARE(page_->FileList(), QStringList({P("pics/A.png"), P("pics/a.png"), P("pics/b.png"), P("pics/broken.png"),
                                             P("pics/sub/C.png")}));
  }

  // Only files below a folder that was added have a sub-folder; in the folder
  // view, files have theirs below the folder that holds all that is ticked.
  void filesFromFoldersCarryTheirSubFolders() {
    QVERIFY(files_.WriteImage("other/deep/er/e.png", 8, 6));
    const auto native = [this](const char* relative) { return P(relative).toStdString(); };
    // The folder gives C.png its "sub/", while the files directly in pics get no entry. d.png is
    // named by itself and has none either, and the second mention of C.png is a repeat that must
    // not wipe out the entry it has.
    page_->AddPaths({P("pics"), P("other/d.png"), P("pics/sub/C.png")});
    QCOMPARE(page_->SubFolders(), (scalora::TSubFolders{{native("pics/sub/C.png"), "sub/"}}));
    page_->AddPaths({P("other")});
    // d.png was listed before and stays without an entry; e.png is new, so the map grows from one
    // to two.
    QCOMPARE(page_->SubFolders().size(), size_t(2));
    QCOMPARE(page_->SubFolders().at(native("other/deep/er/e.png")), std::string("deep/er/"));
    Select(P("pics/sub/C.png"));
    page_->RemoveSelected();
    // Taking a file off the list must take its entry out of the map as well.
    QCOMPARE(page_->SubFolders().count(native("pics/sub/C.png")), size_t(0));
    page_->ShowFolderView();
    page_->FolderTree()->SetChecked(P("other/d.png"), false);
    page_->FolderTree()->SetChecked(P("other/deep/er/e.png"), false);
    TickInTree(P("other/deep"));
    page_->ShowListView();
    // Ticks now lie under both pics and other, so the folder that holds them all is the scratch
    // root, and the sub-folders start with "other/" and "pics/".
    QCOMPARE(page_->SubFolders().at(native("other/deep/er/e.png")), std::string("other/deep/er/"));
    QCOMPARE(page_->SubFolders().at(native("pics/a.png")), std::string("pics/"));
  }

  // Ticks spread over sub-folders, as a round trip through the list view sets
  // them, keep the structure a ticked parent keeps: no two outputs share a path.
  void theFolderViewKeepsTheStructureOfWhatIsTicked() {
    for (const char* name : {"tree/a/x.png", "tree/b/x.png", "tree/c/x.png"}) QVERIFY(files_.WriteImage(name, 8, 6));
    const auto native = [this](const char* relative) { return P(relative).toStdString(); };
    page_->AddPaths({P("tree")});
    page_->ShowFolderView();
    // The round trip turns one added folder into three ticked files. The folder holding them all
    // is tree, so the sub-folders come out as they were.
    page_->ShowListView();
    const scalora::TSubFolders all = {
        {native("tree/a/x.png"), "a/"}, {native("tree/b/x.png"), "b/"}, {native("tree/c/x.png"), "c/"}};
    QCOMPARE(page_->SubFolders(), all);
    page_->ShowFolderView();
    // b/x.png and c/x.png still have tree in common, so they keep "b/" and "c/"; without these,
    // two files named x.png would aim at one output path.
    page_->FolderTree()->SetChecked(P("tree/a/x.png"), false);
    page_->ShowListView();
    QCOMPARE(page_->SubFolders(),
             (scalora::TSubFolders{{native("tree/b/x.png"), "b/"}, {native("tree/c/x.png"), "c/"}}));
  }

  void aDroppedFolderBringsItsImagesWithTheirSubFolders() {
    Drop({P("other/d.png"), P("pics")});
    // The drop's own order is kept and the folder is expanded in its place, sorted within itself.
    QCOMPARE(page_->FileList(), QStringList({P("other/d.png"), P("pics/A.png"), P("pics/a.png"), P("pics/b.png"),
                                             P("pics/broken.png"), P("pics/sub/C.png")}));
    QCOMPARE(page_->SubFolders(), (scalora::TSubFolders{{P("pics/sub/C.png").toStdString(), "sub/"}}));
  }

  void aRemovedFileStaysOutAfterTheNextSync() {
    page_->ShowFolderView();
    TickInTree(P("pics"));
    // Turns the ticks into the list while the folder view still shows, so the later switch to the
    // list view starts from a list already in step.
    page_->SyncIfFolderView();
    page_->ShowListView();
    Select(P("pics/sub/C.png"));
    page_->RemoveSelected();
    page_->ShowFolderView();
    // pics was ticked as a whole, so removing the row has to untick the file in the tree too, or
    // the next sync would bring it back.
    QVERIFY(!page_->FolderTree()->IsChecked(P("pics/sub/C.png")));
    const QStringList expected = {P("pics/A.png"), P("pics/a.png"), P("pics/b.png"), P("pics/broken.png")};
    QCOMPARE(page_->FileList(), expected);  // FileList syncs while the folder view shows
    page_->ShowListView();
    QCOMPARE(page_->FileList(), expected);
  }

  void searchFollowsLinksOnceAndCanBeStopped() {
    // The link leads back to the folder being searched. A search that followed it again and again
    // would list the same pictures under ever longer paths; each is expected once, under its real
    // path.
    QVERIFY(QFile::link(P("pics"), P("pics/sub/loop")));
    QStringList found = FindImagesBelow(P("pics"), {"png"});
    // The order in which the search finds files is not part of this check, so the result is sorted
    // before it is compared.
    SortPathsIgnoringCase(found);
    QCOMPARE(found, QStringList({P("pics/A.png"), P("pics/a.png"), P("pics/b.png"), P("pics/broken.png"),
                                 P("pics/sub/C.png")}));
    // The flag is set before the search begins, so nothing at all may be returned.
    const std::atomic<bool> stop{true};
    QVERIFY(FindImagesBelow(P("pics"), {"png"}, &stop).isEmpty());
    // Links such as /proc/self/root lead out of /proc to the whole file system, and an empty
    // result shows that the search brings back no pictures through them.
    QVERIFY(FindImagesBelow("/proc", {"png"}).isEmpty());
  }

  // The Add Image(s) dialog opens in the home (or pictures) folder, then where files were last chosen.
  void addDialogOpensWherePicturesWereLastChosen() {
    QStringList openedIn;
    auto answer = [&](const QString& file) {
      // The file name is copied into the lambda because the timer fires after answer() has
      // returned, when the reference it was given may no longer hold; the other names live as long
      // as the slot.
      QTimer::singleShot(0, this, [&, file] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Read before a file is selected, since selecting one may change the dialog's folder.
        openedIn << dialog->directory().absolutePath();
        dialog->selectFile(file);
        // QFileDialog's accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
      });
    };
    answer(P("pics/a.png"));
    page_->AddImagesFromDialog();
    answer(P("other/d.png"));
    page_->AddImagesFromDialog();
    QCOMPARE(openedIn.size(), 2);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QVERIFY2(openedIn[0] == QDir::homePath() || openedIn[0] == pictures, qPrintable(openedIn[0]));
    QCOMPARE(openedIn[1], P("pics"));
    QCOMPARE(page_->FileList(), QStringList({P("pics/a.png"), P("other/d.png")}));
  }

  // A folder the search cannot read is named, with the reason, and the rest is added.
  void foldersThatCannotBeReadAreNamed() {
    // The folders are nested so deep that a path runs into the system's length limit, which gives
    // the search a folder it cannot read without touching permissions.
    const std::string deep = scalora::testing::MakeDeepFolders(QFile::encodeName(P("pics")).toStdString(), 22);
    QVERIFY(!deep.empty());
    QString warning;
    QTimer::singleShot(0, this, [&] {
      QTRY_VERIFY(QApplication::activeModalWidget());
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box) warning = box->text();
      QApplication::activeModalWidget()->close();
    });
    page_->AddPaths({P("pics")});
    // Cleared before the checks, because a failing check leaves the slot and the deep folders
    // would stay behind.
    std::filesystem::remove_all(QFile::encodeName(P("pics")).toStdString() + "/" + deep);
    QVERIFY2(warning.contains("could not be read") && warning.contains(": File name too long"), qPrintable(warning));
    QCOMPARE(page_->FileList().size(), 5);
  }

  void searchesLeaveOutWhatTheProgramMade_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("kept");
    // Rows name what is kept by index into this list, so leaving out all[2] means that the file
    // below /s/out is dropped. The test body holds the same four paths, and the two lists must
    // stay alike.
    const QStringList all = {"/s/a.png", "/s/a_00.png", "/s/out/a_00.png", "/s/sub/b.png"};
    QTest::newRow("output folder below") << "/s" << "/s/out" << QStringList() << QStringList({all[0], all[1], all[3]});
    QTest::newRow("other spellings") << "/s/" << "/s/./out/" << QStringList() << QStringList({all[0], all[1], all[3]});
    // An output folder that is the searched folder itself, or lies above it, excludes nothing;
    // otherwise every find would go.
    QTest::newRow("output folder searched") << "/s" << "/s" << QStringList() << all;
    QTest::newRow("output folder above") << "/s" << "/" << QStringList() << all;
    QTest::newRow("beside the sources") << "/s" << "" << QStringList() << all;
    // Files written before are matched by full path: /s/a_00.png goes, /s/out/a_00.png stays
    // despite its equal name, and the path under /elsewhere has no effect.
    QTest::newRow("written before") << "/s" << "" << QStringList({"/s/a_00.png", "/elsewhere/a_00.png"})
                                    << QStringList({all[0], all[2], all[3]});
    // Both rules work together here: the written list takes out all[1] and the output folder
    // all[2]. The root is also the one folder whose path ends in a slash by nature.
    QTest::newRow("the root searched") << "/" << "/s/out" << QStringList({"/s/a_00.png"})
                                       << QStringList({all[0], all[3]});
  }
  void searchesLeaveOutWhatTheProgramMade() {
    QFETCH(QString, folder);
    QFETCH(QString, outputFolder);
    QFETCH(QStringList, written);
    QFETCH(QStringList, kept);
    const TProgramOutputs outputs{outputFolder, QSet<QString>(written.begin(), written.end())};
    const QStringList found = {"/s/a.png", "/s/a_00.png", "/s/out/a_00.png", "/s/sub/b.png"};
    // The paths are made up and nothing is created for them, so the result rests on their
    // spelling.
    QCOMPARE(WithoutOutputs(found, folder, outputs), kept);
  }

  void clearingCollapsesTheFolderView() {
    page_->AddPaths({P("pics/sub/C.png")});
    page_->ShowFolderView();
    page_->ShowListView();
    page_->ClearFiles();
    // Ticking C.png had opened its branch; after clearing, the root node must have no child rows
    // left.
    QCOMPARE(page_->FolderTree()->Model()->rowCount(page_->FolderTree()->Model()->index(0, 0)), 0);
    QVERIFY(!page_->FolderTree()->IsChecked(P("pics/sub/C.png")));
  }

  void dialogFilterStartsWithEverythingReadable() {
    // Qt separates the filters of a file dialog with two semicolons and preselects the first, so
    // the widest one has to lead.
    const QStringList filters = page_->DialogFilter().split(";;");
    QVERIFY(filters[0].startsWith("All supported images ("));
    QVERIFY(filters[0].contains("*.png") && filters[0].contains("*.jpg"));
    QCOMPARE(filters[1], QString("All (*.gif *.cur *.pcx *.ani *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png)"));
    QCOMPARE(filters.last(), QString("Portable Network Graphics (*.png)"));
  }

  void previewOffStartsNoThread() {
    page_->AddPaths({P("pics/a.png"), P("pics/b.png")});
    page_->SetPreviewEnabled(false);
    // The page is never shown in this slot, so isVisible() would be false either way; isVisibleTo
    // tells whether the box would show along with the page.
    QVERIFY(!PreviewBox()->isVisibleTo(page_.get()));
    Select(P("pics/a.png"));
    Select(P("pics/b.png"));
    QCOMPARE(Builders(), 0);
    page_->SetPreviewEnabled(true);
    Select(P("pics/a.png"));
    QCOMPARE(Builders(), 1);
    Select(P("pics/a.png"));  // the same file again: no new builder
    QCOMPARE(Builders(), 1);
  }

  void previewShowsSmallImagesAsTheyAreAndEmptiesForBrokenOnes() {
    page_->AddPaths({P("pics/a.png"), P("pics/broken.png")});
    Select(P("pics/a.png"));
    // Waiting for the first picture makes the empty preview below a real change and not just the
    // starting state. At 8 by 6 the picture must not be enlarged to fill the box.
    QTRY_COMPARE(PreviewBox()->pixmap().size(), QSize(8, 6));
    Select(P("pics/broken.png"));
    QTRY_VERIFY(PreviewBox()->pixmap().isNull());
  }

  void aFileTakenOffTheListLeavesThePreview_data() {
    QTest::addColumn<bool>("clear");
    QTest::newRow("remove") << false;
    QTest::newRow("clear list") << true;
  }
  void aFileTakenOffTheListLeavesThePreview() {
    QFETCH(bool, clear);
    page_->AddPaths({P("pics/a.png")});
    Select(P("pics/a.png"));
    QTRY_VERIFY(!PreviewBox()->pixmap().isNull());
    clear ? page_->ClearFiles() : page_->RemoveSelected();
    // Checked without polling, so the picture must be gone by the time the removing call returns.
    QVERIFY(PreviewBox()->pixmap().isNull());
    page_->AddPaths({P("pics/a.png")});
    Select(P("pics/a.png"));
    // The same path was the last one shown, so whatever skips a repeated file must have been
    // forgotten when the file left the list.
    QTRY_VERIFY2(!PreviewBox()->pixmap().isNull(), "shown again when listed again");
  }

  // Stored 8 x 6, red on the left; the EXIF orientation says to turn it a
  // quarter clockwise, so upright it is 6 x 8 with red along the top.
  void previewShowsPhotosUpright() {
    QImage stored(8, 6, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 3; ++x) stored.setPixel(x, y, qRgb(255, 0, 0));
    // Encoded into memory first, so that the orientation segment can be spliced in before the file
    // is written.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && stored.save(&buffer, "JPG", 100));
    // An APP1 segment right after the start marker: one little-endian IFD entry, orientation (0x0112) = 6.
    const char exif[] = "\xFF\xE1\x00\x22" "Exif\0\0" "II*\0\x08\0\0\0" "\x01\0"
                        "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0" "\0\0\0\0";
    // The length is given outright because the data holds zero bytes that would end a plain string
    // early; minus one leaves out the literal's closing zero. Position 2 is just past the two-byte
    // start marker.
    jpeg.insert(2, QByteArray(exif, sizeof exif - 1));
    QFile file(P("turned.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size());
    file.close();
    page_->AddPaths({P("turned.jpg")});
    Select(P("turned.jpg"));
    QTRY_COMPARE(PreviewBox()->pixmap().size(), QSize(6, 8));
    const QImage shown = PreviewBox()->pixmap().toImage();
    // Upright, the red part fills rows 0 to 2 and the blue part rows 3 to 7. The limits of 200 and
    // 60 leave room for the colour shifts of JPEG.
    QVERIFY(qRed(shown.pixel(3, 0)) > 200 && qBlue(shown.pixel(3, 0)) < 60);
    QVERIFY(qBlue(shown.pixel(3, 7)) > 200 && qRed(shown.pixel(3, 7)) < 60);
  }

  void previewShrinksLargeImagesToTheBox() {
    QVERIFY(files_.WriteImage("big.png", 2000, 500));
    page_->AddPaths({P("big.png")});
    // Taken before the picture arrives, so a box that grew to fit its picture would be noticed.
    const QSize box = PreviewBox()->size();
    Select(P("big.png"));
    QTRY_VERIFY(!PreviewBox()->pixmap().isNull());
    const QSize shown = PreviewBox()->pixmap().size();
    QVERIFY(shown.width() <= box.width() && shown.height() <= box.height());
    // The picture is four times as wide as it is high, and rounding the height by one pixel shifts
    // the product by 4. At 201 wide and 50 high, for example, the difference is 1.
    QVERIFY(qAbs(shown.width() - shown.height() * 4) <= 4);
  }
};

SCALORA_APP_TEST_MAIN(TFileListTest)
#include "tst_filelist.moc"
