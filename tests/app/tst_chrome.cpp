// The skinned window: its shape follows the outline picture, it drags only where
// the drag mask is black, and it fades in and out.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppTestEnv.h"
#include "Screenshot.h"
#include "app/WindowChrome.h"
#include "app/qlmFormDrag.h"

namespace {
// Tests shaping, palette, dragging and fading on plain widgets instead of the real main window.
// Mouse input is made of synthetic events: DragBy strings a press, a move and a release together
// through SendMouse, which works out the global position from where the target stands at that
// moment. The left button counts as held except on release, and a move names no button of its own,
// as Qt expects. canDragAt asks the drag object directly, while dragMovesOnlyFromTheDragMask
// checks the same rule through the whole chain of events.
void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                    held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Presses Target at Pos, moves the cursor by Delta and lets go.
void DragBy(QWidget* target, QPoint pos, QPoint delta) {
  SendMouse(target, QEvent::MouseButtonPress, pos);
  SendMouse(target, QEvent::MouseMove, pos + delta);
  // When the move has shifted the window, the same local point maps to a new global one. Press at
  // local (400, 10) with the window at (100, 100) is global (500, 110), the move is (530, 130),
  // and the release becomes (560, 150); the window must still end at (130, 120), so a release may
  // not move it.
  SendMouse(target, QEvent::MouseButtonRelease, pos + delta);
}
}  // namespace

class ChromeTest : public QObject {
  Q_OBJECT

 private slots:
  void outlineRegionKeepsPixelsUnlikeTheTopLeft() {
    // The key is whatever the top-left pixel holds, here black.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    picture.setPixel(2, 0, qRgb(10, 20, 30));
    picture.setPixel(3, 2, qRgb(255, 0, 0));
    // Pixels 1 and 2 of the top row join into one 2 by 1 rectangle. The near-black (10, 20, 30)
    // belongs to the shape, so the key colour is matched exactly and not within a tolerance.
    const QRegion expected = QRegion(1, 0, 2, 1) + QRegion(3, 2, 1, 1);
    QCOMPARE(OutlineRegion(picture), expected);
  }

  void shapedWindowMatchesItsOutlinePicture() {
    QWidget window;
    TWindowChrome chrome(&window, "main");
    const QImage outline = SkinPicture("main-outline.png");
    QVERIFY(!outline.isNull());
    QCOMPARE(window.size(), QSize(617, 462));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    const QRgb key = outline.pixel(0, 0);
    const QPoint samples[] = {{0, 0}, {1, 1}, {616, 0}, {0, 461}, {616, 461}, {308, 231},
                              {3, 3}, {16, 0}, {0, 230}, {616, 230}, {300, 461}, {612, 457}};
    // The expectation is read from the picture itself; the two fixed points after the loop make
    // sure that the mask is neither empty nor the full rectangle.
    for (QPoint p : samples) QCOMPARE(window.mask().contains(p), outline.pixel(p) != key);
    QVERIFY(!window.mask().contains(QPoint(0, 0)));
    QVERIFY(window.mask().contains(QPoint(308, 231)));
  }

  // The skin is light: a dark desktop theme must not give it light text.
  void aDarkDesktopKeepsTheSkinReadable() {
    const QPalette desktop = QApplication::palette();
    QApplication::setPalette(QPalette(QColor(0x30, 0x30, 0x30)));
    QWidget window;
    TWindowChrome chrome(&window, "main");
    QLabel label("text", &window);
    // Both colours are read while the dark palette is still set. The desktop palette is put back
    // before the check, because a failing check leaves the slot at once and the dark palette would
    // stay for the slots that follow.
    const int text = qGray(label.palette().color(QPalette::WindowText).rgb());
    const int ground = qGray(label.palette().color(QPalette::Window).rgb());
    QApplication::setPalette(desktop);
    QVERIFY2(text < 64 && ground > 192, qPrintable(QString("text %1 on %2").arg(text).arg(ground)));
  }

  void canDragAt_data() {
    QTest::addColumn<bool>("useMask");
    QTest::addColumn<bool>("emptyMask");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("drags");
    QTest::newRow("top band") << true << false << QPoint(400, 10) << true;
    QTest::newRow("upper left corner") << true << false << QPoint(20, 90) << true;
    QTest::newRow("white part") << true << false << QPoint(400, 80) << false;
    QTest::newRow("below the mask") << true << false << QPoint(20, 200) << false;
    // A point outside the mask picture, beside it or below it, counts as not draggable.
    QTest::newRow("beyond the right edge") << true << false << QPoint(616, 10) << false;
    QTest::newRow("empty mask") << true << true << QPoint(10, 10) << false;
    // With the mask switched off the position no longer matters, so even a point below the mask
    // picture drags.
    QTest::newRow("mask not used") << false << false << QPoint(400, 300) << true;
  }

  void canDragAt() {
    QFETCH(bool, useMask);
    QFETCH(bool, emptyMask);
    QFETCH(QPoint, pos);
    QFETCH(bool, drags);
    QWidget window;
    TqlmFormDrag drag(&window);
    // Skipping this call leaves the drag object without a picture while the mask is in use, and
    // then no drag may start.
    if (!emptyMask) drag.SetMask(SkinPicture("dragmask.png"));
    drag.SetUseMask(useMask);
    QCOMPARE(drag.CanDragAt(pos), drags);
  }

  void dragMovesOnlyFromTheDragMask() {
    QWidget window;
    TWindowChrome chrome(&window, "main");
    auto* button = new QPushButton("x", &window);
    button->setGeometry(200, 5, 40, 24);
    auto* label = new QLabel("caption", &window);
    label->setGeometry(60, 8, 100, 20);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The refused drags come first, so the window has to be at its starting place after each of
    // them.
    DragBy(&window, QPoint(400, 80), QPoint(30, 20));  // white
    QCOMPARE(window.pos(), QPoint(100, 100));
    DragBy(&window, QPoint(300, 300), QPoint(30, 20));  // below the mask
    QCOMPARE(window.pos(), QPoint(100, 100));
    DragBy(button, QPoint(5, 5), QPoint(30, 20));  // a control keeps its press
    QCOMPARE(window.pos(), QPoint(100, 100));
    QVERIFY(!chrome.Drag()->Dragging());

    DragBy(&window, QPoint(400, 10), QPoint(30, 20));  // black
    QCOMPARE(window.pos(), QPoint(130, 120));
    QVERIFY(!chrome.Drag()->Dragging());
    // QLabel leaves the press unaccepted, so Qt passes it to the parent at (60 + 5, 8 + 5) = (65,
    // 13). The window goes from (130, 120) by (-10, 5) to (120, 125).
    DragBy(label, QPoint(5, 5), QPoint(-10, 5));  // a label on black does not block
    QCOMPARE(window.pos(), QPoint(120, 125));
  }

  void fadesEndShownAndHidden() {
    QWidget window;
    FadeIn(&window, 50);
    // A fade in may still be running when FadeIn returns, so its end is polled. FadeOut is checked
    // without waiting and therefore has to return with the window already hidden.
    QTRY_VERIFY(window.isVisible());
    QTRY_COMPARE(window.windowOpacity(), 1.0);
    FadeIn(&window, 50);  // already shown: nothing
    QVERIFY(window.isVisible());
    FadeOut(&window, 50);
    QVERIFY(!window.isVisible());
    FadeOut(&window, 50);  // already hidden: nothing
    QVERIFY(!window.isVisible());
  }

  void screenshot() {
    QWidget window;
    TWindowChrome chrome(&window, "main");
    MakeCaptionButton(&window, "JvBitmapButton3", cgMinimize)->move(531, 11);
    MakeCaptionGlyph(&window, "JvBitmapButton2", cgPlain)->move(557, 11);
    MakeCaptionButton(&window, "JvBitmapButton1", cgClose)->move(583, 11);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SaveScreenshot(&window, "main-window-chrome");
  }
};

SCALORA_APP_TEST_MAIN(ChromeTest)
#include "tst_chrome.moc"
