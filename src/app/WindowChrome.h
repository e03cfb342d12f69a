#pragma once

#include <QObject>
#include <QPixmap>

class QImage;
class QLabel;
class QRegion;
class QString;
class QToolButton;
class QWidget;
class TqlmFormDrag;

/// Fade durations of the program's own windows, in milliseconds.
constexpr int kMainWindowFadeMs = 1500;
constexpr int kWatermarkDialogFadeMs = 1000;
constexpr int kAboutBoxFadeMs = 1500;

/// A picture of the skin folder (assets/skin/ in the program folder); a null
/// image, with a warning naming the file, when it cannot be read.
QImage SkinPicture(const QString& fileName);

/// The part of an outline picture a shaped window keeps: every pixel whose
/// colour differs from the top-left pixel's.
QRegion OutlineRegion(const QImage& outline);

/// Turns a top-level widget into a skinned window: no frame, cut to the outline
/// picture <skin>-outline.png and as large as it, <skin>-background.png painted
/// at 0,0 under everything, and moved by dragging where the shared drag mask is
/// black. The chrome is the window's child and lives as long as it.
class TWindowChrome : public QObject {
  Q_OBJECT

 public:
  /// Skin is the pictures' name stem: "main", "watermark" or "about".
  TWindowChrome(QWidget* window, const QString& skin);

  TqlmFormDrag* Drag() const { return drag_; }
  const QPixmap& Background() const { return background_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  QPixmap background_;
  TqlmFormDrag* drag_;
};

/// The glyphs of the caption buttons.
enum TCaptionGlyph { cgMinimize, cgClose, cgPlain };

/// A small flat caption button for the top band of a skinned window, named Name.
QToolButton* MakeCaptionButton(QWidget* parent, const QString& name, TCaptionGlyph glyph);

/// A caption glyph that does nothing: a picture, which takes no focus and is
/// no control for assistive tools, named Name.
QLabel* MakeCaptionGlyph(QWidget* parent, const QString& name, TCaptionGlyph glyph);

/// The window's name in white on the top band of a skinned window, named "TitleLabel".
QLabel* MakeTitleLabel(QWidget* window, const QString& text);

/// True where the platform shows window opacity; elsewhere fades are skipped.
bool CanFade();

/// Shows Window and raises its opacity from 0 to full over Ms; returns at once
/// while the fade runs on. Nothing when Window is visible and not transparent.
void FadeIn(QWidget* window, int ms);

/// Lowers Window's opacity to 0 over Ms and hides it, returning once it is hidden;
/// input to the window is held back only while it fades. Nothing when Window is
/// hidden, transparent or already fading out. The opacity is full again once hidden.
void FadeOut(QWidget* window, int ms);
