// TIFF through libtiff: deflate compression; palette bitmaps keep their
// palette, colour images are 8-bit RGB (with the horizontal predictor), or
// RGBA with unassociated alpha when the alpha channel is not all 255.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/tiff/TiffGlue.h"

namespace scalora {

namespace {

// Fills the three 16-bit tables that libtiff expects, one slot for each value a pixel can hold: 4
// bits per pixel gives 1 << 4 = 16 slots. Slots past the end of a shorter palette stay 0, which is
// black, and surplus palette entries are dropped.
void SetColorMap(TIFF* tif, const TBitmap& bitmap) {
  size_t count = size_t(1) << BitsPerPixel(bitmap.PixelFormat());
  std::vector<uint16_t> r(count), g(count), b(count);
  for (size_t i = 0; i < count && i < bitmap.Palette().size(); ++i) {
    const TPaletteEntry& e = bitmap.Palette()[i];
    // Multiplying by 257 spreads 0..255 over the full 16-bit range: 255 becomes 65535 and 128
    // becomes 32896.
    r[i] = uint16_t(e.Red * 257);
    g[i] = uint16_t(e.Green * 257);
    b[i] = uint16_t(e.Blue * 257);
  }
  TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
}

// B, G, R(, A) rows to R, G, B(, A).
void SwapRedBlue(uint8_t* row, int width, int channels) {
  for (int x = 0; x < width; ++x, row += channels) std::swap(row[0], row[2]);
}

// A zero or negative value on either axis leaves out all three tags; WriteTiff relies on this by
// passing 0 for both.
void WriteResolution(TIFF* tif, double dpiX, double dpiY) {
  if (dpiX <= 0 || dpiY <= 0) return;
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpiX));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpiY));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

// The order of the calls matters, because libtiff interprets some tags through those already set.
// The predictor tag exists only once the deflate codec is chosen, and extra samples are checked
// against the sample count.
bool WriteFields(TIFF* tif, const TBitmap& bitmap, bool palette, bool alpha) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(bitmap.Width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(bitmap.Height()));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  if (palette) {
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(BitsPerPixel(bitmap.PixelFormat())));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    // Must follow the bits per sample, from which libtiff works out how many entries to copy out
    // of each table.
    SetColorMap(tif, bitmap);
  } else {
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(alpha ? 4 : 3));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (alpha) {
      uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
  }
  // Comes last because the default strip size is computed from the row size, which depends on
  // width, bits and samples.
  return TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0)) == 1;
}

}  // namespace

bool WriteTiff(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message) {
  return WriteTiffAtDpi(bitmap, 0, 0, bytes, message);
}

bool WriteTiffAtDpi(const TBitmap& bitmap, double dpiX, double dpiY, std::vector<uint8_t>& bytes,
                    std::string& message) {
  if (bitmap.Empty()) {
    message = "The image is empty";
    return false;
  }
  // Clears bytes, so what the caller had there is lost from here on, even when a later step fails.
  TTiffMemory file(bytes);
  TIFF* tif = file.Handle();
  bool palette = IsPaletteFormat(bitmap.PixelFormat());
  bool alpha = !palette && bitmap.HasAlpha();
  int channels = alpha ? 4 : 3;
  if (!tif || !WriteFields(tif, bitmap, palette, alpha)) {
    message = file.Error("The TIFF image cannot be written");
    return false;
  }
  WriteResolution(tif, dpiX, dpiY);
  std::vector<uint8_t> row(size_t(bitmap.Width()) * size_t(channels));
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* data;
    if (palette) {
      // Takes the packed indices as they are, resizing row to the stride; libtiff consumes just
      // its own scanline length, so padding at the end is ignored.
      row.assign(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Stride());
    } else {
      if (alpha) RowToBgra(bitmap, y, row.data()); else RowToBgr(bitmap, y, row.data());
      // Works on the copy in row, so the const bitmap keeps its channel order.
      SwapRedBlue(row.data(), bitmap.Width(), channels);
    }
    data = row.data();
    // Rows go in from top to bottom, since a compressed strip can only be written in sequence.
    if (TIFFWriteScanline(tif, data, uint32_t(y), 0) < 0) {
      message = file.Error("The TIFF image cannot be written");
      return false;
    }
  }
  // The last strip and the directory are written out here, so errors can still appear after every
  // row was accepted.
  if (!file.Close()) {
    message = file.Error("The TIFF image cannot be written");
    return false;
  }
  return true;
}

}  // namespace scalora
