#pragma once
/// An element of a pooled scrolling list: shows one data record.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace game {

template <class TData>
class PooledElement : public eng::Component {
public:
    /// The element's screen rectangle (looked up once).
    eng::RectTransform* RectTransform() {
        if (!rect_) rect_ = GetComponent<eng::RectTransform>();
        return rect_.Get();
    }
    /// The record shown.
    virtual TData Data() const = 0;
    /// Binds the element to a record and refreshes its look.
    virtual void SetData(const TData& record) = 0;

private:
    eng::Handle<eng::RectTransform> rect_;
};

}  // namespace game
