/*
 * Builds a page that edits a list of resize tasks: ticked rows on the left, the controls of the
 * selected task on the right. ShowTask loads a task into the controls and CommitEditor writes them
 * back, so edits stay in the widgets until the selection changes, focus leaves the page, the
 * caption is finished, or a save or the watermark editor needs them. Row n of the list stands for
 * tasks_.Items(n), and both are changed together with list signals blocked. Saving avoids
 * overwriting a list that failed to load and asks first when the file has changed since it was
 * read.
 */
#include "app/TaskEditorPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <utility>

#include "app/ColourSwatch.h"
#include "app/Hints.h"
#include "app/TranslationController.h"
#include "imaging/FormatRegistry.h"
#include "support/FileUtils.h"
#include "support/Folders.h"
#include "support/MessageSink.h"

using scalora::TJob;
using scalora::TStretchFilter;

namespace {

// Entries of the filter box, in their order.
constexpr TStretchFilter kFilterOfEntry[] = {scalora::sfNone,   scalora::sfBox,    scalora::sfTriangle,
                                             scalora::sfHermite, scalora::sfBell,   scalora::sfSpline,
                                             scalora::sfLanczos3, scalora::sfMitchell};
// The position of sfLanczos3 in kFilterOfEntry, counted from 0. It must move with that array, as
// it is both the initial choice and the fallback for a filter the box does not list.
constexpr int kLanczos3Entry = 6;

// The size spins: the field each edits and the size rules that enable it.
constexpr uint16_t TJob::*kSizeFields[] = {&TJob::Percentage,  &TJob::Width,        &TJob::Height,
                                            &TJob::CustomWidth, &TJob::CustomHeight, &TJob::EdgeLength};
// Index i means the same field in kSizeFields, kRulesOfSpin, sizeSpins_ and the tables of
// BuildSizeGroup, so a new size field needs an entry at the same place in each.
constexpr int kSizeSpinCount = static_cast<int>(std::size(kSizeFields));
constexpr int kRulesOfSpin[][2] = {{scalora::soPercentage, scalora::soPercentage},
                                   {scalora::soFixedWidth, scalora::soFixedWidth},
                                   {scalora::soFixedHeight, scalora::soFixedHeight},
                                   {scalora::soCustom, scalora::soCustom},
                                   {scalora::soCustom, scalora::soCustom},
                                   {scalora::soLongEdge, scalora::soShortEdge}};
// The two edge rules take a row each, and share the row of their spin below them.
constexpr int kEdgeRow = 8;

// A spin has two rule slots because the edge length serves two rules; the others repeat their
// single rule. Spin 5 therefore serves soLongEdge and soShortEdge, while spins 3 and 4 both serve
// soCustom and are enabled together.
bool SpinServes(int spin, int rule) { return kRulesOfSpin[spin][0] == rule || kRulesOfSpin[spin][1] == rule; }

// Puts a spin on the row under its radio button. The first four rules take two rows each, which
// needs their enum values to run from 0 to 3: the custom spins then land on 2 * 3 + 1 = 7, below
// their radio on row 6. The edge spin goes on row 8 + 2 = 10, below the two edge radios on rows 8
// and 9.
int RowOfSpin(int spin) { return spin == 5 ? kEdgeRow + 2 : 2 * kRulesOfSpin[spin][0] + 1; }

// Marks the format entry made for a stored extension that the list does not offer.
constexpr int kMarkedFormatRole = Qt::UserRole + 1;

// Gives the position of a filter in the box, or the Lanczos3 entry for a value not in the table.
// Unlike an unknown size rule or format, such a filter is not preserved: the next CommitEditor
// stores Lanczos3 in the task.
int FilterToItem(TStretchFilter filter) {
  const auto* found = std::find(std::begin(kFilterOfEntry), std::end(kFilterOfEntry), filter);
  return found == std::end(kFilterOfEntry) ? kLanczos3Entry : static_cast<int>(found - std::begin(kFilterOfEntry));
}

// The inverse of FilterToItem. The range check also covers -1, which a combo box reports when
// nothing is selected.
TStretchFilter ItemToFilter(int entry) {
  return entry >= 0 && entry < static_cast<int>(std::size(kFilterOfEntry)) ? kFilterOfEntry[entry] : scalora::sfLanczos3;
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

std::string TaskListFile() { return scalora::UserDataFolder() + "data/jobs.box"; }

// Tells one version of the task list from another: its times and size.
QString TaskListStamp() {
  // An absent file gives an empty stamp, which ChangedByAnotherCopy treats as nothing to
  // overwrite. The metadata change time is included so that a replaced file can still be told
  // apart when its size and modification time are the same.
  const QFileInfo file(FromUtf8(TaskListFile()));
  if (!file.isFile()) return QString();
  return QString::number(file.lastModified().toMSecsSinceEpoch()) + "/" + QString::number(file.size()) + "/" +
         QString::number(file.metadataChangeTime().toMSecsSinceEpoch());
}

// A size field: a number above the range is taken and cut to the maximum
// when interpreted, instead of losing the keystroke that made it too large.
class TSizeSpin final : public QSpinBox {
 public:
  explicit TSizeSpin(QWidget* parent) : QSpinBox(parent) {
    // The full range of uint16_t, the type of the fields in kSizeFields, so the cast in
    // CommitEditor cannot cut a value off.
    setRange(0, 0xFFFF);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  }

 protected:
  // QSpinBox calls a number above the maximum Invalid, and the line edit would then refuse the
  // keystroke. Reporting Intermediate lets it in and leaves the correction to fixup. Other invalid
  // text, such as letters, is still refused.
  QValidator::State validate(QString& text, int& pos) const override {
    const QValidator::State state = QSpinBox::validate(text, pos);
    return state == QValidator::Invalid && IsAboveRange(text) ? QValidator::Intermediate : state;
  }

  // Runs when unfinished text is interpreted, for instance through interpretText in CommitEditor.
  // Typing 70000 is accepted as Intermediate and becomes 65535 here.
  void fixup(QString& text) const override {
    if (IsAboveRange(text))
      text = textFromValue(maximum());
    else
      QSpinBox::fixup(text);
  }

 private:
  // Parses with the widget's locale, as the spin box does, and in 64 bits, so that numbers too
  // large for an int are still recognised. Text too long even for that leaves ok false and stays
  // Invalid.
  bool IsAboveRange(const QString& text) const {
    bool ok = false;
    const qlonglong number = locale().toLongLong(text.trimmed(), &ok);
    return ok && number > maximum();
  }
};

// Collects what the core would show while a task list loads, so that a
// failure reaches the user as one message box.
class TMessageCapture final : public scalora::IMessageSink {
 public:
  // The constructor puts this object in place of the current message sink and the destructor puts
  // the earlier one back. Captures must therefore end in the reverse order of their creation,
  // which scoping them as locals ensures.
  TMessageCapture() : previous_(scalora::CurrentMessageSink()) { scalora::SetMessageSink(this); }
  ~TMessageCapture() override { scalora::SetMessageSink(previous_); }
  // A copy would restore the sink a second time when destroyed, possibly while the original is
  // still capturing.
  TMessageCapture(const TMessageCapture&) = delete;
  TMessageCapture& operator=(const TMessageCapture&) = delete;

  void ShowMessage(scalora::TMessageKind, const std::string& text) override {
    texts_ << FromUtf8(text).replace("\r\n", "\n");
  }

  /// The captured messages, or Fallback when there were none.
  QString Reason(const char* fallback) const {
    return texts_.isEmpty() ? QString::fromUtf8(fallback) : texts_.join("\n\n");
  }

 private:
  scalora::IMessageSink* previous_;
  QStringList texts_;
};

// A name beside File that no file has yet: File.bad-<date>, then -2, -3, ...
QString FreeBadName(const QString& file) {
  const QString base = file + ".bad-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
  QString name = base;
  for (int n = 2; QFile::exists(name); ++n) name = base + "-" + QString::number(n);
  return name;
}

// Captions and hints below are untranslated sources (QT_TR_NOOP): the page's
// texts are set again whenever the interface language changes.
QString Tr(const char* source) { return TTaskEditorPage::tr(source); }

// The lambda keeps the caption pointer, not a copy of the text, and uses it again at later
// language changes. Captions and hints passed to these helpers must therefore live as long as the
// program, as string literals do.
QGroupBox* NewGroup(const char* caption, QWidget* parent) {
  auto* group = new QGroupBox(parent);
  Retranslated(group, [=] {
    group->setTitle(Tr(caption));
    // Unnamed, a group inside another would be read out by the outer one's title.
    group->setAccessibleName(Tr(caption));
  });
  return group;
}

// Give the caption before the hint, which names only controls without one.
template <typename Control>
Control* Captioned(Control* control, const char* caption) {
  Retranslated(control, [=] { control->setText(Tr(caption)); });
  return control;
}

// The page must fit the fixed window, so its groups keep small margins.
constexpr int kCompactSpacing = 3;
constexpr int kTaskColumnWidth = 118;
constexpr int kSizeSpinWidth = 56;

void Tighten(QLayout* layout) {
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(kCompactSpacing);
}

// A group box holding Controls one under the other.
QGroupBox* GroupOf(const char* caption, QWidget* parent, std::initializer_list<QWidget*> controls) {
  QGroupBox* group = NewGroup(caption, parent);
  auto* layout = new QVBoxLayout(group);
  Tighten(layout);
  // Adding a widget to the layout also makes the group its parent. The builders can thus create
  // controls with the page as parent before their group exists.
  for (QWidget* control : controls) layout->addWidget(control);
  return group;
}

// A drop-down list that may be narrower than its longest entry.
QComboBox* NarrowCombo(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(8);
  return box;
}

template <typename Control>
Control* Named(Control* control, const char* name, const char* hint) {
  control->setObjectName(name);
  Retranslated(control, [=] { SetHint(control, Tr(hint)); });
  return control;
}

// The background entry that keeps the colours a file stores under its transparent pixels.
QIcon StoredColoursIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.drawRect(0, 0, 15, 15);
  painter.setPen(QPen(Qt::red, 2));
  painter.drawLine(2, 13, 13, 2);
  return pixmap;
}

constexpr scalora::TColor kWhite = 0x00FFFFFF;
constexpr scalora::TColor kBlack = 0x00000000;

}  // namespace

TTaskEditorPage::TTaskEditorPage(QWidget* parent) : QWidget(parent), taskWord_(tr("Task")) {
  setObjectName("tsOptions");
  // The order matters: ConnectControls needs the widgets that BuildControls creates, and
  // FillOutputFormats needs the format box.
  BuildControls();
  ConnectControls();
  FillOutputFormats();
  // No size rule is checked yet and no toggle has been signalled, so the enabled states must be
  // set once by hand. With checkedId at -1 no spin matches, and all of them start disabled until a
  // task is shown.
  UpdateSizeInputs();
}

TTaskEditorPage::~TTaskEditorPage() {
  // The tasks go before the child controls: nothing those signal on their way out may reach this page.
  disconnect(qApp, nullptr, this, nullptr);
  // The search is recursive, so it reaches controls nested inside the groups. Passing this as
  // receiver also cuts the lambda connections made with the page as context.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

void TTaskEditorPage::BuildControls() {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  QWidget* tasks = BuildTaskListPanel();
  tasks->setFixedWidth(kTaskColumnWidth);
  layout->addWidget(tasks);
  layout->addWidget(BuildOptionsPanel(), 1);
}

QWidget* TTaskEditorPage::BuildTaskListPanel() {
  QGroupBox* panel = NewGroup(QT_TR_NOOP("Planned Tasks"), this);
  auto* layout = new QVBoxLayout(panel);
  Tighten(layout);
  auto* intro = Captioned(new QLabel(panel), QT_TR_NOOP("<b>Planned Tasks:</b><br>You can set multiple tasks that "
                                                        "will be performed on your selected file list."));
  intro->setTextFormat(Qt::RichText);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  taskList_ = Named(
      new QListWidget(panel), "cxCheckListBox1",
      QT_TR_NOOP("A <b>List of your Tasks</b>. Each task can be set up seperately to produce different Output."));
  layout->addWidget(taskList_, 1);

  auto* add = Named(Captioned(new QPushButton(panel), QT_TR_NOOP("&Add New Task")), "JvXPButton1",
                    QT_TR_NOOP("Add a <b>New Task</b> to the list."));
  auto* clear = Named(Captioned(new QPushButton(panel), QT_TR_NOOP("&Clear Tasks")), "JvXPButton3",
                      QT_TR_NOOP("<b>Reset the Task List</b> to default."));
  auto* remove = new QPushButton(panel);
  remove->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  // The button shows only an icon, so it has no caption to be read out. The name is set before
  // Named gives the hint, which would otherwise supply one.
  Retranslated(remove, [=] { remove->setAccessibleName(tr("Delete Selected Task")); });
  Named(remove, "AdvGlowButton1", QT_TR_NOOP("<b>Delete</b> Selected Task"));
  connect(add, &QPushButton::clicked, this, &TTaskEditorPage::AddNewTask);
  connect(clear, &QPushButton::clicked, this, &TTaskEditorPage::ResetTasks);
  connect(remove, &QPushButton::clicked, this, &TTaskEditorPage::DeleteTask);
  // The column is narrow: adding on a row of its own, clearing beside deleting.
  layout->addWidget(add);
  auto* lower = new QHBoxLayout;
  lower->addWidget(clear, 1);
  lower->addWidget(remove);
  layout->addLayout(lower);
  return panel;
}

QWidget* TTaskEditorPage::BuildOptionsPanel() {
  QGroupBox* panel = NewGroup(QT_TR_NOOP("Resizing Options for selected Task."), this);
  auto* layout = new QGridLayout(panel);
  Tighten(layout);
  captionEdit_ = Named(new QLineEdit(panel), "cxTextEdit1", QT_TR_NOOP("Change the <b>Task Label</b>"));
  layout->addWidget(captionEdit_, 0, 0, 1, 2);
  layout->addWidget(BuildSizeGroup(), 1, 0);
  auto* right = new QVBoxLayout;
  right->setSpacing(kCompactSpacing);
  right->addWidget(BuildFilterGroup());
  right->addWidget(BuildWaterMarkGroup());
  right->addWidget(BuildFormatGroup());
  right->addStretch();
  layout->addLayout(right, 1, 1);
  // The metadata choices share the last row with the names, as the fixed window has no row to spare.
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(kCompactSpacing);
  bottom->addWidget(BuildCaptionGroup(), 2);
  bottom->addWidget(BuildMetadataGroup(), 1);
  layout->addLayout(bottom, 2, 0, 1, 2);
  layout->setColumnStretch(1, 1);
  // Row 3 holds no widget. Its stretch takes the spare height, so the groups above are not pulled
  // apart.
  layout->setRowStretch(3, 1);
  return panel;
}

// Lays out the rules and their inputs on one four-column grid, driven by parallel tables. The
// spins are made after the radios, and the unit labels last because each takes a finished spin as
// its buddy.
QWidget* TTaskEditorPage::BuildSizeGroup() {
  QGroupBox* group = NewGroup(QT_TR_NOOP("Image Size"), this);
  auto* layout = new QGridLayout(group);
  Tighten(layout);
  sizeRules_ = new QButtonGroup(group);
  struct TRule {
    const char* name;
    const char* caption;
    const char* hint;
  };
  static constexpr TRule rules[] = {
      {"cxRadioButton1", QT_TR_NOOP("Percentage"), QT_TR_NOOP("Use a <b>Percentage Value</b> to resize Image(s).")},
      {"cxRadioButton2", QT_TR_NOOP("Set Width"), QT_TR_NOOP("Use a <b>Fixed Width Value</b> to resize Image(s).")},
      {"cxRadioButton3", QT_TR_NOOP("Set Height"), QT_TR_NOOP("Use a <b>Fixed Height Value</b> to resize Image(s).")},
      {"cxRadioButton4", QT_TR_NOOP("Custom"), QT_TR_NOOP("Use <b>a Custom Size</b> to resize Image(s).")},
      {"LongEdgeRadio", QT_TR_NOOP("Long Edge"),
       QT_TR_NOOP("Fit the <b>longer side</b> to the value, keeping the aspect.")},
      {"ShortEdgeRadio", QT_TR_NOOP("Short Edge"),
       QT_TR_NOOP("Fit the <b>shorter side</b> to the value, keeping the aspect.")}};
  // In the order of rules[]. The enum values become the button ids, so checkedId can be cast
  // straight to TSizeOption in CommitEditor and button() can look up a stored rule in ShowTask.
  const int ids[] = {scalora::soPercentage, scalora::soFixedWidth, scalora::soFixedHeight,
                     scalora::soCustom,     scalora::soLongEdge,   scalora::soShortEdge};
  // Each rule on a row of its own with its inputs on the row below; the edge rules share theirs.
  for (int i = 0; i < 6; ++i) {
    auto* radio = Named(Captioned(new QRadioButton(group), rules[i].caption), rules[i].name, rules[i].hint);
    sizeRules_->addButton(radio, ids[i]);
    // The first four radios go on rows 0, 2, 4 and 6, leaving the odd rows for their spins. The
    // edge radios follow on rows 8 and 9, with no gap between them.
    layout->addWidget(radio, i < 4 ? 2 * i : kEdgeRow + i - 4, 0, 1, 4);
  }
  static constexpr const char* widthHint = QT_TR_NOOP("Insert <b>Width Value</b> to resize Image(s).");
  static constexpr const char* heightHint = QT_TR_NOOP("Insert <b>Height Value</b> to resize Image(s).");
  struct TSpin {
    const char* name;
    const char* hint;
    const char* accessibleName;  // where the hint is shared; else the hint names the field
  };
  static constexpr TSpin spins[] = {
      {"cxSpinEdit1", QT_TR_NOOP("Insert <b>Percentage Value</b> to resize Image(s)."), nullptr},
      {"cxSpinEdit2", widthHint, QT_TR_NOOP("Fixed Width")},
      {"cxSpinEdit3", heightHint, QT_TR_NOOP("Fixed Height")},
      {"cxSpinEdit4", widthHint, QT_TR_NOOP("Custom Width")},
      {"cxSpinEdit5", heightHint, QT_TR_NOOP("Custom Height")},
      {"EdgeSpin", QT_TR_NOOP("Insert the <b>Edge Length</b> to resize Image(s)."), nullptr}};
  // Only the custom height leaves the first column: it shares row 7 with the custom width. Units
  // go one column to the right of their spin, so that row reads width, (w), height, (h) across
  // columns 0 to 3.
  const int columnOfSpin[] = {0, 0, 0, 0, 2, 0};
  for (int i = 0; i < kSizeSpinCount; ++i) {
    auto* spin = new TSizeSpin(group);
    // Named before the hint is given, which then leaves the name alone.
    if (const char* accessibleName = spins[i].accessibleName)
      Retranslated(spin, [=] { spin->setAccessibleName(Tr(accessibleName)); });
    sizeSpins_[i] = Named(spin, spins[i].name, spins[i].hint);
    // Room for 65535 comes from the arrow buttons: two fields and their units
    // share a row of the fixed window. The arrow keys and the wheel still step.
    sizeSpins_[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The style's own minimum wins when it is larger than the preferred width, so a big font does
    // not cut the digits off.
    sizeSpins_[i]->setFixedWidth(std::max(kSizeSpinWidth, sizeSpins_[i]->minimumSizeHint().width()));
    layout->addWidget(sizeSpins_[i], RowOfSpin(i), columnOfSpin[i]);
  }
  const std::pair<const char*, int> units[] = {{QT_TR_NOOP("%"), 0}, {QT_TR_NOOP("(w)"), 3}, {QT_TR_NOOP("(h)"), 4}};
  for (const auto& [text, spin] : units) {
    auto* unit = Captioned(new QLabel(group), text);
    unit->setBuddy(sizeSpins_[spin]);
    layout->addWidget(unit, RowOfSpin(spin), columnOfSpin[spin] + 1);
  }
  layout->setColumnStretch(3, 1);
  return group;
}

QWidget* TTaskEditorPage::BuildCaptionGroup() {
  QGroupBox* group = NewGroup(QT_TR_NOOP("File Caption"), this);
  auto* layout = new QGridLayout(group);
  Tighten(layout);
  usePrefix_ = Named(Captioned(new QCheckBox(group), QT_TR_NOOP("Add Prefix")), "cxCheckBox1",
                     QT_TR_NOOP("Check here to <b>add a Prefix</b> in front of the Image's File name."));
  prefixEdit_ = Named(new QLineEdit(group), "cxTextEdit2", QT_TR_NOOP("Insert <b>Prefix</b>."));
  useSuffix_ = Named(Captioned(new QCheckBox(group), QT_TR_NOOP("Add Suffix")), "cxCheckBox2",
                     QT_TR_NOOP("Check here to <b>add a Suffix</b> at the end of the Image's File name."));
  suffixEdit_ = Named(new QLineEdit(group), "cxTextEdit3", QT_TR_NOOP("Insert <b>Suffix</b>."));
  // A "/" would put the outputs in another folder.
  auto* namePart = new QRegularExpressionValidator(QRegularExpression("[^/]*"), group);
  // The validator matches the expression against the whole text, so a slash is refused at any
  // position: after "a", typing "/" has no effect. One validator can serve both fields because it
  // keeps no state about the text.
  prefixEdit_->setValidator(namePart);
  suffixEdit_->setValidator(namePart);
  layout->addWidget(usePrefix_, 0, 0);
  layout->addWidget(prefixEdit_, 0, 1);
  layout->addWidget(useSuffix_, 1, 0);
  layout->addWidget(suffixEdit_, 1, 1);
  layout->setColumnStretch(1, 1);
  return group;
}

QWidget* TTaskEditorPage::BuildMetadataGroup() {
  metadataBox_ = Named(NarrowCombo(this), "MetadataCombo",
                       QT_TR_NOOP("What of the <b>Metadata</b> to keep: all (colour profile, EXIF, XMP, IPTC), "
                                  "the colour profile, copyright and author only, or nothing."));
  metadataBox_->setMinimumContentsLength(6);
  // The entries start blank and get their texts below. The position of an entry is the stored
  // TMetadataMode value, so their order may not change, and their number must equal that of names.
  metadataBox_->addItems(QStringList(3, QString()));
  Retranslated(metadataBox_, [this] {
    const QString names[] = {tr("Keep All"), tr("Profile, Copyright"), tr("Strip All")};
    // Texts are replaced in place instead of refilling the box, which keeps the current selection
    // when the language changes.
    for (int entry = 0; entry < metadataBox_->count(); ++entry) metadataBox_->setItemText(entry, names[entry]);
  });
  srgb_ = Named(Captioned(new QCheckBox(this), QT_TR_NOOP("To sRGB")), "SrgbCheck",
                QT_TR_NOOP("Check this to <b>convert colours to sRGB</b>, as the web expects, when a photo has "
                           "another colour profile."));
  return GroupOf(QT_TR_NOOP("Metadata"), this, {metadataBox_, srgb_});
}

QWidget* TTaskEditorPage::BuildWaterMarkGroup() {
  drawWaterMark_ = Named(Captioned(new QCheckBox(this), QT_TR_NOOP("Draw WaterMark")), "cxCheckBox4",
                         QT_TR_NOOP("Check this Option to <b>Add a Watermark<b> to your Image(s)."));
  waterMarkSettings_ = Named(Captioned(new QPushButton(this), QT_TR_NOOP("Settings")), "WaterMarkOptionsBtn",
                             QT_TR_NOOP("Customize <b>Watermark Settings<b>."));
  // Stays disabled until SetWaterMarkEditor supplies something to open.
  waterMarkSettings_->setEnabled(false);
  connect(waterMarkSettings_, &QPushButton::clicked, this, &TTaskEditorPage::OpenWaterMarkSettings);
  return GroupOf(QT_TR_NOOP("Watermark Options"), this, {drawWaterMark_, waterMarkSettings_});
}

QWidget* TTaskEditorPage::BuildFilterGroup() {
  filterBox_ = Named(NarrowCombo(this), "ComboBox1",
                     QT_TR_NOOP("Chose a <b>Resampling Filter</b> that will be used for your Image(s)."));
  // One entry for each filter in kFilterOfEntry. The count, the names below and that table must
  // agree in length and order, since only the position links a name to its filter.
  filterBox_->addItems(QStringList(8, QString()));
  Retranslated(filterBox_, [this] {
    const QString names[] = {tr("None"), tr("Box"),    tr("Triangle"), tr("Hermite"),
                             tr("Bell"), tr("Spline"), tr("Lanczos3"), tr("Mitchell")};
    for (int entry = 0; entry < filterBox_->count(); ++entry) filterBox_->setItemText(entry, names[entry]);
  });
  filterBox_->setCurrentIndex(kLanczos3Entry);
  // Beside the filter, as the size group has no room left in the fixed window.
  onlyShrink_ = Named(Captioned(new QCheckBox(this), QT_TR_NOOP("Only Shrink")), "OnlyShrinkCheck",
                      QT_TR_NOOP("Check here to <b>never enlarge</b> Image(s) smaller than the new size."));
  return GroupOf(QT_TR_NOOP("Resamping Filter"), this, {filterBox_, onlyShrink_});
}

QWidget* TTaskEditorPage::BuildFormatGroup() {
  formatBox_ = Named(NarrowCombo(this), "cxComboBox1", QT_TR_NOOP("Define <b>File Format</b> for your Image(s)."));
  // Only the first entry is translated here; the others take their texts from FillOutputFormats,
  // which must keep this one first.
  Retranslated(formatBox_, [this] { formatBox_->setItemText(0, tr("As It Is")); });
  ignoreOrientation_ = Named(Captioned(new QCheckBox(this), QT_TR_NOOP("Ignore EXIF")), "IgnoreOrientationCheck",
                             QT_TR_NOOP("Check this to <b>resize photos as stored</b>, without turning them "
                                        "upright by their EXIF orientation."));
  auto* quality = new QWidget(this);
  auto* row = new QHBoxLayout(quality);
  row->setContentsMargins(0, 0, 0, 0);
  qualitySpin_ = Named(new QSpinBox(quality), "QualitySpin",
                       QT_TR_NOOP("The <b>Quality</b> of JPEG, WebP and AVIF files; 100 makes WebP lossless."));
  // The range is set before the value because setValue clamps to the range in force, and a new
  // QSpinBox stops at 99. It also keeps the value within the uint8_t that CommitEditor stores.
  qualitySpin_->setRange(1, 100);
  qualitySpin_->setValue(scalora::kDefaultQuality);
  auto* label = Captioned(new QLabel(quality), QT_TR_NOOP("Quality"));
  label->setBuddy(qualitySpin_);
  row->addWidget(label);
  row->addWidget(qualitySpin_, 1);
  row->addWidget(BuildBackgroundButton(quality));
  return GroupOf(QT_TR_NOOP("Output Format"), this, {formatBox_, quality, ignoreOrientation_});
}

// Beside the quality, as the fixed window has no row to spare: the colour that
// transparent pictures are flattened onto where the output keeps no alpha.
QToolButton* TTaskEditorPage::BuildBackgroundButton(QWidget* parent) {
  // Assigned before the menu is built because ShowBackground, which the menu actions and the
  // retranslation use, works on this member.
  backgroundButton_ = new QToolButton(parent);
  backgroundButton_->setPopupMode(QToolButton::InstantPopup);
  backgroundButton_->setFocusPolicy(Qt::StrongFocus);
  auto* menu = new QMenu(backgroundButton_);
  menu->setObjectName("BackgroundMenu");
  QAction* stored = menu->addAction(StoredColoursIcon(), QString());
  // Picking an entry changes only background_ and the button. The task receives the colour at the
  // next CommitEditor, like the other controls.
  connect(stored, &QAction::triggered, this, [this] { ShowBackground(std::nullopt); });
  menu->addSeparator();
  QAction* white = menu->addAction(Swatch(kWhite), QString());
  connect(white, &QAction::triggered, this, [this] { ShowBackground(kWhite); });
  QAction* black = menu->addAction(Swatch(kBlack), QString());
  connect(black, &QAction::triggered, this, [this] { ShowBackground(kBlack); });
  QAction* other = menu->addAction(QString());
  connect(other, &QAction::triggered, this, &TTaskEditorPage::PickOtherBackground);
  Retranslated(menu, [=, this] {
    stored->setText(tr("Stored Colours"));
    white->setText(tr("White"));
    black->setText(tr("Black"));
    other->setText(tr("Other Colour..."));
    // The button's accessible name contains a translated colour name, so it is built again from
    // the current colour when the language changes.
    ShowBackground(background_);
  });
  backgroundButton_->setMenu(menu);
  return Named(backgroundButton_, "BackgroundButton",
               QT_TR_NOOP("The <b>Background</b> under the transparent parts of a picture, where the output format "
                          "keeps no transparency (such as JPEG). \"Stored Colours\" keeps what the file holds there."));
}

void TTaskEditorPage::ConnectControls() {
  // The signal's row argument is dropped; ShowTask asks the list for its current row itself, so
  // SelectRow can call it in the same way.
  connect(taskList_, &QListWidget::currentRowChanged, this, &TTaskEditorPage::ShowTask);
  // This signal reports text changes too, so the caption that CommitEditor writes into the row
  // also arrives here. UpdateRowTick then only stores the same tick again.
  connect(taskList_, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { UpdateRowTick(taskList_->row(item)); });
  // WidgetShortcut limits the key to the moments when the list itself has focus. With a wider
  // scope, Delete pressed in a text field could remove the task instead of a character.
  auto* deleteKey = new QShortcut(QKeySequence::Delete, taskList_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(deleteKey, &QShortcut::activated, this, &TTaskEditorPage::DeleteTask);

  // The caption is committed as soon as its editing ends, because it is also visible in the task
  // list. The other fields can wait for a later commit.
  connect(captionEdit_, &QLineEdit::editingFinished, this, &TTaskEditorPage::CommitEditor);
  connect(sizeRules_, &QButtonGroup::idToggled, this, &TTaskEditorPage::UpdateSizeInputs);
  for (auto [edit, use] : {std::pair{prefixEdit_, usePrefix_}, std::pair{suffixEdit_, useSuffix_}}) {
    connect(use, &QCheckBox::toggled, this, &TTaskEditorPage::UpdateSizeInputs);
    // textEdited reports only what the user types. With textChanged, ShowTask would tick the box
    // whenever it loaded a different prefix or suffix for a task that does not use it.
    connect(edit, &QLineEdit::textEdited, use, [use] { use->setChecked(true); });
  }
  // clicked is not emitted by setChecked, so showing a task that has a watermark does not run the
  // handler, which may open the settings.
  connect(drawWaterMark_, &QCheckBox::clicked, this, &TTaskEditorPage::DrawWaterMarkClicked);
  connect(qApp, &QApplication::focusChanged, this, &TTaskEditorPage::CommitWhenFocusLeaves);
}

// Used for the captions of tasks added from now on; existing captions stay as they are.
void TTaskEditorPage::SetTaskWord(const QString& word) { taskWord_ = word; }

// Refills the box, keeping the extension as the data of each entry, since ShowFormat and
// StoreFormat go by that and not by the visible text. Clearing also drops an entry made for an
// unavailable format, so the current task's format is shown again at the end.
void TTaskEditorPage::FillOutputFormats() {
  formatBox_->clear();
  for (const scalora::TOutputFormat& format : scalora::OutputFormats(tr("As It Is").toStdString()))
    formatBox_->addItem(FromUtf8(format.Text), FromUtf8(format.Extension));
  formatBox_->setCurrentIndex(0);
  if (currentTask_) ShowFormat(currentTask_->Extension);
}

bool TTaskEditorPage::LoadTasks() {
  FreeAllTasks();
  // Taken before the file is read. If another copy saves while this one is loading, the stamp is
  // already out of date and SaveTasks will ask, instead of missing the change.
  fileStamp_ = TaskListStamp();
  const std::string file = TaskListFile();
  if (!scalora::FileExists(file)) {
    AddNewTask();
    return true;
  }
  int32_t selected = 0;
  QString failure;
  {
    // The capture lives only for this block, so the earlier sink is back before the failure is
    // reported. Its Reason must be read inside the block, while the collected texts still exist.
    TMessageCapture capture;
    try {
      selected = scalora::LoadTaskListFile(file, tasks_);
    } catch (const std::exception& error) {
      failure = capture.Reason(error.what());
    }
  }
  // Runs after a failure as well, so whatever tasks were loaded before the exception are still
  // listed.
  for (int i = 0; i < tasks_.Count(); ++i) AppendRow(tasks_.Items(i));
  // The page does not stay without a task: an empty result gets a new one, and a stored selection
  // outside the list falls back to the first row. With 3 tasks, a stored selection of 5 selects
  // row 0.
  if (tasks_.Count() == 0)
    AddNewTask();
  else
    SelectRow(selected >= 0 && selected < tasks_.Count() ? selected : 0);
  if (failure.isEmpty()) return true;
  // Set before the report, which tries to move this file. If the move fails the name stays set,
  // and that is what makes SaveTasks try again before it writes.
  unreadableFile_ = FromUtf8(file);
  ReportLoadFailure(failure);
  return false;
}

void TTaskEditorPage::ReportLoadFailure(const QString& reason) {
  QString outcome;
  const QString file = unreadableFile_;
  const QString note = MoveUnreadableFileAside(&outcome)
                           ? tr("The task list could not be read. It was kept as %1.").arg(outcome)
                           : tr("The task list %1 could not be read, and it could not be moved aside (%2). "
                                "It will not be saved over.")
                                 .arg(file, outcome);
  QMessageBox box(QMessageBox::Critical, tr("Scalora"), reason + "\n\n" + note, QMessageBox::Ok, this);
  // The reason and the file names are arbitrary text; as rich text, a "<" in them could be taken
  // for markup and vanish.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// Outcome receives the new name on success and the system's error text on failure, so the caller
// must look at the result before using it. unreadableFile_ is cleared only on success.
bool TTaskEditorPage::MoveUnreadableFileAside(QString* outcome) {
  QFile file(unreadableFile_);
  const QString keptAs = FreeBadName(unreadableFile_);
  // QFile::rename refuses to replace an existing file. Should the chosen name be taken in the
  // meantime, the move fails and the other file is left alone.
  if (!file.rename(keptAs)) {
    *outcome = file.errorString();
    return false;
  }
  unreadableFile_.clear();
  *outcome = keptAs;
  return true;
}

// Commits the editor first, so the file includes what is still only in the controls. False means
// that nothing could be saved and, when error is given, that it holds the reason.
bool TTaskEditorPage::SaveTasks(QString* error) {
  CommitEditor();
  QString reason;
  if (!unreadableFile_.isEmpty() && QFile::exists(unreadableFile_) && !MoveUnreadableFileAside(&reason)) {
    if (error)
      *error = tr("The unreadable task list %1 could not be moved aside (%2), so it was not saved over.")
                   .arg(unreadableFile_, reason);
    return false;
  }
  unreadableFile_.clear();  // moved aside or gone: nothing is left to protect
  // After an unreadable file has been moved aside, none exists under this name, the stamp is empty
  // and no question is asked.
  if (ChangedByAnotherCopy()) {
    const auto answer = QMessageBox::question(
        this, tr("Scalora"),
        tr("The task list was saved by another copy of Scalora after this one read it. Replace it with the tasks "
           "of this window?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Declining is the user's choice, not a failure, so it gives no error. fileStamp_ stays as it
    // was, and the next save asks again while the file still differs.
    if (answer != QMessageBox::Yes) return true;
  }
  try {
    scalora::PrivateUserDataFolder();  // made, or closed, 0700
    scalora::SaveTaskListFile(TaskListFile(), tasks_, taskList_->currentRow());
    // The stamp is renewed after writing; otherwise the next save would take this copy's own file
    // for a foreign change.
    fileStamp_ = TaskListStamp();
    return true;
  } catch (const std::exception& failure) {
    if (error) *error = QString::fromUtf8(failure.what());
    return false;
  }
}

bool TTaskEditorPage::ChangedByAnotherCopy() const {
  const QString now = TaskListStamp();
  // A file that has disappeared needs no question, as there is nothing to overwrite. One that
  // appeared after a load that found none does count as changed, because the remembered stamp is
  // then empty.
  return !now.isEmpty() && now != fileStamp_;
}

// Writes the controls into the task they show, and does nothing while none is shown. It must run
// before currentTask_ moves to another task, or the values would end up in the wrong one.
void TTaskEditorPage::CommitEditor() {
  if (!currentTask_) return;
  // Turns text still being typed into a value. Without it, value() could return the number from
  // before the last edit.
  for (QSpinBox* spin : sizeSpins_) spin->interpretText();
  TJob& task = *currentTask_;
  task.Caption = captionEdit_->text().toStdString();
  // Relies on ListIndex being the task's row, which AddNewTask and DeleteTask maintain.
  if (QListWidgetItem* row = taskList_->item(task.ListIndex)) row->setText(captionEdit_->text());
  // With no radio checked the id is -1 and the stored rule is left untouched. This is how an
  // unknown rule survives being shown and saved.
  if (sizeRules_->checkedId() >= 0) task.SizeOption = static_cast<scalora::TSizeOption>(sizeRules_->checkedId());
  for (int i = 0; i < kSizeSpinCount; ++i) task.*kSizeFields[i] = static_cast<uint16_t>(sizeSpins_[i]->value());
  task.OnlyShrink = onlyShrink_->isChecked();
  qualitySpin_->interpretText();
  task.Quality = static_cast<uint8_t>(qualitySpin_->value());
  task.UsePrefix = usePrefix_->isChecked();
  task.UseSuffix = useSuffix_->isChecked();
  task.Prefix = prefixEdit_->text().toStdString();
  task.Suffix = suffixEdit_->text().toStdString();
  task.ResamplingFilter = ItemToFilter(filterBox_->currentIndex());
  StoreFormat(task);
  task.UseWaterMark = drawWaterMark_->isChecked();
  task.IgnoreExifOrientation = ignoreOrientation_->isChecked();
  // A stored mode without an entry leaves the box at index -1, which is written back as the first
  // entry.
  task.Metadata = static_cast<scalora::TMetadataMode>(std::max(0, metadataBox_->currentIndex()));
  task.ConvertToSRGB = srgb_->isChecked();
  task.BackgroundColor = background_;
}

// Counts from the ticks in the list, the same source CopyCheckedTasks uses, so the two agree.
int TTaskEditorPage::CheckedTaskCount() const {
  int count = 0;
  for (int row = 0; row < taskList_->count(); ++row) count += taskList_->item(row)->checkState() == Qt::Checked;
  return count;
}

// Appends copies to whatever into already holds, in list order. Being const, it cannot commit the
// editor, so values still only in the controls are not part of the copies.
void TTaskEditorPage::CopyCheckedTasks(scalora::TResizeTasks& into) const {
  for (int row = 0; row < taskList_->count(); ++row)
    if (taskList_->item(row)->checkState() == Qt::Checked) into.Add().Assign(tasks_.Items(row));
}

// Enables the inputs that belong to the checked rule and the name parts that are in use. Disabled
// fields keep their values, and CommitEditor stores those too, so switching rules back and forth
// loses nothing.
void TTaskEditorPage::UpdateSizeInputs() {
  const int rule = sizeRules_->checkedId();
  for (int i = 0; i < kSizeSpinCount; ++i) sizeSpins_[i]->setEnabled(SpinServes(i, rule));
  prefixEdit_->setEnabled(usePrefix_->isChecked());
  suffixEdit_->setEnabled(useSuffix_->isChecked());
}

// The new task takes the next row, so the row count before adding serves as its index and as the
// number in its caption and suffix; the first task is number 0.
void TTaskEditorPage::AddNewTask() {
  const int row = taskList_->count();
  // currentTask_ may still point at the task shown before, and SelectRow will commit the editor
  // into it. This needs Add to leave existing tasks at their addresses.
  TJob& task = tasks_.Add();
  const QString number = FromUtf8(scalora::PadLeft(row, '0', 2));
  task.Caption = (taskWord_ + " #" + number).toStdString();
  task.Suffix = "_" + number.toStdString();
  task.UseSuffix = true;
  task.ResamplingFilter = scalora::sfLanczos3;
  task.ListIndex = row;
  AppendRow(task);
  SelectRow(row);
}

void TTaskEditorPage::DeleteTask() {
  // The last remaining task cannot be deleted, so the editor has something to show.
  if (!currentTask_ || taskList_->count() < 2) return;
  const int row = currentTask_->ListIndex;
  // Cleared before the task is destroyed. Otherwise ShowTask, reached through SelectRow, would
  // commit the controls into freed memory.
  currentTask_ = nullptr;
  {
    const QSignalBlocker blocker(taskList_);
    delete taskList_->takeItem(row);
  }
  tasks_.Delete(row);
  // The tasks behind the gap move up by one. Deleting row 1 of 3 turns the former task 2 into task
  // 1.
  for (int i = row; i < tasks_.Count(); ++i) tasks_.Items(i).ListIndex = i;
  // Selects the task that took the place of the deleted one, or the new last one: deleting row 2
  // of 3 gives min(2, 1) = 1.
  SelectRow(std::min(row, taskList_->count() - 1));
}

// With a single task this does nothing, so that task keeps its settings. Otherwise all tasks are
// replaced by one fresh task.
void TTaskEditorPage::ResetTasks() {
  if (taskList_->count() < 2) return;
  FreeAllTasks();
  AddNewTask();
}

// Leaves the page without a task, so callers must add or load one next. The pointer goes first,
// and list signals are blocked so that clearing the rows does not reach ShowTask while tasks_ is
// still full.
void TTaskEditorPage::FreeAllTasks() {
  currentTask_ = nullptr;
  {
    const QSignalBlocker blocker(taskList_);
    taskList_->clear();
  }
  tasks_.Clear();
}

void TTaskEditorPage::AppendRow(TJob& task) {
  auto* row = new QListWidgetItem(FromUtf8(task.Caption));
  // The flags leave out editing and dragging: captions change only through captionEdit_, and the
  // user cannot reorder rows away from the order of tasks_.
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  // Set before the row joins the list, so the initial tick is not reported as a change by the
  // user.
  row->setCheckState(task.Enabled ? Qt::Checked : Qt::Unchecked);
  const QSignalBlocker blocker(taskList_);
  taskList_->addItem(row);
}

void TTaskEditorPage::SelectRow(int row) {
  {
    const QSignalBlocker blocker(taskList_);
    // setCurrentRow gives no signal when the row is already current, as can happen after a
    // deletion. Blocking it and calling ShowTask directly makes the task load exactly once in
    // either case.
    taskList_->setCurrentRow(row);
  }
  ShowTask();
}

void TTaskEditorPage::ShowTask() {
  const int row = taskList_->currentRow();
  // Showing the same task again returns early, so edits not yet committed are not replaced by the
  // stored values.
  if (row < 0 || row >= tasks_.Count() || &tasks_.Items(row) == currentTask_) return;
  // currentTask_ still points at the previous task here, so its edits are saved before the
  // controls are filled from the new one.
  CommitEditor();
  currentTask_ = &tasks_.Items(row);
  TJob& task = *currentTask_;
  captionEdit_->setText(FromUtf8(task.Caption));
  if (QAbstractButton* rule = sizeRules_->button(task.SizeOption)) {
    rule->setChecked(true);
  } else {
    // An unknown rule (from an edited file) stays the task's: no radio stands for it.
    sizeRules_->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for this loop and restored afterwards. checkedId is then -1, which disables the size spins.
    for (QAbstractButton* radio : sizeRules_->buttons()) radio->setChecked(false);
    sizeRules_->setExclusive(true);
  }
  for (int i = 0; i < kSizeSpinCount; ++i) sizeSpins_[i]->setValue(task.*kSizeFields[i]);
  onlyShrink_->setChecked(task.OnlyShrink);
  qualitySpin_->setValue(task.Quality);
  usePrefix_->setChecked(task.UsePrefix);
  useSuffix_->setChecked(task.UseSuffix);
  prefixEdit_->setText(FromUtf8(task.Prefix));
  suffixEdit_->setText(FromUtf8(task.Suffix));
  // The use of a watermark is switched off in the task as well as in the box when it has no
  // watermark file.
  if (!task.HasWaterMarkFile()) task.UseWaterMark = false;
  drawWaterMark_->setChecked(task.UseWaterMark);
  ignoreOrientation_->setChecked(task.IgnoreExifOrientation);
  metadataBox_->setCurrentIndex(task.Metadata);
  srgb_->setChecked(task.ConvertToSRGB);
  ShowBackground(task.BackgroundColor);
  filterBox_->setCurrentIndex(FilterToItem(task.ResamplingFilter));
  ShowFormat(task.Extension);
}

void TTaskEditorPage::ShowFormat(const std::string& extension) {
  const int last = formatBox_->count() - 1;
  // The marked entry belongs to the task shown before. It is added at the end, so checking the
  // last entry is enough to find it, and no more than one is present at a time.
  if (last >= 0 && formatBox_->itemData(last, kMarkedFormatRole).toBool()) formatBox_->removeItem(last);
  const QString wanted = FromUtf8(extension);
  for (int entry = 0; entry < formatBox_->count(); ++entry) {
    // The comparison ignores case, so a stored ".JPG" selects the entry for ".jpg". StoreFormat
    // compares in the same way and therefore keeps the stored spelling.
    if (formatBox_->itemData(entry).toString().compare(wanted, Qt::CaseInsensitive) == 0) {
      formatBox_->setCurrentIndex(entry);
      return;
    }
  }
  // A format this build cannot write stays the task's until the user picks another.
  formatBox_->addItem(tr("%1 (not available)").arg(wanted), wanted);
  formatBox_->setItemData(formatBox_->count() - 1, true, kMarkedFormatRole);
  formatBox_->setCurrentIndex(formatBox_->count() - 1);
}

// The entry for an unavailable format carries the stored extension as its data, so it compares
// equal here and the task is left unchanged.
void TTaskEditorPage::StoreFormat(TJob& task) const {
  const int entry = formatBox_->currentIndex();
  if (entry < 0) return;
  const QString chosen = formatBox_->itemData(entry).toString();
  // The stored spelling (".JPG") is kept while the entry stands for it.
  if (chosen.compare(FromUtf8(task.Extension), Qt::CaseInsensitive) != 0) task.Extension = chosen.toStdString();
}

// Sets the page's current colour and makes the button show it, by icon and by accessible name. No
// value means the stored colours. Colours other than white and black are named by their upper-case
// hex code, such as #1A2B3C.
void TTaskEditorPage::ShowBackground(std::optional<scalora::TColor> color) {
  background_ = color;
  QString name = tr("Stored Colours");
  if (color == kWhite)
    name = tr("White");
  else if (color == kBlack)
    name = tr("Black");
  else if (color)
    name = ToQColor(*color).name().toUpper();
  backgroundButton_->setIcon(color ? Swatch(*color) : StoredColoursIcon());
  backgroundButton_->setAccessibleName(tr("Background: %1").arg(name));
}

void TTaskEditorPage::PickOtherBackground() {
  // The dialog starts from white when the stored colours are in use. Cancelling returns an invalid
  // colour, which leaves the current choice alone.
  const QColor picked = QColorDialog::getColor(ToQColor(background_.value_or(kWhite)), this, tr("Other Colour..."));
  if (picked.isValid()) ShowBackground(ToTColor(picked));
}

void TTaskEditorPage::SetWaterMarkEditor(std::function<bool(TJob&)> editor) {
  waterMarkEditor_ = std::move(editor);
  // Passing an empty function takes the editor away and disables the button again.
  waterMarkSettings_->setEnabled(bool(waterMarkEditor_));
}

void TTaskEditorPage::OpenWaterMarkSettings() {
  if (!currentTask_ || !waterMarkEditor_) return;
  // The editor works directly on the task, so pending edits are written first and it starts from
  // what the controls show.
  CommitEditor();
  waterMarkEditor_(*currentTask_);
}

// Ticking the box for a task without a watermark file opens the settings to get one. The file is
// checked again afterwards, since the user may have closed them without choosing any.
void TTaskEditorPage::DrawWaterMarkClicked() {
  if (!currentTask_) return;
  if (drawWaterMark_->isChecked() && !currentTask_->HasWaterMarkFile()) OpenWaterMarkSettings();
  // A task without a usable image cannot have the tick.
  if (!currentTask_->HasWaterMarkFile()) {
    drawWaterMark_->setChecked(false);
    // OpenWaterMarkSettings commits the ticked box into the task before the editor runs, so the
    // task has to be reset along with the box.
    currentTask_->UseWaterMark = false;
  }
}

// Copies the row's tick into the task's Enabled, the field AppendRow reads when it creates a row.
// The range check also covers the -1 that row() gives for an item outside the list.
void TTaskEditorPage::UpdateRowTick(int row) {
  if (row >= 0 && row < tasks_.Count())
    tasks_.Items(row).Enabled = taskList_->item(row)->checkState() == Qt::Checked;
}

void TTaskEditorPage::CommitWhenFocusLeaves(QWidget* old, QWidget* now) {
  // Moving between two fields of the page commits nothing; moving to a control outside it, or to
  // no widget at all, does. isAncestorOf does not look across windows, so a dialog opened from the
  // page counts as outside.
  if (old && isAncestorOf(old) && !(now && isAncestorOf(now))) CommitEditor();
}
