#pragma once
/// Base of every asset loaded by path (sprites, audio clips, materials, fonts, animation
/// controllers, object templates). Assets are shared and cached by the resource layer.
#include <memory>
#include <string>

namespace eng {

class Asset {
public:
    virtual ~Asset() = default;
    /// Resource path it was loaded from ("Characters/Hero"), empty for assets made in code.
    std::string path;
};

template <class T>
using AssetPtr = std::shared_ptr<T>;

}  // namespace eng
