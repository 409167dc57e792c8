#include "game/bot/NavGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

using eng::Vector3;

namespace {
// A prop or the mover moves out of the way (or is the thing walked to); only fixed geometry
// shapes the grid.
bool BlocksWalking(eng::Collider* c) { return !c->isTrigger && !c->attachedRigidbody(); }

constexpr float kSameStorey = 0.6f;  ///< m: floors this close count as one storey when snapping
constexpr float kAboveFloor = 0.5f;  ///< m: a point this far under a floor still stands on it
constexpr float kEdgeCost = 1.5f;    ///< extra cost of a cell beside an obstacle, in cell lengths
constexpr float kBoxSlack = 0.1f;    ///< m a collider's box is widened by when deciding a cell needs no query
}  // namespace

bool NavGrid::Build(const Settings& settings, std::optional<eng::Bounds> focus) {
    settings_ = settings;
    columns_.clear();
    nodes_.clear();
    columnOfNode_.clear();
    links_.clear();
    region_.clear();
    remembered_.clear();
    nx_ = nz_ = 0;
    const int ground = eng::LayerMask::NameToLayer("Ground");
    bool any = false;
    eng::Bounds area;
    for (eng::GameObject* g : eng::GameObject::AllObjects()) {
        if (g->layer() != ground || !g->activeInHierarchy()) continue;
        for (eng::Collider* c : g->GetComponents<eng::Collider>()) {
            if (c->isTrigger || !c->IsActiveAndEnabled()) continue;
            if (!any) {
                area = c->bounds();
                any = true;
            } else {
                area.Encapsulate(c->bounds());
            }
        }
    }
    if (!any) return false;
    Vector3 lo = area.Min(), hi = area.Max();
    if (focus) {
        // Only the part of the world where the play happens: a level's lawn runs far past its house.
        lo.x = std::max(lo.x, focus->Min().x);
        lo.z = std::max(lo.z, focus->Min().z);
        hi.x = std::min(hi.x, focus->Max().x);
        hi.z = std::min(hi.z, focus->Max().z);
        if (lo.x >= hi.x || lo.z >= hi.z) return false;
    }
    eng::Physics::SyncTransforms();
    const float size = settings_.cellSize;
    minX_ = lo.x;
    minZ_ = lo.z;
    nx_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / size)));
    nz_ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / size)));
    columns_.assign(static_cast<size_t>(nx_ * nz_), {});
    const eng::LayerMask groundMask(1u << ground);
    const float minNormalY = std::cos(settings_.maxSlope * eng::Mathf::Deg2Rad);
    const float top = hi.y + 2.0f;
    const float depth = hi.y - lo.y + 4.0f;
    const float r = settings_.bodyRadius;
    // Knee and chest: the lower sphere starts a step above the floor, so the floor itself, a
    // ramp rising from it and a low sill do not count as obstacles, while a bench, a bed or the
    // edge of a raised floor do.
    const float knee = settings_.stepHeight + r, chest = std::max(knee + r, 1.15f);
    const Clearance clearance = settings_.cullClearance ? Clearance::Near(*this, r) : Clearance();
    std::vector<float> floors;
    for (int z = 0; z < nz_; ++z) {
        for (int x = 0; x < nx_; ++x) {
            const float cx = minX_ + (static_cast<float>(x) + 0.5f) * size;
            const float cz = minZ_ + (static_cast<float>(z) + 0.5f) * size;
            floors.clear();
            // Every Ground surface under the column, highest first; a surface within a step
            // under the one above it (a floor slab lying on the lawn) is the same floor.
            for (const eng::RaycastHit& hit : eng::Physics::RaycastAll({cx, top, cz}, Vector3::Down(), depth, groundMask,
                                                                       eng::QueryTriggerInteraction::Ignore)) {
                if (hit.normal.y < minNormalY || hit.collider->attachedRigidbody()) continue;
                if (!floors.empty() && floors.back() - hit.point.y < settings_.stepHeight) continue;
                floors.push_back(hit.point.y);
                if (static_cast<int>(floors.size()) >= settings_.maxFloors) break;
            }
            const int index = z * nx_ + x;
            Column& column = columns_[static_cast<size_t>(index)];
            column.first = static_cast<int>(nodes_.size());
            column.count = static_cast<int>(floors.size());
            for (float y : floors) {
                bool blocked = false;
                for (float h : {knee, chest}) {
                    if (settings_.cullClearance && !clearance.MayMeet(index, {cx, y + h, cz})) continue;
                    for (eng::Collider* col :
                         eng::Physics::OverlapSphere({cx, y + h, cz}, r, eng::LayerMask::Everything(),
                                                     eng::QueryTriggerInteraction::Ignore))
                        if (BlocksWalking(col)) {
                            blocked = true;
                            break;
                        }
                    if (blocked) break;
                }
                nodes_.push_back({y, cx, cz, !blocked, false});
                columnOfNode_.push_back(index);
            }
        }
    }
    Link();
    return true;
}

NavGrid::Clearance NavGrid::Clearance::Near(const NavGrid& grid, float radius) {
    // Every collider that could block walking, whether or not it is active now: a box too many
    // only costs a query. Each box is widened by kBoxSlack, so the shortcut never hangs on the
    // last digits of the physics' own contact test.
    Clearance out;
    out.radius_ = std::max(radius, 1e-4f);  // the smallest probe the physics world makes
    const Vector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
    for (eng::GameObject* g : eng::GameObject::AllObjects())
        for (eng::Collider* c : g->GetComponents<eng::Collider>())
            if (BlocksWalking(c)) {
                const eng::Bounds b = c->bounds();
                out.boxes_.push_back({b.Min() - slack, b.Max() + slack});
            }
    // Each column lists the boxes a sphere on its centre line could reach: one pass counts,
    // the next fills.
    const size_t columns = static_cast<size_t>(grid.nx_ * grid.nz_);
    out.first_.assign(columns + 1, 0);
    auto span = [&](float lo, float hi, float origin, int count, int& a, int& b) {
        // One cell more on each side than the centres inside [lo, hi]; MayMeet tests exactly.
        const float size = grid.settings_.cellSize;
        const float fa = std::floor((lo - out.radius_ - origin) / size) - 1.0f;
        const float fb = std::floor((hi + out.radius_ - origin) / size) + 1.0f;
        a = static_cast<int>(std::clamp(fa, 0.0f, static_cast<float>(count)));
        b = static_cast<int>(std::clamp(fb, -1.0f, static_cast<float>(count - 1)));
    };
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> fill;
        if (pass == 1) {
            for (size_t i = 0; i < columns; ++i) out.first_[i + 1] += out.first_[i];
            out.items_.assign(static_cast<size_t>(out.first_[columns]), 0);
            fill.assign(out.first_.begin(), out.first_.end() - 1);
        }
        for (size_t k = 0; k < out.boxes_.size(); ++k) {
            const Box& box = out.boxes_[k];
            int x0, x1, z0, z1;
            span(box.min.x, box.max.x, grid.minX_, grid.nx_, x0, x1);
            span(box.min.z, box.max.z, grid.minZ_, grid.nz_, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const size_t column = static_cast<size_t>(z * grid.nx_ + x);
                    if (pass == 0)
                        ++out.first_[column + 1];
                    else
                        out.items_[static_cast<size_t>(fill[column]++)] = static_cast<int>(k);
                }
        }
    }
    return out;
}

bool NavGrid::Clearance::MayMeet(int column, Vector3 centre) const {
    const float r = radius_;
    for (int i = first_[static_cast<size_t>(column)]; i < first_[static_cast<size_t>(column) + 1]; ++i) {
        const Box& b = boxes_[static_cast<size_t>(items_[static_cast<size_t>(i)])];
        if (centre.x + r >= b.min.x && centre.x - r <= b.max.x && centre.y + r >= b.min.y && centre.y - r <= b.max.y &&
            centre.z + r >= b.min.z && centre.z - r <= b.max.z)
            return true;
    }
    return false;
}

void NavGrid::Link() {
    // A search reads each node's moves from here rather than looking its neighbours up at
    // every step. Cells beside an obstacle or a drop are edges: a ragdoll swinging its arms
    // catches on a post it passes too closely, so paths keep off them where there is room.
    links_.resize(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Node& node = nodes_[i];
        const int column = columnOfNode_[i];
        const int x = column % nx_, z = column / nx_;
        Links& links = links_[i];
        int k = 0;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dz) continue;
                links[static_cast<size_t>(k++)] = Neighbour(x + dx, z + dz, node.floor, true).value_or(-1);
            }
        node.edge = node.free && std::find(links.begin(), links.end(), -1) != links.end();
        // No corner cutting past a blocked cell or a drop: a diagonal needs both cells beside it.
        // Slots: 0 (-1,-1) 1 (0,-1) 2 (1,-1) 3 (-1,0) 4 (1,0) 5 (-1,1) 6 (0,1) 7 (1,1), as (dx, dz).
        constexpr int kDiagonal[4][3] = {{0, 3, 1}, {2, 4, 1}, {5, 3, 6}, {7, 4, 6}};
        for (const auto& [diagonal, alongX, alongZ] : kDiagonal)
            if (links[static_cast<size_t>(alongX)] < 0 || links[static_cast<size_t>(alongZ)] < 0)
                links[static_cast<size_t>(diagonal)] = -1;
    }
    // Nodes that share no chain of moves (either way) share no path: a search between two of
    // them is answered at once instead of flooding the grid. A move may lead one way only (a
    // step down a ledge), so this is the grid's reach taken both ways: a superset of each path.
    // Joined by union-find over the moves: each node's region is the root it ends up under.
    region_.resize(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) region_[i] = static_cast<int>(i);
    auto root = [&](int i) {
        while (region_[static_cast<size_t>(i)] != i) {
            region_[static_cast<size_t>(i)] = region_[static_cast<size_t>(region_[static_cast<size_t>(i)])];
            i = region_[static_cast<size_t>(i)];
        }
        return i;
    };
    for (size_t i = 0; i < nodes_.size(); ++i)
        for (int j : links_[i])
            if (j >= 0) region_[static_cast<size_t>(root(j))] = root(static_cast<int>(i));
    for (size_t i = 0; i < nodes_.size(); ++i) region_[i] = root(static_cast<int>(i));
}

Vector3 NavGrid::Centre(int node) const {
    const Node& n = nodes_[static_cast<size_t>(node)];
    return {n.x, n.floor, n.z};
}

std::optional<int> NavGrid::ColumnOf(Vector3 p) const {
    if (columns_.empty()) return std::nullopt;
    const int x = static_cast<int>(std::floor((p.x - minX_) / settings_.cellSize));
    const int z = static_cast<int>(std::floor((p.z - minZ_) / settings_.cellSize));
    if (x < 0 || z < 0 || x >= nx_ || z >= nz_) return std::nullopt;
    return z * nx_ + x;
}

std::optional<int> NavGrid::NodeAt(Vector3 p) const {
    auto column = ColumnOf(p);
    if (!column) return std::nullopt;
    const Column& c = columns_[static_cast<size_t>(*column)];
    if (c.count == 0) return std::nullopt;
    for (int i = c.first; i < c.first + c.count; ++i)
        if (nodes_[static_cast<size_t>(i)].floor <= p.y + kAboveFloor) return i;
    return c.first + c.count - 1;  // under every floor (fallen through): the lowest
}

bool NavGrid::IsFree(Vector3 p) const {
    auto n = NodeAt(p);
    return n && nodes_[static_cast<size_t>(*n)].free;
}

std::optional<float> NavGrid::FloorUnder(Vector3 p) const {
    auto n = NodeAt(p);
    if (!n) return std::nullopt;
    return nodes_[static_cast<size_t>(*n)].floor;
}

int NavGrid::FloorsAt(Vector3 p) const {
    auto column = ColumnOf(p);
    return column ? columns_[static_cast<size_t>(*column)].count : 0;
}

std::optional<int> NavGrid::Neighbour(int x, int z, float floor, bool freeOnly) const {
    if (x < 0 || z < 0 || x >= nx_ || z >= nz_) return std::nullopt;
    const Column& c = columns_[static_cast<size_t>(z * nx_ + x)];
    std::optional<int> best;
    float bestGap = settings_.stepHeight + 1e-4f;
    for (int i = c.first; i < c.first + c.count; ++i) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        const float gap = std::fabs(n.floor - floor);
        if (gap <= bestGap && (n.free || !freeOnly)) {
            bestGap = gap;
            best = i;
        }
    }
    return best;
}

bool NavGrid::Sees(int node, Vector3 target) const {
    // From chest height: a wall between the cell and the target hides it, a prop or the mover
    // in between does not.
    const Vector3 eye = Centre(node) + Vector3(0.0f, 0.8f, 0.0f);
    const Vector3 line = target - eye;
    const float length = line.Magnitude();
    if (length < 1e-4f) return true;
    for (const eng::RaycastHit& hit : eng::Physics::RaycastAll(eye, line / length, length, eng::LayerMask::Everything(),
                                                               eng::QueryTriggerInteraction::Ignore))
        if (BlocksWalking(hit.collider)) return false;
    return true;
}

std::optional<int> NavGrid::NearestFree(int node, int maxRing, std::optional<Vector3> seen) const {
    if (nodes_[static_cast<size_t>(node)].free && (!seen || Sees(node, *seen))) return node;
    const float floor = nodes_[static_cast<size_t>(node)].floor;
    const int column = columnOfNode_[static_cast<size_t>(node)];
    const int cx = column % nx_, cz = column / nx_;
    for (int ring = 1; ring <= maxRing; ++ring) {
        std::optional<int> best;
        float bestD = 1e30f;
        for (int dz = -ring; dz <= ring; ++dz)
            for (int dx = -ring; dx <= ring; ++dx) {
                if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
                const int x = cx + dx, z = cz + dz;
                if (x < 0 || z < 0 || x >= nx_ || z >= nz_) continue;
                const Column& c = columns_[static_cast<size_t>(z * nx_ + x)];
                for (int i = c.first; i < c.first + c.count; ++i) {
                    const Node& n = nodes_[static_cast<size_t>(i)];
                    if (!n.free || std::fabs(n.floor - floor) > kSameStorey) continue;
                    const float d = static_cast<float>(dx * dx + dz * dz) + std::fabs(n.floor - floor);
                    if (d < bestD && (!seen || Sees(i, *seen))) {
                        bestD = d;
                        best = i;
                    }
                }
            }
        if (best) return best;
    }
    return std::nullopt;
}

std::optional<int> NavGrid::Approach(int node, Vector3 target) const {
    // The cell to walk to for a target: the nearest free one on its side of any wall. The other
    // side of a wall is often nearer on the grid, and useless: a target seen from no free cell
    // (wedged behind a wardrobe) has no path, and is walked at directly from close by.
    return NearestFree(node, 8, target);
}

std::optional<int> NavGrid::Start(int node, Vector3 from) const {
    // A mover squeezed into a gap stands on a blocked cell; it walks out on its own side of
    // the wall next to it, not through it.
    if (auto seen = NearestFree(node, 8, from)) return seen;
    return NearestFree(node);
}

std::vector<int> NavGrid::Search(int start, int goal) const {
    // A* over the nodes; the flat distance to the goal never overestimates, since every move
    // costs at least its flat length.
    if (start != goal && region_[static_cast<size_t>(start)] != region_[static_cast<size_t>(goal)]) return {};
    // The bot asks the same question many frames running (the mover is still in the same cell
    // on its way to the same goal): the last few answers are kept until the grid is rebuilt.
    for (const Remembered& r : remembered_)
        if (r.start == start && r.goal == goal) return r.path;
    std::vector<int> out = Flood(start, goal);
    if (remembered_.size() >= kRemembered) remembered_.erase(remembered_.begin());
    remembered_.push_back({start, goal, out});
    return out;
}

std::vector<int> NavGrid::Flood(int start, int goal) const {
    const size_t n = nodes_.size();
    cost_.assign(n, 1e30f);
    came_.assign(n, -1);
    open_.clear();
    const Vector3 target = Centre(goal);
    auto h = [&](int i) {
        const Node& c = nodes_[static_cast<size_t>(i)];
        return std::hypot(c.x - target.x, c.z - target.z);
    };
    // Cheapest first, the lower node on a tie: the order of a queue of (f, node) pairs.
    auto later = [](const Open& a, const Open& b) { return b.f < a.f || (!(a.f < b.f) && b.node < a.node); };
    auto push = [&](float f, int node, float estimate) {
        open_.push_back({f, node, estimate});
        std::push_heap(open_.begin(), open_.end(), later);
    };
    const float size = settings_.cellSize;
    const float step[8] = {1.4142f * size, 1.0f * size, 1.4142f * size, 1.0f * size,
                           1.0f * size,    1.4142f * size, 1.0f * size, 1.4142f * size};
    cost_[static_cast<size_t>(start)] = 0.0f;
    push(h(start), start, h(start));
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        const Open top = open_.back();
        open_.pop_back();
        const int i = top.node;
        if (i == goal) break;
        if (top.f - top.h > cost_[static_cast<size_t>(i)] + 1e-4f) continue;
        const float floor = nodes_[static_cast<size_t>(i)].floor;
        const Links& links = links_[static_cast<size_t>(i)];
        for (size_t k = 0; k < links.size(); ++k) {
            const int j = links[k];
            if (j < 0) continue;
            const Node& next = nodes_[static_cast<size_t>(j)];
            const float rise = std::fabs(next.floor - floor);
            const float edge = next.edge ? kEdgeCost * size : 0.0f;
            const float c = cost_[static_cast<size_t>(i)] + step[k] + rise + edge;
            if (c < cost_[static_cast<size_t>(j)]) {
                cost_[static_cast<size_t>(j)] = c;
                came_[static_cast<size_t>(j)] = i;
                const float estimate = h(j);
                push(c + estimate, j, estimate);
            }
        }
    }
    std::vector<int> out;
    if (goal != start && came_[static_cast<size_t>(goal)] < 0) return out;
    for (int i = goal; i != start && i >= 0; i = came_[static_cast<size_t>(i)]) out.push_back(i);
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Vector3> NavGrid::Path(Vector3 from, Vector3 to) const {
    std::vector<Vector3> out;
    auto a = NodeAt(from), b = NodeAt(to);
    if (!a || !b) return out;
    auto s = Start(*a, from), g = Approach(*b, to);
    if (!s || !g) return out;
    for (int i : Search(*s, *g)) out.push_back(Centre(i));
    return out;
}

std::optional<float> NavGrid::PathLength(Vector3 from, Vector3 to) const {
    auto a = NodeAt(from), b = NodeAt(to);
    if (!a || !b) return std::nullopt;
    auto s = Start(*a, from), g = Approach(*b, to);
    if (!s || !g) return std::nullopt;
    std::vector<int> path = Search(*s, *g);
    if (path.empty() && *s != *g) return std::nullopt;
    float length = 0.0f;
    Vector3 last = Centre(*s);
    for (int i : path) {
        length += (Centre(i) - last).Magnitude();
        last = Centre(i);
    }
    return length;
}

std::string NavGrid::Picture(float height) const {
    std::string out;
    for (int z = nz_ - 1; z >= 0; --z) {
        for (int x = 0; x < nx_; ++x) {
            const Column& c = columns_[static_cast<size_t>(z * nx_ + x)];
            char mark = c.count ? '/' : ' ';
            for (int i = c.first; i < c.first + c.count; ++i) {
                const Node& n = nodes_[static_cast<size_t>(i)];
                if (std::fabs(n.floor - height) <= kSameStorey) {
                    mark = n.free ? '.' : '#';
                    break;
                }
            }
            out += mark;
        }
        out += '\n';
    }
    return out;
}

}  // namespace game
