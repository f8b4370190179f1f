#pragma once

#include <string>

namespace suitedb {

// A width x height 24-bit Windows bitmap (BMP file bytes): the demo company's logo, a two-colour
// emblem drawn from the size alone, so it is the same on every run.
std::string demoLogoBitmap(int width, int height);

} // namespace suitedb
