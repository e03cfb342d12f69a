#include "engine/thrResizeWorker.h"

#include <chrono>
#include <functional>
#include <thread>

#include "box/clRezizaz.h"
#include "engine/OutputFile.h"
#include "engine/OutputMetadata.h"
#include "engine/OutputPlan.h"
#include "engine/WideText.h"
#include "engine/clResizer.h"
#include "imaging/ColourProfile.h"
#include "imaging/FormatRegistry.h"
#include "imaging/Orientation.h"
#include "imaging/SizesFromOneDecode.h"
#include "imaging/qlmQuickPixel.h"
#include "imaging/qlmWaterMartDrawer.h"
#include "support/FileUtils.h"
#include "support/Folders.h"

namespace scalora {

namespace {

// An sRGB colour as a picture in the RGB profile Profile stores it (none: as it is).
TColor InPictureColours(TColor colour, std::span<const uint8_t> profile) {
  if (profile.empty()) return colour;
  TBitmap swatch;
  swatch.SetPixelFormat(pf24bit);
  swatch.SetSize(1, 1);
  uint8_t* bgr = swatch.ScanLine(0);
  bgr[0] = uint8_t(colour >> 16), bgr[1] = uint8_t(colour >> 8), bgr[2] = uint8_t(colour);
  std::string unused;
  if (!ConvertFromSrgb(swatch, profile, unused)) return colour;
  return TColor(bgr[2]) | TColor(bgr[1]) << 8 | TColor(bgr[0]) << 16;
}

std::string SideFilePath(const std::string& caption) {
  return UserDataFolder() + "debug/" + SideFileName(caption) + ".box";
}

// One copy of a watermarked task's settings, kept for looking into; written once.
void SaveSideFile(TJob& task) {
  std::string path = SideFilePath(task.Caption);
  if (FileExists(path)) return;
  PrivateUserDataFolder("debug/");
  task.WaterMarkData->SaveToFile(path);
}

}  // namespace

void TResizeWorker::Start() {
  thread_.Start([this] { Execute(); });
}

void TResizeWorker::Execute() {
  while (!thread_.Stopping()) {
    std::unique_ptr<TResizerFile> file = NextFile();
    if (!file) break;
    tasksDoneForFile_ = 0;
    fileFailed_ = false;
    try {
      ProcessFile(*file);
    } catch (const std::exception& e) {
      AddFileError(file->FileName, e.what());
    } catch (...) {
      AddFileError(file->FileName, "Unexpected failure while resizing");
    }
    if (fileFailed_) resizer_.IncFilesFailed();
    // Each file accounts for exactly one unit per task, whatever happened to it.
    if (resizer_.Tasks.Count() > tasksDoneForFile_) resizer_.AddProgress(resizer_.Tasks.Count() - tasksDoneForFile_);
    resizer_.IncFilesDone();
    resizer_.SetCurrentFile(file->FileName);
    if (resizer_.OnFileDone) resizer_.OnFileDone(file->FileName);
  }
  done_.store(true);
  resizer_.WorkerEnded();
}

void TResizeWorker::AddFileError(const std::string& fileName, const std::string& message) {
  fileFailed_ = true;
  resizer_.Errors().AddError(fileName, message);
}

std::unique_ptr<TResizerFile> TResizeWorker::NextFile() {
  while (!thread_.Stopping()) {
    if (std::unique_ptr<TResizerFile> file = queue_.PopFile()) return file;
    // Finished is read after an empty pop, so a file pushed just before it is still seen.
    if (resizer_.LoaderFinished()) return queue_.PopFile();
    queue_.WaitUntil([this] { return queue_.Count() > 0 || resizer_.LoaderFinished(); },
                     std::chrono::milliseconds(10));  // woken as a file is pushed
  }
  return nullptr;
}

int64_t TResizeWorker::MillisecondsOnFile() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - fileStart_).count();
}

const TGraphic& TResizeWorker::TSourcePictures::For(const TJob& task) const {
  return Upright && !task.IgnoreExifOrientation ? *Upright : Stored;
}

void TResizeWorker::PlanOutputs(const TResizerFile& file) {
  refusals_.assign(size_t(resizer_.Tasks.Count()), std::string());
  for (int i = 0; i < resizer_.Tasks.Count(); ++i) {
    const TJob& task = resizer_.Tasks.Items(i);
    if (!task.Enabled) continue;
    std::string extension;
    const std::string path = OutputPath(task, file.FileName, extension);
    std::string& refusal = refusals_[size_t(i)];
    refusal = resizer_.Outputs().Refusal(file.Index, i, path, resizer_.Overwrite);
    // A folder that cannot be made fails the output before its picture is decoded.
    if (refusal.empty() && NeedsFolder(path)) refusal = FolderCannotBeMade(ExtractFilePath(path));
  }
}

bool TResizeWorker::NeedsFolder(const std::string& outputPath) const {
  return !resizer_.OutputFolder.empty() && !madeFolders_.count(ExtractFilePath(outputPath));
}

bool TResizeWorker::Writes(int taskIndex) const {
  return resizer_.Tasks.Items(taskIndex).Enabled && refusals_[size_t(taskIndex)].empty();
}

bool TResizeWorker::AnyTaskWrites(const std::function<bool(const TJob&)>& test) const {
  for (int i = 0; i < resizer_.Tasks.Count(); ++i)
    if (Writes(i) && test(resizer_.Tasks.Items(i))) return true;
  return false;
}

bool TResizeWorker::MakeUpright(TSourcePictures& pictures, int orientation, int denominator,
                                std::string& message) const {
  if (!TurnsUpright(pictures.Stored, orientation)) return true;
  if (!AnyTaskWrites([](const TJob& task) { return !task.IgnoreExifOrientation; })) return true;
  pictures.Upright = UprightGraphic(pictures.Stored, orientation, message, denominator);
  return pictures.Upright != nullptr;
}

// The scale a turned JPEG is decoded at: reduced as the upright sizes allow when fast decoding is on.
int TResizeWorker::UprightDenominator(const TGraphic& stored, int orientation, const TSizePlan& sizes) const {
  const std::vector<TResizeRequest>& upright = sizes.Wanted[1];
  if (!resizer_.FastJpegDecoding || !stored.CanReduceRows() || upright.empty()) return 1;
  int width = stored.Width(), height = stored.Height();
  UprightSize(orientation, width, height);
  return FastJpegDenominator(width, height, upright);
}

void TResizeWorker::FailFile(const TResizerFile& file, const std::string& message) {
  AddFileError(file.FileName, message);
  resizer_.ReportOutcome(FailedFile(file.FileName, message, MillisecondsOnFile()));
}

void TResizeWorker::ProcessFile(TResizerFile& file) {
  fileStart_ = std::chrono::steady_clock::now();
  TGraphicPtr graphic;
  std::string message;
  pendingOrientation_ = PendingOrientation(file.Data);
  PlanOutputs(file);
  // Read before the graphic may take the file's bytes; its warning is kept
  // back, since a file that cannot be decoded needs only its decode error.
  const std::string metadataWarning = ReadSourceMetadata(file);
  bool decoded = LoadGraphicFromBytes(file.Data, ExtractFileExt(file.FileName), graphic, message, file.FileName);
  file.ReleaseData();
  if (!decoded || !graphic) return FailFile(file, message);
  TSourcePictures pictures{*graphic, nullptr};
  TSizePlan sizes = PlanSizes(pictures.Stored, pendingOrientation_);
  const int denominator = UprightDenominator(pictures.Stored, pendingOrientation_, sizes);
  if (!MakeUpright(pictures, pendingOrientation_, denominator, message)) return FailFile(file, message);
  std::vector<TResizeRequest> resized = ResizeAllAtOnce(pictures, sizes);
  // Pixels that cannot be decoded fail the file once, under its own name, not each of its outputs.
  if (!graphic->DecodeError().empty()) return FailFile(file, graphic->DecodeError());
  if (!metadataWarning.empty()) resizer_.Warnings().AddError(file.FileName, metadataWarning);
  for (int i = 0; i < resizer_.Tasks.Count(); ++i) {
    // The outputs a stop leaves unwritten are reported, so that every file counted
    // is accounted for (and a failed list can resume it).
    if (thread_.Stopping() && refusals_[size_t(i)].empty()) refusals_[size_t(i)] = kStoppedBeforeWriting;
    TJob& task = resizer_.Tasks.Items(i);
    TResizeRequest& request = resized[size_t(i)];
    if (!task.Enabled || !RunTask(i, file, pictures.For(task), request.Done ? &request.Result : nullptr)) continue;
    ++tasksDoneForFile_;
    resizer_.IncOutputsWritten();
    resizer_.AddProgress(1);
  }
  if (!graphic->DecodeWarning().empty()) resizer_.Warnings().AddError(file.FileName, graphic->DecodeWarning());
}

std::string TResizeWorker::ReadSourceMetadata(const TResizerFile& file) {
  sourceMetadata_ = {};
  std::string warning;
  // Stripping outputs still need the profile, to convert their colours by it.
  if (AnyTaskWrites([](const TJob&) { return true; })) sourceMetadata_ = ReadMetadata(file.Data, warning);
  sourceInSrgb_ = sourceMetadata_.Icc.empty() || IsSrgbProfile(sourceMetadata_.Icc);
  return warning;
}

std::string TResizeWorker::OutputPath(const TJob& task, const std::string& fileName, std::string& extension) const {
  return resizer_.Outputs().OutputPath(task, resizer_.OutputFolder, fileName, extension);
}

// A file's rows can be resampled on a core of its own while they decode when
// there are fewer workers than cores, or when no file is left for the others
// (the last files of a run, a run of one big picture).
bool TResizeWorker::CoreToSpare() const {
  static const unsigned cores = std::thread::hardware_concurrency();  // glibc reads it from a file each time
  return unsigned(resizer_.ThreadCount) < cores || (resizer_.LoaderFinished() && queue_.Count() == 0);
}

// The size of every task that writes, from the stored picture's size, turned
// for the tasks that apply its orientation; a size that cannot be made is
// left out (reported when the task runs).
TResizeWorker::TSizePlan TResizeWorker::PlanSizes(const TGraphic& stored, int orientation) const {
  TSizePlan sizes;
  const bool turns = TurnsUpright(stored, orientation);
  for (int i = 0; i < resizer_.Tasks.Count(); ++i) {
    const TJob& task = resizer_.Tasks.Items(i);
    if (!Writes(i)) continue;
    const size_t group = turns && !task.IgnoreExifOrientation ? 1 : 0;
    int width = stored.Width(), height = stored.Height();
    if (group == 1) UprightSize(orientation, width, height);
    TResizeRequest request;
    request.Filter = task.ResamplingFilter;
    try {
      task.ComputeTargetSize(width, height, request.Width, request.Height);
    } catch (const std::exception&) {
      continue;
    }
    if (!OutputSizeProblem(request.Width, request.Height).empty()) continue;
    sizes.Wanted[group].push_back(std::move(request));
    sizes.Owner[group].push_back(size_t(i));
  }
  return sizes;
}

// Every task that will resize gets its size made from one pass over the
// picture it resizes (stored or upright); the others (and any the filtered
// path refuses) resize on their own.
std::vector<TResizeRequest> TResizeWorker::ResizeAllAtOnce(const TSourcePictures& pictures, TSizePlan& sizes) {
  std::vector<TResizeRequest> requests(size_t(resizer_.Tasks.Count()));
  // On small pictures a second thread and its hand-overs cost more than they save.
  constexpr int64_t kOverlapPixels = int64_t(2) << 20;
  const bool overlap =
      CoreToSpare() && int64_t(pictures.Stored.Width()) * pictures.Stored.Height() >= kOverlapPixels;
  ResizeToSizes(pictures.Stored, sizes.Wanted[0], resizer_.FastJpegDecoding, overlap);
  if (pictures.Upright) ResizeToSizes(*pictures.Upright, sizes.Wanted[1], resizer_.FastJpegDecoding, overlap);
  for (size_t group = 0; group < 2; ++group)
    for (size_t k = 0; k < sizes.Wanted[group].size(); ++k)
      requests[sizes.Owner[group][k]] = std::move(sizes.Wanted[group][k]);
  return requests;
}

bool TResizeWorker::RunTask(int taskIndex, const TResizerFile& file, const TGraphic& graphic, TBitmap* resized) {
  TJob& task = resizer_.Tasks.Items(taskIndex);
  const std::string& fileName = file.FileName;
  std::string extension;
  std::string outputPath = OutputPath(task, fileName, extension);
  TTaskOutcome outcome;
  outcome.Source = fileName;
  outcome.TaskCaption = task.Caption;
  outcome.OutputPath = outputPath;
  std::string message = refusals_[size_t(taskIndex)];
  bool written = false;
  if (message.empty()) {
    try {
      std::vector<uint8_t> bytes;
      written = EncodeOutput(task, fileName, graphic, resized, outputPath, extension, bytes, outcome, message) &&
                WriteOutput(taskIndex, file, outputPath, bytes, message);
      if (written) outcome.Bytes = int64_t(bytes.size());
    } catch (const std::exception& e) {
      message = e.what();
    }
  }
  if (!written) {
    AddFileError(outputPath, message);
    outcome.Width = outcome.Height = 0;  // nothing of that size was written
  }
  outcome.Status = written && outcome.Error.empty() ? TOutcomeStatus::osWritten
                   : message == kFileAlreadyExists  ? TOutcomeStatus::osSkipped
                                                    : TOutcomeStatus::osFailed;
  if (!written) outcome.Error = message;
  outcome.Milliseconds = MillisecondsOnFile();
  resizer_.ReportOutcome(outcome);
  return written;
}

bool TResizeWorker::EncodeOutput(TJob& task, const std::string& fileName, const TGraphic& graphic, TBitmap* resized,
                                 const std::string& outputPath, const std::string& extension,
                                 std::vector<uint8_t>& bytes, TTaskOutcome& outcome, std::string& message) {
  TBitmap bitmap;
  if (resized) {
    bitmap = std::move(*resized);
  } else {
    int32_t newWidth = 0;
    int32_t newHeight = 0;
    task.ComputeTargetSize(graphic, newWidth, newHeight);
    message = OutputSizeProblem(newWidth, newHeight);
    if (!message.empty()) return false;
    ResizeBitmap(newWidth, newHeight, task.ResamplingFilter, bitmap, graphic);
  }
  // Colours converted to sRGB first, so the mark's and the background's, which are sRGB, stay as given;
  // a picture that keeps another profile gets them in its colours.
  std::vector<std::string> warnings;
  const TMetadata metadata =
      PrepareOutputMetadata(task, extension, sourceMetadata_, pendingOrientation_, bitmap, warnings);
  // The output's profile, when it carries one, is the source's.
  const std::span<const uint8_t> ownColours =
      sourceInSrgb_ ? std::span<const uint8_t>() : std::span<const uint8_t>(metadata.Icc);
  outcome.Error = ApplyWaterMark(task, bitmap, fileName, ownColours);
  if (task.BackgroundColor && !OutputKeepsAlpha(extension))
    FlattenOnto(bitmap, InPictureColours(*task.BackgroundColor, ownColours));
  TGraphicPtr output;
  if (!MakeOutputGraphic(std::move(bitmap), output, extension, message, task.Quality) || !output) return false;
  const bool encoded = EncodeWithMetadata(*output, extension, task.Quality, metadata, bytes, message, warnings);
  for (const std::string& warning : warnings) resizer_.Warnings().AddError(outputPath, warning);
  outcome.Width = output->Width();
  outcome.Height = output->Height();
  return encoded;
}

bool TResizeWorker::WriteOutput(int taskIndex, const TResizerFile& file, const std::string& outputPath,
                                const std::vector<uint8_t>& bytes, std::string& message) {
  // Folders are made only now, so a run that writes nothing there leaves no empty ones.
  if (NeedsFolder(outputPath)) {
    ForceFolders(ExtractFilePath(outputPath));
    madeFolders_.insert(ExtractFilePath(outputPath));
  }
  const TExistingOutput existing = resizer_.Outputs().NameWasFree(file.Index, taskIndex) ? TExistingOutput::eoRefuse
                                   : resizer_.Overwrite                                    ? TExistingOutput::eoReplace
                                                                                           : TExistingOutput::eoKeep;
  return WriteFileReplacing(outputPath, bytes, existing, message);
}

std::string TResizeWorker::ApplyWaterMark(TJob& task, TBitmap& bitmap, const std::string& fileName,
                                          std::span<const uint8_t> pictureProfile) {
  if (!task.UseWaterMark) return "";
  TqlmWaterMarkDrawer drawer;
  TBitmap mark;
  std::string markFile;
  bool unreadable = false;
  {
    std::lock_guard guard(task.Lock);
    markFile = Utf16ToUtf8(task.WaterMarkData->ReadWideString("WaterMarkFileName"));
    drawer.LoadFromKey(task.WaterMarkData.get());
    SaveSideFile(task);
    if (!task.WaterMarkBitmap) task.WaterMarkBitmap = std::make_unique<TBitmap>();
    if (task.WaterMarkBitmapFile != markFile) {
      task.WaterMarkBitmapFile = markFile;
      unreadable = !LoadWatermarkBitmap(markFile, *task.WaterMarkBitmap);
      // Switched off once for the whole run: later files neither retry nor report again.
      task.UseWaterMark = !unreadable;
    }
    mark = *task.WaterMarkBitmap;
  }
  std::function<void(TBitmap&)> intoPictureColours;
  if (!pictureProfile.empty()) {
    intoPictureColours = [pictureProfile](TBitmap& prepared) {
      std::string unused;  // a profile the picture's colours are kept in is a usable one
      ConvertFromSrgb(prepared, pictureProfile, unused);
    };
  }
  if (task.UseWaterMark) drawer.DrawWatermark(bitmap, mark, intoPictureColours);
  if (!unreadable) return "";
  const std::string error = "Watermark image could not be read: " + markFile;
  AddFileError(fileName, error);
  return error;
}

}  // namespace scalora
