/*
 * Lays out, draws and hit-tests trees of screen elements, one tree per root canvas. The canvases
 * of a runtime share a list of the enabled ones; sorted into drawing order, it is followed
 * forwards for layout and drawing and backwards for hits. Drawing and ray casts use the same
 * depth-first walk, which hands matrix, clip, alpha and ray blocking down from parent to child.
 * Layout works on a flattened copy of the tree instead: fitters run children first, then
 * rectangles are settled parents first. Rectangles follow a new screen size only after a layout
 * pass, so that pass belongs before drawing and hit testing.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

// What the canvases of one runtime share.
struct CanvasState {
    /// Enabled canvases in enabling order: drawing and ray casts walk these instead of every object.
    std::vector<Handle<Canvas>> enabled;
    Vector2 screenOverride;
};

// Null when no runtime is current; every caller checks for it.
CanvasState* State() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->Local<CanvasState>() : nullptr;
}

Matrix4x4 LocalMatrix(const Transform* t) {
    return Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
}

// Treats a disabled component as absent, so switching off a group, mask, shadow or graphic ends
// its effect without touching the objects below it.
template <class T>
T* EnabledComponent(const GameObject* g) {
    T* c = g->GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// Screen bounding box of an element's rectangle.
UiRect BoundsOf(const Affine2& m, const UiRect& r) {
    // All four corners are needed because a rotated element can have any of them at an extreme: a
    // 2 x 2 square centred on the origin and turned by 45 degrees spans about -1.41 to 1.41 on
    // both axes.
    Vector2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                    m.Apply({r.xMax(), r.yMin()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return UiRect::MinMax(x0, y0, x1, y1);
}

// What an element inherits from the elements above it. Each level works on its own copy, so
// siblings never affect one another. `clip` has a meaning only while `clipped` is true.
struct WalkState {
    Matrix4x4 m;
    bool clipped = false;
    UiRect clip;
    float alpha = 1.0f;
    bool blocks = true;
};

template <class Visit>
void Walk(GameObject* g, const WalkState& parent, bool isRoot, const Matrix4x4& rootMatrix, Visit& visit) {
    // Returning here leaves out the whole subtree, since the children are reached only from the
    // end of this call.
    if (!g->activeSelf() || g->IsDestroyRequested()) return;
    WalkState st = parent;
    // The root's own transform is not used: rootMatrix, which turns canvas units into pixels,
    // takes its place.
    st.m = isRoot ? rootMatrix : parent.m * LocalMatrix(g->transform());
    if (CanvasGroup* cg = EnabledComponent<CanvasGroup>(g)) {
        // Groups combine downwards: alpha 0.5 inside alpha 0.5 gives 0.25, and once a group stops
        // blocking rays, no group below it can turn blocking back on.
        st.alpha *= Mathf::Clamp01(cg->alpha);
        st.blocks = st.blocks && cg->blocksRaycasts;
    }
    // Visited before the mask is applied, so a mask clips its descendants but not its own graphic,
    // and before the children, so they land on top.
    visit(g, st);
    if (EnabledComponent<RectMask2D>(g)) {
        if (RectTransform* rt = g->GetComponent<RectTransform>()) {
            UiRect b = BoundsOf(Affine2::FromMatrix(st.m), rt->rect());
            // Nested masks can only narrow the clip. The clip is an upright box on the screen, so
            // a rotated mask clips to its bounding box.
            st.clip = st.clipped ? UiRect::Intersect(st.clip, b) : b;
            st.clipped = true;
        }
    }
    for (Transform* c : g->transform()->children()) Walk(c->gameObject(), st, false, rootMatrix, visit);
}

}  // namespace

void Canvas::SetScreenSizeOverride(Vector2 size) {
    if (CanvasState* s = State()) s->screenOverride = size;
}

Vector2 Canvas::ScreenSize() const {
    // An override counts only when both sides are positive.
    if (const CanvasState* s = State(); s && s->screenOverride.x > 0 && s->screenOverride.y > 0)
        return s->screenOverride;
    // At least one pixel per side, so a window without area does not give a zero scale, which
    // CanvasSize() would divide by.
    return {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
}

float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vector2 s = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // With a 1080 x 1920 reference on a 1920 x 1080 screen, rw is 1.778 and rh 0.5625. Expand
    // gives 0.5625, Shrink 1.778, and an even blend 1.0, because the two logarithms cancel out.
    float rw = s.x / referenceResolution.x, rh = s.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(rw, rh);
        case ScreenMatchMode::Shrink: return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending in log space keeps a 2x wider and a 2x taller screen symmetric.
            float t = Mathf::Clamp01(matchWidthOrHeight);
            return std::exp2(std::log2(rw) * (1 - t) + std::log2(rh) * t);
        }
    }
    return 1.0f;
}

Vector2 Canvas::CanvasSize() const {
    float k = ScaleFactor();
    Vector2 s = ScreenSize();
    // The same landscape screen under Expand gives about 3413 x 1920 units, so the reference area
    // fits with room to spare at the sides.
    return {s.x / k, s.y / k};
}

// An ancestor canvas counts even while disabled, because enabled() is not consulted.
bool Canvas::IsRoot() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!EventSystem::current() && !FindObjectOfType<EventSystem>(true)) {
        Runtime* rt = Runtime::Current();
        // Without a current runtime the event system goes into this canvas's own scene.
        GameObject* es = GameObject::Create("EventSystem", rt ? &rt->PersistentScene() : gameObject()->scene());
        es->AddComponent<EventSystem>();
    }
}

void Canvas::OnEnable() {
    CanvasState* s = State();
    if (!s) return;
    // Removing the canvas before adding it keeps it listed once and moves it to the end when it is
    // enabled again, so it then draws above others of equal sorting order. Handles of canvases
    // that are gone are dropped on the way.
    std::erase_if(s->enabled, [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
    s->enabled.push_back(this);
}

void Canvas::OnDisable() {
    if (CanvasState* s = State())
        std::erase_if(s->enabled, [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
}

// Canvas space has its origin in the centre, so half the canvas size, in pixels, is added after
// scaling. For 3413 x 1920 units at 0.5625 the origin lands on pixel (960, 540).
Matrix4x4 Canvas::ScreenFromCanvas() const {
    float k = ScaleFactor();
    Vector2 s = CanvasSize();
    return Matrix4x4::TRS({s.x * 0.5f * k, s.y * 0.5f * k, 0}, Quaternion::Identity(), {k, k, 1});
}

void Canvas::UpdateLayout() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    // Only a root takes its size from the screen; a nested canvas keeps the rectangle its own
    // settings give it.
    if (IsRoot()) {
        Vector2 size = CanvasSize();
        if (rt->sizeDelta != size || rt->anchorMin != Vector2{0.5f, 0.5f} || rt->anchorMax != Vector2{0.5f, 0.5f}) {
            rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
            rt->sizeDelta = size;
        }
    }
    // The nodes hold plain pointers, so the version must be compared before either pass touches
    // them. Fitting then comes before arranging, so that groups place children whose fitted sizes
    // are already settled.
    if (layoutTree_.version != GameObject::HierarchyVersion()) TakeLayoutTree();
    FitNode(0);
    // The canvas's own parent is outside the tree: its rectangle comes the long way.
    const LayoutNode& root = layoutTree_.nodes[0];
    ArrangeNode(0, root.rect ? root.rect->ParentRect() : UiRect{});
}

// Flattens the tree so that a pass can jump over a subtree. A canvas with children A and B, where
// A has a child A1, becomes canvas, A, A1, B with ends 4, 3, 3, 4: from A at index 1, the next
// sibling is at index 3. Inactive objects are taken too, so the passes test activeSelf()
// themselves.
void Canvas::TakeLayoutTree() {
    layoutTree_.nodes.clear();
    // Depth first with an explicit stack; `end` is filled in once a subtree is complete.
    struct Open {
        Transform* transform;
        size_t node;
        size_t nextChild;
    };
    std::vector<Open> stack;
    auto add = [&](Transform* t) {
        GameObject* g = t->gameObject();
        LayoutNode n;
        n.object = g;
        n.rect = g->GetComponent<RectTransform>();
        n.group = g->GetComponent<LayoutGroup>();
        n.fitter = g->GetComponent<ContentSizeFitter>();
        layoutTree_.nodes.push_back(n);
        stack.push_back({t, layoutTree_.nodes.size() - 1, 0});
    };
    // The canvas must be node 0, where both passes start.
    add(transform());
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.nextChild < top.transform->children().size()) {
            Transform* child = top.transform->children()[top.nextChild++];
            add(child);  // invalidates `top`
            continue;
        }
        // All descendants have been appended by now and nothing after them, so the node count is
        // one past this subtree.
        layoutTree_.nodes[top.node].end = static_cast<uint32_t>(layoutTree_.nodes.size());
        stack.pop_back();
    }
    layoutTree_.version = GameObject::HierarchyVersion();
}

// Content size fitters go children first: a parent fits around what its children have become.
void Canvas::FitNode(size_t index) {
    // `n` refers into the node list, so the tree must not be taken again while a pass is running.
    const LayoutNode& n = layoutTree_.nodes[index];
    for (size_t c = index + 1; c < n.end; c = layoutTree_.nodes[c].end)
        if (layoutTree_.nodes[c].object->activeSelf()) FitNode(c);
    if (n.fitter && n.fitter->enabled()) n.fitter->Fit();
}

// Parents first: a layout group places its children, which then follow their new rectangles.
// Nothing below an element changes its rectangle, so each one's is worked out once for its
// children.
void Canvas::ArrangeNode(size_t index, const UiRect& parentRect) {
    const LayoutNode& n = layoutTree_.nodes[index];
    if (n.rect) n.rect->SyncIn(parentRect);
    if (n.group && n.group->enabled()) n.group->Rebuild();
    // Read after the sync and the group's rebuild, so the children get the rectangle those steps
    // left behind. An object without a RectTransform hands an empty rectangle down.
    const UiRect own = n.rect ? n.rect->RectIn(parentRect) : UiRect{};
    for (size_t c = index + 1; c < n.end; c = layoutTree_.nodes[c].end)
        if (layoutTree_.nodes[c].object->activeSelf()) ArrangeNode(c, own);
}

void Canvas::BuildDrawList(UiDrawList& list) {
    // The walk tests activeSelf() from the canvas downwards only, so an inactive ancestor has to
    // be caught here.
    if (!gameObject()->activeInHierarchy()) return;
    float k = ScaleFactor();
    auto visit = [&](GameObject* g, const WalkState& st) {
        Graphic* gr = EnabledComponent<Graphic>(g);
        if (!gr) return;
        UiDrawContext ctx;
        ctx.list = &list;
        ctx.toScreen = Affine2::FromMatrix(st.m);
        ctx.clipped = st.clipped;
        ctx.clip = st.clip;
        ctx.alpha = st.alpha;
        ctx.scale = k;
        if (ctx.alpha <= 0.0f) return;
        // The shadow is the same graphic drawn first with an offset and its own colour, so it lies
        // underneath.
        if (Shadow* sh = EnabledComponent<Shadow>(g)) gr->Populate(ctx, sh->effectDistance, &sh->effectColor);
        gr->Populate(ctx, {0, 0}, nullptr);
    };
    WalkState root;
    Walk(gameObject(), root, true, ScreenFromCanvas(), visit);
}

// Walks the tree in drawing order and keeps the last match. Alpha is not looked at, so a fully
// transparent graphic still takes presses as long as it is a raycast target.
GameObject* Canvas::Raycast(Vector2 screen) {
    if (!gameObject()->activeInHierarchy()) return nullptr;
    GameObject* best = nullptr;
    auto visit = [&](GameObject* g, const WalkState& st) {
        if (!st.blocks) return;
        Graphic* gr = EnabledComponent<Graphic>(g);
        if (!gr || !gr->raycastTarget) return;
        if (st.clipped && !st.clip.Contains(screen)) return;
        RectTransform* rt = g->GetComponent<RectTransform>();
        if (!rt) return;
        Affine2 inv;
        // An element scaled to nothing or seen edge-on has no inverse and cannot be hit.
        if (!Affine2::FromMatrix(st.m).Invert(inv)) return;
        if (rt->rect().Contains(inv.Apply(screen))) best = g;  // later in the walk is drawn on top
    };
    WalkState root;
    Walk(gameObject(), root, true, ScreenFromCanvas(), visit);
    return best;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    const CanvasState* s = State();
    if (!s) return out;
    // Nested canvases are in the enabled list as well, but their root's walk already covers them;
    // listing them here would draw them twice.
    for (const Handle<Canvas>& h : s->enabled)
        if (Canvas* c = h.Get(); c && !c->IsDestroyRequested() && c->IsActiveAndEnabled() && c->IsRoot())
            out.push_back(c);
    // The stable sort keeps enabling order among equals: A, B and C with orders 5, 0 and 5 come
    // out as B, A, C.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::UpdateAllLayouts() {
    for (Canvas* c : RootCanvases()) c->UpdateLayout();
}

void Canvas::BuildAllDrawLists(UiDrawList& list) {
    for (Canvas* c : RootCanvases()) c->BuildDrawList(list);
}

GameObject* Canvas::RaycastAll(Vector2 screen) {
    auto roots = RootCanvases();
    // The canvas drawn last is asked first. One without a hit lets the point through to the canvas
    // below.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (GameObject* g = (*it)->Raycast(screen)) return g;
    return nullptr;
}

Canvas* Canvas::RootOf(const GameObject* g) {
    Canvas* found = nullptr;
    // Does not stop at the first canvas: each one found higher up replaces it, so the outermost
    // wins. `g` itself may be that canvas.
    for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

bool Canvas::ElementToScreen(const RectTransform* rt, Affine2& out) {
    if (!rt) return false;
    Canvas* root = RootOf(rt->gameObject());
    if (!root) return false;
    Matrix4x4 m = Matrix4x4::Identity();
    // Multiplies local matrices upwards and stops below the root, whose transform is replaced by
    // the canvas-to-screen matrix just as in the walk.
    for (Transform* t = rt->transform(); t && t->gameObject() != root->gameObject(); t = t->parent())
        m = LocalMatrix(t) * m;
    out = Affine2::FromMatrix(root->ScreenFromCanvas() * m);
    return true;
}

std::optional<Vector2> Canvas::ScreenToElement(const RectTransform* rt, Vector2 screen) {
    Affine2 m, inv;
    if (!ElementToScreen(rt, m) || !m.Invert(inv)) return std::nullopt;
    return inv.Apply(screen);
}

bool Canvas::SetScreenPosition(RectTransform* rt, Vector2 screen) {
    if (!rt) return false;
    Transform* parent = rt->transform()->parent();
    RectTransform* prt = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
    // A local position is relative to the parent, so the screen point is converted into the
    // parent's space. This fails when the parent is missing or has no RectTransform.
    auto local = ScreenToElement(prt, screen);
    if (!local) return false;
    rt->Sync();
    Vector3 lp = rt->transform()->localPosition();
    rt->transform()->SetLocalPosition({local->x, local->y, lp.z});
    rt->Sync();
    return true;
}

std::optional<Vector2> Canvas::ScreenPosition(const RectTransform* rt) {
    Affine2 m;
    if (!ElementToScreen(rt, m)) return std::nullopt;
    // The pivot is the origin of the element's own space.
    return m.Apply({0, 0});
}

UiRect Canvas::ScreenRect(const RectTransform* rt) {
    Affine2 m;
    if (!ElementToScreen(rt, m)) return {};
    return BoundsOf(m, rt->rect());
}

}  // namespace eng
