/*
 * Builds the options form from four group boxes and moves values between its widgets and
 * TAppSettings. The widgets are the only store: ApplySettings fills them, and StoreSettings and
 * the getters read them back. Captions and hints are set in callbacks handed to Retranslated,
 * while the memory label gets its text from SetPhysicalMemory. That call also sets the upper limit
 * of the read buffer, so it affects which stored values ApplySettings can show.
 */
#include "app/AppOptionsPage.h"

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/Hints.h"
#include "app/TranslationController.h"
#include "engine/RunTexts.h"
#include "engine/clResizer.h"

namespace {

// A spin box pulls any value set later into this range, so callers need not check stored numbers
// themselves.
QSpinBox* MakeSpin(const char* name, int minimum, int maximum, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(minimum, maximum);
  return spin;
}

// Panel titles also name the panels for accessibility clients.
void SetPanelTitle(QGroupBox* panel, const QString& title) {
  panel->setTitle(title);
  panel->setAccessibleName(title);
}

// A label whose accelerator moves the focus to Buddy; its caption names Buddy.
QLabel* MakeBuddyLabel(QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setBuddy(buddy);
  return label;
}

// The label must already have a buddy, because the pointer is used unchecked. The accelerator mark
// is taken out of the spoken name: "Max T&hread Count:" is read as "Max Thread Count:".
void SetBuddyCaption(QLabel* label, const QString& caption) {
  label->setText(caption);
  label->buddy()->setAccessibleName(QString(caption).remove('&'));
}

}  // namespace

// sysconf gives -1 for a value it cannot tell, and the result is then 0. The page count is widened
// before multiplying: 4194304 pages of 4096 bytes make 17179869184, which would not fit in 32
// bits.
int64_t TotalPhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? int64_t{pages} * pageSize : 0;
}

// The Make functions also create the member widgets that the other methods use without null
// checks, so all four must run here. The closing stretch takes the spare height and keeps the
// panels at the top.
TAppOptionsPage::TAppOptionsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("tsAppOptions");
  auto* layout = new QVBoxLayout(this);
  // Four panels share the fixed window's height.
  layout->setContentsMargins(8, 2, 8, 0);
  layout->setSpacing(2);
  layout->addWidget(MakeSavingPanel());
  layout->addWidget(MakePerformancePanel());
  layout->addWidget(MakeUpdatePanel());
  layout->addWidget(MakeLanguagePanel());
  layout->addStretch();
}

// Both radio buttons have the panel as parent, and Qt makes radio buttons of one parent exclude
// each other; giving one another parent would break that.
QWidget* TAppOptionsPage::MakeSavingPanel() {
  auto* panel = new QGroupBox(this);
  RadioButton1 = new QRadioButton(panel);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2 = new QRadioButton(panel);
  RadioButton2->setObjectName("RadioButton2");
  // Checked before the toggled signal is connected below, which does no harm because the folder
  // structure box starts out enabled.
  RadioButton2->setChecked(true);
  JvDirectoryEdit1 = new QLineEdit(panel);
  JvDirectoryEdit1->setObjectName("JvDirectoryEdit1");
  BrowseButton = new QToolButton(panel);
  BrowseButton->setObjectName("JvDirectoryEdit1Button");
  BrowseButton->setFocusPolicy(Qt::StrongFocus);
  connect(BrowseButton, &QToolButton::clicked, this, &TAppOptionsPage::BrowseOutputFolder);
  CheckBox9 = new QCheckBox(panel);
  CheckBox9->setObjectName("CheckBox9");
  CheckBox9->setChecked(true);
  KeepFolderStructureBox = new QCheckBox(panel);
  KeepFolderStructureBox->setObjectName("KeepFolderStructure");
  // Sub-folders exist only below an output folder.
  connect(RadioButton2, &QRadioButton::toggled, KeepFolderStructureBox, &QWidget::setEnabled);
  // The pointers are captured by value, so the callback does not depend on this method's local
  // variables still existing.
  Retranslated(this, [=, this] {
    SetPanelTitle(panel, tr("Saving Options"));
    RadioButton1->setText(tr("&Orginal File Folder"));
    SetHint(RadioButton1, tr("New Files will be placed in the <b>Source Folders</b>."));
    RadioButton2->setText(tr("Selected O&utput Folder"));
    SetHint(RadioButton2, tr("New Files will be placed in a <b>specified directory</b>."));
    SetHint(JvDirectoryEdit1, tr("Select Output Directory"));
    BrowseButton->setText(tr("&Browse..."));
    SetHint(BrowseButton, tr("Select Output Directory"));
    CheckBox9->setText(tr("Over&write existing files"));
    KeepFolderStructureBox->setText(tr("&Keep folder structure"));
    SetHint(KeepFolderStructureBox, tr("Files from folders go into the <b>same sub-folders</b> of the output folder."));
  });

  auto* grid = new QGridLayout(panel);
  grid->addWidget(RadioButton1, 0, 0, 1, 2);
  grid->addWidget(RadioButton2, 1, 0, 1, 2);
  grid->addWidget(JvDirectoryEdit1, 2, 0);
  grid->addWidget(BrowseButton, 2, 1);
  auto* checks = new QHBoxLayout;
  checks->addWidget(CheckBox9);
  checks->addWidget(KeepFolderStructureBox);
  checks->addStretch();
  grid->addLayout(checks, 3, 0, 1, 2);
  return panel;
}

QWidget* TAppOptionsPage::MakePerformancePanel() {
  auto* panel = new QGroupBox(this);
  // The panel's numbers start at 4 threads and 50 MB. The limit of 50 holds until
  // SetPhysicalMemory replaces it.
  cxSpinEdit7 = MakeSpin("cxSpinEdit7", 1, scalora::TResizer::kMaxThreads, panel);
  cxSpinEdit7->setValue(4);
  cxSpinEdit6 = MakeSpin("cxSpinEdit6", 1, 50, panel);
  cxSpinEdit6->setValue(50);
  Label16 = new QLabel(panel);
  Label16->setObjectName("Label16");
  Label16->setTextFormat(Qt::PlainText);
  FastJpegCheckBox = new QCheckBox(panel);
  FastJpegCheckBox->setObjectName("FastJpegCheckBox");
  // The spin boxes have to exist before their labels, which take them as buddies.
  QLabel* threadsLabel = MakeBuddyLabel(cxSpinEdit7, panel);
  QLabel* bufferLabel = MakeBuddyLabel(cxSpinEdit6, panel);
  Retranslated(this, [=, this] {
    SetPanelTitle(panel, tr("Performance Options"));
    // The suffix is display text; value() still returns the bare number.
    cxSpinEdit6->setSuffix(tr(" MB"));
    FastJpegCheckBox->setText(tr("Fast &JPEG decoding (approximate)"));
    SetHint(FastJpegCheckBox, tr("Decode JPEG files at a <b>reduced scale</b> when every task shrinks them: "
                                 "faster, slightly different pixels."));
    SetBuddyCaption(threadsLabel, tr("Max T&hread Count:"));
    SetBuddyCaption(bufferLabel, tr("Max Read &Buffer Size:"));
  });

  auto* grid = new QGridLayout(panel);
  grid->addWidget(threadsLabel, 0, 0);
  grid->addWidget(cxSpinEdit7, 0, 1);
  grid->addWidget(bufferLabel, 1, 0);
  grid->addWidget(cxSpinEdit6, 1, 1);
  grid->addWidget(Label16, 2, 0, 1, 2);
  grid->addWidget(FastJpegCheckBox, 3, 0, 1, 3);
  // The empty third column takes the spare width, so the spin boxes stay next to their labels.
  grid->setColumnStretch(2, 1);
  return panel;
}

QWidget* TAppOptionsPage::MakeUpdatePanel() {
  auto* panel = new QGroupBox(this);
  cxCheckBox3 = new QCheckBox(panel);
  cxCheckBox3->setObjectName("cxCheckBox3");
  cxCheckBox3->setChecked(true);
  Retranslated(this, [=, this] {
    SetPanelTitle(panel, tr("Update Options"));
    cxCheckBox3->setText(tr("&Check for Updates on Application Start"));
  });
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(cxCheckBox3);
  return panel;
}

QWidget* TAppOptionsPage::MakeLanguagePanel() {
  auto* panel = new QGroupBox(this);
  LangCombo = new QComboBox(panel);
  LangCombo->setObjectName("LangCombo");
  // Qt emits activated for a choice made by the user and not for setCurrentIndex, so filling the
  // box cannot look like a pick. An index of -1, meaning no entry, is reported as 0.
  connect(LangCombo, &QComboBox::activated, this, [this] { emit LanguagePicked(std::max(0, LangCombo->currentIndex())); });
  QLabel* caption = MakeBuddyLabel(LangCombo, panel);
  Retranslated(this, [=, this] {
    SetPanelTitle(panel, tr("Language Settings"));
    SetBuddyCaption(caption, tr("Interface &Language"));
  });
  auto* layout = new QHBoxLayout(panel);
  layout->addWidget(caption);
  layout->addWidget(LangCombo, 1);
  return panel;
}

// Signals of the box are held back for the whole refill. The names go in before the index is set,
// since an index into an empty box selects nothing.
void TAppOptionsPage::SetLanguages(const QStringList& names, int index) {
  const QSignalBlocker blocker(LangCombo);
  LangCombo->clear();
  LangCombo->addItems(names);
  LangCombo->setCurrentIndex(index);
}

// A cancelled dialog returns an empty string and leaves the field alone. The chosen folder gets a
// closing slash if it has none: "/home/pics" becomes "/home/pics/", and "/" stays as it is.
void TAppOptionsPage::BrowseOutputFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, tr("Select Output Directory"),
                                                           JvDirectoryEdit1->text());
  if (!folder.isEmpty()) JvDirectoryEdit1->setText(folder.endsWith('/') ? folder : folder + '/');
}

void TAppOptionsPage::ApplySettings(const TAppSettings& settings) {
  // The call that passes true does the switching. Qt ignores unchecking the checked button of an
  // exclusive pair, so with OriginalFolder false this line may do nothing and the next one moves
  // the mark.
  RadioButton1->setChecked(settings.OriginalFolder);
  RadioButton2->setChecked(!settings.OriginalFolder);
  CheckBox9->setChecked(settings.Overwrite);
  cxCheckBox3->setChecked(settings.CheckUpdatesOnStart);
  JvDirectoryEdit1->setText(settings.OutputFolder);
  // Rounds to the nearest whole number, then the spin box cuts the value to its current range. A
  // stored 200 applied while the maximum is still 50 therefore becomes 50.
  cxSpinEdit6->setValue(int(std::lround(settings.ReadBufferMB)));
  cxSpinEdit7->setValue(int(std::lround(settings.ThreadCount)));
  FastJpegCheckBox->setChecked(settings.FastJpegDecoding);
  KeepFolderStructureBox->setChecked(settings.KeepFolderStructure);
  // Set directly because toggled fires only on a change; a radio button already in the right state
  // would send nothing.
  KeepFolderStructureBox->setEnabled(!settings.OriginalFolder);
}

// Not a pure read: the two number getters first commit text still being typed, so a half-edited
// number is stored as the box understands it.
void TAppOptionsPage::StoreSettings(TAppSettings& settings) const {
  settings.OriginalFolder = OriginalFolder();
  settings.Overwrite = Overwrite();
  settings.CheckUpdatesOnStart = cxCheckBox3->isChecked();
  settings.OutputFolder = JvDirectoryEdit1->text();
  settings.ReadBufferMB = ReadBufferMB();
  settings.ThreadCount = ThreadCount();
  settings.FastJpegDecoding = FastJpegDecoding();
  settings.KeepFolderStructure = KeepFolderStructure();
}

void TAppOptionsPage::SetPhysicalMemory(int64_t bytes) {
  // For 8 GiB this is 8192 * 0.7 = 5734.4, cut to 5734. An unknown size of 0 gives a maximum of 1,
  // which keeps the range valid. Lowering the maximum also lowers a larger current value.
  const int boundMB = int(std::trunc(double(bytes) / 1024 / 1024 * 0.7));
  cxSpinEdit6->setMaximum(std::max(1, boundMB));
  // Translations must keep the XXX marker, in either case, for the size to show up in the label.
  static const QRegularExpression placeholder("XXX", QRegularExpression::CaseInsensitiveOption);
  Label16->setText(tr("(Total Physical Memory Installed : XXX)")
                       .replace(placeholder, QString::fromStdString(scalora::SizeText(bytes))));
}

bool TAppOptionsPage::OriginalFolder() const { return RadioButton1->isChecked(); }

// The text as it stands in the field; a path typed by hand does not get the slash that browsing
// adds.
QString TAppOptionsPage::OutputFolderText() const { return JvDirectoryEdit1->text(); }

bool TAppOptionsPage::Overwrite() const { return CheckBox9->isChecked(); }

// Reports the tick even while the box is disabled, so a caller has to look at OriginalFolder as
// well.
bool TAppOptionsPage::KeepFolderStructure() const { return KeepFolderStructureBox->isChecked(); }

bool TAppOptionsPage::FastJpegDecoding() const { return FastJpegCheckBox->isChecked(); }

bool TAppOptionsPage::CheckUpdatesOnStart() const { return cxCheckBox3->isChecked(); }

// interpretText turns text still being edited into a value first, so a run started straight after
// typing uses the number on screen.
int TAppOptionsPage::ThreadCount() const {
  cxSpinEdit7->interpretText();
  return cxSpinEdit7->value();
}

int TAppOptionsPage::ReadBufferMB() const {
  cxSpinEdit6->interpretText();
  return cxSpinEdit6->value();
}
