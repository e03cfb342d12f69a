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
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/Hints.h"
#include "engine/RunTexts.h"
#include "engine/clResizer.h"

namespace {

QGroupBox* MakePanel(const QString& caption, QWidget* parent) {
  auto* panel = new QGroupBox(caption, parent);
  panel->setAccessibleName(caption);
  return panel;
}

QSpinBox* MakeSpin(const char* name, int minimum, int maximum, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(minimum, maximum);
  return spin;
}

// A caption whose accelerator moves the focus to Buddy.
QLabel* MakeBuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setBuddy(buddy);
  buddy->setAccessibleName(QString(caption).remove('&'));
  return label;
}

}  // namespace

int64_t TotalPhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? int64_t{pages} * pageSize : 0;
}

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

QWidget* TAppOptionsPage::MakeSavingPanel() {
  QGroupBox* panel = MakePanel(tr("Saving Options"), this);
  RadioButton1 = new QRadioButton(tr("&Orginal File Folder"), panel);
  RadioButton1->setObjectName("RadioButton1");
  SetHint(RadioButton1, tr("New Files will be placed in the <b>Source Folders</b>."));
  RadioButton2 = new QRadioButton(tr("Selected O&utput Folder"), panel);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->setChecked(true);
  SetHint(RadioButton2, tr("New Files will be placed in a <b>specified directory</b>."));
  JvDirectoryEdit1 = new QLineEdit(panel);
  JvDirectoryEdit1->setObjectName("JvDirectoryEdit1");
  SetHint(JvDirectoryEdit1, tr("Select Output Directory"));
  BrowseButton = new QToolButton(panel);
  BrowseButton->setObjectName("JvDirectoryEdit1Button");
  BrowseButton->setText(tr("&Browse..."));
  BrowseButton->setFocusPolicy(Qt::StrongFocus);
  SetHint(BrowseButton, tr("Select Output Directory"));
  connect(BrowseButton, &QToolButton::clicked, this, &TAppOptionsPage::BrowseOutputFolder);
  CheckBox9 = new QCheckBox(tr("Over&write existing files"), panel);
  CheckBox9->setObjectName("CheckBox9");
  CheckBox9->setChecked(true);

  auto* grid = new QGridLayout(panel);
  grid->addWidget(RadioButton1, 0, 0, 1, 2);
  grid->addWidget(RadioButton2, 1, 0, 1, 2);
  grid->addWidget(JvDirectoryEdit1, 2, 0);
  grid->addWidget(BrowseButton, 2, 1);
  grid->addWidget(CheckBox9, 3, 0, 1, 2);
  return panel;
}

QWidget* TAppOptionsPage::MakePerformancePanel() {
  QGroupBox* panel = MakePanel(tr("Performance Options"), this);
  cxSpinEdit7 = MakeSpin("cxSpinEdit7", 1, scalora::TResizer::kMaxThreads, panel);
  cxSpinEdit7->setValue(4);
  cxSpinEdit6 = MakeSpin("cxSpinEdit6", 1, 50, panel);
  cxSpinEdit6->setSuffix(tr(" MB"));
  cxSpinEdit6->setValue(50);
  Label16 = new QLabel(panel);
  Label16->setObjectName("Label16");
  Label16->setTextFormat(Qt::PlainText);
  FastJpegCheckBox = new QCheckBox(tr("Fast &JPEG decoding (approximate)"), panel);
  FastJpegCheckBox->setObjectName("FastJpegCheckBox");
  SetHint(FastJpegCheckBox, tr("Decode JPEG files at a <b>reduced scale</b> when every task shrinks them: "
                               "faster, slightly different pixels."));

  auto* grid = new QGridLayout(panel);
  grid->addWidget(MakeBuddyLabel(tr("Max T&hread Count:"), cxSpinEdit7, panel), 0, 0);
  grid->addWidget(cxSpinEdit7, 0, 1);
  grid->addWidget(MakeBuddyLabel(tr("Max Read &Buffer Size:"), cxSpinEdit6, panel), 1, 0);
  grid->addWidget(cxSpinEdit6, 1, 1);
  grid->addWidget(Label16, 2, 0, 1, 2);
  grid->addWidget(FastJpegCheckBox, 3, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  return panel;
}

QWidget* TAppOptionsPage::MakeUpdatePanel() {
  QGroupBox* panel = MakePanel(tr("Update Options"), this);
  cxCheckBox3 = new QCheckBox(tr("&Check for Updates on Application Start"), panel);
  cxCheckBox3->setObjectName("cxCheckBox3");
  cxCheckBox3->setChecked(true);
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(cxCheckBox3);
  return panel;
}

QWidget* TAppOptionsPage::MakeLanguagePanel() {
  QGroupBox* panel = MakePanel(tr("Language Settings"), this);
  LangCombo = new QComboBox(panel);
  LangCombo->setObjectName("LangCombo");
  LangCombo->addItem(QStringLiteral("English (United States)"));
  // Choosing another language arrives with the translations.
  LangCombo->setEnabled(false);
  auto* layout = new QHBoxLayout(panel);
  layout->addWidget(MakeBuddyLabel(tr("Interface &Language"), LangCombo, panel));
  layout->addWidget(LangCombo, 1);
  return panel;
}

void TAppOptionsPage::BrowseOutputFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, tr("Select Output Directory"),
                                                           JvDirectoryEdit1->text());
  if (!folder.isEmpty()) JvDirectoryEdit1->setText(folder.endsWith('/') ? folder : folder + '/');
}

void TAppOptionsPage::ApplySettings(const TAppSettings& settings) {
  RadioButton1->setChecked(settings.OriginalFolder);
  RadioButton2->setChecked(!settings.OriginalFolder);
  CheckBox9->setChecked(settings.Overwrite);
  cxCheckBox3->setChecked(settings.CheckUpdatesOnStart);
  JvDirectoryEdit1->setText(settings.OutputFolder);
  cxSpinEdit6->setValue(int(std::lround(settings.ReadBufferMB)));
  cxSpinEdit7->setValue(int(std::lround(settings.ThreadCount)));
  FastJpegCheckBox->setChecked(settings.FastJpegDecoding);
}

void TAppOptionsPage::StoreSettings(TAppSettings& settings) const {
  settings.OriginalFolder = OriginalFolder();
  settings.Overwrite = Overwrite();
  settings.CheckUpdatesOnStart = cxCheckBox3->isChecked();
  settings.OutputFolder = JvDirectoryEdit1->text();
  settings.ReadBufferMB = ReadBufferMB();
  settings.ThreadCount = ThreadCount();
  settings.FastJpegDecoding = FastJpegDecoding();
}

void TAppOptionsPage::SetPhysicalMemory(int64_t bytes) {
  const int boundMB = int(std::trunc(double(bytes) / 1024 / 1024 * 0.7));
  cxSpinEdit6->setMaximum(std::max(1, boundMB));
  static const QRegularExpression placeholder("XXX", QRegularExpression::CaseInsensitiveOption);
  Label16->setText(tr("(Total Physical Memory Installed : XXX)")
                       .replace(placeholder, QString::fromStdString(scalora::SizeText(bytes))));
}

bool TAppOptionsPage::OriginalFolder() const { return RadioButton1->isChecked(); }

QString TAppOptionsPage::OutputFolderText() const { return JvDirectoryEdit1->text(); }

bool TAppOptionsPage::Overwrite() const { return CheckBox9->isChecked(); }

bool TAppOptionsPage::FastJpegDecoding() const { return FastJpegCheckBox->isChecked(); }

bool TAppOptionsPage::CheckUpdatesOnStart() const { return cxCheckBox3->isChecked(); }

int TAppOptionsPage::ThreadCount() const {
  cxSpinEdit7->interpretText();
  return cxSpinEdit7->value();
}

int TAppOptionsPage::ReadBufferMB() const {
  cxSpinEdit6->interpretText();
  return cxSpinEdit6->value();
}
