#include "app/fScalora.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/AppOptionsPage.h"
#include "app/CorePath.h"
#include "app/FileSelectPage.h"
#include "app/HelpWindow.h"
#include "app/Hints.h"
#include "app/Languages.h"
#include "app/ProcessingPage.h"
#include "app/Settings.h"
#include "app/TaskEditorPage.h"
#include "app/TranslationController.h"
#include "app/WindowChrome.h"
#include "app/fScaloraGlobals.h"
#include "app/fWaterMarkSettings.h"
#include "app/qlmAbout.h"
#include "engine/clResizer.h"
#include "imaging/FormatRegistry.h"
#include "support/FileUtils.h"
#include "support/Folders.h"
#include "update/fWebUpdateForm.h"

namespace {

// Where the skin's parts are: the title band on top, the navigation column on the left.
constexpr int kTitleBandHeight = 44;
constexpr int kNavColumnWidth = 150;
constexpr int kSkinMargin = 8;
constexpr int kCaptionButtonsLeft = 531;
constexpr int kCaptionButtonsTop = 11;
constexpr int kCaptionButtonStep = 26;
constexpr int kPreviewShownGlyph = 25;
constexpr int kPreviewHiddenGlyph = 108;

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QStringLiteral("Scalora"), text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// The first hint found from Widget up to its window.
QString HintAbove(const QWidget* widget) {
  for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
    const QString hint = HintOf(widget);
    if (!hint.isEmpty()) return hint;
  }
  return QString();
}

bool FromKeyboard(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

bool OpensMenu(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Menu;
}

QString ExpandHome(const QString& path) {
  if (path == "~" || path.startsWith("~/")) return QDir::homePath() + path.mid(1);
  return path;
}

std::vector<std::string> ToCorePaths(const QStringList& paths) {
  std::vector<std::string> result;
  result.reserve(size_t(paths.size()));
  for (const QString& path : paths) result.push_back(ToCorePath(path));
  return result;
}

// A navigation button: the window decides which one is pressed (SetNavButton),
// so a click does not toggle it. Assistive technology activates a checkable
// button by toggling it, without a click: that toggle is taken back and made
// a click, so it shows the page or runs Finish as a click does.
class TNavButton : public QToolButton {
 public:
  explicit TNavButton(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    connect(this, &QToolButton::toggled, this, [this](bool on) {
      {
        const QSignalBlocker quiet(this);
        setChecked(!on);
      }
      click();
    });
  }

 protected:
  void nextCheckState() override {}
};

}  // namespace

TScaloraForm::TScaloraForm(QWidget* parent) : QWidget(parent) {
  setObjectName("ScaloraForm");
  setWindowTitle(QStringLiteral("Scalora"));
  setFixedSize(617, 462);
  new TWindowChrome(this, QStringLiteral("main"));
  // The registry is read-only once built; build it before any run's threads.
  scalora::FormatRegistry();

  cxPageControl1 = new QStackedWidget(this);
  cxPageControl1->setObjectName("cxPageControl1");
  tsFileSelect = new TFileSelectPage(cxPageControl1);
  tsOptions = new TTaskEditorPage(cxPageControl1);
  tsProcessing = new TProcessingPage(cxPageControl1);
  tsAppOptions = new TAppOptionsPage(cxPageControl1);
  tsWebUpdate = new QWidget(cxPageControl1);
  tsWebUpdate->setObjectName("tsWebUpdate");
  tswelcome = MakeWelcomePage();
  tsBlank = new QWidget(cxPageControl1);
  tsBlank->setObjectName("tsBlank");
  for (QWidget* page : {static_cast<QWidget*>(tsFileSelect), static_cast<QWidget*>(tsOptions),
                        static_cast<QWidget*>(tsProcessing), static_cast<QWidget*>(tsAppOptions), tsWebUpdate,
                        tswelcome, tsBlank})
    cxPageControl1->addWidget(page);

  // Taken before any translation is applied: new task names use the built-in word.
  TaskWord = lConst_Lang_Task->text();
  tsOptions->SetTaskWord(TaskWord);
  tsOptions->SetWaterMarkEditor([this](scalora::TJob& task) { return WaterMarkDialog().EditTask(task); });
  LoadLanguages();
  UpdateMemoryInfo();
  connect(tsAppOptions, &TAppOptionsPage::LanguagePicked, this, &TScaloraForm::LangComboPropertiesCloseUp);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kSkinMargin, kTitleBandHeight + kSkinMargin, kSkinMargin, kSkinMargin);
  layout->setSpacing(2 * kSkinMargin);
  layout->addWidget(MakeNavColumn());
  layout->addWidget(cxPageControl1, 1);
  MakeCaptionButtons();

  SetNavButton(AdvGlowButton5);
  cxPageControl1->setCurrentWidget(tsFileSelect);
  DefaultOutputFolder();
  connect(tsProcessing, &TProcessingPage::RunFinished, this, &TScaloraForm::RunFinished);
  tsFileSelect->SetProgramOutputs(
      [this] { return TProgramOutputs{OutputFolderChoice(), tsProcessing->WrittenFiles()}; });
  qApp->installEventFilter(this);
}

TScaloraForm::~TScaloraForm() {
  tsProcessing->AbortRun();
  // A window that was never closed (tests) has not saved them yet.
  if (Activated() && !closing_) SaveSettings();
}

QWidget* TScaloraForm::MakeWelcomePage() {
  auto* page = new QWidget(cxPageControl1);
  page->setObjectName("tswelcome");
  auto* layout = new QVBoxLayout(page);
  layout->addStretch();
  auto* broughtBy = new QLabel(page);
  Retranslated(this, [=, this] { broughtBy->setText(tr("Brought to You by")); });
  layout->addWidget(broughtBy, 0, Qt::AlignCenter);
  layout->addWidget(new QLabel(QStringLiteral("<b>Quillmere</b>"), page), 0, Qt::AlignCenter);
  layout->addStretch();
  lConst_Lang_Task = new QLabel(tr("Task"), page);
  lConst_Lang_Task->setObjectName("lConst_Lang_Task");
  lConst_Lang_Task->hide();
  return page;
}

QToolButton* TScaloraForm::MakeNavButton(const char* name, const char* caption, const char* hint, QWidget* page) {
  auto* button = new TNavButton(this);
  button->setObjectName(name);
  Retranslated(this, [=, this] {
    button->setText(tr(caption));
    button->setAccessibleName(tr(caption).remove('&').trimmed());
    SetHint(button, tr(hint));
  });
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setMinimumHeight(34);
  NavButtons.append(button);
  connect(button, &QToolButton::clicked, this, [this, button] { SetNavButton(button); });
  if (page) {
    connect(button, &QToolButton::clicked, this, [this, page] { ShowPage(page); });
  }
  return button;
}

QWidget* TScaloraForm::MakeNavColumn() {
  auto* column = new QWidget(this);
  column->setObjectName("NavColumn");
  column->setFixedWidth(kNavColumnWidth - 2 * kSkinMargin);
  // No button group: its arrow keys would press each button they pass, Finish
  // too, and Tab would reach only the pressed one. SetNavButton keeps one pressed.
  NavButtons.clear();
  AdvGlowButton5 = MakeNavButton("AdvGlowButton5", QT_TR_NOOP("     &Files"), QT_TR_NOOP("Manage <b>File List</b>."),
                                 tsFileSelect);
  AdvGlowButton3 = MakeNavButton("AdvGlowButton3", QT_TR_NOOP("   &Tasks"),
                                 QT_TR_NOOP("Set up <b>Resizing Options</b>."), tsOptions);
  AdvGlowButton7 = MakeNavButton("AdvGlowButton7", QT_TR_NOOP("&Settings"),
                                 QT_TR_NOOP("Set your output directory and customize <b>Application Settings</b>."),
                                 tsAppOptions);
  AdvGlowButton4 = MakeNavButton("AdvGlowButton4", QT_TR_NOOP("  &Finish"), QT_TR_NOOP("Resize selected Image(s) now."),
                                 nullptr);
  connect(AdvGlowButton4, &QToolButton::clicked, this, &TScaloraForm::Finish);
  AdvGlowButton6 = MakeNavButton("AdvGlowButton6", QT_TR_NOOP("Reno&vix"), QT_TR_NOOP("Check for <b>Updates</b>."),
                                 tsWebUpdate);
  AdvGlowButton2 = MakeNavButton("AdvGlowButton2", QT_TR_NOOP("View &Results"),
                                 QT_TR_NOOP("Review <b>Results</b> from last operation."), tsProcessing);
  AdvGlowButton2->hide();
  HTMLabel3 = new QLabel(column);
  HTMLabel3->setObjectName("HTMLabel3");
  HTMLabel3->setTextFormat(Qt::RichText);
  HTMLabel3->setWordWrap(true);
  HTMLabel3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  HTMLabel3->setMinimumHeight(80);
  Retranslated(this, [this] {
    HTMLabel3->setAccessibleName(tr("Hint"));
    // A hint of the old language stays until the pointer moves on.
    ShowHint(QString());
  });

  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QToolButton* button : {AdvGlowButton5, AdvGlowButton3, AdvGlowButton7, AdvGlowButton4, AdvGlowButton6,
                              AdvGlowButton2})
    layout->addWidget(button);
  layout->addWidget(HTMLabel3, 1);
  layout->addWidget(MakeAboutHelp());
  return column;
}

QWidget* TScaloraForm::MakeAboutHelp() {
  auto* row = new QWidget(this);
  Image8 = new QLabel(row);
  Image8->setObjectName("Image8");
  Image8->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(20, 20));
  JvLabel2 = new QLabel(row);
  JvLabel2->setObjectName("JvLabel2");
  JvLabel2->setTextFormat(Qt::PlainText);
  Retranslated(this, [this] {
    Image8->setAccessibleName(tr("About"));
    SetHint(Image8, tr("<b>About</b> this Application."));
    JvLabel2->setText(tr("About && Help").replace("&&", "&"));
  });
  // Presses on the two reach the window's event filter, which opens the menu;
  // from the keyboard, Tab reaches the label and Space, Enter or the menu key open it.
  for (QLabel* label : {Image8, JvLabel2}) label->setCursor(Qt::PointingHandCursor);
  JvLabel2->setFocusPolicy(Qt::StrongFocus);
  PopupMenu1 = MakeAboutHelpMenu();
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [] { THelpWindow::ShowHelp(); });
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  layout->addWidget(Image8);
  layout->addWidget(JvLabel2);
  layout->addStretch();
  return row;
}

QMenu* TScaloraForm::MakeAboutHelpMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName("PopupMenu1");
  QAction* help = menu->addAction(QString(), this, [] { THelpWindow::ShowHelp(); });
  help->setObjectName("N11");
  menu->addSeparator();
  QAction* support = menu->addAction(QString(), this, [] { OpenSupportMail(QStringLiteral("Scalora")); });
  support->setObjectName("Support1");
  support->setVisible(!AboutSupportEmail().isEmpty());
  QAction* site = menu->addAction(QString(), this, [] { OpenWebSite(); });
  site->setObjectName("N21");
  site->setVisible(!AboutWebSite().isEmpty());
  menu->addSeparator();
  QAction* about = menu->addAction(QString(), this, [this] { TqlmAboutForm::ShowAboutBox(this); });
  about->setObjectName("About1");
  Retranslated(this, [=, this] {
    help->setText(tr("Quick Start Guide"));
    support->setText(tr("Support"));
    site->setText(tr("Quillmere Web Site"));
    about->setText(tr("About"));
  });
  return menu;
}

void TScaloraForm::MakeCaptionButtons() {
  MakeTitleLabel(this, QStringLiteral("Scalora"));
  struct TCaptionButton {
    const char* name;
    TCaptionGlyph glyph;
    int slot;  // from the left
    const char* caption;
    const char* hint;
  };
  static constexpr TCaptionButton buttons[] = {
      {"JvBitmapButton3", cgMinimize, 0, QT_TR_NOOP("Minimize"), QT_TR_NOOP("<b>Minimize</b> Application.")},
      {"JvBitmapButton1", cgClose, 2, QT_TR_NOOP("Close"), QT_TR_NOOP("<b>Close</b> Application.")}};
  // The middle one has nothing to do: a picture, no button.
  MakeCaptionGlyph(this, QStringLiteral("JvBitmapButton2"), cgPlain)
      ->move(kCaptionButtonsLeft + kCaptionButtonStep, kCaptionButtonsTop);
  for (const auto& [name, glyph, slot, caption, hint] : buttons) {
    QToolButton* button = MakeCaptionButton(this, QString::fromLatin1(name), glyph);
    button->move(kCaptionButtonsLeft + slot * kCaptionButtonStep, kCaptionButtonsTop);
    Retranslated(this, [=, this] {
      button->setAccessibleName(tr(caption));
      SetHint(button, tr(hint));
    });
    if (glyph == cgMinimize) connect(button, &QToolButton::clicked, this, &QWidget::showMinimized);
    if (glyph == cgClose) connect(button, &QToolButton::clicked, this, &QWidget::close);
  }
}

void TScaloraForm::FadeIn() { ::FadeIn(this, kMainWindowFadeMs); }

void TScaloraForm::AddPaths(const QStringList& paths) { tsFileSelect->AddPaths(paths); }

void TScaloraForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Window managers may never send an activation (none under Xvfb): start from the first show.
  if (FirstActivation && !activationQueued_) {
    activationQueued_ = true;
    QTimer::singleShot(0, this, &TScaloraForm::FormActivate);
  }
}

void TScaloraForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  if (TqlmAboutForm* about = TqlmAboutForm::SharedAboutBox(); about && about->isVisible()) about->raise();
}

void TScaloraForm::FormActivate() {
  tsOptions->FillOutputFormats();
  try {
    tsOptions->LoadTasks();  // reports its own failure; the window stays usable
  } catch (const std::exception& e) {
    ShowMessageBox(this, QMessageBox::Critical, FromCorePath(e.what()));
  }
  FirstActivation = false;
  tsOptions->UpdateSizeInputs();
  LoadSettings();
  // A silent check that finds a download asks for the page as the update button does.
  scalora::CreateUpdatePage(
      tsWebUpdate, scalora::BuildControlFileUrl(), [this] { AdvGlowButton6->click(); }, [] {},
      tsAppOptions->CheckUpdatesOnStart(), QPixmap(), QStringLiteral("Scalora"));
  SetNavButton(AdvGlowButton5);
  ShowPage(tsFileSelect);
  tsFileSelect->FirstActivation();
  WaterMarkDialog();
  emit FirstActivationDone();
}

TWaterMartSettingsForm& TScaloraForm::WaterMarkDialog() {
  if (!WaterMarkForm) {
    WaterMarkForm = new TWaterMartSettingsForm(this);
    WaterMarkForm->SetDefaultImageFiles();
  }
  return *WaterMarkForm;
}

void TScaloraForm::LoadSettings() {
  QString problem;
  const TAppSettings settings = ::LoadSettings(&problem);
  tsAppOptions->ApplySettings(settings);
  tsFileSelect->SetPreviewEnabled(settings.PreviewShown);
  if (!problem.isEmpty())
    ShowMessageBox(this, QMessageBox::Warning, ScaloraTexts::SettingsNotRead(SettingsFile(), problem));
}

QString TScaloraForm::SaveSettings() {
  TAppSettings settings;
  tsAppOptions->StoreSettings(settings);
  settings.PreviewShown = tsFileSelect->PreviewEnabled();
  settings.PreviewImageIndex = settings.PreviewShown ? kPreviewShownGlyph : kPreviewHiddenGlyph;
  QString problem;
  if (::SaveSettings(settings, &problem)) return QString();
  return ScaloraTexts::SettingsNotSaved(SettingsFile(), problem);
}

void TScaloraForm::ShowPage(QWidget* page) {
  tsFileSelect->SyncIfFolderView();
  // Tool buttons take no focus, so leaving the task editor never commits it by itself.
  if (cxPageControl1->currentWidget() == tsOptions && page != tsOptions) tsOptions->CommitEditor();
  cxPageControl1->setCurrentWidget(page);
}

// Up and Down on a button of the navigation column move the focus to the
// next shown button; they press nothing.
bool TScaloraForm::MovesAlongNavColumn(QObject* watched, int key) {
  if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
  const qsizetype at = NavButtons.indexOf(qobject_cast<QToolButton*>(watched));
  if (at < 0) return false;
  const qsizetype count = NavButtons.size(), step = key == Qt::Key_Down ? 1 : count - 1;
  for (qsizetype next = (at + step) % count; next != at; next = (next + step) % count)
    if (NavButtons[next]->isVisible()) {
      NavButtons[next]->setFocus(Qt::TabFocusReason);
      break;
    }
  return true;
}

void TScaloraForm::SetNavButton(QAbstractButton* button) {
  for (QToolButton* other : NavButtons) {
    const QSignalBlocker quiet(other);  // not a toggle to act on
    other->setChecked(other == button);
  }
}

void TScaloraForm::ShowHint(const QString& text) {
  if (text == HintText) return;
  HintText = text;
  HTMLabel3->setText(text.isEmpty() ? QString() : "<P align=\"center\">" + text + "</P>");
}

void TScaloraForm::UpdateMemoryInfo() { tsAppOptions->SetPhysicalMemory(TotalPhysicalMemory()); }

void TScaloraForm::LoadLanguages() {
  TLanguageManager& languages = TLanguageManager::Instance();
  languages.RegisterFiles(FromCorePath(scalora::ProgramFolder() + "data/lang/"), QStringLiteral("*.lng"));
  const int stored = LoadLanguageId();
  const int wanted = stored >= 0 ? stored : languages.StartupLanguageId(QLocale::system().uiLanguages());
  languages.Select(wanted);
  // Nothing is stored here: until the user picks one, every start follows the system.
  QStringList names;
  for (int index = 0; index < languages.Count(); ++index) names << languages.NameAt(index);
  tsAppOptions->SetLanguages(names, languages.IndexOf(languages.SelectedId()));
}

void TScaloraForm::LangComboPropertiesCloseUp(int index) {
  TLanguageManager& languages = TLanguageManager::Instance();
  languages.Select(languages.IdAt(index));
  SaveLanguageId(languages.IdAt(index));
  // The memory label's new caption holds "XXX" again.
  UpdateMemoryInfo();
}

bool TScaloraForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress && (watched == JvLabel2 || watched == Image8)) {
    PopupMenu1->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return true;
  }
  if (type == QEvent::KeyPress && MovesAlongNavColumn(watched, static_cast<QKeyEvent*>(event)->key())) return true;
  if (type == QEvent::KeyPress && watched == JvLabel2 && OpensMenu(static_cast<QKeyEvent*>(event)->key())) {
    PopupMenu1->popup(JvLabel2->mapToGlobal(QPoint(0, 0)) - QPoint(0, PopupMenu1->sizeHint().height()));
    return true;
  }
  if ((type != QEvent::Enter && type != QEvent::Leave && type != QEvent::FocusIn) || !watched->isWidgetType())
    return false;
  // Focus that follows a click or a page switch leaves the hint to the pointer.
  if (type == QEvent::FocusIn && !FromKeyboard(static_cast<QFocusEvent*>(event)->reason())) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != this) return false;
  if (type == QEvent::Leave) {
    if (!HintOf(widget).isEmpty()) ShowHint(QString());
  } else {
    const QString hint = HintAbove(widget);
    // Entering the background, a panel or the hint area itself clears the hint.
    if (!hint.isEmpty() || type == QEvent::Enter) ShowHint(hint);
  }
  return false;
}

void TScaloraForm::RefuseRun(const QString& message, QAbstractButton* navButton, QWidget* page, QMessageBox::Icon icon) {
  ShowMessageBox(this, icon, message);
  SetNavButton(navButton);
  ShowPage(page);
}

QString TScaloraForm::OutputFolderChoice() const {
  return tsAppOptions->OriginalFolder() ? QString() : ExpandHome(tsAppOptions->OutputFolderText());
}

bool TScaloraForm::ResolveOutputFolder(QString& folder) {
  folder.clear();
  if (tsAppOptions->OriginalFolder()) return true;
  const QString text = OutputFolderChoice();
  if (text.trimmed().isEmpty()) {
    RefuseRun(ScaloraTexts::ChooseOutputFolder(), AdvGlowButton7, tsAppOptions);
    return false;
  }
  if (QDir::isRelativePath(text)) {
    RefuseRun(ScaloraTexts::OutputFolderNotAbsolute(), AdvGlowButton7, tsAppOptions);
    return false;
  }
  try {
    scalora::ForceFolders(ToCorePath(text));
  } catch (const std::exception& e) {
    RefuseRun(FromCorePath(e.what()), AdvGlowButton7, tsAppOptions, QMessageBox::Critical);
    return false;
  }
  folder = text.endsWith('/') ? text : text + '/';
  return true;
}

void TScaloraForm::Finish() {
  if (tsProcessing->Running()) {
    ShowPage(tsProcessing);
    return;
  }
  tsOptions->CommitEditor();
  const QStringList files = tsFileSelect->FileList();  // taken from the folder view when it shows
  if (files.isEmpty()) return RefuseRun(ScaloraTexts::NoFilesSelected(), AdvGlowButton5, tsFileSelect);
  if (tsOptions->CheckedTaskCount() == 0) return RefuseRun(ScaloraTexts::NoTasksSelected(), AdvGlowButton3, tsOptions);
  QString folder;
  if (!ResolveOutputFolder(folder)) return;
  const int64_t bufferBytes = std::max<int64_t>(1048576, int64_t{tsAppOptions->ReadBufferMB()} * 1048576);
  auto run = std::make_unique<scalora::TResizer>(ToCorePaths(files), ToCorePath(folder), tsAppOptions->ThreadCount(),
                                                 bufferBytes, tsAppOptions->Overwrite(),
                                                 ToCorePath(ScaloraTexts::FileDoesNotExist()));
  run->FastJpegDecoding = tsAppOptions->FastJpegDecoding();
  if (!folder.isEmpty() && tsAppOptions->KeepFolderStructure()) run->SubFolders = tsFileSelect->SubFolders();
  tsOptions->CopyCheckedTasks(run->Tasks);
  ShowPage(tsProcessing);
  tsProcessing->StartRun(std::move(run), files, folder);
}

void TScaloraForm::RunFinished() {
  AdvGlowButton2->show();
  SetNavButton(AdvGlowButton2);
}

void TScaloraForm::hideEvent(QHideEvent* event) {
  if (Activated()) tsOptions->CommitEditor();
  QWidget::hideEvent(event);
}

QString TScaloraForm::SaveTasks() {
  QString reason;
  return tsOptions->SaveTasks(&reason) ? QString() : ScaloraTexts::TasksNotSaved(reason);
}

void TScaloraForm::SaveBeforeClose(QString (TScaloraForm::*save)()) {
  for (QString failure = (this->*save)(); !failure.isEmpty(); failure = (this->*save)()) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Scalora"), failure, QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* retry = box.addButton(tr("Retry"), QMessageBox::AcceptRole);
    box.addButton(tr("Close anyway"), QMessageBox::DestructiveRole);
    box.setDefaultButton(retry);
    box.exec();
    if (box.clickedButton() != retry) return;
  }
}

void TScaloraForm::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->ignore();
    return;
  }
  // The watermark dialog ends first: closing under it (a termination signal)
  // would leave a window that never closes once the dialog brings it back.
  if (WaterMarkForm && WaterMarkForm->isVisible()) WaterMarkForm->reject();
  closing_ = true;
  if (TqlmAboutForm* about = TqlmAboutForm::SharedAboutBox(); about && about->isVisible()) about->close();
  // The help window goes too, so the program ends with its main window.
  if (THelpWindow* help = THelpWindow::Instance()) help->close();
  tsProcessing->AbortRun();
  // Saved while the window still shows, so a failure can be answered.
  if (Activated()) {
    tsOptions->CommitEditor();
    SaveBeforeClose(&TScaloraForm::SaveTasks);
    SaveBeforeClose(&TScaloraForm::SaveSettings);
  }
  ::FadeOut(this, kMainWindowFadeMs);
  event->accept();
}
