/*
 * Finds routes past turned rectangles by growing them by the walker's radius and treating the
 * walker as a point. findPath() tries the straight line first; only when that is blocked does it
 * fetch the corner graph for the radius and run Dijkstra's search, joining start and goal to the
 * corners for that one query. Boxes, bounds and graphs belong together, so setBoxes() replaces
 * them all. Searches share the member scratch arrays, so two must not run at once on one planner.
 */
#include "engine/NavPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sl {
namespace {

// Edges are shrunk by this much in the blocking tests, so that a walker standing on an edge, or
// walking along it, is not blocked by rounding.
constexpr float kEdgeSlack = 1e-3f;
// At a ninth radius graphFor() drops the graph built first.
constexpr std::size_t kMaxGraphs = 8;

float dot2(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

float length2(Vec2 v) {
    return std::sqrt(dot2(v, v));
}

}  // namespace

void NavPlanner::setBoxes(const std::vector<Box>& boxes) {
    boxes_ = boxes;
    graphs_.clear();
    boundsMin_.resize(boxes_.size());
    boundsMax_.resize(boxes_.size());
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const Box& b = boxes_[i];
        // World-axis reach of the turned box: with half (1, 1) and axes at 45 degrees, 0.707 +
        // 0.707 = 1.414 each way.
        const Vec2 extent(std::abs(b.axisX.x) * b.half.x + std::abs(b.axisZ.x) * b.half.y,
                          std::abs(b.axisX.y) * b.half.x + std::abs(b.axisZ.y) * b.half.y);
        boundsMin_[i] = b.center - extent;
        boundsMax_[i] = b.center + extent;
    }
}

// Projects p onto the box's axes, which must be unit length and perpendicular, so that tests see
// an unturned box around the origin. A negative grow shrinks it.
NavPlanner::Local NavPlanner::toLocal(const Box& box, Vec2 p, float grow) const {
    const Vec2 d = p - box.center;
    return {Vec2(dot2(d, box.axisX), dot2(d, box.axisZ)), box.half + Vec2(grow)};
}

// Clips the segment against the box's two slabs, keeping the part from t0 to t1 that lies in both.
// With h (1, 1), going from (-3, 0) to (3, 0) leaves t from 1/3 to 2/3, so it blocks.
bool NavPlanner::boxBlocks(const Box& box, Vec2 a, Vec2 b, float grow) const {
    const Local la = toLocal(box, a, grow);
    const Vec2 lb = toLocal(box, b, grow).p;
    const Vec2 h = la.half - Vec2(kEdgeSlack);
    if (h.x <= 0 || h.y <= 0)
        return false;
    const Vec2 d = lb - la.p;
    float t0 = 0;
    float t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        // Parallel to this pair of sides: there is no crossing to divide for, only a place between
        // them or outside.
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(la.p[axis]) >= h[axis])
                return false;
            continue;
        }
        float ta = (-h[axis] - la.p[axis]) / d[axis];
        float tb = (h[axis] - la.p[axis]) / d[axis];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 >= t1)
            return false;
    }
    return true;
}

bool NavPlanner::blocked(Vec2 a, Vec2 b, float radius) const {
    const Vec2 lo = glm::min(a, b) - Vec2(radius);
    const Vec2 hi = glm::max(a, b) + Vec2(radius);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (hi.x < boundsMin_[i].x || lo.x > boundsMax_[i].x || hi.y < boundsMin_[i].y ||
            lo.y > boundsMax_[i].y) {
            continue;
        }
        if (boxBlocks(boxes_[i], a, b, radius))
            return true;
    }
    return false;
}

bool NavPlanner::inside(Vec2 p, float radius) const {
    for (const Box& box : boxes_) {
        // Shrunk by the same slack as in boxBlocks(), so a point on the edge counts as outside.
        const Local l = toLocal(box, p, radius - kEdgeSlack);
        if (std::abs(l.p.x) < l.half.x && std::abs(l.p.y) < l.half.y)
            return true;
    }
    return false;
}

bool NavPlanner::pushOut(Vec2& p, float radius) const {
    bool moved = false;
    // Overlapping boxes can push a point from one into the other: a few passes settle it.
    for (int pass = 0; pass < 4; ++pass) {
        bool movedThisPass = false;
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (p.x < boundsMin_[i].x - radius || p.x > boundsMax_[i].x + radius ||
                p.y < boundsMin_[i].y - radius || p.y > boundsMax_[i].y + radius) {
                continue;
            }
            const Box& box = boxes_[i];
            Local l = toLocal(box, p, radius);
            if (!(std::abs(l.p.x) < l.half.x && std::abs(l.p.y) < l.half.y))
                continue;
            // Out through the nearest side; the small extra keeps rounding from leaving it in.
            const float dx = l.half.x - std::abs(l.p.x);
            const float dz = l.half.y - std::abs(l.p.y);
            // With grown half (2, 1) and a point at (1.5, 0.2), dx is 0.5 and dz 0.8, so it leaves
            // along x to 2.0001.
            if (dx <= dz)
                l.p.x = (l.p.x < 0 ? -1.0f : 1.0f) * (l.half.x + 1e-4f);
            else
                l.p.y = (l.p.y < 0 ? -1.0f : 1.0f) * (l.half.y + 1e-4f);
            p = box.center + box.axisX * l.p.x + box.axisZ * l.p.y;
            movedThisPass = true;
        }
        moved = moved || movedThisPass;
        if (!movedThisPass)
            break;
    }
    return moved;
}

Vec2 NavPlanner::reachable(Vec2 p, float radius) const {
    Vec2 q = p;
    // The extra margin puts a moved point slightly beyond the edge of the box grown by radius
    // alone, level with the graph's corners.
    pushOut(q, radius + kCornerMargin);
    return q;
}

// The reference holds until the next graphFor() or setBoxes() call, either of which can move or
// drop graphs.
NavPlanner::Graph& NavPlanner::graphFor(float radius) {
    for (Graph& g : graphs_) {
        if (g.radius == radius)
            return g;
    }
    if (graphs_.size() >= kMaxGraphs)
        graphs_.erase(graphs_.begin());
    Graph& g = graphs_.emplace_back();
    g.radius = radius;
    const float grow = radius + kCornerMargin;
    for (const Box& box : boxes_) {
        const Vec2 hx = box.axisX * (box.half.x + grow);
        const Vec2 hz = box.axisZ * (box.half.y + grow);
        g.nodes.push_back(box.center - hx - hz);
        g.nodes.push_back(box.center + hx - hz);
        g.nodes.push_back(box.center + hx + hz);
        g.nodes.push_back(box.center - hx + hz);
    }
    const std::size_t n = g.nodes.size();
    g.usable.resize(n);
    // A corner buried in another box cannot be stood on; leaving it out also spares its visibility
    // tests.
    for (std::size_t i = 0; i < n; ++i)
        g.usable[i] = inside(g.nodes[i], radius) ? 0 : 1;
    g.edge.assign(n * n, -1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        if (!g.usable[i])
            continue;
        // Visibility is the same both ways, so each pair is tested once: 10 boxes give 40 corners
        // and at most 780 tests.
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!g.usable[j] || blocked(g.nodes[i], g.nodes[j], radius))
                continue;
            const float len = length2(g.nodes[j] - g.nodes[i]);
            g.edge[i * n + j] = len;
            g.edge[j * n + i] = len;
        }
    }
    return g;
}

bool NavPlanner::findPath(Vec2 start, Vec2 goal, float radius, std::vector<Vec2>& corners) {
    corners.clear();
    if (!blocked(start, goal, radius))
        return true;
    const Graph& g = graphFor(radius);
    const std::size_t n = g.nodes.size();
    const std::size_t goalNode = n;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    dist_.assign(n + 1, kInf);
    previous_.assign(n + 1, -1);
    done_.assign(n + 1, 0);
    fromStart_.resize(n);
    toGoal_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const bool use = g.usable[k] != 0;
        fromStart_[k] =
            use && !blocked(start, g.nodes[k], radius) ? length2(g.nodes[k] - start) : -1.0f;
        toGoal_[k] = use && !blocked(g.nodes[k], goal, radius) ? length2(goal - g.nodes[k]) : -1.0f;
        // previous_ stays -1 for a corner entered straight from the start, which ends the walk
        // back below.
        if (fromStart_[k] >= 0)
            dist_[k] = fromStart_[k];
    }
    for (;;) {
        // u keeps n + 1 if no unfinished node has a finite distance: the goal cannot be reached.
        std::size_t u = n + 1;
        float best = kInf;
        for (std::size_t k = 0; k <= n; ++k) {
            if (!done_[k] && dist_[k] < best) {
                best = dist_[k];
                u = k;
            }
        }
        if (u == n + 1)
            return false;
        // Lengths are never negative, so the nearest unfinished node's distance is final. Stopping
        // here also matters because the goal, at index n, has no row in the edge matrix.
        if (u == goalNode)
            break;
        done_[u] = 1;
        if (toGoal_[u] >= 0 && dist_[u] + toGoal_[u] < dist_[goalNode]) {
            dist_[goalNode] = dist_[u] + toGoal_[u];
            previous_[goalNode] = static_cast<std::int32_t>(u);
        }
        const float* row = &g.edge[u * n];
        for (std::size_t v = 0; v < n; ++v) {
            if (row[v] < 0 || done_[v])
                continue;
            const float d = dist_[u] + row[v];
            if (d < dist_[v]) {
                dist_[v] = d;
                previous_[v] = static_cast<std::int32_t>(u);
            }
        }
    }
    // Runs from the goal back to the start, hence the reverse. If start to A is 3 and A to the
    // goal 5, the goal's distance is 8 and corners holds just A.
    for (std::int32_t k = previous_[goalNode]; k >= 0; k = previous_[k])
        corners.push_back(g.nodes[k]);
    std::reverse(corners.begin(), corners.end());
    return true;
}

}  // namespace sl
