/*
 * Turns the scroll position into a number of cells to skip, fills those with spacers and shows the
 * records after them. UpdateContent sizes the content, sets the spacers, then shifts the existing
 * elements, or rebuilds them when their number changes. Awake must have read the grid first, as
 * the row length and spacing come from there. LastElementsCulledAbove carries the skip count from
 * one update to the next.
 */
#pragma once
/// A pooled list in a grid laid out by the content's GridLayoutGroup: rows of
/// `constraintCount` cells (vertical view) or columns (horizontal view). Spacer cells from a
/// second pool stand for the cells scrolled past.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/LayoutGroup.h"
#include "game/ui/PooledScrollRectController.h"

namespace game {

/// An empty grid cell standing for a record scrolled past.
class SpaceCell : public eng::Component {};

template <class TData, class TElement>
class PooledGridController : public PooledScrollRectController<TData, TElement> {
    using Base = PooledScrollRectController<TData, TElement>;

public:
    int32_t SpaceElementsPoolCapacity = 0;  ///< spacer cells made in advance
    int _constraintCount = 0;
    std::vector<SpaceCell*> _activeSpaceElements;

    void Awake() override {
        Base::Awake();
        eng::GameObject* cell = this->CreateSpacer(this->ElementSize, this->transform());
        spacerTemplate_ = cell->AddComponent<SpaceCell>();
        cell->SetActive(false);
        _spaceElenemtsPool = std::make_unique<Pool<SpaceCell>>(spacerTemplate_.Get(), this->transform(), SpaceElementsPoolCapacity);
        eng::RectTransform* content = this->Content();
        auto* grid = content ? content->template GetComponent<eng::GridLayoutGroup>() : nullptr;
        if (!grid) {
            eng::Log::Warning("Failed to get GridLayoutGroup assigned to ScrollRect's content. PooledGridController won't work as expected.");
            return;
        }
        _constraintCount = grid->constraintCount;
        this->LayoutSpacing = this->IsVertical() ? grid->spacing.y : grid->spacing.x;
        // The step from one row to the next, gap included; SetContentSize takes one gap off again
        // because the last row has none after it.
        this->ElementSize += this->LayoutSpacing;
        this->Padding = grid->padding;
    }

    void UpdateContent() override {
        const int k = _constraintCount;
        const float size = this->ElementSize;
        // Without a grid there are no rows to count (and no division by a zero row length).
        if (k <= 0 || size <= 0.0f) return;
        const int N = static_cast<int>(this->Data.size());
        const int rows = (N + k - 1) / k;
        this->SetContentSize(size * static_cast<float>(rows));
        // Whole rows that cover the view, counted in cells: a view of 250 with size 100 and k 3
        // needs 3 rows, so b is 9.
        const int b = static_cast<int>(std::ceil(this->ViewSize() / size)) * k;
        int c = static_cast<int>(std::floor(this->NormalizedProgress() * static_cast<float>(N - b)));
        c = std::clamp(c, 0, std::max(0, N - b - k));
        // Rounded down to a row start, so 5 becomes 3 with k 3, except at the upper limit. With N
        // 20 and b 9 that limit is 8, and 8 spacers plus 12 elements cover all 20 records;
        // rounding to 6 would leave the last two out.
        if (c != N - b - k) c -= c % k;
        // Must come before the elements: InitializeElements gives each one its record's index as
        // sibling index, which counts the spacers in front.
        SetSpacerCells(c);
        const int n = std::min(b + k, N);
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
        if (_spaceElenemtsPool) {
            for (SpaceCell* s : this->LiveUnderContent(_activeSpaceElements)) _spaceElenemtsPool->Return(s);
            _spaceElenemtsPool->Dispose();
        }
        _activeSpaceElements.clear();
        // Dispose only lets go of the template, so its object is destroyed here.
        if (SpaceCell* t = spacerTemplate_.Get()) eng::Object::Destroy(t->gameObject());
    }

private:
    void SetSpacerCells(int count) {
        eng::RectTransform* content = this->Content();
        while (static_cast<int>(_activeSpaceElements.size()) < count) {
            SpaceCell* s = _spaceElenemtsPool->GetNext();
            if (!s) break;
            if (content) s->transform()->SetParent(content->transform(), false);
            s->transform()->SetSiblingIndex(0);
            _activeSpaceElements.push_back(s);
        }
        while (static_cast<int>(_activeSpaceElements.size()) > count) {
            _spaceElenemtsPool->Return(_activeSpaceElements.back());
            _activeSpaceElements.pop_back();
        }
    }

    eng::Handle<SpaceCell> spacerTemplate_;
    std::unique_ptr<Pool<SpaceCell>> _spaceElenemtsPool;
};

}  // namespace game
