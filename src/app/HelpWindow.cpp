/*
 * Shows a local HTML guide in a text browser with back, forward and home buttons. A clicked link
 * comes to OpenLink, which loads it in the browser, hands it to the desktop or ignores it. The
 * constructor makes the buttons before the browser, whose signals are connected to them, and sets
 * the captions last, when all four widgets exist. ShowHelp keeps a single window through a static
 * pointer.
 */
#include "app/HelpWindow.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/FileUtils.h"
#include "support/Folders.h"

namespace {

// Turns null by itself when the window is deleted, so the next ShowHelp after a close makes a new
// one.
QPointer<THelpWindow> openHelp;

// A page of the guide: an existing local HTML file. Anything else leaves the viewer.
bool IsGuidePage(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  const QFileInfo file(url.toLocalFile());
  const QString suffix = file.suffix().toLower();
  // The local path carries no fragment, so a link to "page.html#part" passes when page.html
  // exists. A folder or a missing file fails.
  return file.isFile() && (suffix == "html" || suffix == "htm");
}

// Text, shortcut (after the text: a caption resets it), accessible name and tool tip.
void Caption(QToolButton* button, const QString& text, const QString& tip, const QKeySequence& keys) {
  button->setText(text);
  button->setShortcut(keys);
  button->setAccessibleName(text);
  // The tip must hold %1: "Contents (%1)" becomes "Contents (Alt+Home)" on Linux.
  button->setToolTip(tip.arg(keys.toString(QKeySequence::NativeText)));
}

bool IsDesktopLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

}  // namespace

THelpWindow::THelpWindow(const QString& helpFile, QWidget* parent) : QWidget(parent) {
  setObjectName("HelpWindow");
  resize(820, 640);

  back_ = AddButton("HelpBack", QStyle::SP_ArrowBack);
  forward_ = AddButton("HelpForward", QStyle::SP_ArrowForward);
  homeButton_ = AddButton("HelpHome", QStyle::SP_DirHomeIcon);

  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  browser_->setOpenLinks(false);  // OpenLink decides what stays inside
  connect(browser_, &QTextBrowser::anchorClicked, this, &THelpWindow::OpenLink);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(homeButton_, &QToolButton::clicked, browser_, &QTextBrowser::home);

  auto* bar = new QHBoxLayout;
  for (QToolButton* button : {back_, forward_, homeButton_}) bar->addWidget(button);
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(browser_);

  // There is no history yet; the browser's signals enable these buttons once there is.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  const QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
  if (IsGuidePage(url)) {
    home_ = url;
    browser_->setSource(url);
  } else {
    browser_->setPlainText(tr("The help file %1 cannot be found.").arg(QDir::toNativeSeparators(helpFile)));
  }
  // home_ stays empty when the page was not found, which leaves Home disabled.
  homeButton_->setEnabled(!home_.isEmpty());
  RetranslateUi();
}

THelpWindow* THelpWindow::ShowHelp() {
  if (openHelp) {
    openHelp->showNormal();
    openHelp->showMaximized();
    openHelp->raise();
    openHelp->activateWindow();
    return openHelp;
  }
  const QString folder = QFile::decodeName(QByteArray::fromStdString(scalora::ProgramFolder()));
  // The path is appended without a separator, so the folder has to end in a slash.
  openHelp = new THelpWindow(folder + "docs/help/index.html");
  openHelp->setAttribute(Qt::WA_DeleteOnClose);
  openHelp->show();
  return openHelp;
}

THelpWindow* THelpWindow::Instance() { return openHelp; }

void THelpWindow::changeEvent(QEvent* event) {
  // Qt sends this event when a translator is installed or removed, so an open window changes
  // language at once.
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

QToolButton* THelpWindow::AddButton(const char* objectName, QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(this);
  button->setObjectName(objectName);
  button->setIcon(style()->standardIcon(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

void THelpWindow::RetranslateUi() {
  setWindowTitle(tr("Scalora Help"));
  Caption(back_, tr("Back"), tr("Previous page (%1)"), QKeySequence::Back);
  Caption(forward_, tr("Forward"), tr("Next page (%1)"), QKeySequence::Forward);
  Caption(homeButton_, tr("Home"), tr("Contents (%1)"), QKeySequence(Qt::ALT | Qt::Key_Home));
  browser_->setAccessibleName(tr("Help text"));
}

void THelpWindow::OpenLink(const QUrl& link) {
  // Relative links need the current page as base: "setup.html" on docs/help/index.html becomes
  // docs/help/setup.html. A target that is neither a guide page nor a desktop link does nothing.
  const QUrl target = browser_->source().resolved(link);
  if (IsGuidePage(target)) {
    browser_->setSource(target);
  } else if (IsDesktopLink(target)) {
    scalora::OpenWithShell(target.toString(QUrl::FullyEncoded).toStdString());
  }
}
