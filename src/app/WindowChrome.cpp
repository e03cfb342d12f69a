#include "app/WindowChrome.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRegion>
#include <QToolButton>
#include <QVariantAnimation>
#include <vector>

#include "app/qlmFormDrag.h"
#include "support/Folders.h"

namespace {
constexpr const char* kFadeName = "scaloraFade";
constexpr const char* kFadingOutProperty = "scaloraFadingOut";

// Holds back mouse and key input aimed at one window while it fades out, so a
// second close or a click cannot reach a window that is going away.
class TInputHold : public QObject {
 public:
  explicit TInputHold(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~TInputHold() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || widget->window() != window_) return false;
    return event->type() == QEvent::Close || event->isInputEvent();
  }

 private:
  QPointer<QWidget> window_;
};

void StopFade(QWidget* window) {
  if (auto* running = window->findChild<QVariantAnimation*>(kFadeName, Qt::FindDirectChildrenOnly)) {
    running->stop();
    delete running;
  }
}

QVariantAnimation* NewFade(QWidget* window, double to, int ms) {
  StopFade(window);
  auto* fade = new QVariantAnimation(window);
  fade->setObjectName(kFadeName);
  fade->setStartValue(window->windowOpacity());
  fade->setEndValue(to);
  fade->setDuration(ms);
  QObject::connect(fade, &QVariantAnimation::valueChanged, window,
                   [window](const QVariant& value) { window->setWindowOpacity(value.toDouble()); });
  return fade;
}

QPixmap GlyphPixmap(TCaptionGlyph glyph) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
  switch (glyph) {
    case cgMinimize:
      painter.drawLine(QPointF(4, 11.5), QPointF(12, 11.5));
      break;
    case cgClose:
      painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
      painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
      break;
    case cgPlain:
      painter.drawEllipse(QPointF(8, 8), 2.5, 2.5);
      break;
  }
  return pixmap;
}
}  // namespace

QImage SkinPicture(const QString& fileName) {
  const QString path = QString::fromStdString(scalora::ProgramFolder()) + "skin/" + fileName;
  QImage picture(path);
  if (picture.isNull()) qWarning("Skin picture %s could not be read", qUtf8Printable(path));
  return picture;
}

QRegion OutlineRegion(const QImage& outline) {
  if (outline.isNull()) return {};
  const QImage image = outline.convertToFormat(QImage::Format_RGB32);
  const QRgb key = image.pixel(0, 0);
  std::vector<QRect> runs;  // row by row, left to right: the banded order setRects wants
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width();) {
      if (row[x] == key) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < image.width() && row[x] != key) ++x;
      runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
}

namespace {

// The skin's pictures are light whatever the desktop's colours: the light text
// of a dark theme would vanish on them, so a skinned window keeps light colours
// with dark text. Buttons keep the desktop's, as some styles paint their
// ground in the theme's colours whatever the palette; so does the highlight.
QPalette SkinPalette(const QPalette& desktop) {
  QPalette light(QColor(0xEF, 0xEF, 0xEF));
  for (QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText, QPalette::Highlight,
                                   QPalette::HighlightedText})
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      light.setColor(group, role, desktop.color(group, role));
  return light;
}

}  // namespace

TWindowChrome::TWindowChrome(QWidget* window, const QString& skin)
    : QObject(window),
      window_(window),
      background_(QPixmap::fromImage(SkinPicture(skin + "-background.png"))),
      drag_(new TqlmFormDrag(window)) {
  window->setWindowFlag(Qt::FramelessWindowHint);
  window->setPalette(SkinPalette(window->palette()));
  const QImage outline = SkinPicture(skin + "-outline.png");
  if (!outline.isNull()) {
    window->setFixedSize(outline.size());
    window->setMask(OutlineRegion(outline));
  }
  drag_->SetMask(SkinPicture("dragmask.png"));
  window->installEventFilter(this);
}

bool TWindowChrome::eventFilter(QObject* watched, QEvent* event) {
  // Painted before the window's own paint handler, which draws on top.
  if (watched == window_ && event->type() == QEvent::Paint && !background_.isNull()) {
    QPainter painter(window_);
    painter.drawPixmap(0, 0, background_);
  }
  return false;
}

QLabel* MakeTitleLabel(QWidget* window, const QString& text) {
  auto* title = new QLabel(text, window);
  title->setObjectName("TitleLabel");
  title->setTextFormat(Qt::PlainText);
  title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  title->setGeometry(48, 0, 300, 44);  // beside the icon, across the band's height
  return title;
}

QToolButton* MakeCaptionButton(QWidget* parent, const QString& name, TCaptionGlyph glyph) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(GlyphPixmap(glyph));
  button->setAutoRaise(true);
  button->setFixedSize(24, 22);
  button->setFocusPolicy(Qt::TabFocus);
  button->setStyleSheet(
      "QToolButton { border: none; border-radius: 4px; }"
      "QToolButton:hover, QToolButton:focus { background: rgba(255, 255, 255, 45); }"
      "QToolButton:pressed { background: rgba(255, 255, 255, 80); }");
  return button;
}

QLabel* MakeCaptionGlyph(QWidget* parent, const QString& name, TCaptionGlyph glyph) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(name);
  picture->setPixmap(GlyphPixmap(glyph));
  picture->setAlignment(Qt::AlignCenter);
  picture->setFixedSize(24, 22);  // a caption button's size, so the row keeps its spacing
  return picture;
}

bool CanFade() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void FadeIn(QWidget* window, int ms) {
  if (window->isVisible() && window->windowOpacity() > 0) return;
  if (!CanFade()) {
    window->setWindowOpacity(1);
    window->show();
    return;
  }
  window->setWindowOpacity(0);
  window->show();
  NewFade(window, 1, ms)->start(QAbstractAnimation::DeleteWhenStopped);
}

void FadeOut(QWidget* window, int ms) {
  if (!window->isVisible() || window->windowOpacity() <= 0 || window->property(kFadingOutProperty).toBool()) return;
  if (CanFade()) {
    window->setProperty(kFadingOutProperty, true);
    TInputHold hold(window);
    QVariantAnimation* fade = NewFade(window, 0, ms);
    QEventLoop loop;
    QObject::connect(fade, &QAbstractAnimation::finished, &loop, &QEventLoop::quit);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    loop.exec();
    window->setProperty(kFadingOutProperty, false);
  }
  StopFade(window);
  window->hide();
  window->setWindowOpacity(1);
}
