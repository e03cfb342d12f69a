// First start of the main window with no data, no settings and no output folder.
#include <QAccessible>
#include <QDir>
#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QApplication>
#include <QtTest>

#include "AppTestEnv.h"
#include "WindowTestKit.h"
#include "app/AppOptionsPage.h"
#include "app/Settings.h"
#include "app/HelpWindow.h"
#include "app/fWaterMarkSettings.h"
#include "app/qlmAbout.h"
#include "update/fWebUpdateForm.h"

// Starts the main window in the test home and checks what a new user meets: default values, the
// menu, the caption buttons, hints, navigation and accessible names. Apart from
// memoryLabelAndBounds, which builds just the options page, the tests get a window from
// ShowActivatedWindow and reach its widgets by object name. The tests share one home folder on
// disk, and Qt Test runs slots in the order they are declared. The defaults test therefore has to
// stay first: it expects an output folder that does not exist yet, and showing the window creates
// it.
class FirstStartTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheFilePageWithDefaults() {
    // The trailing slash matters, because the same string is later compared character for
    // character with the folder shown in the edit box.
    const QString output = qEnvironmentVariable("SCALORA_HOME") + "/OutPut/";
    // Must be checked before the window is shown. The matching check below finds the folder
    // present, and the pair proves that starting the program made it.
    QVERIFY(!QDir(output).exists());
    auto window = ShowActivatedWindow();
    QCOMPARE(window->windowTitle(), QString("Scalora"));
    QCOMPARE(window->size(), QSize(617, 462));
    QCOMPARE(CurrentPage(*window)->objectName(), QString("tsFileSelect"));
    QVERIFY(NavButton(*window, "AdvGlowButton5")->isChecked());
    QVERIFY(!NavButton(*window, "AdvGlowButton2")->isVisible());
    QVERIFY(QDir(output).exists());

    auto* tasks = window->findChild<QListWidget*>("cxCheckListBox1");
    QVERIFY(tasks);
    QCOMPARE(tasks->count(), 1);
    QCOMPARE(tasks->item(0)->text(), QString("Task #00"));

    QVERIFY(window->findChild<QRadioButton*>("RadioButton2")->isChecked());
    QCOMPARE(window->findChild<QLineEdit*>("JvDirectoryEdit1")->text(), output);
    QCOMPARE(window->findChild<QSpinBox*>("cxSpinEdit7")->value(), 4);
    QCOMPARE(window->findChild<QSpinBox*>("cxSpinEdit6")->value(), 50);
    // The caption is a template with a placeholder for the memory size. If the placeholder is
    // still there, the size was never filled in; memoryLabelAndBounds checks the finished wording.
    QVERIFY(!window->findChild<QLabel*>("Label16")->text().contains("XXX", Qt::CaseInsensitive));
    // Checked while the window is still open, so it covers reading the settings at start and says
    // nothing about what closing may write.
    QVERIFY2(!QFile::exists(SettingsFile()), "nothing is written when the settings are read");
    auto* waterMark = window->findChild<TWaterMartSettingsForm*>();
    QVERIFY2(waterMark && !waterMark->isVisible(), "the watermark dialog is made, hidden, at the first activation");
    QVERIFY(window->findChild<QPushButton*>("WaterMarkOptionsBtn")->isEnabled());
    // The search starts at the page and goes down through its descendants, so a hit proves that
    // the form is parented there and does not float as a window of its own.
    QVERIFY2(window->findChild<QWidget*>("tsWebUpdate")->findChild<scalora::TWebUpdateForm*>(),
             "the update window is embedded in its page");
  }

  void aboutAndHelpMenu() {
    auto window = ShowActivatedWindow();
    auto* menu = window->findChild<QMenu*>("PopupMenu1");
    for (const char* name : {"JvLabel2", "Image8"}) {
      auto* label = window->findChild<QLabel*>(name);
      QVERIFY(label->isVisible());
      // A press without a release is enough here: the menu has to open on the button going down.
      QTest::mousePress(label, Qt::LeftButton);
      QTRY_VERIFY(menu->isVisible());
      // Closed before the next round; otherwise the second label would pass on the menu that the
      // first one opened.
      menu->close();
    }
    // From the keyboard too: the label takes the focus and opens the menu.
    auto* label = window->findChild<QLabel*>("JvLabel2");
    // The label must accept focus for this to mean anything, as the key stands for a user who
    // reached it with Tab.
    label->setFocus();
    QTest::keyClick(label, Qt::Key_Space);
    QTRY_VERIFY(menu->isVisible());
    menu->close();
    QCOMPARE(label->text(), QString("About & Help"));
    // Separators are written as "-" so that the order can be compared as one list. Two dashes in a
    // row mean that the items between two separators are hidden while the separators themselves
    // still count as visible.
    QStringList items;
    for (QAction* action : menu->actions())
      if (action->isVisible()) items << (action->isSeparator() ? "-" : action->text());
    // This build has no support address and no web site: their items are hidden.
    QCOMPARE(items, (QStringList{"Quick Start Guide", "-", "-", "About"}));

    // Triggering the action runs its handler without opening the menu, so the result does not
    // depend on popup timing.
    menu->findChild<QAction*>("N11")->trigger();
    QVERIFY(THelpWindow::Instance());
    // Removes the help window at once, so that it does not stay open through the rest of this test
    // and the ones after it.
    delete THelpWindow::Instance();
    menu->findChild<QAction*>("About1")->trigger();
    // The guarded pointer turns null if the box is destroyed. Closing the main window may hide the
    // box or delete it, and the last check accepts both without touching a dead object.
    QPointer<TqlmAboutForm> about = TqlmAboutForm::SharedAboutBox();
    QVERIFY(about && about->isVisible());
    window->close();
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(!about || !about->isVisible());
  }

  void captionButtonsSitTopRightAndCloseByTheNormalPath() {
    const QString jobs = qEnvironmentVariable("SCALORA_HOME") + "/data/jobs.box";
    // Earlier tests use the same home and may have left a task list there. With the file removed,
    // finding it at the end proves that this close wrote it.
    QFile::remove(jobs);
    auto window = ShowActivatedWindow();
    for (const char* name : {"JvBitmapButton3", "JvBitmapButton2", "JvBitmapButton1"}) {
      // The geometry is relative to the parent widget. With the 617-pixel width from the first
      // test, 617 / 2 gives 308 in whole numbers, so a button has to start at 309 or further
      // right.
      const QRect place = window->findChild<QWidget*>(name)->geometry();
      QVERIFY2(place.left() > window->width() / 2 && place.bottom() < 44, name);
    }
    // QRect::right() is left + width - 1, so a column starting at 0 may be at most 150 pixels
    // wide: its right edge is then 149.
    QVERIFY(window->findChild<QWidget*>("NavColumn")->geometry().right() < 150);
    QTest::mouseClick(window->findChild<QAbstractButton*>("JvBitmapButton1"), Qt::LeftButton);
    QTRY_VERIFY(!window->isVisible());
    QVERIFY2(QFile::exists(jobs), "closing saves the task list");
  }

  // What a screen reader says for each control: its own name, without padding.
  void accessibleNamesTellControlsApart() {
    auto window = ShowActivatedWindow();
    // Asks the accessibility interface instead of reading accessibleName(), so names that Qt
    // derives from a caption or a group title count as well. The interface is not checked for
    // null, so pass widgets that exist.
    auto name = [](QObject* object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); };
    const std::pair<const char*, const char*> named[] = {
        {"cxSpinEdit2", "Fixed Width"},    {"cxSpinEdit3", "Fixed Height"}, {"cxSpinEdit4", "Custom Width"},
        {"cxSpinEdit5", "Custom Height"}, {"JvXPButton8", "Remove"},       {"cxButton1", "Clear List"}};
    for (const auto& [object, expected] : named) QCOMPARE(name(window->findChild<QWidget*>(object)), QString(expected));
    for (QGroupBox* group : window->findChild<QWidget*>("tsOptions")->findChildren<QGroupBox*>())
      QCOMPARE(name(group), group->title());
    for (QToolButton* button : window->findChild<QToolBar*>("ToolBar1")->findChildren<QToolButton*>())
      QVERIFY2(!name(button).isEmpty(), qPrintable(button->objectName()));
    // Captions may be padded with spaces for layout, as in "   &Tasks". This loop fails as soon as
    // such padding reaches the spoken name.
    for (QWidget* widget : window->findChildren<QWidget*>())
      QVERIFY2(name(widget) == name(widget).trimmed(), qPrintable(widget->objectName()));
    auto* plain = window->findChild<QWidget*>("JvBitmapButton2");
    // The two checks belong together: a control that cannot take the focus is announced as a
    // picture, not as a button to press.
    QCOMPARE(plain->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QAccessible::queryAccessibleInterface(plain)->role(), QAccessible::Graphic);
  }

  void memoryLabelAndBounds() {
    TAppOptionsPage page;
    // The size is passed in, so the result does not depend on the machine. It equals 2 * 1024 *
    // 1024 * 1024 bytes, hence 2.00 GB in binary units, and is one more than a signed 32-bit int
    // can hold, so it must travel as a 64-bit value.
    page.SetPhysicalMemory(2147483648LL);
    QCOMPARE(page.findChild<QLabel*>("Label16")->text(), QString("(Total Physical Memory Installed : 2.00 GB)"));
    QCOMPARE(page.findChild<QSpinBox*>("cxSpinEdit6")->maximum(), 1433);
    QCOMPARE(page.findChild<QSpinBox*>("cxSpinEdit6")->minimum(), 1);
    QCOMPARE(page.findChild<QSpinBox*>("cxSpinEdit7")->maximum(), 20);
    QCOMPARE(page.findChild<QSpinBox*>("cxSpinEdit7")->minimum(), 1);
  }

  void hintsFollowTheMouseAndFocus() {
    auto window = ShowActivatedWindow();
    auto* hintArea = window->findChild<QLabel*>("HTMLabel3");
    QWidget* files = NavButton(*window, "AdvGlowButton5");
    // The events are sent by hand, so the test does not depend on where the real pointer is. The
    // same event object serves several widgets.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(files, &enter);
    QCOMPARE(hintArea->text(), QString("<P align=\"center\">Manage <b>File List</b>.</P>"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(files, &leave);
    QVERIFY(hintArea->text().isEmpty());
    // The focus reason decides: arriving by Tab shows the hint of the focused button, just as the
    // pointer would.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(NavButton(*window, "AdvGlowButton4"), &focus);
    QCOMPARE(hintArea->text(), QString("<P align=\"center\">Resize selected Image(s) now.</P>"));
    // Focus that follows a click leaves the pointer's hint alone.
    QApplication::sendEvent(files, &enter);
    // The same button and event type as before, with only the reason changed. The pointer's hint
    // was set again just above, so an unwanted overwrite would show up as the resize text.
    QFocusEvent clicked(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(NavButton(*window, "AdvGlowButton4"), &clicked);
    QCOMPARE(hintArea->text(), QString("<P align=\"center\">Manage <b>File List</b>.</P>"));
    QApplication::sendEvent(hintArea, &enter);
    QVERIFY2(hintArea->text().isEmpty(), "entering the hint area clears it");
  }

  void navigationAcceleratorsSwitchPages() {
    auto window = ShowActivatedWindow();
    // Keyboard shortcuts are matched in the active window, so the accelerators below would do
    // nothing without this and the wait that follows.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_S, "tsAppOptions"}, {Qt::Key_T, "tsOptions"}, {Qt::Key_V, "tsWebUpdate"}};
    // The order is part of the test: the last entry leaves tsWebUpdate in front, and the checks on
    // F and the arrow keys expect that page to stay.
    for (const auto& [key, page] : keys) {
      QTest::keyClick(window.get(), key, Qt::AltModifier);
      QTRY_COMPARE(CurrentPage(*window)->objectName(), QString(page));
    }
    // "Files" and "Finish" share their letter: it moves the focus between them.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    // With two buttons on one letter Qt sees an ambiguous shortcut, so either one may get the
    // focus. Neither is pressed, and the page stays.
    QTRY_VERIFY(NavButton(*window, "AdvGlowButton5")->hasFocus() || NavButton(*window, "AdvGlowButton4")->hasFocus());
    QCOMPARE(CurrentPage(*window)->objectName(), QString("tsWebUpdate"));
    // Arrow keys move the focus along the column and press nothing, Finish least of all.
    auto* files = NavButton(*window, "AdvGlowButton5");
    files->setFocus();
    // The target is looked up again for each key because the focus moves with each step. Three
    // steps down from the file button end on AdvGlowButton4.
    for (int step = 0; step < 3; ++step) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(NavButton(*window, "AdvGlowButton4")->hasFocus());
    QCOMPARE(CurrentPage(*window)->objectName(), QString("tsWebUpdate"));
    QVERIFY(NavButton(*window, "AdvGlowButton6")->isChecked());
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Tab);
    QVERIFY2(NavButton(*window, "AdvGlowButton3")->hasFocus(), "Tab reaches every button of the column");
    // Unlike the arrows, Space presses the focused button, so now the page and the checked button
    // change together.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(CurrentPage(*window)->objectName(), QString("tsOptions"));
    QVERIFY(NavButton(*window, "AdvGlowButton3")->isChecked());
    QVERIFY(!NavButton(*window, "AdvGlowButton6")->isChecked());
    NavButton(*window, "AdvGlowButton3")->click();
    QVERIFY2(NavButton(*window, "AdvGlowButton3")->isChecked(), "a second click keeps it pressed");
    // A screen reader toggles a checkable button; that must show the page as a click does.
    QAccessibleInterface* settings = QAccessible::queryAccessibleInterface(NavButton(*window, "AdvGlowButton7"));
    // Guards the next line, which would otherwise call through a null interface.
    QVERIFY(settings && settings->actionInterface());
    settings->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(CurrentPage(*window)->objectName(), QString("tsAppOptions"));
    QVERIFY(NavButton(*window, "AdvGlowButton7")->isChecked());
    QVERIFY(!NavButton(*window, "AdvGlowButton3")->isChecked());
  }

  void everyControlHasAnAccessibleName() {
    auto window = ShowActivatedWindow();
    for (const char* page : {"tsAppOptions", "tsProcessing"}) {
      for (QWidget* control : window->findChild<QWidget*>(page)->findChildren<QWidget*>()) {
        // Controls that cannot take the focus are skipped, as are widgets that are windows of
        // their own, such as popups; neither is a tab stop on the page.
        if (control->focusPolicy() == Qt::NoFocus || control->isWindow()) continue;
        // A button may rely on its caption, while other controls need an explicit accessible name.
        const bool named = !control->accessibleName().isEmpty() ||
                           (qobject_cast<QAbstractButton*>(control) &&
                            !qobject_cast<QAbstractButton*>(control)->text().isEmpty());
        // The line edit inside a spin box can take the focus but has no name of its own. It is
        // excused through its parent, as the spin box itself is checked in the same loop.
        const bool spinPart = qobject_cast<QAbstractSpinBox*>(control->parentWidget());
        QVERIFY2(named || spinPart, qPrintable(control->objectName()));
      }
    }
  }

 private:
  // Opens the store just to learn its path. QSettings creates no file until a value has been set,
  // so asking does not disturb the check that nothing was written.
  static QString SettingsFile() {
    std::unique_ptr<QSettings> store(OpenSettingsStore());
    return store->fileName();
  }
};

SCALORA_APP_TEST_MAIN(FirstStartTest)
#include "tst_firststart.moc"
