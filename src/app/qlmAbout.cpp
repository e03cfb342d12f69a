/*
 * Builds the About window from fixed-position labels and links, and offers it either as one shared
 * modeless box or as a fresh modal one on the stack. Both kinds close through done(), where the
 * fade-out runs. The shared box sits behind a QPointer, so its destruction is noticed and the next
 * request makes another. Clicked links are handed to the desktop shell.
 */
#include "app/qlmAbout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "app/TranslationController.h"
#include "app/WindowChrome.h"
#include "support/FileUtils.h"

namespace {
constexpr const char* kTitle = "Scalora";
const QString kWebsite = QStringLiteral(SCALORA_WEBSITE);
const QString kSupportEmail = QStringLiteral(SCALORA_SUPPORT_EMAIL);
const QColor kTitleBlue(36, 84, 150);

// The QPointer turns null by itself when the box is destroyed, for instance along with its parent
// window, so callers never see a dangling pointer.
QPointer<TqlmAboutForm>& SharedBox() {
  static QPointer<TqlmAboutForm> box;
  return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A link drawn blue, bold and underlined that Tab reaches and Enter follows.
QLabel* MakeLink(QWidget* parent, const char* name, const QRect& geometry, const QString& text) {
  QLabel* link = MakeLabel(parent, name, geometry);
  link->setTextFormat(Qt::RichText);
  // The href is only a placeholder: a click emits linkActivated, and the connected slot opens the
  // real address. The text is escaped because the label reads it as rich text.
  link->setText(QStringLiteral("<a href=\"#\" style=\"color:%1; font-weight:bold;\">%2</a>")
                    .arg(kTitleBlue.name(), text.toHtmlEscaped()));
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link->setCursor(Qt::PointingHandCursor);
  link->setAccessibleName(text);
  // A build with an empty address shows no link at all.
  link->setVisible(!text.isEmpty());
  return link;
}
}  // namespace

// BuildControls must come first, because it creates the labels filled here. The title label is
// then sized to its text, which is the width FormActivate checks later.
TqlmAboutForm::TqlmAboutForm(QWidget* mainWindow)
    : QDialog(mainWindow), chrome_(new TWindowChrome(this, QStringLiteral("about"))) {
  setObjectName("qlmAboutForm");
  BuildControls();
  setWindowTitle(QString::fromLatin1(kTitle));
  Label2_->setText(windowTitle());
  Label2_->adjustSize();
  Label1_->setText(QString::fromStdString(scalora::VersionText()));
  if (mainWindow) move(mainWindow->window()->geometry().center() - rect().center());
}

void TqlmAboutForm::BuildControls() {
  Image2_ = MakeLabel(this, "Image2", QRect(28, 68, 96, 96));
  Image2_->setPixmap(QPixmap::fromImage(SkinPicture("logo.png")));
  Image1_ = MakeLabel(this, "Image1", QRect(60, 180, 32, 32));
  Image1_->setAlignment(Qt::AlignCenter);
  // Without an application icon, the skin's icon.png stands in.
  const QIcon icon = qApp->windowIcon().isNull() ? QIcon(QPixmap::fromImage(SkinPicture("icon.png"))) : qApp->windowIcon();
  Image1_->setPixmap(icon.pixmap(32, 32));

  Label2_ = MakeLabel(this, "Label2", QRect(150, 60, 300, 40));
  QFont titleFont = Label2_->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
  Label2_->setFont(titleFont);
  QPalette titlePalette = Label2_->palette();
  titlePalette.setColor(QPalette::WindowText, kTitleBlue);
  Label2_->setPalette(titlePalette);
  Label1_ = MakeLabel(this, "Label1", QRect(150, 102, 300, 20));
  Label3_ = MakeLabel(this, "Label3", QRect(150, 130, 320, 40));
  Label3_->setWordWrap(true);
  Retranslated(Label3_, [this] {
    Label3_->setText(tr("Batch image resizing for the desktop. Made with care by Quillmere."));
  });

  Label5_ = MakeLink(this, "Label5", QRect(150, 176, 320, 20), kWebsite);
  connect(Label5_, &QLabel::linkActivated, this, &TqlmAboutForm::Label5Click);
  Label7_ = MakeLink(this, "Label7", QRect(150, 198, 320, 20), kSupportEmail);
  connect(Label7_, &QLabel::linkActivated, this, &TqlmAboutForm::Label7Click);

  AdvGlowButton1_ = new QPushButton(this);
  Retranslated(AdvGlowButton1_, [this] { AdvGlowButton1_->setText(tr("Close")); });
  AdvGlowButton1_->setObjectName("AdvGlowButton1");
  AdvGlowButton1_->setGeometry(390, 228, 90, 28);
  AdvGlowButton1_->setDefault(true);
  // close() on a visible dialog leads to reject() and so to done(), which gives the button the
  // same fade-out as Esc.
  connect(AdvGlowButton1_, &QPushButton::clicked, this, &QDialog::close);
}

void TqlmAboutForm::ShowAboutBox(QWidget* mainWindow) {
  QPointer<TqlmAboutForm>& box = SharedBox();
  if (!box) {
    box = new TqlmAboutForm(mainWindow);
    // With no parent to delete it, the box is deleted when the application is about to quit.
    if (!mainWindow) connect(qApp, &QCoreApplication::aboutToQuit, box, &QObject::deleteLater);
  }
  FadeIn(box, kAboutBoxFadeMs);
}

TqlmAboutForm* TqlmAboutForm::SharedAboutBox() { return SharedBox(); }

// exec() returns only after done() has finished, so the fade-out is over before the box leaves
// scope.
void TqlmAboutForm::ShowAboutDialog(QWidget* mainWindow) {
  TqlmAboutForm box(mainWindow);
  box.exec();
}

// ActivationChange arrives on losing activation too; the isActiveWindow test lets only the gain
// through.
void TqlmAboutForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  QDialog::changeEvent(event);
}

// In a window 500 wide, a title at x 150 and 400 wide would end at 550, so it moves to 500 - 400 -
// 5 = 95. It then ends at 495, and later activations leave it there.
void TqlmAboutForm::FormActivate() {
  // A long translated title is kept inside the window.
  if (Label2_->x() + Label2_->width() > width()) Label2_->move(width() - Label2_->width() - 5, Label2_->y());
}

// The fade must come first: QDialog::done hides the window, leaving nothing to fade.
void TqlmAboutForm::done(int result) {
  FadeOut(this, kAboutBoxFadeMs);
  QDialog::done(result);
}

void TqlmAboutForm::Label5Click() { OpenWebSite(); }

void TqlmAboutForm::Label7Click() { OpenSupportMail(Label2_->text()); }

QString AboutWebSite() { return kWebsite; }

QString AboutSupportEmail() { return kSupportEmail; }

void OpenWebSite() { scalora::OpenWithShell(kWebsite.toStdString()); }

void OpenSupportMail(const QString& subject) {
  const QString encoded = QString(subject).replace(' ', "%20");
  // The two-argument arg() fills both places in one pass, so a %20 in the subject is not taken for
  // a place marker.
  scalora::OpenWithShell(QStringLiteral("mailto:%1?subject=%2").arg(kSupportEmail, encoded).toStdString());
}
