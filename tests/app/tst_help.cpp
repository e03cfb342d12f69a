/*
 * Tests the help window: the single shared one made by ShowHelp, and separate ones built on pages
 * that the tests write into a temporary folder. Links are followed from the keyboard, and the
 * outcome is read from the browser's address, the history buttons or a record left by a substitute
 * xdg-open. initTestCase() puts that script first on PATH, so no real browser starts. The folder
 * lasts for the whole run, so pages and the record remain from one test to the next.
 */
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolButton>

#include "AppTestEnv.h"
#include "app/HelpWindow.h"

class TestHelp : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  QString PathOf(const QString& name) const { return dir_.filePath(name); }

  void WritePage(const QString& name, const QString& body) const {
    // The file is closed when the helper returns, which puts the page on disk before a window
    // loads it.
    QFile file(PathOf(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("<html><body>" + body + "</body></html>").toUtf8());
  }

  static QTextBrowser* BrowserOf(const QWidget* window) { return window->findChild<QTextBrowser*>("HelpBrowser"); }
  static QToolButton* Button(const QWidget* window, const char* name) { return window->findChild<QToolButton*>(name); }

  // Follows the page's first link the way a keyboard user does.
  static void ActivateFirstLink(QTextBrowser* browser) {
    // Tab moves the browser's focus to the first link and Return activates it, so the page must
    // contain a link and the browser must receive the keys.
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
  }

  static int OpenHelpWindows() {
    int count = 0;
    // Hidden windows are left out, so one that has been closed but not yet deleted does not count.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<THelpWindow*>(widget) && widget->isVisible()) ++count;
    return count;
  }

 private slots:
  // A stand-in for xdg-open on PATH records what the desktop was asked to open.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir().mkpath(PathOf("bin")));
    QFile opener(PathOf("bin/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // Renamed into place, so the test never reads a half-written record.
    opener.write(("#!/bin/sh\nprintf '%s' \"$1\" > '" + PathOf("opened.tmp") + "' && mv '" + PathOf("opened.tmp") +
                  "' '" + PathOf("opened.txt") + "'\n")
                     .toUtf8());
    // Closing writes the buffered text out. Linux also refuses to run a file that is still open
    // for writing.
    opener.close();
    // Without the execute permission the search along PATH would pass over the script and could
    // reach the real opener.
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The script's folder goes in front because the first match on PATH wins; the old value stays
    // behind it so that the script can still find mv.
    qputenv("PATH", (PathOf("bin") + ":").toUtf8() + qgetenv("PATH"));
  }

  // Runs after each test, so the next ShowHelp() starts without a window. Deleting null does
  // nothing, which covers tests that leave none.
  void cleanup() { delete THelpWindow::Instance(); }

  void showHelpOpensTheGuideOfTheProgramFolder() {
    THelpWindow* window = THelpWindow::ShowHelp();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Scalora Help"));
    const QUrl guide = QUrl::fromLocalFile(QString(SCALORA_BIN_DIR) + "/docs/help/index.html");
    QCOMPARE(BrowserOf(window)->source(), guide);
    QCOMPARE(window->HomeUrl(), guide);
    QVERIFY(BrowserOf(window)->toPlainText().contains("Quick Start"));
    // The title takes its colour from help.css, so the style sheet was found and read.
    QTextCursor title(BrowserOf(window)->document());
    // A text cursor reports the format of the character before it, so it has to step over the
    // first letter to see the title's colour.
    title.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(title.charFormat().foreground().color(), QColor("#1b4f8f"));
    // Every picture of the guide loads.
    int pictures = 0;
    for (QTextBlock block = BrowserOf(window)->document()->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
        // Plain text fragments give an invalid image format and are passed over.
        if (!image.isValid()) continue;
        ++pictures;
        // The loader may answer with raw bytes or with a decoded image; either one counts as
        // loaded.
        const QVariant loaded = BrowserOf(window)->loadResource(QTextDocument::ImageResource, QUrl(image.name()));
        QVERIFY2(!loaded.value<QByteArray>().isEmpty() || !loaded.value<QImage>().isNull(), qPrintable(image.name()));
      }
    // Without a lower limit the loop would also pass on a guide in which it found no pictures at
    // all.
    QVERIFY(pictures >= 5);
  }

  void showHelpAgainRaisesTheOpenWindow() {
    THelpWindow* first = THelpWindow::ShowHelp();
    THelpWindow* second = THelpWindow::ShowHelp();
    QCOMPARE(second, first);
    QCOMPARE(OpenHelpWindows(), 1);
    QVERIFY(second->windowState() & Qt::WindowMaximized);
  }

  void closedWindowIsMadeAnew() {
    THelpWindow::ShowHelp()->close();
    // The closed window is destroyed later, from the event loop, and Instance() becomes null after
    // that; hence the wait.
    QTRY_VERIFY(!THelpWindow::Instance());
    QVERIFY(THelpWindow::ShowHelp());
    QCOMPARE(OpenHelpWindows(), 1);
  }

  void webLinkOpensOnTheDesktopNotInside() {
    // The ampersand is escaped as HTML requires. The record must hold a plain "&", with the whole
    // address passed to the opener as one argument.
    WritePage("web.html", "<a href=\"https://example.org/scalora?a=1&amp;b=2\">site</a>");
    THelpWindow window(PathOf("web.html"));
    window.show();
    ActivateFirstLink(BrowserOf(&window));
    QFile opened(PathOf("opened.txt"));
    // The opener is a separate process, so its record turns up some time after the key press.
    QTRY_VERIFY(opened.exists());
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(opened.readAll()), QString("https://example.org/scalora?a=1&b=2"));
    QCOMPARE(BrowserOf(&window)->source(), QUrl::fromLocalFile(PathOf("web.html")));
    // Back stays disabled, which shows that the link added nothing to the window's history.
    QVERIFY(!Button(&window, "HelpBack")->isEnabled());
  }

  void guideLinksNavigateInsideWithHistory() {
    WritePage("a.html", "<a href=\"b.html\">next</a>");
    WritePage("b.html", "<p>second page</p>");
    THelpWindow window(PathOf("a.html"));
    window.show();
    // The Alt+Right shortcut further down works only in the active window.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTextBrowser* browser = BrowserOf(&window);
    const QUrl a = QUrl::fromLocalFile(PathOf("a.html"));
    const QUrl b = QUrl::fromLocalFile(PathOf("b.html"));
    ActivateFirstLink(browser);
    QCOMPARE(browser->source(), b);
    QVERIFY(Button(&window, "HelpBack")->isEnabled());
    QTest::mouseClick(Button(&window, "HelpBack"), Qt::LeftButton);
    QCOMPARE(browser->source(), a);
    QVERIFY(Button(&window, "HelpForward")->isEnabled());
    QTest::keyClick(&window, Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE(browser->source(), b);  // a shortcut animates the click first
    // Home returns to the page the window was built with, here a.html, and not to the program's
    // own guide.
    QTest::mouseClick(Button(&window, "HelpHome"), Qt::LeftButton);
    QCOMPARE(browser->source(), a);
  }

  void linkToAnythingElseStaysIgnored() {
    WritePage("other.html", "<a href=\"file:///etc/passwd\">local</a>");
    // An earlier test may have left a record, which would look as if this link had been opened.
    QFile::remove(PathOf("opened.txt"));
    THelpWindow window(PathOf("other.html"));
    window.show();
    ActivateFirstLink(BrowserOf(&window));
    // Nothing signals that a link was ignored, so the test gives a wrongly started opener 200 ms
    // to leave its record.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(PathOf("opened.txt")));
    QCOMPARE(BrowserOf(&window)->source(), QUrl::fromLocalFile(PathOf("other.html")));
  }

  void missingGuideIsNamedInTheWindow() {
    // Neither the folder nor the file exists. The window must still be usable: it names the path,
    // has no home address and keeps the Home button off.
    THelpWindow window(PathOf("gone/index.html"));
    const QString text = BrowserOf(&window)->toPlainText();
    QVERIFY(text.contains(PathOf("gone/index.html")));
    QVERIFY(text.contains("cannot be found"));
    QVERIFY(!Button(&window, "HelpHome")->isEnabled());
    QVERIFY(window.HomeUrl().isEmpty());
  }

  void buttonsAreNamedAndReachableByKeyboard() {
    THelpWindow window(PathOf("a.html"));
    for (const char* name : {"HelpBack", "HelpForward", "HelpHome"}) {
      QToolButton* button = Button(&window, name);
      QVERIFY2(!button->accessibleName().isEmpty(), name);
      // The focus policy is a set of flags, so testing the Tab bit also accepts policies that
      // include clicking.
      QVERIFY2(button->focusPolicy() & Qt::TabFocus, name);
      QVERIFY2(!button->shortcut().isEmpty(), name);
    }
    QVERIFY(!BrowserOf(&window)->accessibleName().isEmpty());
  }
};

SCALORA_APP_TEST_MAIN(TestHelp)
#include "tst_help.moc"
