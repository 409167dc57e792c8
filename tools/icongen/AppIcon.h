#pragma once
// The game's application icon (the desktop menu, the window list): a tumbling cardboard box on
// a blue tile, drawn at each size of the icon theme rather than scaled from one image, so the
// small sizes keep crisp one-pixel edges.
#include <vector>

#include "tools/icongen/Painter.h"

namespace icongen {

/// The sizes (pixels, square) of the hicolor theme that the icon is drawn at.
const std::vector<int>& AppIconSizes();
/// The icon at `size` x `size` pixels.
Bitmap AppIcon(int size);

}  // namespace icongen
