// The About box: version line, contact links, Esc, the shared and the modal box.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "Accessibility.h"
#include "AppTestEnv.h"
#include "Screenshot.h"
#include "app/qlmAbout.h"
#include "support/FileUtils.h"

// Checks the About box through child widgets looked up by object name, so those names are part of
// what is tested. Most slots build a box of their own on the stack, while the menu's box is held
// by the class under test and outlives the slot that opens it. Qt Test runs slots in the order
// they are declared, so no slot before menuReusesTheSharedBox may leave a shared box behind.
class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTitleAndVersion() {
    TqlmAboutForm box;
    QCOMPARE(box.findChild<QLabel*>("Label2")->text(), QString("Scalora"));
    QCOMPARE(box.findChild<QLabel*>("Label1")->text(), QString::fromStdString(scalora::VersionText()));
    QCOMPARE(box.size(), QSize(500, 273));
  }

  void emptyContactSettingsHideTheirLinks() {
    TqlmAboutForm box;
    box.show();
    for (const char* name : {"Label5", "Label7"}) {
      auto* link = box.findChild<QLabel*>(name);
      QCOMPARE(link->isVisible(), !link->accessibleName().isEmpty());
    }
  }

  void escapeCloses() {
    TqlmAboutForm box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
  }

  void modalBoxReturnsAfterEscape() {
    // Queued first because ShowAboutDialog does not return until the box ends; the lambda runs
    // inside the box's own event loop, waits for a modal widget and sends it Escape.
    QTimer::singleShot(0, [] {
      if (QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }))
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    TqlmAboutForm::ShowAboutDialog(nullptr);
    QVERIFY(!QApplication::activeModalWidget());
  }

  void menuReusesTheSharedBox() {
    QVERIFY(!TqlmAboutForm::SharedAboutBox());
    TqlmAboutForm::ShowAboutBox(nullptr);
    TqlmAboutForm* first = TqlmAboutForm::SharedAboutBox();
    QVERIFY(first && first->isVisible());
    TqlmAboutForm::ShowAboutBox(nullptr);
    QCOMPARE(TqlmAboutForm::SharedAboutBox(), first);
    // The pointer is read again after this, so closing must hide the shared box without destroying
    // it at once.
    first->close();
    QVERIFY(!first->isVisible());
  }

  void longTitleIsKeptInside() {
    TqlmAboutForm box;
    auto* title = box.findChild<QLabel*>("Label2");
    title->setText("Scalora with a title far too long for this window");
    title->adjustSize();
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // The text grew after construction, so the limit has to be applied on showing or activation:
    // in a box 500 wide the title must end at 495.
    QCOMPARE(title->x() + title->width(), box.width() - 5);
  }

  void everyControlHasAName() {
    TqlmAboutForm box;
    box.show();
    QCOMPARE(UnnamedControls(&box), QStringList());
  }

  void screenshot() {
    TqlmAboutForm box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    SaveScreenshot(&box, "about-box");
  }
};

SCALORA_APP_TEST_MAIN(AboutTest)
#include "tst_about.moc"
