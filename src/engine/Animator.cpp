/*
 * Plays named states on a normalised clock and switches between them by bool parameters. The lists
 * hold names; prepare() has resolve() turn them into indices and checked lengths after a change,
 * and enters the default state. advance() then tests the transitions, moves the clock and fires
 * the events it passed. advanceAhead() takes the same step early where no event fires and keeps
 * the state from before, which settle() restores if the animator is touched before that step is
 * due. Code that reads or changes the playing state must therefore settle first, mostly through
 * prepare().
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/AnimatorSystem.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace sl {

namespace {
// More loops than this in one frame (a huge speed) fire each event this many times at most.
constexpr double kMaxLoopsPerFrame = 16;
}  // namespace

void Animator::awake() {
    prepare();
}

void Animator::onEnable() {
    system_ = &world().system<AnimatorSystem>();
    // settle() compares this counter inline with aheadPass_; while the pointer is null it does
    // nothing.
    walkPass_ = &system_->orderedPass_;
    system_->add(*this);
}

void Animator::onDisable() {
    // Done while the animator is still in the system's list, because settleAhead() asks the system
    // about systemListPlace.
    settle();
    if (AnimatorSystem* system = world().findSystem<AnimatorSystem>())
        system->remove(*this);
}

void Animator::settleAhead() const {
    if (!system_->aheadOfWalk(aheadPass_, systemListPlace))
        return;
    // entered_ needs no copy, since advanceAhead() runs only when it is already true, and values_
    // needs none because stepClock() does not write it.
    current_ = aheadCurrent_;
    time_ = aheadTime_;
    entry_ = aheadEntry_;
    checkLinks_ = aheadCheckLinks_;
    if (current_ >= 0)
        cacheState();
    // Zero marks the kept state as used, so a second settle() in the same pass cannot restore it
    // over newer changes.
    aheadPass_ = 0;
    system_->taken(systemListPlace);
}

// Resolving waits for the next prepare(), so a series of add calls costs one resolve(). The new
// layout_ value also makes a running fireEvents() stop, since its state index and event count may
// no longer hold.
void Animator::changed() {
    settle();
    dirty_ = true;
    ++layout_;
}

void Animator::addState(AnimatorState state) {
    states_.push_back(std::move(state));
    changed();
}

void Animator::addParameter(std::string name) {
    parameters_.push_back(std::move(name));
    changed();
}

void Animator::addTransition(AnimatorTransition transition) {
    transitions_.push_back(std::move(transition));
    changed();
}

void Animator::setDefaultState(std::string name) {
    defaultState_ = std::move(name);
    changed();
}

void Animator::setSpeed(float speed) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(speed >= 0) || !std::isfinite(speed)) {
        world().log().error("Animator on \"" + gameObject().name() +
                            "\": speed must be a finite number of at least 0");
        return;
    }
    // Takes back a step made ahead at the old speed before the speed changes.
    settle();
    speed_ = speed;
}

void Animator::reportOnce(std::string_view kind, std::string_view name) const {
    std::string key = std::string(kind) + ":" + std::string(name);
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end())
        return;
    reported_.push_back(key);
    world().log().error("Animator on \"" + gameObject().name() + "\": no " + std::string(kind) +
                        " \"" + std::string(name) + "\"");
}

int Animator::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int Animator::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameterNames_.size(); ++i) {
        if (parameterNames_[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

int Animator::parameterIndex(std::string_view name) const {
    if (name.size() == lastNameSize_ &&
        std::memcmp(name.data(), lastName_.data(), name.size()) == 0)
        return lastParameter_;
    const int index = findParameter(name);
    // Unknown names and names above 22 characters are not cached, so they are searched for on
    // every call.
    if (index >= 0 && name.size() <= lastName_.size()) {
        std::memcpy(lastName_.data(), name.data(), name.size());
        lastNameSize_ = static_cast<std::uint8_t>(name.size());
        lastParameter_ = index;
    }
    return index;
}

int Animator::parameterIndex(const ParameterKey& key) const {
    // Compares addresses, not text. The name's address is checked as well, so a key with another
    // literal at the same place does not get the old index.
    if (&key == lastKey_ && key.name.data() == lastKeyName_)
        return lastKeyParameter_;
    const int index = findParameter(key.name);
    if (index >= 0) {
        lastKey_ = &key;
        lastKeyName_ = key.name.data();
        lastKeyParameter_ = index;
    }
    return index;
}

// Copies what a frame needs of the current state next to the clock. It must run again whenever
// current_ changes or the lists are resolved, or the clock would go on with the old length and
// speed.
void Animator::cacheState() const {
    const AnimatorState& state = states_[current_];
    stateLength_ = lengths_[current_];
    stateSpeed_ = state.speed;
    stateLoops_ = state.loop;
    stateHasEvents_ = !state.events.empty();
}

void Animator::resolve() const {
    dirty_ = false;
    checkLinks_ = true;
    // Parameter indices may shift below, so both lookup caches are dropped.
    lastNameSize_ = 0xFF;
    lastKey_ = nullptr;
    Log& log = world().log();
    const std::string owner = "Animator on \"" + gameObject().name() + "\": ";

    lengths_.clear();
    for (const AnimatorState& s : states_) {
        float length = s.length;
        // stepClock() divides by this length, so zero, negative, NaN and infinite values are
        // replaced.
        if (!(length > 0) || !std::isfinite(length)) {
            log.error(owner + "state \"" + s.name + "\" needs a length above 0; using 1 s");
            length = 1;
        }
        lengths_.push_back(length);
    }

    // Keep the values of parameters that survive the change.
    std::vector<std::string> oldNames = std::move(parameterNames_);
    std::string oldValues = std::move(values_);
    parameterNames_.clear();
    values_.clear();
    // Carries values over by name, because indices can move. Suppose "run" is known only from a
    // transition, at index 0 with value 1. After addParameter("die") the listed names come first:
    // "die" gets index 0 with value 0, and "run" moves to index 1 and keeps its 1. Empty and
    // repeated names are skipped.
    auto declare = [&](const std::string& name) {
        if (name.empty() || findParameter(name) >= 0)
            return;
        parameterNames_.push_back(name);
        auto old = std::find(oldNames.begin(), oldNames.end(), name);
        values_.push_back(old == oldNames.end() ? 0 : oldValues[old - oldNames.begin()]);
    };
    for (const std::string& p : parameters_)
        declare(p);
    for (const AnimatorTransition& t : transitions_)
        declare(t.parameter);

    links_.clear();
    for (const AnimatorTransition& t : transitions_) {
        // -1 stands for any state when `from` is empty, but also for a name not found; the test
        // below tells the two apart by the text.
        const int from = t.from.empty() ? -1 : findState(t.from);
        const int to = findState(t.to);
        if ((!t.from.empty() && from < 0) || to < 0 || t.parameter.empty()) {
            log.error(owner + "transition \"" + t.from + "\" -> \"" + t.to + "\" on \"" +
                      t.parameter + "\" names no such state or parameter; ignored");
            continue;
        }
        links_.push_back({from, to, findParameter(t.parameter), t.value});
    }

    // The current state is kept by index. If the list has become too short for it, -1 makes
    // prepare() enter the default state.
    if (current_ >= static_cast<int>(states_.size()))
        current_ = -1;
    if (current_ >= 0)
        cacheState();
}

void Animator::enter(int state, double normalizedTime) const {
    if (!std::isfinite(normalizedTime) || normalizedTime < 0)
        normalizedTime = 0;
    // A looping state may start above 1: 2.5 means two loops done and half of the third. A
    // non-looping one is held at its end.
    if (!states_[state].loop)
        normalizedTime = std::min(normalizedTime, 1.0);
    current_ = state;
    time_ = normalizedTime;
    entered_ = true;
    // Bumped even when the same state is entered again, so fireEvents() notices a restart made by
    // one of its own events.
    ++entry_;
    checkLinks_ = true;
    cacheState();
}

// The order matters: the step ahead is undone first, then indices are rebuilt, and the default
// state is entered last because enter() reads the resolved lengths. Without states current_ stays
// -1, which callers must check.
void Animator::prepare() const {
    settle();
    if (dirty_)
        resolve();
    if (entered_ && current_ >= 0)
        return;
    if (states_.empty())
        return;
    int state = defaultState_.empty() ? 0 : findState(defaultState_);
    if (state < 0) {
        reportOnce("default state", defaultState_);
        state = 0;
    }
    enter(state, 0);
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    prepare();
    if (layer != 0 && layer != -1) {
        reportOnce("layer", std::to_string(layer));
        return;
    }
    const int index = findState(state);
    if (index < 0) {
        reportOnce("state", state);
        return;
    }
    enter(index, normalizedTime);
}

void Animator::setBool(std::string_view parameter, bool value) {
    prepare();
    setValue(parameterIndex(parameter), parameter, value);
}

void Animator::setBool(const ParameterKey& parameter, bool value) {
    prepare();
    setValue(parameterIndex(parameter), parameter.name, value);
}

bool Animator::getBool(std::string_view parameter) const {
    prepare();
    return value(parameterIndex(parameter), parameter);
}

bool Animator::getBool(const ParameterKey& parameter) const {
    prepare();
    return value(parameterIndex(parameter), parameter.name);
}

void Animator::setValue(int index, std::string_view parameter, bool value) {
    if (index < 0) {
        reportOnce("parameter", parameter);
        return;
    }
    // Setting the same value again leaves checkLinks_ alone, so code that sets a parameter every
    // frame does not cause a scan of the transitions.
    if ((values_[index] != 0) != value) {
        values_[index] = value;
        checkLinks_ = true;
    }
}

bool Animator::value(int index, std::string_view parameter) const {
    if (index < 0) {
        reportOnce("parameter", parameter);
        return false;
    }
    return values_[index] != 0;
}

bool Animator::hasParameter(std::string_view parameter) const {
    prepare();
    return findParameter(parameter) >= 0;
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    prepare();
    return current_ >= 0 ? states_[current_].name : kNone;
}

bool Animator::isInState(std::string_view state) const {
    prepare();
    return current_ >= 0 && states_[current_].name == state;
}

// Searches the list itself, so it needs neither resolving nor settling.
bool Animator::hasState(std::string_view state) const {
    return findState(state) >= 0;
}

float Animator::normalizedTime() const {
    prepare();
    return current_ >= 0 ? static_cast<float>(time_) : 0.0f;
}

float Animator::currentStateLength() const {
    prepare();
    return current_ >= 0 ? lengths_[current_] : 0.0f;
}

void Animator::stepClock(float deltaSeconds, double& from, double& to) {
    if (checkLinks_) {
        // Nothing a transition reads changes until the flag is set again.
        checkLinks_ = false;
        for (const Link& link : links_) {
            // A link to the current state is skipped; otherwise an any-state link would restart
            // its target on each check while its parameter holds.
            if ((link.from < 0 || link.from == current_) && link.to != current_ &&
                (values_[link.parameter] != 0) == link.value) {
                // One transition per step: enter() sets checkLinks_ again, so a chain goes on in
                // the next one.
                enter(link.to, 0);
                break;
            }
        }
    }
    // Read after the transition, so a state just entered already advances by this frame's time.
    // The early return below leaves an empty span, which fires no events.
    from = to = time_;
    const double rate = double(speed_) * double(stateSpeed_);
    if (!(deltaSeconds > 0) || !(rate > 0) || !std::isfinite(rate))
        return;
    // With 0.5 s, a combined rate of 2 and a length of 4 s, the clock moves by 0.25 of a loop.
    to = from + double(deltaSeconds) * rate / stateLength_;
    if (!stateLoops_)
        to = std::min(to, 1.0);
    time_ = to;
}

void Animator::advance(float deltaSeconds) {
    prepare();
    if (current_ < 0)
        return;
    double from, to;
    stepClock(deltaSeconds, from, to);
    if (stateHasEvents_ && to > from)
        fireEvents(from, to);
}

bool Animator::advanceAhead(float deltaSeconds, std::uint64_t pass) {
    if (dirty_ || !entered_ || current_ < 0)
        return false;  // prepare() has work to do, which may log
    aheadCurrent_ = current_;
    aheadTime_ = time_;
    aheadEntry_ = entry_;
    aheadCheckLinks_ = checkLinks_;
    double from, to;
    stepClock(deltaSeconds, from, to);
    // An event runs operations on the object, which must wait for the animator's turn. The step is
    // undone in full and false leaves it to advance().
    if (stateHasEvents_ && to > from && firesBetween(from, to)) {
        current_ = aheadCurrent_;
        time_ = aheadTime_;
        entry_ = aheadEntry_;
        checkLinks_ = aheadCheckLinks_;
        cacheState();
        return false;
    }
    aheadPass_ = pass;
    return true;
}

// The same points as fireEvents() below.
bool Animator::firesBetween(double from, double to) const {
    const AnimatorState& state = states_[current_];
    if (!state.loop) {
        const bool reachedEnd = to >= 1 && from < 1;
        for (const AnimationEvent& e : state.events) {
            const double t = std::clamp(double(e.time), 0.0, 1.0);
            if (t >= from && (t < to || (reachedEnd && t <= 1)))
                return true;
        }
        return false;
    }
    const double lastLoop = std::floor(to);
    const double firstLoop = std::max({0.0, std::floor(from) - 1, lastLoop - kMaxLoopsPerFrame});
    for (double loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const AnimationEvent& e : state.events) {
            const double at = loop + std::clamp(double(e.time), 0.0, 1.0);
            if (at >= from && at < to)
                return true;
        }
    }
    return false;
}

// Events fire when the clock passes their point of a loop: from <= loop + time < to. A
// non-looping state also fires the events at its very end when it reaches it.
void Animator::fireEvents(double from, double to) {
    const int state = current_;
    const std::uint32_t entry = entry_;
    const std::uint32_t layout = layout_;
    // An event's operation may play another state, change the lists or disable the animator; the
    // remaining events of the old span are then dropped.
    auto stillHere = [&] { return entry_ == entry && layout_ == layout && isActiveAndEnabled(); };
    const std::size_t count = states_[state].events.size();
    if (!states_[state].loop) {
        // The clock stops at 1, so an event at time 1 never meets t < to. A step from 0.9 to 1
        // lets it in here; later steps have an empty span, so it does not repeat.
        const bool reachedEnd = to >= 1 && from < 1;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = std::clamp(double(states_[state].events[i].time), 0.0, 1.0);
            if (t >= from && (t < to || (reachedEnd && t <= 1))) {
                fireEvent(states_[state].events[i].function);
                if (!stillHere())
                    return;
            }
        }
        return;
    }
    // An event at the very end of a loop lands on the next loop's start: begin one loop early so
    // that a frame starting exactly there still sees it.
    const double lastLoop = std::floor(to);
    // For an event at time 1 and a span from 2.0 to 2.3, the walk starts at loop 1, where the
    // event lands on 2.0 and fires. For a span from 0 to 100 it starts at loop 84, so an event at
    // 0.5 fires from 84.5 to 99.5, 16 times, and the earlier loops are skipped.
    const double firstLoop = std::max({0.0, std::floor(from) - 1, lastLoop - kMaxLoopsPerFrame});
    for (double loop = firstLoop; loop <= lastLoop; ++loop) {
        for (std::size_t i = 0; i < count; ++i) {
            const double at = loop + std::clamp(double(states_[state].events[i].time), 0.0, 1.0);
            if (at >= from && at < to) {
                fireEvent(states_[state].events[i].function);
                if (!stillHere())
                    return;
            }
        }
    }
}

void Animator::fireEvent(const std::string& function) {
    GameObject& object = gameObject();
    bool handled = false;
    // This scan just finds out whether a component has the operation, so that a missing one goes
    // to the system's report; the call itself is left to callOperation().
    for (const auto& c : object.components()) {
        if (c->type() && c->type()->findOperation(function)) {
            handled = true;
            break;
        }
    }
    if (!handled) {
        world().system<AnimatorSystem>().reportMissingReceiver(function, object);
        return;
    }
    world().callOperation(object, function);
}

}  // namespace sl
