/*
 * Works out how many records lie before the view, gives the spacer their combined length and binds
 * the elements to the records that follow. Awake adds the group's spacing to ElementSize, so
 * UpdateContent can treat one record as one step of that size. The new count is stored last
 * because Reorient measures the move from the old one.
 */
#pragma once
/// A pooled list in one column (vertical view) or one row (horizontal view), laid out by the
/// content's VerticalLayoutGroup or HorizontalLayoutGroup. One spacer before the elements has
/// the length of every record scrolled past.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/LayoutGroup.h"
#include "game/ui/PooledScrollRectController.h"

namespace game {

template <class TData, class TElement>
class PooledLayoutController : public PooledScrollRectController<TData, TElement> {
    using Base = PooledScrollRectController<TData, TElement>;

public:
    eng::Handle<eng::GameObject> _spaceElement;

    void Awake() override {
        Base::Awake();
        eng::RectTransform* content = this->Content();
        auto* group = content ? content->template GetComponent<eng::HorizontalOrVerticalLayoutGroup>() : nullptr;
        if (group) {
            this->LayoutSpacing = group->spacing;
            this->ElementSize += group->spacing;
            this->Padding = group->padding;
        } else {
            eng::Log::Warning(
                "Failed to get HorizontalOrVerticalLayoutGroup assigned to ScrollRect's content. PooledLayoutController won't work as expected.");
        }
        _spaceElement = this->CreateSpacer(0.0f, content ? content->transform() : nullptr);
    }

    void UpdateContent() override {
        const int N = static_cast<int>(this->Data.size());
        const float size = this->ElementSize;
        this->SetContentSize(size * static_cast<float>(N));
        if (size <= 0.0f) return;  // nothing to measure rows by
        const int v = static_cast<int>(std::ceil(this->ViewSize() / size));
        int c = static_cast<int>(std::floor(this->NormalizedProgress() * static_cast<float>(N - v)));
        // Leaves room for v + 1 records. With N 50, size 110 and a view of 400, v is 4 and the
        // limit 45: progress 1 gives 46, cut to 45, so five elements show indices 45 to 49.
        c = std::clamp(c, 0, std::max(0, N - v - 1));
        AdjustSpacer(size * static_cast<float>(c));
        const int n = std::min(v + 1, N);
        if (n == static_cast<int>(this->ActiveElements.size())) {
            if (c != this->LastElementsCulledAbove)
                this->Reorient(this->LastElementsCulledAbove >= c ? ReorientMethod::BottomToTop : ReorientMethod::TopToBottom, c);
        } else {
            this->InitializeElements(n, c);
        }
        this->LastElementsCulledAbove = c;
    }

    void OnDestroy() override {
        Base::OnDestroy();
        // The spacer does not come from the pool, so the pool's Dispose does not reach it.
        if (eng::GameObject* s = _spaceElement.Get()) eng::Object::Destroy(s);
    }

    /// Length the spacer stands for (before spacing), 0 while it is out of the layout.
    float SpacerSize() const {
        eng::GameObject* s = _spaceElement.Get();
        auto* le = s ? s->GetComponent<eng::LayoutElement>() : nullptr;
        if (!le || le->ignoreLayout) return 0.0f;
        return this->IsVertical() ? le->minHeight : le->minWidth;
    }

private:
    void AdjustSpacer(float s) {
        eng::GameObject* g = _spaceElement.Get();
        if (!g) return;
        auto* le = g->GetComponent<eng::LayoutElement>();
        if (!le) return;
        // A spacer of length 0 would still cost one gap in the group, so it leaves the layout
        // instead.
        if (s <= 0.0f) {
            le->ignoreLayout = true;
        } else {
            le->ignoreLayout = false;
            // The group adds a gap after the spacer: 5 records of 110 with spacing 10 make 540,
            // and the first element starts at 550, padding aside.
            s -= this->LayoutSpacing;
        }
        (this->IsVertical() ? le->minHeight : le->minWidth) = s;
        // Elements built with nothing skipped start at sibling 0 and push the spacer back, so each
        // update returns it to the front.
        g->transform()->SetSiblingIndex(0);
    }
};

}  // namespace game
