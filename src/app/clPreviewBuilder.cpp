#include "clPreviewBuilder.h"

#include <QFile>
#include <algorithm>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "BitmapImage.h"
#include "imaging/FormatRegistry.h"
#include "imaging/Orientation.h"
#include "imaging/qlmQuickPixel.h"

namespace {

constexpr int kBuilderNice = 10;

}  // namespace

void TPreviewExchange::Begin(quint32 requestNo) {
  std::lock_guard<std::mutex> guard(lock_);
  tag_ = requestNo;
  pending_ = false;
  result_ = QImage();
}

void TPreviewExchange::Offer(quint32 requestNo, QImage image) {
  std::lock_guard<std::mutex> guard(lock_);
  if (tag_.load() != requestNo) return;
  result_ = std::move(image);
  pending_ = true;  // set after the result is in place
}

bool TPreviewExchange::Take(QImage& image) {
  if (!pending_.load()) return false;
  std::lock_guard<std::mutex> guard(lock_);
  if (!pending_.exchange(false)) return false;
  image = std::move(result_);
  result_ = QImage();
  return true;
}

TPreviewBuilder::TPreviewBuilder(QString path, quint32 requestNo, QSize box,
                                 std::shared_ptr<TPreviewExchange> exchange, QObject* parent)
    : QThread(parent), path_(std::move(path)), requestNo_(requestNo), box_(box), exchange_(std::move(exchange)) {}

void TPreviewBuilder::run() {
  if (!exchange_->IsCurrent(requestNo_)) return;
  // Background work: the window's thread goes first when the cores are busy.
  setpriority(PRIO_PROCESS, pid_t(gettid()), kBuilderNice);
  QImage image;
  try {
    image = Build();
  } catch (...) {
    image = QImage();  // nothing leaves the thread: a failure shows an empty preview
  }
  exchange_->Offer(requestNo_, std::move(image));
}

QImage TPreviewBuilder::Build() const {
  scalora::TGraphicPtr graphic;
  std::string message;
  // Shown upright, as a run that applies the orientation writes it.
  if (!scalora::LoadUprightGraphicFromFile(QFile::encodeName(path_).toStdString(), graphic, message) || !graphic)
    return {};
  if (!exchange_->IsCurrent(requestNo_)) return {};
  scalora::TBitmap bitmap;
  int width = 0;
  int height = 0;
  if (scalora::ComputeShrinkSize(graphic->Width(), graphic->Height(), box_.width(), box_.height(), width, height))
    scalora::ResizeBitmap(std::max(width, 1), std::max(height, 1), scalora::sfBox, bitmap, *graphic);
  else if (!scalora::GraphicToBitmap(graphic.get(), bitmap))
    return {};
  return BitmapToQImage(bitmap);
}
