#pragma once
// The texts of an SVG picture as text: cairo's SVG surface writes glyphs as outlines, so the
// shapes come from cairo and every text of the frame is written as a <text> element.
#include <string>

#include "render/frame.hpp"

namespace render {

// Adds to cairo's SVG document (drawn without texts) a <title> with the picture's title and
// a <desc> with one line per axis label and legend entry after the root's start tag, and
// every placed text as a <text> element, on top of the drawing, before the root's end tag.
void addTexts(std::string& svg, const Frame& frame);

// cairo numbers the surfaces of every SVG document from one counter per process
// ("surface5", "surface9"); renumbered in order of appearance, the same picture is the same
// document each time.
void numberSurfacesFromOne(std::string& svg);

// Text with &, <, > and " escaped for XML.
std::string xmlEscaped(const std::string& text);

}  // namespace render
