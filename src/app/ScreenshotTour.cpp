#include "app/ScreenshotTour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "app/HelpWindow.h"
#include "app/Languages.h"
#include "app/fScalora.h"
#include "app/fWaterMarkSettings.h"
#include "app/qlmAbout.h"

namespace {

constexpr int kGermanLanguageId = 1031;

class TScreenshotTour : public QObject {
 public:
  TScreenshotTour(TScaloraForm* window, const QString& folder)
      : QObject(window), window_(window), folder_(folder), timer_(new QTimer(this)) {
    QDir().mkpath(folder);
    timer_->setInterval(400);
    connect(timer_, &QTimer::timeout, this, &TScreenshotTour::Step);
    Visit("AdvGlowButton5", "1-files");
    Visit("AdvGlowButton3", "2-tasks");
    Visit("AdvGlowButton7", "3-settings");
    Visit("AdvGlowButton6", "4-update");
    // The watermark dialog shows modally: it is opened from the event loop, not from a step.
    VisitWaterMarkDialog("8-watermark");
    VisitBackgroundMenu("11-background");
    VisitWindow(
        "9-about", [this] { TqlmAboutForm::ShowAboutBox(window_); },
        []() -> QWidget* { return TqlmAboutForm::SharedAboutBox(); });
    VisitWindow(
        "10-help", [] { THelpWindow::ShowHelp(); }, []() -> QWidget* { return THelpWindow::Instance(); });
    // The samples take a tenth of a second: the page is taken as soon as it shows, while they run.
    steps_.push_back([this] {
      Button("AdvGlowButton4")->click();
      QCoreApplication::processEvents();
      return Grab("5-processing");
    });
    // The run ends when "View Results" appears; give up after about a minute.
    steps_.push_back([this] { return Button("AdvGlowButton2")->isVisible() || ++waited_ > 150; });
    steps_.push_back([this] { return Grab("6-results"); });
    steps_.push_back([this] {
      window_->ShowHint(QObject::tr("Resize selected Image(s) now."));
      return Grab("7-hint");
    });
    VisitInGerman();
    steps_.push_back([this] {
      window_->close();
      return true;
    });
  }
  void Start() { timer_->start(); }

 private:
  QAbstractButton* Button(const char* name) const { return window_->findChild<QAbstractButton*>(name); }
  bool Grab(const QString& name) const {
    window_->grab().save(folder_ + "/" + name + ".png");
    return true;
  }
  void Visit(const char* button, const QString& name) {
    steps_.push_back([this, button] {
      Button(button)->click();
      return true;
    });
    steps_.push_back([this, name] { return Grab(name); });
  }
  // Opens a window of its own, grabs it and closes it again; the main window shows again afterwards.
  void VisitWindow(const QString& name, std::function<void()> open, std::function<QWidget*()> find) {
    steps_.push_back([this, open] {
      Button("AdvGlowButton3")->click();
      QTimer::singleShot(0, window_, open);
      return true;
    });
    steps_.push_back([this, name, find] {
      QWidget* shown = find();
      if (!shown || !shown->isVisible()) return false;
      shown->grab().save(folder_ + "/" + name + ".png");
      QTimer::singleShot(0, shown, &QWidget::close);
      return true;
    });
    steps_.push_back([this, find] {
      QWidget* shown = find();
      return (!shown || !shown->isVisible()) && window_->isVisible();
    });
  }
  // The dialog draws its preview on a timer after it shows: it is taken once the preview is there.
  void VisitWaterMarkDialog(const QString& name) {
    VisitWindow(
        name, [this] { Button("WaterMarkOptionsBtn")->click(); },
        [this]() -> QWidget* {
          auto* dialog = window_->findChild<TWaterMartSettingsForm*>();
          auto* preview = dialog ? dialog->findChild<QLabel*>("cxImage1") : nullptr;
          return preview && !preview->pixmap().isNull() ? dialog : nullptr;
        });
  }
  // A drop-down list is a window of its own: the screen is taken where it and the main window are.
  void VisitBackgroundMenu(const QString& name) {
    steps_.push_back([this] {
      Button("AdvGlowButton3")->click();
      QTimer::singleShot(0, window_->findChild<QToolButton*>("BackgroundButton"), &QToolButton::showMenu);
      return true;
    });
    steps_.push_back([this, name] {
      QWidget* menu = QApplication::activePopupWidget();
      if (!menu) return false;
      const QRect area = window_->frameGeometry().united(menu->frameGeometry());
      window_->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(folder_ + "/" + name + ".png");
      menu->close();
      return true;
    });
  }
  // The pages again after the user picked German, as the longest of the translations.
  void VisitInGerman() {
    steps_.push_back([this] {
      auto* combo = window_->findChild<QComboBox*>("LangCombo");
      const int german = TLanguageManager::Instance().IndexOf(kGermanLanguageId);
      combo->setCurrentIndex(german);
      emit combo->activated(german);
      return true;
    });
    Visit("AdvGlowButton5", "de-1-files");
    Visit("AdvGlowButton3", "de-2-tasks");
    Visit("AdvGlowButton7", "de-3-settings");
    Visit("AdvGlowButton6", "de-4-update");
    Visit("AdvGlowButton2", "de-6-results");
    VisitWaterMarkDialog("de-8-watermark");
  }
  void Step() {
    if (next_ >= steps_.size()) {
      timer_->stop();
      return;
    }
    if (steps_[next_]()) ++next_;
  }

  TScaloraForm* window_;
  QString folder_;
  QTimer* timer_;
  std::vector<std::function<bool()>> steps_;
  size_t next_ = 0;
  int waited_ = 0;
};

}  // namespace

void StartScreenshotTour(TScaloraForm* window, const QString& folder) {
  auto* tour = new TScreenshotTour(window, folder);
  QObject::connect(window, &TScaloraForm::FirstActivationDone, tour, [tour] { tour->Start(); });
}
