/*
 * Collects triangles into shared vertex and index arrays and groups them into draw commands.
 * Setting a state only records it; the next shape opens a command if the last one differs, so
 * unused states leave no empty commands.
 */
#include "engine/ui/UiDrawList.h"

namespace eng {

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    stateSet_ = false;
}

void UiDrawList::SetState(const UiDrawState& state) {
    state_ = state;
    stateSet_ = true;
}

// Must run before the shape's indices are pushed, because a new command takes the current index
// count as its start.
void UiDrawList::Reserve(uint32_t indexCount) {
    if (!stateSet_) SetState(UiDrawState{UiTexture::White()});
    if (commands.empty() || !state_.SameAs(commands.back())) {
        UiDrawCommand c;
        c.texture = state_.texture ? state_.texture : UiTexture::White();
        c.mode = state_.mode;
        c.clipped = state_.clipped;
        c.clip = state_.clip;
        c.outlineColor = state_.outlineColor;
        c.outlineWidth = state_.outlineWidth;
        c.firstIndex = static_cast<uint32_t>(indices.size());
        // Without this a null texture would never match the white one stored in the command, and
        // each shape would open its own.
        if (!state_.texture) state_.texture = c.texture;
        commands.push_back(std::move(c));
    }
    commands.back().indexCount += indexCount;
}

void UiDrawList::AddQuad(const UiVertex& ll, const UiVertex& ul, const UiVertex& ur, const UiVertex& lr) {
    Reserve(6);
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(ll);
    vertices.push_back(ul);
    vertices.push_back(ur);
    vertices.push_back(lr);
    // Two triangles share the diagonal from ll to ur: with base 4 the indices are 4, 5, 6 and 4,
    // 6, 7.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void UiDrawList::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    Reserve(3);
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    for (uint32_t i : {0u, 1u, 2u}) indices.push_back(base + i);
}

}  // namespace eng
