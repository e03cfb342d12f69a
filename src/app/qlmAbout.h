#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TWindowChrome;

/// The About box: the program's title, version, icon and logo, and links to its
/// web site and support address. A skinned, shaped, draggable window that fades
/// out when it closes; Esc closes it.
class TqlmAboutForm : public QDialog {
  Q_OBJECT

 public:
  /// Centred on MainWindow when one is given.
  explicit TqlmAboutForm(QWidget* mainWindow = nullptr);

  /// Shows the shared non-modal box, made on first use, fading it in; nothing
  /// when it is already showing. MainWindow (may be null) becomes its parent.
  static void ShowAboutBox(QWidget* mainWindow);
  /// The shared box, or null when ShowAboutBox has not made one. The main window
  /// closes it when it closes and raises it when it is activated.
  static TqlmAboutForm* SharedAboutBox();
  /// Shows a fresh box modally and destroys it once it is closed.
  static void ShowAboutDialog(QWidget* mainWindow);

 protected:
  void changeEvent(QEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  void FormActivate();
  void Label5Click();
  void Label7Click();

  TWindowChrome* chrome_;
  QLabel* Label2_;  // title
  QLabel* Label1_;  // version
  QLabel* Image1_;  // program icon
  QLabel* Image2_;  // logo
  QLabel* Label3_;  // notice
  QLabel* Label5_;  // web site
  QLabel* Label7_;  // support address
  QPushButton* AdvGlowButton1_;
};

/// The maker's web site and support address of this build; empty when the build has none.
QString AboutWebSite();
QString AboutSupportEmail();
/// Opens the web site in the desktop's browser.
void OpenWebSite();
/// Opens a mail to the support address with Subject (blanks written as %20).
void OpenSupportMail(const QString& subject);
