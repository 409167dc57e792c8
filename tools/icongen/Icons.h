#pragma once
// The interface icons generated at build time, by resource path under "UI/".
#include <string>
#include <vector>

#include "tools/icongen/Painter.h"

namespace icongen {

struct Icon {
    std::string name;    ///< file name without extension, under UI/
    Bitmap image;
    int border[4];       ///< nine-slice borders (left, bottom, right, top) in pixels; all 0 for none
};

/// Every icon, the text sprite sheet "TextSprites" included (cell 2 is the coin).
std::vector<Icon> MakeIcons();

}  // namespace icongen
