#include "engine/thrFileLoader.h"

#include <chrono>
#include <filesystem>

#include "engine/clResizedFileData.h"
#include "engine/clResizerErrors.h"

namespace scalora {

TFileLoader::TFileLoader(TLoadedFiles& queue, const std::vector<std::string>& files, TErrorMessages& errors,
                         std::string missingFileText)
    : queue_(queue), files_(files.rbegin(), files.rend()), errors_(errors),
      missingFileText_(std::move(missingFileText)) {}

void TFileLoader::Start() {
  thread_.Start([this] { Execute(); });
}

void TFileLoader::Execute() {
  while (!thread_.Stopping() && !files_.empty()) {
    if (!WaitForRoom()) break;
    std::string fileName = std::move(files_.back());
    files_.pop_back();
    LoadOne(fileName);
  }
  finished_.store(true);
}

bool TFileLoader::WaitForRoom() {
  while (queue_.BufferedBytes() >= readBufferLimit_) {
    if (thread_.Stopping()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !thread_.Stopping();
}

void TFileLoader::Fail(const std::string& fileName, const std::string& message) {
  failed_.fetch_add(1);
  errors_.AddError(fileName, message);
}

void TFileLoader::LoadOne(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) {  // a folder counts as missing too
    Fail(fileName, missingFileText_);
    return;
  }
  auto file = std::make_unique<TResizerFile>(fileName);
  std::string reason;
  if (!file->LoadData(reason)) {
    Fail(fileName, "Cannot read file: " + reason);
    return;
  }
  queue_.PushFile(std::move(file));
}

}  // namespace scalora
