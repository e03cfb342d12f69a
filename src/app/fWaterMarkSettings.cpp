/*
 * Runs the dialog that edits one task's watermark settings against a live preview. EditTask loads
 * the task's key into drawer_ and DrawerToControls shows it; edits only mark the dialog changed,
 * and a timer later copies the controls back into drawer_ and redraws the preview. The key is
 * written only after OK. Two flags guard this cycle: showingSettings_ tells program-made changes
 * from the user's, and activated_ holds back the timer and the copying until the dialog is shown.
 * While the dialog is active the main window is hidden, and done brings it back.
 */
#include "app/fWaterMarkSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <exception>
#include <vector>

#include "app/BitmapImage.h"
#include "app/ColourSwatch.h"
#include "app/Hints.h"
#include "app/TranslationController.h"
#include "app/WindowChrome.h"
#include "box/clRezizaz.h"
#include "engine/WideText.h"
#include "engine/clResizeTasks.h"
#include "imaging/FormatRegistry.h"
#include "imaging/qlmQuickPixel.h"
#include "support/Folders.h"

using namespace scalora;

namespace {
constexpr QSize kPreviewSize(352, 277);
constexpr QSize kThumbSize(138, 67);
// TColor keeps red in the low byte and blue in bits 16-23, so 0x000000FF is red. This default
// reads the same in either byte order.
constexpr TColor kDefaultKeyColor = 0x00FF00FF;
constexpr const char* kWaterMarkFileName = "WaterMarkFileName";
// A few common key colours offered beside "Other Colors...", as TColor.
constexpr TColor kSwatches[] = {0x00FFFFFF, 0x00000000, 0x00FF00FF, 0x0000FF00,
                                0x00FF0000, 0x000000FF, 0x0000FFFF, 0x00808080};

// Shows the wait cursor for the length of a scope, also when it is left by an early return or an
// exception. Override cursors stack in Qt, so each object must restore exactly once; a copy would
// restore a second time.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Both conversions round down, so a round trip can lose a step: 128 becomes 50 percent, and 50
// percent becomes 127. ControlsToDrawer therefore writes the opacity back only when the slider was
// moved. 204 and 80 percent convert exactly both ways.
int OpacityToPosition(int opacity) { return opacity * 100 / 255; }
uint8_t PositionToOpacity(int position) { return static_cast<uint8_t>(position * 255 / 100); }

// Captions and items below are untranslated sources (QT_TR_NOOP): the dialog's
// texts are set again whenever the interface language changes.
QString Tr(const char* source) { return TWaterMartSettingsForm::tr(source); }

// Adds Items with their positions as values.
void AddChoices(QComboBox* combo, std::initializer_list<const char*> items) {
  const int first = combo->count();
  // The texts are copied because the lambda runs again at later language changes, when the array
  // behind the initializer list is gone.
  const std::vector<const char*> sources(items);
  // The value stored with an item is its position in Items. ControlsToDrawer casts it straight to
  // an enum, so each list must stay in the order of its enum's values.
  for (size_t value = 0; value < sources.size(); ++value) combo->addItem(QString(), int(value));
  Retranslated(combo, [=] {
    for (size_t i = 0; i < sources.size(); ++i) combo->setItemText(first + int(i), Tr(sources[i]));
  });
}

QComboBox* MakeChoice(const char* name, std::initializer_list<const char*> items) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  AddChoices(combo, items);
  return combo;
}

// A value that is not in the list gives index -1, which leaves the combo box without a selection.
// ChoiceValue then returns the caller's old value, so a setting the list cannot show survives an
// edit.
void SelectValue(QComboBox* combo, int value) { combo->setCurrentIndex(combo->findData(value)); }
int ChoiceValue(const QComboBox* combo, int unchanged) {
  return combo->currentIndex() < 0 ? unchanged : combo->currentData().toInt();
}

template <typename Control>
Control* Captioned(Control* control, const char* caption) {
  Retranslated(control, [=] { control->setText(Tr(caption)); });
  return control;
}

QCheckBox* MakeCheck(const char* name, const char* caption) {
  auto* check = Captioned(new QCheckBox, caption);
  check->setObjectName(name);
  return check;
}

QSpinBox* MakeNumber(const char* name, const char* accessibleName) {
  auto* spin = new QSpinBox;
  spin->setObjectName(name);
  // A spin box starts with the range 0 to 99 and would clamp a stored offset of -20 to 0; the full
  // int range keeps it.
  spin->setRange(INT_MIN, INT_MAX);
  Retranslated(spin, [=] { spin->setAccessibleName(Tr(accessibleName)); });
  return spin;
}

QLabel* BoldLabel(const char* caption, QWidget* parent = nullptr) {
  auto* label = Captioned(new QLabel(parent), caption);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// A label for Buddy; its caption also names Buddy unless Buddy has a name of its own.
QLabel* LabelFor(const char* caption, QWidget* buddy) {
  auto* label = Captioned(new QLabel, caption);
  label->setBuddy(buddy);
  // The name is read here once, so a control that is to have its own must get it before its label
  // is made.
  if (buddy->accessibleName().isEmpty())
    Retranslated(label, [=] { buddy->setAccessibleName(Tr(caption).remove('&').remove(':')); });
  return label;
}

QLabel* MakeImageBox(QWidget* parent, const char* name, const QRect& geometry) {
  auto* box = new QLabel(parent);
  box->setObjectName(name);
  box->setGeometry(geometry);
  box->setAlignment(Qt::AlignCenter);
  box->setFrameShape(QFrame::StyledPanel);
  return box;
}

// Reads and decodes FileName; Reason says why not when it fails.
bool DecodeImage(const QString& fileName, TBitmap& bitmap, QString& reason) {
  TGraphicPtr graphic;
  std::string message;
  // Loading and converting can fail separately: the loader brings its own message, while a file
  // that loads but yields no pixels gets the text below.
  if (!LoadGraphicFromFile(fileName.toStdString(), graphic, message)) {
    reason = QString::fromStdString(message);
    return false;
  }
  if (!GraphicToBitmap(graphic.get(), bitmap) || bitmap.Empty()) {
    // A free function has no tr of its own, so the dialog's context is named in full and must
    // match the class name.
    reason = QApplication::translate("TWaterMartSettingsForm", "The file holds no picture.");
    return false;
  }
  return true;
}

// The browse dialogs offer the readable pictures first, then every file.
QString ImageFilter() {
  // With the extensions "jpg" and "gif" the result is "Images (*.jpg *.gif);;All files (*)"; the
  // ";;" separates the entries of Qt's file dialog.
  QStringList patterns;
  for (const std::string& extension : ReadableExtensions()) patterns << "*." + QString::fromStdString(extension);
  return QApplication::translate("TWaterMartSettingsForm", "Images (%1)").arg(patterns.join(' ')) + ";;" +
         QApplication::translate("TWaterMartSettingsForm", "All files (*)");
}

TBitmap Fitted(const TBitmap& bitmap, QSize box) {
  // The shrinking works in place, so it is done on a copy and the caller's picture keeps its size.
  TBitmap copy = bitmap;
  ShrinkBitmapToFit(copy, box.width(), box.height(), sfBox);
  return copy;
}

void Show(QLabel* box, const TBitmap& bitmap) { box->setPixmap(QPixmap::fromImage(BitmapToQImage(bitmap))); }
}  // namespace

TWaterMartSettingsForm::TWaterMartSettingsForm(QWidget* mainWindow)
    : QDialog(mainWindow), mainWindow_(mainWindow), chrome_(new TWindowChrome(this, QStringLiteral("watermark"))) {
  setObjectName("WaterMartSettingsForm");
  QLabel* title = MakeTitleLabel(this, QString());
  Retranslated(this, [this, title] {
    setWindowTitle(tr("Watermark"));
    title->setText(windowTitle());
  });
  // The order matters: the lists are filled once their combo boxes exist, the settings are shown
  // once there are items to select, and the change signals are connected last so that this filling
  // does not count as editing.
  BuildControls();
  FillChoiceLists();
  DrawerToControls();
  ConnectChanges();
  // DrawerToControls has called MarkChanged through SetKeyColor; showing the initial settings is
  // no change.
  changed_ = false;
}

TWaterMartSettingsForm::~TWaterMartSettingsForm() = default;

void TWaterMartSettingsForm::BuildControls() {
  BuildImageArea();
  BuildOptionsColumn();
  // Made last, so that Tab starts in the settings.
  auto* minimize = MakeCaptionButton(this, "JvBitmapButton3", cgMinimize);
  minimize->move(552, 11);
  Retranslated(minimize, [=] { SetHint(minimize, tr("<b>Minimize</b> Application.")); });
  connect(minimize, &QToolButton::clicked, this, &QWidget::showMinimized);
  auto* close = MakeCaptionButton(this, "JvBitmapButton1", cgClose);
  close->move(580, 11);
  Retranslated(close, [=] { SetHint(close, tr("<b>Close</b> Application.")); });
  // Closing by this button goes through reject, so it discards the edits just as Cancel does.
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  // Changes are gathered for up to half a second, so dragging the slider or typing a number leads
  // to one redraw per tick instead of one per step. The timer runs from here on, but its slot does
  // nothing until the dialog has been shown.
  Timer1_->setInterval(500);
  connect(Timer1_, &QTimer::timeout, this, &TWaterMartSettingsForm::Timer1Timer);
  Timer1_->start();
}

void TWaterMartSettingsForm::BuildImageArea() {
  auto* panel = new QFrame(this);
  panel->setObjectName("JvPanel2");
  panel->setFrameShape(QFrame::StyledPanel);
  // Four pixels more than the preview each way, so that the picture placed at (2, 2) leaves the
  // border free on all sides.
  panel->setGeometry(QRect(QPoint(14, 56), kPreviewSize + QSize(4, 4)));
  panel->setStyleSheet("#JvPanel2 { background: white; border: 1px solid #b8c4d4; border-radius: 4px; }");
  cxImage1_ = MakeImageBox(panel, "cxImage1", QRect(QPoint(2, 2), kPreviewSize));
  cxImage1_->setFrameShape(QFrame::NoFrame);
  // The message lies over the preview in the same place, 24 pixels narrower on each side, which
  // leaves 304 of the 352 pixels for the text.
  watermarkProblem_ = MakeImageBox(panel, "WatermarkProblem", QRect(QPoint(2, 2), kPreviewSize).adjusted(24, 0, -24, 0));
  watermarkProblem_->setFrameShape(QFrame::NoFrame);
  // Reasons come from the decoder or from exceptions; as plain text, a "<" in them is shown and
  // not read as markup.
  watermarkProblem_->setTextFormat(Qt::PlainText);
  watermarkProblem_->setWordWrap(true);
  watermarkProblem_->hide();

  cxImage2_ = MakeImageBox(this, "cxImage2", QRect(QPoint(14, 362), kThumbSize));
  cxImage3_ = MakeImageBox(this, "cxImage3", QRect(QPoint(172, 362), kThumbSize));
  // The file fields take their position from the image boxes, so those must have their geometry
  // already.
  JvDotNetFilenameEdit2_ = MakeFileField("JvDotNetFilenameEdit2", cxImage2_, QT_TR_NOOP("Sample Image"));
  JvDotNetFilenameEdit1_ = MakeFileField("JvDotNetFilenameEdit1", cxImage3_, QT_TR_NOOP("Watermark Image"));
  // Connected before any file name is set, so a name set by code is decoded in the same way as one
  // typed or browsed for.
  connect(JvDotNetFilenameEdit1_, &QLineEdit::textChanged, this, &TWaterMartSettingsForm::WatermarkFileChanged);
  connect(JvDotNetFilenameEdit2_, &QLineEdit::textChanged, this, &TWaterMartSettingsForm::SampleFileChanged);
}

QLineEdit* TWaterMartSettingsForm::MakeFileField(const char* editName, QLabel* image, const char* caption) {
  BoldLabel(caption, this)->setGeometry(image->x(), image->y() - 20, image->width(), 18);
  auto* edit = new QLineEdit(this);
  edit->setObjectName(editName);
  // The browse button ends the file name's row, under the picture.
  constexpr int kBrowseWidth = 26;
  // For the sample picture at (14, 362), 138 by 67 in size, the row starts at 362 + 67 + 4 = 433.
  // The edit is 138 - 26 - 2 = 110 wide, and the button begins at 14 + 138 - 26 = 126.
  const int top = image->y() + image->height() + 4;
  edit->setGeometry(image->x(), top, image->width() - kBrowseWidth - 2, 22);
  auto* browse = new QToolButton(this);
  browse->setObjectName(QString::fromLatin1(editName) + "Browse");
  browse->setText(QStringLiteral("..."));
  browse->setGeometry(image->x() + image->width() - kBrowseWidth, top, kBrowseWidth, 22);
  Retranslated(edit, [=] {
    edit->setAccessibleName(tr(caption));
    browse->setAccessibleName(tr(caption) + QStringLiteral("..."));
  });
  connect(browse, &QToolButton::clicked, this, [this, edit, caption] {
    const QString picked =
        QFileDialog::getOpenFileName(this, tr(caption), QFileInfo(edit->text()).absolutePath(), ImageFilter());
    // A cancelled dialog returns an empty name and must not clear the field. Setting the text
    // starts the decoding through textChanged.
    if (!picked.isEmpty()) edit->setText(picked);
  });
  return edit;
}

void TWaterMartSettingsForm::BuildOptionsColumn() {
  auto* column = new QWidget(this);
  column->setObjectName("OptionsColumn");
  column->setGeometry(384, 58, 218, 388);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);

  Zoomcb_ = MakeCheck("Zoomcb", QT_TR_NOOP("Zoom to fit"));
  ShrinkCB_ = MakeCheck("ShrinkCB", QT_TR_NOOP("Shrink to fit"));
  auto* fits = new QHBoxLayout;
  fits->addWidget(Zoomcb_);
  fits->addWidget(ShrinkCB_);
  layout->addLayout(fits);
  cxCheckBox2_ = MakeCheck("cxCheckBox2", QT_TR_NOOP("Grayscaled Watermark"));
  layout->addWidget(cxCheckBox2_);

  // The item positions are used as TStretchFilter values, so "NONE" belongs at the end of this
  // list and a new filter must match its enum value.
  cxComboBox1_ = MakeChoice("cxComboBox1", {QT_TR_NOOP("Box"), QT_TR_NOOP("Triangle"), QT_TR_NOOP("Hermite"),
                                            QT_TR_NOOP("Bell"), QT_TR_NOOP("Spline"), QT_TR_NOOP("Lanczos3"),
                                            QT_TR_NOOP("Mitchell"), QT_TR_NOOP("NONE")});
  // Stays empty until FillChoiceLists runs; only the resampling list is filled while it is made.
  cxComboBox4_ = new QComboBox;
  cxComboBox4_->setObjectName("cxComboBox4");
  for (QComboBox* combo : {cxComboBox1_, cxComboBox4_}) {
    auto* row = new QHBoxLayout;
    row->addWidget(
        LabelFor(combo == cxComboBox1_ ? QT_TR_NOOP("Resampling Filter:") : QT_TR_NOOP("Draw Method:"), combo));
    row->addWidget(combo, 1);
    layout->addLayout(row);
  }
  layout->addWidget(BuildTransparencyRows());
  layout->addWidget(BuildAlignmentGroup());
  layout->addWidget(BuildOpacityRow());
  layout->addStretch();
  layout->addLayout(BuildButtons());
}

QWidget* TWaterMartSettingsForm::BuildTransparencyRows() {
  auto* rows = new QWidget;
  auto* grid = new QGridLayout(rows);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(3);
  cxCheckBox1_ = MakeCheck("cxCheckBox1", QT_TR_NOOP("Use Transparency"));
  cxRadioButton2_ = Captioned(new QRadioButton, QT_TR_NOOP("By Pixel"));
  cxRadioButton2_->setObjectName("cxRadioButton2");
  cxComboBox5_ = new QComboBox;
  cxComboBox5_->setObjectName("cxComboBox5");
  // The radio button beside it serves as the visible label, so the list borrows that caption for
  // screen readers, without the mnemonic mark.
  Retranslated(cxComboBox5_, [this] { cxComboBox5_->setAccessibleName(tr("By Pixel").remove('&')); });
  cxRadioButton1_ = Captioned(new QRadioButton, QT_TR_NOOP("Fixed Color"));
  cxRadioButton1_->setObjectName("cxRadioButton1");
  JvOfficeColorButton1_ = new QToolButton;
  JvOfficeColorButton1_->setObjectName("JvOfficeColorButton1");
  // The button has no action of its own; a click opens the colour menu at once.
  JvOfficeColorButton1_->setPopupMode(QToolButton::InstantPopup);
  JvOfficeColorButton1_->setFocusPolicy(Qt::StrongFocus);
  Retranslated(JvOfficeColorButton1_,
               [this] { SetHint(JvOfficeColorButton1_, tr("<b>Choose a color</b> as Transparency.")); });
  BuildColorMenu();
  grid->addWidget(cxCheckBox1_, 0, 0, 1, 2);
  grid->addWidget(cxRadioButton2_, 1, 0);
  grid->addWidget(cxComboBox5_, 1, 1);
  grid->addWidget(cxRadioButton1_, 2, 0);
  grid->addWidget(JvOfficeColorButton1_, 2, 1, Qt::AlignLeft);
  grid->setColumnMinimumWidth(0, 96);
  return rows;
}

void TWaterMartSettingsForm::BuildColorMenu() {
  auto* menu = new QMenu(JvOfficeColorButton1_);
  menu->setObjectName("ColorMenu");
  QAction* noColor = menu->addAction(QString());
  connect(noColor, &QAction::triggered, this, [this] { ChooseKeyColor(kDefaultKeyColor); });
  QAction* automatic = menu->addAction(QString());
  // The colour is worked out when the entry is chosen, so it follows the watermark loaded at that
  // moment.
  connect(automatic, &QAction::triggered, this, [this] { ChooseKeyColor(AutomaticKeyColor()); });
  menu->addSeparator();
  for (TColor color : kSwatches) {
    // The entry is labelled with the usual red-first hex name, so the TColor 0x000000FF appears as
    // #FF0000.
    QAction* swatch = menu->addAction(Swatch(color), ToQColor(color).name().toUpper());
    connect(swatch, &QAction::triggered, this, [this, color] { ChooseKeyColor(color); });
  }
  menu->addSeparator();
  QAction* other = menu->addAction(QString());
  connect(other, &QAction::triggered, this, &TWaterMartSettingsForm::PickOtherColor);
  Retranslated(menu, [=] {
    noColor->setText(tr("No Color"));
    automatic->setText(tr("Automatic"));
    other->setText(tr("Other Colors..."));
  });
  // Opening the colour list is the button's click.
  connect(menu, &QMenu::aboutToShow, this, [this] { cxRadioButton1_->setEnabled(true); });
  JvOfficeColorButton1_->setMenu(menu);
}

QWidget* TWaterMartSettingsForm::BuildAlignmentGroup() {
  auto* group = new QGroupBox;
  // A single "&" would mark a mnemonic in a group box title; doubled, it shows as one "&".
  Retranslated(group, [=] { group->setTitle(tr("Alignment && Position")); });
  group->setObjectName("cxGroupBox2");
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(3);
  // The numbering does not follow the screen: cxComboBox3_ is the horizontal alignment and
  // cxComboBox2_ the vertical one, while cxSpinEdit2_ and cxSpinEdit3_ hold the X and Y offset and
  // cxSpinEdit1_ the margins.
  cxComboBox3_ = new QComboBox;
  cxComboBox3_->setObjectName("cxComboBox3");
  cxComboBox2_ = new QComboBox;
  cxComboBox2_->setObjectName("cxComboBox2");
  cxSpinEdit2_ = MakeNumber("cxSpinEdit2", QT_TR_NOOP("X"));
  cxSpinEdit3_ = MakeNumber("cxSpinEdit3", QT_TR_NOOP("Y"));
  cxSpinEdit1_ = MakeNumber("cxSpinEdit1", QT_TR_NOOP("Margins"));
  WidthLimitSpin_ = MakeNumber("WidthLimitSpin", QT_TR_NOOP("Largest width"));
  // Replaces the full int range set by MakeNumber. The value is a percentage that ControlsToDrawer
  // narrows to a uint8_t, which 0 to 100 always fits.
  WidthLimitSpin_->setRange(0, 100);
  WidthLimitSpin_->setSuffix(" %");
  // Qt shows the special text in place of the minimum, so 0 reads "Any".
  Retranslated(WidthLimitSpin_, [this] { WidthLimitSpin_->setSpecialValueText(tr("Any")); });
  grid->addWidget(BoldLabel(QT_TR_NOOP("Alignment")), 0, 0, 1, 4);
  grid->addWidget(LabelFor(QT_TR_NOOP("Horizontal:"), cxComboBox3_), 1, 0, 1, 2);
  grid->addWidget(cxComboBox3_, 1, 2, 1, 2);
  grid->addWidget(LabelFor(QT_TR_NOOP("Vertical:"), cxComboBox2_), 2, 0, 1, 2);
  grid->addWidget(cxComboBox2_, 2, 2, 1, 2);
  grid->addWidget(BoldLabel(QT_TR_NOOP("Offset")), 3, 0, 1, 4);
  grid->addWidget(LabelFor(QT_TR_NOOP("X"), cxSpinEdit2_), 4, 0);
  grid->addWidget(cxSpinEdit2_, 4, 1);
  grid->addWidget(LabelFor(QT_TR_NOOP("Y"), cxSpinEdit3_), 4, 2, Qt::AlignRight);
  grid->addWidget(cxSpinEdit3_, 4, 3);
  grid->addWidget(BoldLabel(QT_TR_NOOP("Margins")), 5, 0, 1, 2);
  grid->addWidget(cxSpinEdit1_, 5, 2, 1, 2);
  grid->addWidget(BoldLabel(QT_TR_NOOP("Largest width")), 6, 0, 1, 2);
  grid->addWidget(WidthLimitSpin_, 6, 2, 1, 2);
  return group;
}

QWidget* TWaterMartSettingsForm::BuildOpacityRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  cxTrackBar1_ = new QSlider(Qt::Horizontal);
  cxTrackBar1_->setObjectName("cxTrackBar1");
  // The slider works in whole percent, while drawer_ holds the opacity as 0 to 255;
  // OpacityToPosition and PositionToOpacity translate between them.
  cxTrackBar1_->setRange(0, 100);
  cxTrackBar1_->setValue(80);
  Label4_ = new QLabel(QStringLiteral("80 %"));
  Label4_->setObjectName("Label4");
  Label4_->setMinimumWidth(32);
  layout->addWidget(LabelFor(QT_TR_NOOP("Opacity:"), cxTrackBar1_));
  layout->addWidget(cxTrackBar1_, 1);
  layout->addWidget(Label4_);
  return row;
}

QLayout* TWaterMartSettingsForm::BuildButtons() {
  // Kept as a member because ShowWatermarkProblem turns it off while the chosen watermark cannot
  // be read.
  AdvGlowButton1_ = Captioned(new QPushButton, QT_TR_NOOP("&OK"));
  AdvGlowButton1_->setObjectName("AdvGlowButton1");
  AdvGlowButton1_->setDefault(true);
  connect(AdvGlowButton1_, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = Captioned(new QPushButton, QT_TR_NOOP("&Cancel"));
  cancel->setObjectName("AdvGlowButton2");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(AdvGlowButton1_);
  row->addWidget(cancel);
  return row;
}

void TWaterMartSettingsForm::ConnectChanges() {
  auto changed = [this] { MarkChanged(); };
  for (QCheckBox* check : {Zoomcb_, ShrinkCB_, cxCheckBox2_}) connect(check, &QCheckBox::toggled, this, changed);
  for (QRadioButton* radio : {cxRadioButton1_, cxRadioButton2_}) connect(radio, &QRadioButton::toggled, this, changed);
  // The corner list cxComboBox5_ is left out here because its own handler below also selects "By
  // Pixel".
  for (QComboBox* combo : {cxComboBox1_, cxComboBox2_, cxComboBox3_, cxComboBox4_})
    connect(combo, &QComboBox::currentIndexChanged, this, changed);
  for (QSpinBox* spin : {cxSpinEdit1_, cxSpinEdit2_, cxSpinEdit3_, WidthLimitSpin_})
    connect(spin, &QSpinBox::valueChanged, this, changed);
  connect(cxCheckBox1_, &QCheckBox::toggled, this, [this] {
    UpdateTransparencyControls();
    MarkChanged();
  });
  // Choosing the corner means keying by it.
  connect(cxComboBox5_, &QComboBox::currentIndexChanged, this, [this] {
    cxRadioButton2_->setEnabled(true);
    // DrawerToControls sets this list after the radio buttons. Without the check, showing a task
    // keyed by a fixed colour could switch it to "By Pixel".
    if (!showingSettings_) cxRadioButton2_->setChecked(true);
    MarkChanged();
  });
  connect(cxTrackBar1_, &QSlider::valueChanged, this, &TWaterMartSettingsForm::OpacityMoved);
}

void TWaterMartSettingsForm::FillChoiceLists() {
  AddChoices(cxComboBox2_, {QT_TR_NOOP("Top"), QT_TR_NOOP("Center"), QT_TR_NOOP("Bottom")});
  AddChoices(cxComboBox3_, {QT_TR_NOOP("Left"), QT_TR_NOOP("Center"), QT_TR_NOOP("Right")});
  AddChoices(cxComboBox4_, {QT_TR_NOOP("Addition"), QT_TR_NOOP("Subtraction"), QT_TR_NOOP("Multiplication")});
  AddChoices(cxComboBox5_,
             {QT_TR_NOOP("Top Left"), QT_TR_NOOP("Top Right"), QT_TR_NOOP("Bottom Left"), QT_TR_NOOP("Bottom Right")});
  // These selections are only a start: the constructor calls DrawerToControls next, which selects
  // what drawer_ holds.
  SelectValue(cxComboBox1_, sfLanczos3);
  for (QComboBox* combo : {cxComboBox2_, cxComboBox3_, cxComboBox4_}) SelectValue(combo, 2);
  SelectValue(cxComboBox5_, 0);
}

void TWaterMartSettingsForm::SetDefaultImageFiles() {
  // The first field is the watermark and the second the sample background. Setting them decodes
  // both pictures at once through textChanged.
  const QString samples = QString::fromStdString(ProgramFolder()) + "samples/";
  JvDotNetFilenameEdit1_->setText(samples + "logo.gif");
  JvDotNetFilenameEdit2_->setText(samples + "bg.jpg");
}

// Edits the task in a modal dialog and returns true only after OK. Cancel, or settings that cannot
// be read, leaves the task's key as it was. The job must have its WaterMarkData, which is used
// without a check.
bool TWaterMartSettingsForm::EditTask(TJob& job) {
  // Cleared until showEvent sets it again. The timer keeps ticking while the message box below is
  // open, and it must not copy half-filled controls into drawer_.
  activated_ = false;
  if (mainWindow_) move(mainWindow_->window()->pos());
  try {
    ReadFromTaskKey(*job.WaterMarkData);
  } catch (const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, windowTitle(), QString::fromStdString(error.what()), QMessageBox::Ok, this);
    // The error text is shown literally, whatever characters it contains.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return false;
  }
  // Shown invisible; the fade brings it in.
  if (CanFade()) setWindowOpacity(0);
  if (exec() != QDialog::Accepted) return false;
  // Reached only after the dialog was shown, so activated_ is set and ControlsToDrawer does take
  // over the controls.
  WriteToTaskKey(*job.WaterMarkData);
  return true;
}

void TWaterMartSettingsForm::ReadFromTaskKey(const TKey& key) {
  const QString stored = QString::fromStdString(Utf16ToUtf8(key.ReadWideString(kWaterMarkFileName)));
  // With no stored name, or one whose file is gone, the sample logo takes its place, and OK then
  // stores the sample's path in the task.
  if (stored.isEmpty() || !QFileInfo(stored).isFile())
    JvDotNetFilenameEdit1_->setText(QString::fromStdString(ProgramFolder()) + "samples/logo.gif");
  else
    JvDotNetFilenameEdit1_->setText(stored);
  // drawer_ is used again for each task, and after Cancel it may still hold edits the preview took
  // over. The reset comes first so that nothing of them is left under the loaded values.
  drawer_.SetDefaults();
  drawer_.LoadFromKey(&key);
  DrawerToControls();
}

void TWaterMartSettingsForm::WriteToTaskKey(TKey& key) {
  // The controls are copied first, since changes made after the last timer tick have not reached
  // drawer_ yet.
  ControlsToDrawer();
  key.WriteWideString(kWaterMarkFileName, Utf8ToUtf16(JvDotNetFilenameEdit1_->text().toStdString()));
  drawer_.SaveToKey(&key);
}

void TWaterMartSettingsForm::DrawerToControls() {
  // Setting the controls emits the same signals as the user's edits. While this flag is set, the
  // handlers neither select "By Pixel" nor count the opacity as moved.
  showingSettings_ = true;
  cxSpinEdit1_->setValue(drawer_.Margines());
  WidthLimitSpin_->setValue(drawer_.MaxWidthPercent());
  Zoomcb_->setChecked(drawer_.ZoomToFit());
  ShrinkCB_->setChecked(drawer_.ShrinkToFit());
  SelectValue(cxComboBox1_, drawer_.StretchFilter());
  cxCheckBox1_->setChecked(drawer_.TransparentMode() != trNone);
  // Neither radio is checked for "no keying", which exclusive radios do not allow.
  for (QRadioButton* radio : {cxRadioButton1_, cxRadioButton2_}) radio->setAutoExclusive(false);
  // An exclusive radio button that is checked ignores being unchecked, so the previous task's
  // choice would stay on for a task without keying.
  cxRadioButton1_->setChecked(drawer_.TransparentMode() == trFixedColor);
  cxRadioButton2_->setChecked(drawer_.TransparentMode() == trByPixel);
  for (QRadioButton* radio : {cxRadioButton1_, cxRadioButton2_}) radio->setAutoExclusive(true);
  SelectValue(cxComboBox5_, drawer_.TransparentPixelSource());
  SetKeyColor(drawer_.TransparentColor());
  // This may show a rounded value: an opacity of 128 puts the slider at 50.
  cxTrackBar1_->setValue(OpacityToPosition(drawer_.Opacity()));
  cxCheckBox2_->setChecked(drawer_.GrayScaleWatermark());
  cxSpinEdit2_->setValue(drawer_.Offset().X);
  cxSpinEdit3_->setValue(drawer_.Offset().Y);
  SelectValue(cxComboBox2_, drawer_.VerticalAlignment());
  SelectValue(cxComboBox3_, drawer_.HorizontalAlignment());
  SelectValue(cxComboBox4_, drawer_.DrawMethod());
  // Called directly because the check box emits nothing when its state stays the same. It comes
  // after the corner list is set, whose handler may have enabled "By Pixel".
  UpdateTransparencyControls();
  // From here on only a move by the user lets the slider replace the stored opacity.
  opacityMoved_ = false;
  showingSettings_ = false;
}

void TWaterMartSettingsForm::ControlsToDrawer() {
  // Until the dialog is shown, drawer_ holds the loaded settings and stays the authority.
  if (!activated_) return;
  // Typed text may not have become the spin box's value yet when the timer or OK arrives; this
  // makes it count.
  for (QSpinBox* spin : {cxSpinEdit1_, cxSpinEdit2_, cxSpinEdit3_, WidthLimitSpin_}) spin->interpretText();
  drawer_.SetMargines(cxSpinEdit1_->value());
  drawer_.SetMaxWidthPercent(static_cast<uint8_t>(WidthLimitSpin_->value()));
  drawer_.SetZoomToFit(Zoomcb_->isChecked());
  drawer_.SetShrinkToFit(ShrinkCB_->isChecked());
  drawer_.SetStretchFilter(static_cast<TStretchFilter>(ChoiceValue(cxComboBox1_, drawer_.StretchFilter())));
  // The check box decides whether there is keying at all, and the radio buttons only which kind.
  // With neither of them checked, as when keying is first switched on for a task that had none,
  // the mode becomes trByPixel.
  if (!cxCheckBox1_->isChecked())
    drawer_.SetTransparentMode(trNone);
  else
    drawer_.SetTransparentMode(cxRadioButton1_->isChecked() ? trFixedColor : trByPixel);
  // The colour and the corner are stored in every mode, so switching the keying off does not lose
  // them.
  drawer_.SetTransparentColor(keyColor_);
  drawer_.SetTransparentPixelSource(
      static_cast<TPixelCorner>(ChoiceValue(cxComboBox5_, drawer_.TransparentPixelSource())));
  // The slider holds whole percent; a stored opacity is kept unless the slider moved.
  if (opacityMoved_) drawer_.SetOpacity(PositionToOpacity(cxTrackBar1_->value()));
  drawer_.SetGrayScaleWatermark(cxCheckBox2_->isChecked());
  drawer_.SetOffset({cxSpinEdit2_->value(), cxSpinEdit3_->value()});
  drawer_.SetVerticalAlignment(static_cast<TVerticalAlignment>(ChoiceValue(cxComboBox2_, drawer_.VerticalAlignment())));
  drawer_.SetHorizontalAlignment(
      static_cast<THorizontalAlignment>(ChoiceValue(cxComboBox3_, drawer_.HorizontalAlignment())));
  drawer_.SetDrawMethod(static_cast<TDrawMethod>(ChoiceValue(cxComboBox4_, drawer_.DrawMethod())));
}

void TWaterMartSettingsForm::UpdateTransparencyControls() {
  // The corner list is not among the controls switched here, so it can be used while keying is
  // off.
  const bool on = cxCheckBox1_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{cxRadioButton1_, cxRadioButton2_, JvOfficeColorButton1_})
    control->setEnabled(on);
}

void TWaterMartSettingsForm::SetKeyColor(TColor color) {
  // Only the three colour bytes are kept, so 0x02FF00FF becomes 0x00FF00FF. The radio buttons are
  // left alone, which lets DrawerToControls show a colour without changing the mode;
  // ChooseKeyColor adds that step for the user's picks.
  keyColor_ = color & 0x00FFFFFF;
  JvOfficeColorButton1_->setIcon(Swatch(keyColor_));
  JvOfficeColorButton1_->setToolTip(ToQColor(keyColor_).name().toUpper());
  MarkChanged();
}

// Picking a colour means keying it: "Fixed Color" is chosen with it.
void TWaterMartSettingsForm::ChooseKeyColor(TColor color) {
  SetKeyColor(color);
  cxRadioButton1_->setChecked(true);
}

void TWaterMartSettingsForm::PickOtherColor() {
  const QColor picked = QColorDialog::getColor(ToQColor(keyColor_), this, tr("Other Colors..."));
  // A cancelled colour dialog returns an invalid colour, and the current one stays.
  if (picked.isValid()) ChooseKeyColor(ToTColor(picked));
}

// Suggests the watermark's top left pixel as the key colour, on the assumption that the corner
// shows the background; without a watermark it falls back to the default.
TColor TWaterMartSettingsForm::AutomaticKeyColor() const {
  if (watermark_.Empty()) return kDefaultKeyColor;
  const uint32_t corner = watermark_.GetPixel(0, 0);  // blue low, red at bits 16-23
  // Swaps red and blue to get from the pixel's order to TColor: 0x00112233 gives 0x11, 0x2200 and
  // 0x330000, together 0x00332211. The top byte of the pixel is dropped.
  return (corner >> 16 & 0xFF) | (corner & 0xFF00) | (corner & 0xFF) << 16;
}

void TWaterMartSettingsForm::OpacityMoved(int position) {
  Label4_->setText(QString::number(position));
  // The signal also comes when DrawerToControls sets the slider, which must not count as a move.
  if (!showingSettings_) opacityMoved_ = true;
  MarkChanged();
}

void TWaterMartSettingsForm::WatermarkFileChanged(const QString& fileName) {
  // Runs at every keystroke. A path that names no file yet is passed over without a message, and
  // the last state stays on show.
  if (!QFileInfo(fileName).isFile()) return;
  TWaitCursor wait;
  TBitmap loaded;
  QString reason;
  if (!DecodeImage(fileName, loaded, reason)) {
    ShowWatermarkProblem(tr("This image cannot be used as a watermark: %1").arg(reason));
    return;
  }
  watermark_ = std::move(loaded);
  // The thumbnail is made once per file here, so a preview redraw does not have to scale the full
  // picture again.
  watermarkThumb_ = Fitted(watermark_, kThumbSize);
  // The empty reason takes away an earlier message and turns OK on again.
  ShowWatermarkProblem({});
  MarkChanged();
}

// An unreadable watermark leaves nothing of the previous one on show, and OK
// stays off until a readable file is chosen.
void TWaterMartSettingsForm::ShowWatermarkProblem(const QString& reason) {
  watermarkUnreadable_ = !reason.isEmpty();
  watermarkProblem_->setText(reason);
  watermarkProblem_->setVisible(watermarkUnreadable_);
  AdvGlowButton1_->setEnabled(!watermarkUnreadable_);
  // After a successful load the new pictures are already in place and must not be cleared.
  if (!watermarkUnreadable_) return;
  // With the bitmap empty, RebuildPreview stops before drawing and AutomaticKeyColor returns its
  // default, so the old watermark has no further effect.
  watermark_ = TBitmap();
  watermarkThumb_ = TBitmap();
  cxImage3_->clear();
  cxImage1_->clear();
}

void TWaterMartSettingsForm::SampleFileChanged(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) return;
  TWaitCursor wait;
  TBitmap loaded;
  QString reason;
  // The previous sample stays on show, and OK is not affected.
  if (!DecodeImage(fileName, loaded, reason)) return;  // the sample is only for looking
  // Only the reduced picture is kept. Each preview starts from it, and the thumbnail is made from
  // it too, so the full-size sample is scaled just once.
  sample_ = Fitted(loaded, kPreviewSize);
  sampleThumb_ = Fitted(sample_, kThumbSize);
  MarkChanged();
}

void TWaterMartSettingsForm::Timer1Timer() {
  if (!changed_ || !activated_) return;
  // Cleared before the work, so a rebuild that fails is not tried again at every tick but only
  // after the next change.
  changed_ = false;
  try {
    RebuildPreview();
    // Drawing went well, so a message left by an earlier failed drawing goes. One about an
    // unreadable watermark file stays until another file is loaded.
    if (!watermarkUnreadable_) watermarkProblem_->hide();
  } catch (const std::exception& error) {
    // An older preview must not stay visible behind the message.
    cxImage1_->clear();
    watermarkProblem_->setText(QString::fromStdString(error.what()));
    watermarkProblem_->show();
  }
}

void TWaterMartSettingsForm::RebuildPreview() {
  TWaitCursor wait;
  // The thumbnails do not depend on each other, so each is shown as soon as its picture exists;
  // the stamped preview needs both.
  if (!sampleThumb_.Empty()) Show(cxImage2_, sampleThumb_);
  if (!watermark_.Empty()) Show(cxImage3_, watermarkThumb_);
  if (sample_.Empty() || watermark_.Empty()) return;
  // The watermark is drawn into this copy, so sample_ stays unmarked for the next redraw.
  TBitmap stamped = Fitted(sample_, kPreviewSize);
  // Brings the current edits into drawer_ before it draws. The task's key is not touched, so
  // Cancel can still discard them.
  ControlsToDrawer();
  drawer_.DrawWatermark(stamped, watermark_);
  Show(cxImage1_, stamped);
}

void TWaterMartSettingsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FadeIn(this, kWatermarkDialogFadeMs);
  // The controls already hold the task's settings. Without a window manager the
  // dialog may never be activated, and its edits must still count.
  activated_ = true;
  // Makes the next timer tick draw the first preview, even when the user changes nothing.
  MarkChanged();
}

void TWaterMartSettingsForm::changeEvent(QEvent* event) {
  // The event comes both when the window gains and when it loses the activation; only gaining it
  // matters here.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  QDialog::changeEvent(event);
}

void TWaterMartSettingsForm::FormActivate() {
  // Hidden only when the dialog has become active, so the dialog is already there when the main
  // window goes.
  if (mainWindow_) mainWindow_->window()->hide();
  MarkChanged();
}

// Accept and reject both end here, so the main window returns whichever way the dialog is closed.
// It is also moved to where the dialog now stands, the counterpart of the move in EditTask.
void TWaterMartSettingsForm::done(int result) {
  // The main window comes back first: with no window shown the program would end.
  if (mainWindow_) {
    QWidget* main = mainWindow_->window();
    main->show();
    // A window manager places a window mapped again by its own rules, and Qt
    // sends no move to where it thinks the window still is: asked twice, it goes.
    main->move(pos() + QPoint(1, 0));
    main->move(pos());
  }
  // The main window has just been shown at the same place and could cover the dialog while it
  // fades.
  raise();
  FadeOut(this, kWatermarkDialogFadeMs);
  // Comes last because it hides the dialog and ends the exec call in EditTask with this result.
  QDialog::done(result);
}
