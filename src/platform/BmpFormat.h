#pragma once

class AtomicFile;
class TPixelBuffer;

// Windows bitmap files: uncompressed, 24 bits a pixel, rows from the bottom up, each padded to
// a multiple of 4 bytes, 96 dots per inch.
namespace BmpFormat {

void Write(const TPixelBuffer &bitmap, AtomicFile &file);

} // namespace BmpFormat
