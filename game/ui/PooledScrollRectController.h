#pragma once
/// A scrolling list that shows any number of records with only as many element objects as fit
/// in the view plus one row. Elements come from a pool, are bound to records as they scroll
/// into view and are recycled from one end to the other; spacers in front of them stand for the
/// records scrolled past, so the content keeps its full length. The layouts
/// (PooledLayoutController, PooledGridController) decide the geometry.
///
/// Lives on the scroll view's object; `Template` is the element to copy. Changing `Data`
/// directly shows after the next content update (a scroll, an operation below, Initialize()).
#include <algorithm>
#include <cmath>
#include <concepts>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/Pool.h"

namespace game {

/// Which way the view moved since the last update.
enum class ReorientMethod {
    TopToBottom = 0,  ///< forward: recycle from the front to the back
    BottomToTop = 1,  ///< back: recycle from the back to the front
};

template <class TData, class TElement>
class PooledScrollRectController : public eng::Component {
public:
    // ---- authored ----
    eng::Handle<TElement> Template;                ///< the element to copy
    int32_t ElementsPoolCapacity = 0;              ///< copies made in advance
    eng::Handle<eng::RectTransform> ExternalViewPort;  ///< measure this instead of the scroll view's viewport

    // ---- run time ----
    std::vector<TData> Data;                       ///< the records shown
    std::vector<TElement*> ActiveElements;         ///< elements in view, in display order
    eng::Handle<eng::ScrollRect> ScrollRect;       ///< the scroll view on this object
    float ElementSize = 0.0f;                      ///< element height (vertical) or width, plus the layout spacing
    float LayoutSpacing = 0.0f;
    std::optional<eng::RectOffset> Padding;
    int LastElementsCulledAbove = -1;              ///< records scrolled past at the last update; -1 forces a rebuild

    void Initialize(std::vector<TData> records) {
        Data = std::move(records);
        Initialize();
    }
    /// Back to the start, with every element re-created and bound.
    void Initialize() {
        LastElementsCulledAbove = -1;
        ScrollToStart();
        UpdateContent();
        RefreshBoundElements();
    }
    void Add(const TData& record) {
        Data.push_back(record);
        Changed();
    }
    void Insert(int index, const TData& record) {
        index = std::clamp(index, 0, static_cast<int>(Data.size()));
        Data.insert(Data.begin() + index, record);
        Changed();
    }
    void Remove(const TData& record) {
        for (auto it = Data.begin(); it != Data.end(); ++it)
            if (SameRecord(*it, record)) {
                Data.erase(it);
                break;
            }
        Changed();
    }
    void RemoveAt(int index) {
        if (index >= 0 && index < static_cast<int>(Data.size())) Data.erase(Data.begin() + index);
        Changed();
    }
    void Clear() {
        Data.clear();
        Changed();
    }

    /// Scrolls so that record `index` sits in the middle of the view (or as near as the ends of
    /// the list allow), then updates the content.
    void ScrollToRecord(int index) {
        eng::ScrollRect* s = ScrollRect.Get();
        const int n = static_cast<int>(Data.size());
        if (!s || n == 0 || ElementSize <= 0.0f) return;
        const int fit = std::max(1, static_cast<int>(ViewSize() / ElementSize));
        const int first = std::clamp(index, 0, n - 1) - fit / 2;
        const float p = n > fit ? eng::Mathf::Clamp01(static_cast<float>(first) / static_cast<float>(n - fit)) : 0.0f;
        if (IsVertical())
            s->SetVerticalNormalizedPosition(1.0f - p);
        else
            s->SetHorizontalNormalizedPosition(p);
        UpdateContent();
        RefreshBoundElements();
    }

    /// Recomputes which records are in view and rebinds or recycles elements (per layout).
    virtual void UpdateContent() = 0;
    Pool<TElement>* ElementsPool() { return _elementsPool.get(); }
    eng::RectTransform* Content() const {
        eng::ScrollRect* s = ScrollRect.Get();
        return s ? s->content.Get() : nullptr;
    }
    bool IsVertical() const {
        eng::ScrollRect* s = ScrollRect.Get();
        return !s || s->vertical;
    }

    void Awake() override {
        _elementsPool = std::make_unique<Pool<TElement>>(Template.Get(), transform(), ElementsPoolCapacity);
        ScrollRect = GetComponent<eng::ScrollRect>();
        if (eng::ScrollRect* s = ScrollRect.Get())
            scrollToken_ = s->onValueChanged.AddListener([this](eng::Vector2) { UpdateContent(); });
        if (TElement* t = Template.Get())
            if (eng::RectTransform* rt = t->template GetComponent<eng::RectTransform>())
                ElementSize = IsVertical() ? rt->rect().height : rt->rect().width;
    }
    void Start() override { Initialize(); }
    void OnDestroy() override {
        if (eng::ScrollRect* s = ScrollRect.Get()) s->onValueChanged.RemoveListener(scrollToken_);
        if (_elementsPool) {
            // When the whole scene goes, the elements may already be gone: only those still
            // under the live content are returned.
            for (TElement* e : LiveUnderContent(ActiveElements)) _elementsPool->Return(e);
            _elementsPool->Dispose();
        }
        ActiveElements.clear();
    }

protected:
    /// Records compare by value where the record type can; else every refresh rebinds.
    virtual bool SameRecord(const TData& a, const TData& b) const {
        if constexpr (std::equality_comparable<TData>)
            return a == b;
        else
            return false;
    }

    void ScrollToStart() {
        eng::ScrollRect* s = ScrollRect.Get();
        if (!s) return;
        if (IsVertical())
            s->SetVerticalNormalizedPosition(1.0f);
        else
            s->SetHorizontalNormalizedPosition(0.0f);
    }
    /// 0 at the start of the list, 1 at the end.
    float NormalizedProgress() const {
        eng::ScrollRect* s = ScrollRect.Get();
        if (!s) return 0.0f;
        float p = IsVertical() ? 1.0f - s->verticalNormalizedPosition() : s->horizontalNormalizedPosition();
        return eng::Mathf::Clamp01(p);
    }
    float ViewSize() const {
        eng::RectTransform* v = ExternalViewPort.Get();
        if (!v)
            if (eng::ScrollRect* s = ScrollRect.Get()) v = s->ViewRect();
        if (!v) return 0.0f;
        return IsVertical() ? v->rect().height : v->rect().width;
    }
    void SetContentSize(float length) {
        eng::RectTransform* c = Content();
        if (!c) return;
        length -= LayoutSpacing;
        if (IsVertical()) {
            if (Padding) length += static_cast<float>(Padding->top + Padding->bottom);
            c->SetSizeWithCurrentAnchors(eng::RectAxis::Vertical, length);
        } else {
            if (Padding) length += static_cast<float>(Padding->left + Padding->right);
            c->SetSizeWithCurrentAnchors(eng::RectAxis::Horizontal, length);
        }
    }
    /// Returns every active element and binds `required` new ones from record `culled` on.
    void InitializeElements(int required, int culled) {
        for (TElement* e : ActiveElements) _elementsPool->Return(e);
        ActiveElements.clear();
        for (int i = 0; i < required; ++i) {
            if (culled + i >= static_cast<int>(Data.size())) break;
            if (TElement* e = CreateElement(culled + i)) ActiveElements.push_back(e);
        }
    }
    TElement* CreateElement(int k) {
        TElement* e = _elementsPool->GetNext();
        if (!e) return nullptr;
        if (eng::RectTransform* c = Content()) e->transform()->SetParent(c->transform(), false);
        SetSibling(e->transform(), k);
        e->SetData(Data[static_cast<size_t>(k)]);
        return e;
    }
    /// Rebinds every active element whose record changed under it.
    void RefreshBoundElements() {
        int base = std::max(0, LastElementsCulledAbove);
        for (size_t i = 0; i < ActiveElements.size(); ++i) {
            size_t k = i + static_cast<size_t>(base);
            if (k >= Data.size()) break;
            TElement* e = ActiveElements[i];
            if (!SameRecord(e->Data(), Data[k])) e->SetData(Data[k]);
        }
    }
    /// A new "SpaceElement" object with a layout element of the given minimum size.
    eng::GameObject* CreateSpacer(float size, eng::Transform* parent) {
        eng::GameObject* g = eng::GameObject::Create("SpaceElement", gameObject()->scene());
        if (parent) g->transform()->SetParent(parent, false);
        auto* rt = g->AddComponent<eng::RectTransform>();
        rt->sizeDelta = {0, 0};
        auto* le = g->AddComponent<eng::LayoutElement>();
        (IsVertical() ? le->minHeight : le->minWidth) = size;
        return g;
    }
    /// The members of `list` that are live children of the content (never dereferences the others).
    template <class T>
    std::vector<T*> LiveUnderContent(const std::vector<T*>& list) const {
        std::vector<T*> out;
        eng::RectTransform* c = Content();
        if (!c || c->IsDestroyRequested()) return out;
        for (eng::Transform* child : c->transform()->children()) {
            T* t = child->gameObject()->template GetComponent<T>();
            if (t && std::find(list.begin(), list.end(), t) != list.end()) out.push_back(t);
        }
        return out;
    }
    static void SetSibling(eng::Transform* t, int index) {
        eng::Transform* p = t->parent();
        int last = p ? p->childCount() - 1 : 0;
        t->SetSiblingIndex(std::clamp(index, 0, std::max(0, last)));
    }
    /// Moves elements between the ends of the list for a move from LastElementsCulledAbove to
    /// `culled` records scrolled past. A jump of a whole view or more rebinds every element in
    /// place instead: the same records in the same order, without a step per record passed.
    void Reorient(ReorientMethod method, int culled) {
        if (ActiveElements.empty()) return;
        int d = std::abs(culled - LastElementsCulledAbove);
        int n = static_cast<int>(ActiveElements.size());
        if (d >= n) {
            for (int i = 0; i < n; ++i) {
                size_t k = static_cast<size_t>(culled + i);
                if (k < Data.size()) ActiveElements[static_cast<size_t>(i)]->SetData(Data[k]);
            }
            return;
        }
        if (method == ReorientMethod::TopToBottom) {
            for (int i = 0; i < d; ++i) {
                TElement* e = ActiveElements.front();
                ActiveElements.erase(ActiveElements.begin());
                ActiveElements.push_back(e);
                TElement* beforeLast = ActiveElements[ActiveElements.size() - 2];
                SetSibling(e->transform(), beforeLast->transform()->GetSiblingIndex() + 1);
                size_t k = static_cast<size_t>(culled + n + i - d);
                if (k < Data.size()) e->SetData(Data[k]);
            }
        } else {
            int k = culled + d - 1;
            for (int i = 0; i < d; ++i, --k) {
                TElement* e = ActiveElements.back();
                ActiveElements.pop_back();
                ActiveElements.insert(ActiveElements.begin(), e);
                SetSibling(e->transform(), ActiveElements[1]->transform()->GetSiblingIndex());
                if (k >= 0 && k < static_cast<int>(Data.size())) e->SetData(Data[static_cast<size_t>(k)]);
            }
        }
    }

private:
    void Changed() {
        UpdateContent();
        RefreshBoundElements();
    }
    std::unique_ptr<Pool<TElement>> _elementsPool;
    eng::Signal<eng::Vector2>::Token scrollToken_ = 0;
};

}  // namespace game
