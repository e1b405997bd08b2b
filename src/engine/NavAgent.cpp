/*
 * Keeps an agent's settings and destination and passes changes on to the NavigationSystem that
 * walks it. onEnable() registers the agent and onDisable() takes it out; in between, system_ is
 * set and the live velocity and arrival are in the system's own record. Values are therefore
 * stored here first and then copied across by sync(). Without a system sync() does nothing, and
 * addAgent() copies the stored values at the next enable.
 */
#include "engine/NavAgent.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/GameObject.h"
#include "engine/NavigationSystem.h"
#include "engine/World.h"

namespace sl {
namespace {

bool finite(Vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

std::string describe(Vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
    return text;
}

float groundDistance(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

void NavAgent::setDestination(Vec3 point) {
    if (!finite(point)) {
        reportError("destination " + describe(point) + " is not a finite point; ignored");
        return;
    }
    destination_ = point;
    // The first destination marks the route dirty. Later ones only move the point, and route()
    // decides whether that calls for a new search, for instance once it has moved more than
    // kReplanDistance while corners are left.
    if (!hasDestination_) {
        hasDestination_ = true;
        pathDirty_ = true;
        sync(NavigationSystem::kSyncRoute);
    } else if (system_) {
        // Units chasing a target say it every frame: only the point goes through.
        system_->syncDestination(*this);
    }
}

void NavAgent::resetPath() {
    hasDestination_ = false;
    pathDirty_ = true;
    corners_.clear();
    arrival_ = kWalking;
    // kSyncRest zeroes the velocity and arrival in the system's record, which velocity() reads
    // while registered.
    sync(NavigationSystem::kSyncRoute | NavigationSystem::kSyncRest);
}

void NavAgent::setStoppingDistance(float value) {
    if (acceptValue("stoppingDistance", value)) {
        stoppingDistance_ = value;
        sync();
    }
}

void NavAgent::setStopped(bool value) {
    // Said again every frame while walking; it changes nothing then.
    if (!value && !stopped_)
        return;
    stopped_ = value;
    if (value) {
        velocity_ = Vec3(0.0f);
        arrival_ = kWalking;
    }
    // Resuming needs no extra bits: destination and route were kept, so the agent speeds up again
    // from rest.
    sync(value ? NavigationSystem::kSyncRest : 0u);
}

void NavAgent::setSpeed(float value) {
    if (acceptValue("speed", value)) {
        speed_ = value;
        sync();
    }
}

void NavAgent::setAcceleration(float value) {
    if (acceptValue("acceleration", value)) {
        acceleration_ = value;
        sync();
    }
}

void NavAgent::setAngularSpeed(float value) {
    if (acceptValue("angularSpeed", value)) {
        angularSpeed_ = value;
        sync();
    }
}

void NavAgent::setRadius(float value) {
    if (acceptValue("radius", value)) {
        radius_ = value;
        sync();
    }
}

void NavAgent::setHeight(float value) {
    // Not synced, since syncAgent() copies no height.
    if (acceptValue("height", value))
        height_ = value;
}

float NavAgent::remainingDistance() const {
    if (!hasDestination_ || serial() == 0)
        return 0;
    const Vec3 p3 = transform().position();
    Vec2 from(p3.x, p3.z);
    // goal_ is up to date only after route() has run, so a dirty path measures to the raw
    // destination.
    const Vec2 end = goalMoved_ && !pathDirty_ ? goal_ : Vec2(destination_.x, destination_.z);
    if (pathDirty_)
        return groundDistance(from, end);
    // From (0, 0) by a corner at (3, 4) to an end at (3, 10) this gives 5 + 6 = 11.
    float total = 0;
    for (const Vec2& corner : corners_) {
        total += groundDistance(from, corner);
        from = corner;
    }
    return total + groundDistance(from, end);
}

void NavAgent::warp(Vec3 point) {
    if (!finite(point)) {
        reportError("warp to " + describe(point) + " is not a finite point; ignored");
        return;
    }
    if (serial() == 0)
        return;
    transform().setPosition(point);
    velocity_ = Vec3(0.0f);
    arrival_ = kWalking;
    // The corners led on from the old place; a dirty route makes the system plan afresh from the
    // new one.
    pathDirty_ = true;
    corners_.clear();
    sync(NavigationSystem::kSyncRoute | NavigationSystem::kSyncRest);
}

Vec3 NavAgent::velocity() const {
    if (system_) {
        if (const NavigationSystem::Agent* s = system_->agentState(*this))
            return Vec3(s->vx, 0.0f, s->vz);
    }
    return velocity_;
}

void NavAgent::sync(unsigned what) const {
    if (system_)
        system_->syncAgent(*this, what);
}

void NavAgent::awake() {
    checkFields();
}

void NavAgent::onEnable() {
    world().system<NavigationSystem>().addAgent(*this);
}

void NavAgent::onDisable() {
    // removeAgent() writes velocity and arrival back into the agent, so velocity() still answers
    // while it is disabled.
    if (NavigationSystem* nav = world().findSystem<NavigationSystem>())
        nav->removeAgent(*this);
}

bool NavAgent::acceptValue(const char* what, float value) const {
    if (std::isfinite(value) && value >= 0)
        return true;
    char text[48];
    std::snprintf(text, sizeof text, "%g", value);
    reportError(std::string(what) + " must be a finite number of at least 0, not " + text +
                "; ignored");
    return false;
}

void NavAgent::checkFields() {
    // Data files may hold negative values: each falls back to its default.
    struct Field {
        const char* name;
        float* value;
        float fallback;
    };
    // reflect() binds these fields directly, so values set through it have not passed a setter's
    // check.
    const Field fields[] = {
        {"speed", &speed_, kDefaultSpeed},
        {"acceleration", &acceleration_, kDefaultAcceleration},
        {"angularSpeed", &angularSpeed_, kDefaultAngularSpeed},
        {"stoppingDistance", &stoppingDistance_, 0.0f},
        {"radius", &radius_, kDefaultRadius},
        {"height", &height_, kDefaultHeight},
    };
    for (const Field& f : fields) {
        if (!acceptValue(f.name, *f.value))
            *f.value = f.fallback;
    }
}

void NavAgent::reportError(const std::string& text) const {
    // With serial 0 neither world() nor gameObject() is used: the message goes to the current
    // world's log, or to stderr when there is none.
    World* w = serial() != 0 ? &world() : World::current();
    const std::string line =
        "NavAgent" + (serial() != 0 ? " on \"" + gameObject().name() + "\"" : std::string()) +
        ": " + text;
    if (w)
        w->log().error(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace sl
