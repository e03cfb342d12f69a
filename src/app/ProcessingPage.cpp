/*
 * Builds the page that owns one image run at a time and reports on it. StartRun takes the run,
 * gives it a callback for written outputs and starts a timer. Each tick calls PollRun, which
 * copies the run's counters into labels and bars until the run is finished. FinishRun then fills
 * the error log and result labels, destroys the run and emits RunFinished. The callback comes from
 * the run's threads and touches only a list guarded by a mutex; the widgets are left to the
 * interface thread.
 */
#include "app/ProcessingPage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "app/CorePath.h"
#include "app/TranslationController.h"
#include "engine/RunTexts.h"
#include "engine/Termination.h"
#include "engine/clResizer.h"
#include "support/FileUtils.h"

/// A turning wheel shown while a run is going.
class TBusySpinner : public QWidget {
 public:
  explicit TBusySpinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedSize(32, 32);
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
      step_ = (step_ + 1) % kSpokes;
      update();
    });
  }
  void Start() {
    show();
    timer_->start();
  }
  void Stop() {
    timer_->stop();
    hide();
  }
  bool Animating() const { return timer_->isActive(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    QColor color = palette().color(QPalette::Highlight);
    for (int i = 0; i < kSpokes; ++i) {
      // A spoke's distance behind the head of the wheel sets its opacity, from 1/12 to 1. At step_
      // 0 spoke 11 is opaque and spoke 0 the faintest; at step_ 1 spoke 0 gets (0 + 12 - 1) % 12 +
      // 1 = 12, so the opaque one has moved on by 30 degrees. Adding kSpokes first keeps the left
      // side of % from going negative.
      color.setAlphaF(float((i + kSpokes - step_) % kSpokes + 1) / kSpokes);
      painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(0, -7), QPointF(0, -13));
      painter.rotate(360.0 / kSpokes);
    }
  }

 private:
  static constexpr int kSpokes = 12;
  QTimer* timer_;
  int step_ = 0;
};

namespace {

// Paths and core messages are data, never markup.
QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A label of the page's own text (an untranslated QT_TR_NOOP source), kept in
// the interface language.
QLabel* MakeCaption(const char* name, const char* source, QWidget* parent) {
  QLabel* label = MakeLabel(name, QString(), parent);
  if (!source) return label;
  // The lambda outlives this call and holds a copy of the pointer, so source must point to text
  // that lasts as long as the label, as the QT_TR_NOOP literals do.
  Retranslated(label, [=] {
    label->setText(TProcessingPage::tr(source));
    label->setAccessibleName(label->text().trimmed());  // some captions end in a blank
  });
  return label;
}

QLabel* MakeHintLabel(const char* name, const char* source, QWidget* parent) {
  QLabel* label = MakeCaption(name, source, parent);
  label->setWordWrap(true);
  return label;
}

void SetTextIfChanged(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

QString SizeLabel(int64_t bytes) { return QString::fromStdString(scalora::SizeText(bytes)); }

}  // namespace

TProcessingPage::TProcessingPage(QWidget* parent) : QWidget(parent), Timer1(new QTimer(this)) {
  setObjectName("tsProcessing");
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(25);
  connect(Timer1, &QTimer::timeout, this, &TProcessingPage::PollRun);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeCounters());
  layout->addSpacing(10);
  layout->addWidget(MakeResults(), 1);

  SetRunControlsVisible(false);
  // The outcome's texts are composed, so they are composed again in a new language.
  Retranslated(this, [this] { ShowOutcome(); });
  for (QWidget* w : std::initializer_list<QWidget*>{Label23, Label22, Label21, LabelFailed, Label17, Label20,
                                                     Label18, Label19, JvXPButton2})
    w->hide();
  ClearLog();
}

// The run must end here, in the body: its threads report through outputsLock_ and runOutputs_,
// which are declared after Resizer and would otherwise be destroyed before it.
TProcessingPage::~TProcessingPage() { AbortRun(); }

QWidget* TProcessingPage::MakeCounters() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  Label2 = MakeLabel("Label2", "0", box);
  Label4 = MakeLabel("Label4", "0", box);
  Label10 = MakeLabel("Label10", "0", box);
  Label6 = MakeLabel("Label6", "0", box);
  Label6->setMinimumWidth(100);
  // Ignored makes the layout disregard the text's own width, so a long path can't widen the page.
  // SetCurrentFile shortens the path to the width the label was given.
  Label6->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  const std::tuple<const char*, const char*, QLabel*> rows[] = {{"Label1", QT_TR_NOOP("Files on List:"), Label2},
                                                                {"Label3", QT_TR_NOOP("Processed Files"), Label4},
                                                                {"Label9", QT_TR_NOOP("Elapsed Time:"), Label10},
                                                                {"Label5", QT_TR_NOOP("Current File:"), Label6}};
  int row = 0;
  for (const auto& [name, caption, value] : rows) {
    grid->addWidget(MakeCaption(name, caption, box), row, 0);
    grid->addWidget(value, row++, 1, 1, 2);
    Retranslated(value, [=, this] { value->setAccessibleName(tr(caption).remove(':')); });
  }
  Gauge1 = new QProgressBar(box);
  Gauge1->setObjectName("Gauge1");
  Gauge1->setRange(0, 100);
  JvGIFAnimator1 = new TBusySpinner(box);
  JvGIFAnimator1->setObjectName("JvGIFAnimator1");
  grid->addWidget(Gauge1, row, 0, 1, 2);
  grid->addWidget(JvGIFAnimator1, row++, 2);
  Label13 = MakeCaption("Label13", QT_TR_NOOP("Read Buffer:"), box);
  JvXPProgressBar1 = new QProgressBar(box);
  JvXPProgressBar1->setObjectName("JvXPProgressBar1");
  JvXPProgressBar1->setRange(0, 100);
  JvXPProgressBar1->setTextVisible(false);
  JvXPProgressBar1->setStyleSheet(
      "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #f3a0a0, stop:1 #c01010); }");
  Label14 = MakeLabel("Label14", QStringLiteral("0 MB (0%)"), box);
  Retranslated(box, [this] {
    Gauge1->setAccessibleName(tr("Progress"));
    JvXPProgressBar1->setAccessibleName(tr("Read Buffer:"));
  });
  grid->addWidget(Label13, row, 0);
  grid->addWidget(JvXPProgressBar1, row, 1);
  grid->addWidget(Label14, row, 2);
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* TProcessingPage::MakeResults() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  Label23 = MakeCaption("Label23", QT_TR_NOOP("Process Finished."), box);
  Label22 = MakeLabel("Label22", "0", box);
  Label21 = MakeCaption("Label21", QT_TR_NOOP("File(s) successfully processed."), box);
  LabelFailed = MakeLabel("LabelFailed", QString(), box);
  Label17 = MakeHintLabel("Label17", QT_TR_NOOP("Hint: your new Images are located in their source folders. "), box);
  Label20 = MakeHintLabel("Label20", QT_TR_NOOP("You can specify an output directory in the Icon Settings."), box);
  Label18 = MakeHintLabel("Label18",
                          QT_TR_NOOP("Hint: your new Images are located in your specified output directory. "), box);
  // It says "click here", so it is a link that does what the button does, by mouse and by keyboard.
  Label19 = MakeHintLabel("Label19", nullptr, box);
  Label19->setTextFormat(Qt::RichText);
  Label19->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  Retranslated(Label19, [this] {
    const QString text = tr("Click here to open this directory.");
    // Escaped because this label is switched to rich text, so an ampersand in a translation shows
    // as written. OpenOutputFolder doesn't read the href; the link only has to exist for
    // linkActivated to fire.
    Label19->setText("<a href=\"open\">" + text.toHtmlEscaped() + "</a>");
    Label19->setAccessibleName(text);
  });
  connect(Label19, &QLabel::linkActivated, this, &TProcessingPage::OpenOutputFolder);
  JvXPButton2 = new QPushButton(box);
  JvXPButton2->setObjectName("JvXPButton2");
  connect(JvXPButton2, &QPushButton::clicked, this, &TProcessingPage::OpenOutputFolder);
  Label7 = MakeCaption("Label7", QT_TR_NOOP("Error Log:"), box);
  cxRichEdit1 = new QPlainTextEdit(box);
  cxRichEdit1->setObjectName("cxRichEdit1");
  cxRichEdit1->setReadOnly(true);
  cxRichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Retranslated(box, [this] {
    JvXPButton2->setText(tr("&Open Output Directory"));
    cxRichEdit1->setAccessibleName(tr("Error Log:"));
  });
  Label7->setBuddy(cxRichEdit1);

  auto* count = new QHBoxLayout;
  count->addWidget(Label22);
  count->addWidget(Label21, 1);
  grid->addWidget(Label23, 0, 0);
  grid->addLayout(count, 1, 0);
  grid->addWidget(LabelFailed, 2, 0);
  // The two hint pairs share one place; only one of them shows.
  grid->addWidget(Label17, 3, 0);
  grid->addWidget(Label18, 3, 0);
  grid->addWidget(Label20, 4, 0);
  grid->addWidget(Label19, 4, 0);
  grid->addWidget(JvXPButton2, 5, 0, Qt::AlignLeft);
  grid->addWidget(Label7, 6, 0);
  grid->addWidget(cxRichEdit1, 7, 0);
  grid->setRowStretch(7, 1);
  return box;
}

// Starting and ending are not symmetric: a start brings up only the gauge and the wheel, while the
// read buffer's three widgets wait until ShowReadBuffer has a reading. Ending hides them all.
void TProcessingPage::SetRunControlsVisible(bool running) {
  Gauge1->setVisible(running);
  if (running) {
    JvGIFAnimator1->Start();
  } else {
    JvGIFAnimator1->Stop();
  }
  if (!running) {
    Label13->hide();
    JvXPProgressBar1->hide();
    Label14->hide();
  }
}

void TProcessingPage::StartRun(std::unique_ptr<scalora::TResizer> run, const QStringList& files,
                               const QString& outputFolder) {
  if (Resizer) return;
  for (QWidget* w : std::initializer_list<QWidget*>{Label17, Label20, Label18, Label19, JvXPButton2, Label21,
                                                     Label22, LabelFailed, Label23})
    w->hide();
  // Override cursors stack, so this one needs exactly one restore, in FinishRun or in AbortRun.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  runClock_.start();
  int64_t total = 0;
  // A negative size counts as zero so that it can't lower the total: sizes 300, -1 and 700 give
  // 1000, while the file count stays 3.
  for (const QString& file : files) total += std::max<int64_t>(0, scalora::FileSizeOf(ToCorePath(file)));
  Label2->setText(QString("%1 (%2)").arg(files.size()).arg(SizeLabel(total)));
  Gauge1->setValue(0);
  SetRunControlsVisible(true);
  ClearLog();
  Label10->clear();
  // Back to "no outcome", so that a language change during the run doesn't make ShowOutcome
  // replace the current file with "Completed".
  lastFailed_ = -1;
  lastOutputFolder_ = outputFolder;
  // Set before Start, because the threads may report from then on. It runs on those threads, so it
  // must keep away from the widgets.
  run->OnOutcome = [this](const scalora::TTaskOutcome& outcome) {
    if (outcome.Status != scalora::TOutcomeStatus::osWritten) return;
    // One spelling for each path, so "/out/./a.png" and "/out/a.png" become a single entry in
    // written_. Done before locking to hold the lock only for the append.
    const QString path = QDir::cleanPath(FromCorePath(outcome.OutputPath));
    const std::lock_guard<std::mutex> lock(outputsLock_);
    runOutputs_.append(path);
  };
  Resizer = std::move(run);
  Resizer->Start();
  Timer1->start();
}

void TProcessingPage::ShowElapsed() {
  SetTextIfChanged(Label10, QString::fromStdString(scalora::ElapsedText(runClock_.elapsed() / 1000.0)));
}

void TProcessingPage::PollRun() {
  ShowElapsed();
  if (!Resizer) return;
  SetTextIfChanged(Label4, QString::number(Resizer->FilesDone()));
  SetCurrentFile(FromCorePath(Resizer->CurrentFile()));
  ShowReadBuffer(Resizer->BufferedBytes());
  // The gauge only moves forward within a run: a reading of 38 after 40 is ignored, and 104 shows
  // as 100. StartRun sets it to 0 so that the next run can climb again.
  if (Resizer->ProgressPercent() > Gauge1->value()) Gauge1->setValue(std::min<int>(100, Resizer->ProgressPercent()));
  if (Resizer->IsFinished()) FinishRun();
}

void TProcessingPage::SetCurrentFile(const QString& path) {
  // The tooltip holds the full path and doubles as the record of what is shown, because the
  // label's own text may be elided and can't be compared with path.
  if (Label6->toolTip() == path) return;
  Label6->setToolTip(path);
  Label6->setText(Label6->fontMetrics().elidedText(path, Qt::ElideMiddle, std::max(100, Label6->width())));
}

void TProcessingPage::ShowReadBuffer(int64_t bufferedBytes) {
  // The run's own limit: the settings page may have changed since the start.
  const int64_t limit = Resizer ? std::max<int64_t>(1, Resizer->ReadBufferLimit()) : 1;
  // Whole percents, cut off at 100: with a limit of 50 MB, 12.5 MB gives 25, and 60 MB gives 120,
  // shown as 100. The label still gets the full size. The limit is at least 1, so there is no
  // division by zero.
  const int percent = int(std::min<int64_t>(100, bufferedBytes * 100 / limit));
  if (JvXPProgressBar1->value() != percent) JvXPProgressBar1->setValue(percent);
  SetTextIfChanged(Label14, QString("%1% (%2)").arg(percent).arg(SizeLabel(bufferedBytes)));
  // isHidden asks about the widget's own state, not whether the page is on screen, so the widgets
  // aren't shown anew on each tick while another page is in front.
  if (JvXPProgressBar1->isHidden()) {
    Label13->show();
    JvXPProgressBar1->show();
    Label14->show();
  }
}

void TProcessingPage::FinishRun() {
  Timer1->stop();
  ShowElapsed();  // the run's time, without the time the log takes to fill
  scalora::TErrorMessages& errors = Resizer->Errors();
  // One append for all lines: a line at a time lays the log out again each time,
  // which froze the window for seconds after a run with thousands of errors.
  QStringList lines;
  for (int i = 0; i < errors.Count(); ++i) {
    const scalora::TErrorMessage entry = errors.Get(i);
    lines.append(FromCorePath(entry.FileName) + " - " + FromCorePath(entry.Message));
  }
  if (!lines.isEmpty()) AddLogLine(lines.join('\n'));
  // Cleared because the next run may begin with the path this one ended on; SetCurrentFile would
  // take it as already shown and leave "Completed" standing.
  Label6->setToolTip(QString());
  QApplication::restoreOverrideCursor();
  Gauge1->setValue(0);
  SetRunControlsVisible(false);
  const bool sourceFolders = lastOutputFolder_.isEmpty();
  Label17->setVisible(sourceFolders);
  Label20->setVisible(sourceFolders);
  Label18->setVisible(!sourceFolders);
  Label19->setVisible(!sourceFolders);
  JvXPButton2->setVisible(!sourceFolders);
  // A file counts as processed successfully only when none of its steps failed.
  const int failed = Resizer->FilesFailed();
  Label4->setText(QString::number(Resizer->FilesDone()));
  // With 10 files of which 3 failed this shows 7; the floor keeps the number from going below 0.
  Label22->setText(QString::number(std::max(0, Resizer->FileCount - failed)));
  // Must come before ShowOutcome, which returns while the count is negative.
  lastFailed_ = failed;
  ShowOutcome();
  LabelFailed->setVisible(failed > 0);
  Label21->show();
  Label22->show();
  Label23->show();
  // The order matters: destroying the run joins its threads, so no path can arrive after
  // TakeRunOutputs has emptied the list. The signal comes last, so its receivers find Running()
  // false and WrittenFiles complete.
  Resizer.reset();
  TakeRunOutputs();
  emit RunFinished();
}

void TProcessingPage::ShowOutcome() {
  if (lastFailed_ < 0) return;
  Label6->setText(tr("Completed"));
  LabelFailed->setText(tr("%1 File(s) failed. See the Error Log.").arg(lastFailed_));
}

void TProcessingPage::TakeRunOutputs() {
  const std::lock_guard<std::mutex> lock(outputsLock_);
  for (const QString& path : runOutputs_) written_.insert(path);
  runOutputs_.clear();
}

// Unlike FinishRun, this shows no results, emits nothing and leaves the paths of the broken-off
// run out of WrittenFiles. Without a run it does nothing, so the destructor can call it after an
// earlier abort.
void TProcessingPage::AbortRun() {
  if (!Resizer) return;
  Timer1->stop();
  scalora::SetApplicationTerminating(true);
  Resizer.reset();  // joins the loader and every worker
  QApplication::restoreOverrideCursor();
  SetRunControlsVisible(false);
}

void TProcessingPage::ClearLog() {
  Label7->hide();
  cxRichEdit1->hide();
  cxRichEdit1->clear();
}

void TProcessingPage::AddLogLine(const QString& line) {
  if (cxRichEdit1->isHidden()) {
    Label7->show();
    cxRichEdit1->show();
  }
  cxRichEdit1->appendPlainText(line);
}

void TProcessingPage::OpenOutputFolder() {
  // An empty path means the run wrote beside its sources. A folder that has gone since the run is
  // not handed to the shell either.
  if (!lastOutputFolder_.isEmpty() && QFileInfo(lastOutputFolder_).isDir())
    scalora::OpenWithShell(ToCorePath(lastOutputFolder_));
}
