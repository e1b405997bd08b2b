#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace sl {

// Routes on the ground plane (x, z) around static boxes, each grown by the walker's radius.
// Paths run through the corners of the grown boxes (a visibility graph), so they are short and
// hug the boxes; the corner graph of each radius is built on first use and kept until the boxes
// change.
class NavPlanner {
public:
    struct Box {
        Vec2 center{0.0f};
        Vec2 half{0.5f};
        Vec2 axisX{1.0f, 0.0f};  // the box's own x and z axes, unit length, on the ground
        Vec2 axisZ{0.0f, 1.0f};
        bool operator==(const Box&) const = default;
    };

    // Replaces the boxes (drops every cached graph).
    void setBoxes(const std::vector<Box>& boxes);
    const std::vector<Box>& boxes() const { return boxes_; }
    bool empty() const { return boxes_.empty(); }

    // Whether the segment passes through the inside of a grown box (touching its edge does not
    // count).
    bool blocked(Vec2 a, Vec2 b, float radius) const;
    // Whether the point lies inside a grown box.
    bool inside(Vec2 p, float radius) const;
    // Moves the point onto the edge of every grown box it is inside; returns whether it moved.
    bool pushOut(Vec2& p, float radius) const;
    // The point itself, or the nearest point just outside the grown boxes.
    Vec2 reachable(Vec2 p, float radius) const;
    // Corners to pass between start and goal (neither included). False, with no corners, when the
    // boxes wall the goal off.
    bool findPath(Vec2 start, Vec2 goal, float radius, std::vector<Vec2>& corners);

    // Corners lie this far outside the grown boxes, so that walking along a side stays clear.
    static constexpr float kCornerMargin = 0.05f;

private:
    struct Graph {
        float radius = 0;
        std::vector<Vec2> nodes;
        std::vector<std::uint8_t> usable;  // not inside another box
        std::vector<float> edge;           // nodes x nodes; negative: not visible
    };
    struct Local {
        Vec2 p;
        Vec2 half;
    };
    Local toLocal(const Box& box, Vec2 p, float grow) const;
    bool boxBlocks(const Box& box, Vec2 a, Vec2 b, float grow) const;
    Graph& graphFor(float radius);

    std::vector<Box> boxes_;
    std::vector<Vec2> boundsMin_;  // world-axis bounds of each box, before growing
    std::vector<Vec2> boundsMax_;
    std::vector<Graph> graphs_;
    // Search scratch, reused.
    std::vector<float> dist_;
    std::vector<std::int32_t> previous_;
    std::vector<std::uint8_t> done_;
    std::vector<float> fromStart_;
    std::vector<float> toGoal_;
};

}  // namespace sl
