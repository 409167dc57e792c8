#pragma once
/// Sizes a layout group gives a child. Negative values are unset. Without a layout element (or
/// with an axis unset) the child offers its current size.
#include "engine/core/Component.h"

namespace eng {

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;     ///< the parent's layout group leaves this child alone
    float minWidth = -1.0f;        ///< canvas units, -1 unset
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;   ///< share of the leftover space, -1 unset
    float flexibleHeight = -1.0f;
};

}  // namespace eng
