#pragma once
// The SVG and PDF pictures as other programs show them: rasterised by librsvg and poppler
// (what desktop viewers and browsers-alike use), and the PDF's text as a reader extracts it.
#include <string>
#include <vector>

#include "picture.hpp"

namespace render::testing {

// The document drawn at its size in px (1/96 inch) on white; throws std::runtime_error when
// the program cannot read it.
Picture rasterisedSvg(const std::string& svg, Size size);
Picture rasterisedPdf(const std::string& pdf, Size size);

// The text of the PDF's first page as a reader copies it, and where each occurrence of a
// word of it lies, in px (1/96 inch) from the page's top-left corner.
std::string pdfText(const std::string& pdf);
std::vector<Rect> pdfWordBoxes(const std::string& pdf, const std::string& word);

}  // namespace render::testing
