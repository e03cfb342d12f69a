// The update window against the loopback server, on the offscreen platform.
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "FetchHooks.h"
#include "LoopbackServer.h"
#include "UpdateTestUtil.h"
#include "support/FileUtils.h"
#include "update/fUpdateDebug.h"
#include "update/fUpdateInProgress.h"
#include "update/fUpdateNone.h"
#include "update/fUpdateProxy.h"
#include "update/fUpdateRestart.h"
#include "update/fUpdateStart.h"
#include "update/fWebUpdateForm.h"

using namespace scalora;
using scalora::testing::TLoopbackServer;
using scalora::testing::TTempDir;

namespace {

const QString kPassword = QStringLiteral("Pr0xy-S3cret-xyzzy");

// Set for the run that has a keyring. Tests about passwords expect the opposite outcome without
// one, such as the session-only note being shown.
bool WithKeyring() { return std::getenv("SCALORA_TEST_KEYRING") != nullptr; }

// qFatal ends the program when the name is unknown, so callers may use the result without a null
// check.
template <class T = QWidget>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  if (!child) qFatal("no child %s", name);
  return child;
}

// Once a question box shows, notes its text and does Answer with it.
void AnswerPrompt(QString* seenText, std::function<void(QMessageBox*)> answer) {
  // The timer is started before the box exists and polls every 20 ms, so it can answer from inside
  // whatever event loop the box runs.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, seenText, answer] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || !box->isVisible()) continue;
      *seenText = box->text();
      // Deletion is put off until control is back in an event loop, because the lambda running now
      // belongs to this timer.
      poll->deleteLater();
      answer(box);
      // Nothing may be touched after the answer, which can destroy windows in the list being
      // walked.
      return;
    }
  });
  poll->start(20);
}

void AnswerPrompt(QMessageBox::StandardButton button, QString* seenText) {
  AnswerPrompt(seenText, [button](QMessageBox* box) { box->button(button)->click(); });
}

bool FileHolds(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

}  // namespace

// Each test opens a fresh update page in a host window and drives it through its buttons, watching
// the page shown, the log and the files left on disk. Qt Test calls init and cleanup around each
// data row, and a slot named with _data supplies the rows of its namesake. The server outlives the
// single tests, while folder, stored settings and flags start anew.
class TWebUpdateTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TLoopbackServer> server_;
  std::unique_ptr<testing::TTrustLoopbackServer> trust_;
  std::unique_ptr<TTempDir> dir_;
  std::unique_ptr<QWidget> host_;
  // A bare pointer to the page inside host_: not to be used once host_ is reset, until Open sets
  // it again.
  TWebUpdateForm* form_ = nullptr;
  bool showRequested_ = false;
  bool confirmed_ = false;

  std::string InstallerUrl() const { return server_->Url("/files/wupdatesfx"); }
  std::string Ran() const { return *dir_ / "ran"; }

  void WriteControlFile(const TUpdateManifest& manifest, const std::string& installerUrl) {
    testing::WriteFileText(server_->Root() / "update.inf", testing::ControlFileText(manifest, installerUrl));
  }
  void OfferSignedUpdate(const std::string& version = "65535.0.0.0") {
    WriteControlFile(testing::SignedManifest(server_->Root() / "wupdatesfx", version), InstallerUrl());
  }

  // Replaces any earlier window. The two callbacks only set flags, so a test can tell whether the
  // page asked to be shown and whether the update was confirmed.
  void Open(bool checkOnStart, const QString& url) {
    host_ = std::make_unique<QWidget>();
    form_ = CreateUpdatePage(
        host_.get(), url, [this] { showRequested_ = true; }, [this] { confirmed_ = true; }, checkOnStart, QPixmap(),
        "Scalora", testing::TestUpdateSetup(*dir_));
    host_->show();
  }
  void Open(bool checkOnStart) { Open(checkOnStart, QString::fromStdString(server_->Url("/files/update.inf"))); }

  QPushButton* Button(QWidget* page, const char* name) { return Child<QPushButton>(page, name); }
  void WaitForPage(QWidget* page) { QTRY_VERIFY2(form_->CurrentPage() == page && page->isVisible(), "page shown"); }
  QString Header(QWidget* page) { return Child<QLabel>(page, "HeaderLabel")->text(); }
  // Log lines carry a bracketed prefix; comparing the end alone matches "[...] Update Successful"
  // whatever the brackets hold.
  bool LogHas(const QString& text) {
    for (const QString& line : form_->Log())
      if (line.endsWith("] " + text)) return true;
    return false;
  }
  void CheckByUser() {
    WaitForPage(form_->StartPage());
    // A click on a disabled button is lost, so the page must be ready for a new check first.
    QTRY_VERIFY(Button(form_->StartPage(), "CheckButton")->isEnabled());
    QTest::mouseClick(Button(form_->StartPage(), "CheckButton"), Qt::LeftButton);
  }

 private slots:
  // One server for all: starting it costs more than most tests.
  void initTestCase() {
    server_ = std::make_unique<TLoopbackServer>();
    trust_ = std::make_unique<testing::TTrustLoopbackServer>(*server_);
  }
  void cleanupTestCase() {
    trust_.reset();
    server_.reset();
  }
  void init() {
    dir_ = std::make_unique<TTempDir>();
    // Written again for each test although the server stays, because the path where it leaves its
    // trace lies in this test's own folder.
    testing::WriteStandInInstaller(server_->Root() / "wupdatesfx", Ran());
    showRequested_ = confirmed_ = false;
    // Saved proxy settings would otherwise carry over, and proxyApplyAndCancel relies on starting
    // with port 8080 and the proxy off.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Quillmere", "Renovix").clear();
  }
  void cleanup() {
    host_.reset();
    dir_.reset();
  }

  void headerCarriesTheApplicationName() {
    Open(false);
    QCOMPARE(Child<QLabel>(form_, "Label4")->text(), QString("Scalora Updates"));
    QCOMPARE(Child<QLabel>(form_->StartPage(), "StartLine2")->text(), QString("Download the latest Scalora updates."));
    // A language change makes widgets set their texts again, which must not bring back a text
    // without the application name.
    for (QWidget* widget : {static_cast<QWidget*>(form_), static_cast<QWidget*>(form_->StartPage())}) {
      QEvent change(QEvent::LanguageChange);
      QApplication::sendEvent(widget, &change);
    }
    QCOMPARE(Child<QLabel>(form_, "Label4")->text(), QString("Scalora Updates"));
    QCOMPARE(Child<QLabel>(form_->StartPage(), "StartLine2")->text(), QString("Download the latest Scalora updates."));
    QCOMPARE(Child<QLabel>(form_->StartPage(), "StartLine3")->text(),
             QString("Press the \"Check For Updates\" Button below to begin."));
    // A second call returns the page that already exists, even with a null parent and another
    // name.
    QVERIFY(CreateUpdatePage(nullptr, {}, {}, {}, true, QPixmap(), "Other") == form_);
  }

  void silentCheckAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
  }
  void silentCheckAsksFirst() {
    QFETCH(bool, yes);
    OfferSignedUpdate();
    QString prompt;
    // Has to be in place before Open starts the check, since the question appears without further
    // action by the test.
    AnswerPrompt(yes ? QMessageBox::Yes : QMessageBox::No, &prompt);
    Open(true);
    QTRY_COMPARE(prompt, QString("New Version Found!\n\nDo you wish to Proceed with automatic Update?"));
    if (yes) {
      WaitForPage(form_->RestartPage());
      QTRY_VERIFY(showRequested_);
      QVERIFY(confirmed_);
      QTRY_COMPARE(Header(form_->RestartPage()), QString("Application Restart"));
      QVERIFY(FileExists(*dir_ / "wupdatesfx"));
      QVERIFY(LogHas("Update Successful"));
      QPushButton* restart = Button(form_->RestartPage(), "RestartNowButton");
      // Pressing restart sets the install-on-exit flag and starts nothing yet, as the missing
      // Ran() file at the end confirms. The flag is process-wide and must be cleared for the later
      // tests.
      restart->click();
      QVERIFY(!restart->isEnabled());
      QVERIFY(InstallOnExit());
      SetInstallOnExit(false);
    } else {
      QTRY_VERIFY(Button(form_->StartPage(), "CheckButton")->isEnabled());
      QVERIFY(Button(form_->StartPage(), "ConfigureButton")->isEnabled());
      // Gives a download started by mistake time to show itself before its absence is checked.
      QTest::qWait(300);
      QCOMPARE(form_->CurrentPage(), form_->StartPage());
      QVERIFY(!confirmed_ && !showRequested_);
      QVERIFY(!FileExists(*dir_ / "wupdatesfx"));
    }
    QVERIFY(!FileExists(Ran()));
  }

  void windowClosedDuringTheQuestion() {
    OfferSignedUpdate();
    QString prompt;
    // The window is destroyed while its own question is being answered, so the code that asked
    // must cope with coming back to a page that is gone. The wait further down lets late callbacks
    // arrive.
    AnswerPrompt(&prompt, [this](QMessageBox*) { host_.reset(); });
    Open(true);
    QTRY_VERIFY(!host_);
    QTest::qWait(300);
    QVERIFY(!confirmed_);
    QVERIFY(!FileExists(*dir_ / "wupdatesfx"));
  }

  // An unreachable control file ends on the same page and with the same last log text as an
  // unchanged version; the link to the details tells the two apart.
  void checkOnRequest_data() {
    QTest::addColumn<QString>("newVersion");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("lastLog");
    QTest::addColumn<bool>("details");
    QTest::newRow("newer build") << "65535.0.0.0" << true << "Update Successful" << false;
    QTest::newRow("same build") << "0.0.0.0" << true << "No Updates available" << false;
    QTest::newRow("server gone") << "" << false << "No Updates available" << true;
  }
  void checkOnRequest() {
    QFETCH(QString, newVersion);
    QFETCH(bool, reachable);
    QFETCH(QString, lastLog);
    QFETCH(bool, details);
    OfferSignedUpdate(newVersion.toStdString());
    Open(false, QString::fromStdString(server_->Url(reachable ? "/files/update.inf" : "/files/missing.inf")));
    CheckByUser();
    QWidget* page = newVersion.startsWith("65535") ? static_cast<QWidget*>(form_->RestartPage()) : form_->OutcomePage();
    WaitForPage(page);
    QTRY_VERIFY(LogHas(lastLog));
    QVERIFY(form_->Log().first().endsWith("] Checking For Updates."));
    if (page == form_->OutcomePage()) {
      QTRY_COMPARE(Header(page), QString("No Updates available"));
      QCOMPARE(Child<QLabel>(page, "Message1Label")->text(), QString("There are no new updates available."));
      QCOMPARE(Child<QLabel>(page, "Message2Label")->text(), QString("You have the latest version."));
      QCOMPARE(Button(page, "ShowDetailsLink")->isVisible(), details);
    }
    if (details) {
      QTest::mouseClick(Button(page, "ShowDetailsLink"), Qt::LeftButton);
      WaitForPage(form_->DetailsPage());
      auto* list = Child<QListWidget>(form_->DetailsPage(), "LogList");
      // The log then holds the start of the check, the HTTP error and the outcome, so row 1 is the
      // 404 line that LogLine must repeat.
      QCOMPARE(list->count(), 3);
      list->setCurrentRow(1);
      QVERIFY(Child<QLineEdit>(form_->DetailsPage(), "LogLine")->text().contains("404"));
    }
    QVERIFY(!showRequested_);
  }

  void badSignatureIsDeletedAndReported() {
    testing::WriteFileText(server_->Root() / "other", "not the installer");
    // Genuinely signed, but for another file than the URL serves: the check passes and the
    // mismatch shows only after the download.
    WriteControlFile(testing::SignedManifest(server_->Root() / "other"), InstallerUrl());
    Open(false);
    CheckByUser();
    WaitForPage(form_->OutcomePage());
    QTRY_COMPARE(Header(form_->OutcomePage()), QString("Update Failed"));
    QVERIFY(Button(form_->OutcomePage(), "ShowDetailsLink")->isVisible());
    QVERIFY(LogHas("The installer does not match the size and SHA-256 its signature vouches for"));
    QVERIFY(!FileExists(*dir_ / "wupdatesfx"));
    QVERIFY(!FileExists(*dir_ / "wupdate.nfo"));
    QVERIFY(!FileExists(Ran()));
  }

  void stalledDownloadCanBeCancelled() {
    WriteControlFile(testing::SignedManifest(server_->Root() / "wupdatesfx"), server_->Url("/slow"));
    Open(false);
    CheckByUser();
    WaitForPage(form_->ProgressPage());
    QTRY_COMPARE(Header(form_->ProgressPage()), QString("Download in progress"));
    QVERIFY(form_->Busy());
    QTest::mouseClick(Button(form_->ProgressPage(), "CancelButton"), Qt::LeftButton);
    // No QTRY here: Busy() must be false as soon as the click has been handled.
    QVERIFY(!form_->Busy());
    WaitForPage(form_->StartPage());
    QTRY_VERIFY(Button(form_->StartPage(), "CheckButton")->isEnabled());
    QVERIFY(!FileExists(*dir_ / "wupdatesfx"));
  }

  void noUpdateLocationNeverChecks() {
    // The empty URL wins over the request to check at start, so not even a first log line appears.
    Open(true, QString());
    WaitForPage(form_->StartPage());
    QVERIFY(!form_->Busy());
    QVERIFY(form_->Log().isEmpty());
    QVERIFY(Child<QLabel>(form_->StartPage(), "NoUpdateLocation")->isVisible());
    QVERIFY(!Button(form_->StartPage(), "CheckButton")->isEnabled());
  }

  // Letters are dropped from the port, so 80a80 becomes 8080. An empty field gives 0 and not the
  // 8080 the page starts with.
  void proxyApplyAndCancel_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("applied");
    QTest::newRow("digits among letters") << "80a80" << 8080;
    QTest::newRow("empty") << "" << 0;
  }
  void proxyApplyAndCancel() {
    QFETCH(QString, port);
    QFETCH(int, applied);
    Open(false);
    QWidget* proxy = form_->ProxyPage();
    QCOMPARE(form_->AppliedProxy().Port, 8080);
    QVERIFY(!form_->AppliedProxy().Enabled);
    QTest::mouseClick(Button(form_->StartPage(), "ConfigureButton"), Qt::LeftButton);
    WaitForPage(proxy);
    auto* server = Child<QLineEdit>(proxy, "ServerEdit");
    QVERIFY(!server->isEnabled());
    Child<QRadioButton>(proxy, "ProxyRadio")->click();
    QVERIFY(server->isEnabled());
    QCOMPARE(Child<QLineEdit>(proxy, "PasswordEdit")->echoMode(), QLineEdit::Password);
    server->setText("127.0.0.1");
    Child<QLineEdit>(proxy, "PortEdit")->setText(port);
    QTest::mouseClick(Button(proxy, "SaveButton"), Qt::LeftButton);
    QCOMPARE(form_->AppliedProxy().Port, applied);
    QVERIFY(form_->AppliedProxy().Enabled);

    // Edits made after the save are dropped by Cancel: the server text, the radio button and the
    // enabled state return to what was last applied.
    server->setText("elsewhere");
    QTest::keyClick(Child<QRadioButton>(proxy, "DirectRadio"), Qt::Key_Space);
    QVERIFY(!server->isEnabled());
    QTest::mouseClick(Button(proxy, "CancelButton"), Qt::LeftButton);
    QCOMPARE(server->text(), QString("127.0.0.1"));
    QVERIFY(Child<QRadioButton>(proxy, "ProxyRadio")->isChecked());
    QVERIFY(server->isEnabled());
    QCOMPARE(form_->CurrentPage(), form_->StartPage());
  }

  void savedProxyCarriesTheCheckAndKeepsThePasswordOutOfFiles() {
    OfferSignedUpdate("0.0.0.0");
    // A name only the proxy can reach: loopback addresses never go through it.
    Open(false, QString::fromStdString(server_->TrustedUrl("/files/update.inf", "updates.test")));
    QWidget* proxy = form_->ProxyPage();
    Child<QRadioButton>(proxy, "ProxyRadio")->click();
    Child<QLineEdit>(proxy, "ServerEdit")->setText("127.0.0.1");
    Child<QLineEdit>(proxy, "PortEdit")->setText(QString::number(server_->ProxyPort()));
    Child<QLineEdit>(proxy, "UserEdit")->setText("tester");
    Child<QLineEdit>(proxy, "PasswordEdit")->setText(kPassword);
    Button(proxy, "SaveButton")->click();
    // The proxy page is not on screen, so isVisible() would be false either way; isVisibleTo()
    // asks whether the note would show along with the page.
    QCOMPARE(Child<QLabel>(proxy, "SessionOnlyNote")->isVisibleTo(proxy), !WithKeyring());
    CheckByUser();
    WaitForPage(form_->OutcomePage());
    QVERIFY(QString::fromStdString(server_->ProxyLog()).contains("CONNECT updates.test:"));

    // A new window finds the password again: in the keyring, or in this session.
    host_.reset();
    Open(false);
    QCOMPARE(Child<QLineEdit>(form_->ProxyPage(), "PasswordEdit")->text(), kPassword);
    QCOMPARE(Child<QLineEdit>(form_->ProxyPage(), "PortEdit")->text(), QString::number(server_->ProxyPort()));
    QVERIFY(Child<QRadioButton>(form_->ProxyPage(), "ProxyRadio")->isChecked());
    // Closed first so that anything the page writes on its way out is searched as well.
    host_.reset();
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      QVERIFY2(!FileHolds(path, kPassword.toUtf8()), qPrintable(path));
    }
  }

  void plainPasswordMovesToTheKeyring() {
    {
      // The block ends this object before Open, and its destructor writes pending changes to disk
      // for the page to read.
      QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quillmere", "Renovix");
      settings.setValue("ProxySettings/Password", "plain-old");
      settings.setValue("ProxySettings/Enabled", "TRUE");
    }
    Open(false);
    QCOMPARE(Child<QLineEdit>(form_->ProxyPage(), "PasswordEdit")->text(), QString("plain-old"));
    QVERIFY(form_->AppliedProxy().Enabled);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quillmere", "Renovix");
    // Without a keyring nothing can take it: it stays where the user left it until a save.
    QCOMPARE(settings.contains("ProxySettings/Password"), !WithKeyring());
    QCOMPARE(Child<QLabel>(form_->ProxyPage(), "SessionOnlyNote")->isVisibleTo(form_->ProxyPage()), !WithKeyring());
    // Saving removes the plain copy with or without a keyring.
    Button(form_->ProxyPage(), "SaveButton")->click();
    settings.sync();
    QVERIFY(!settings.contains("ProxySettings/Password"));
  }
};

// home is declared before application, so the folder is deleted only after the application object
// is gone.
int main(int argc, char** argv) {
  // The keyring run brings its own temporary home; otherwise make one here.
  std::optional<TTempDir> home;
  if (!std::getenv("SCALORA_TEST_KEYRING")) {
    home.emplace();
    // Set before QApplication exists, so nothing reads the real user's settings or cache paths
    // first.
    setenv("HOME", home->Path().c_str(), 1);
    for (const char* name : {"SCALORA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      const std::string dir = *home / name;
      std::filesystem::create_directories(dir);
      // Owner-only rights are what the XDG specification demands of XDG_RUNTIME_DIR.
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
      setenv(name, dir.c_str(), 1);
    }
  }
  QApplication application(argc, argv);
  TWebUpdateTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_webupdate.moc"
