#pragma once

#include <string>

struct TVectorPicture;

// A vector picture as a one-page PDF through cairo: the page is the picture's size with one
// point per pixel, text is set in the built-in DejaVu Sans, embedded as a subset and searchable.
namespace PdfFormat {

// Raises EOndulisError when cairo cannot be loaded or fails to write.
std::string Encode(const TVectorPicture &picture);

} // namespace PdfFormat
