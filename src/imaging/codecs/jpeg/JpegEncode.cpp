// Baseline JFIF at the given quality from 24-bit or 32-bit rows (other formats converted to 24 bits); every
// other encoder setting is the library's default.
#include <cstdlib>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/jpeg/JpegGlue.h"

namespace scalora {

namespace {

struct TJpegWriteJob {
  const TBitmap* Bitmap = nullptr;
  int Quality = kDefaultQuality;
  uint8_t* Row = nullptr;  // conversion buffer for bitmaps other than 24 and 32 bits
  unsigned char* Output = nullptr;
  unsigned long OutputSize = 0;
};

void EncodeStep(jpeg_compress_struct& info, void* arg) {
  auto& job = *static_cast<TJpegWriteJob*>(arg);
  const TBitmap& bitmap = *job.Bitmap;
  jpeg_mem_dest(&info, &job.Output, &job.OutputSize);
  info.image_width = JDIMENSION(bitmap.Width());
  info.image_height = JDIMENSION(bitmap.Height());
  // 24-bit and 32-bit rows go in as they are (the library skips the fourth byte).
  const bool wide = Is32BitLayout(bitmap.PixelFormat());
  info.input_components = wide ? 4 : 3;
  info.in_color_space = wide ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, job.Quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    int y = int(info.next_scanline);
    JSAMPROW row;
    if (wide || bitmap.PixelFormat() == pf24bit) {
      row = const_cast<JSAMPROW>(bitmap.ScanLine(y));
    } else {
      RowToBgr(bitmap, y, job.Row);
      row = job.Row;
    }
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
}

}  // namespace

bool WriteJpeg(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message) {
  return WriteJpegAt(bitmap, kDefaultQuality, bytes, message);
}

bool WriteJpegAt(const TBitmap& bitmap, int quality, std::vector<uint8_t>& bytes, std::string& message) {
  if (!SidesFit(bitmap, JPEG_MAX_DIMENSION, "A JPEG file", message)) return false;
  std::vector<uint8_t> row(size_t(bitmap.Width()) * 3);
  TJpegWriteJob job;
  job.Bitmap = &bitmap;
  job.Quality = quality;
  job.Row = row.data();
  jpeg_compress_struct info{};
  TJpegErrorState state;
  JpegInstallErrors(*reinterpret_cast<jpeg_common_struct*>(&info), state);
  jpeg_create_compress(&info);
  bool ok = JpegGuarded(info, state, EncodeStep, &job);
  jpeg_destroy_compress(&info);
  if (ok) bytes.assign(job.Output, job.Output + job.OutputSize);
  else message = std::string("JPEG error: ") + state.Message;
  std::free(job.Output);
  return ok;
}

}  // namespace scalora
