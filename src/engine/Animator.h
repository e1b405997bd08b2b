#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimatorState.h"
#include "engine/AnimatorTransition.h"
#include "engine/Component.h"
#include "engine/ComponentList.h"
#include "engine/TypeRegistry.h"

namespace sl {

class AnimatorSystem;

// An animation state machine with one layer: named states (clips with a length and a loop flag),
// bool parameters and instant transitions driven by them. AnimatorSystem advances it once a frame
// on scaled time, after update(): transitions first (the first one that applies, in list order),
// then the clock of the current state, firing the clip events passed over.
//
// Misuse never throws: an unknown state or parameter is reported in the log (once per name and
// animator) and changes nothing. A clip event whose operation no component of the object has is
// skipped; AnimatorSystem logs one warning per operation name.
//
// Parameters named by transitions but not listed in `parameters` are declared implicitly (false).
class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    // Where its system's list holds it.
    std::size_t systemListPlace = kUnlisted;
    static void reflect(TypeBuilder<Animator>& t) {
        t.field("states", &Animator::states_)
            .field("parameters", &Animator::parameters_)
            .field("transitions", &Animator::transitions_)
            .field("defaultState", &Animator::defaultState_)
            .field("speed", &Animator::speed_);
    }

    // Starts `state` at `normalizedTime` (0 = its beginning), even when it is the current state.
    // Only layer 0 exists; -1 means "the layer that has the state", as elsewhere.
    void play(std::string_view state, int layer = 0, float normalizedTime = 0);

    void setBool(std::string_view parameter, bool value);
    bool getBool(std::string_view parameter) const;  // false for an unknown parameter

    // A parameter name fixed at compile time, for code that sets or reads it every frame: once
    // the animator has seen the key it knows the parameter by the key's place, without
    // comparing names. Keep the key itself for the program's life (a static constant).
    struct ParameterKey {
        explicit consteval ParameterKey(const char* parameter) : name(parameter) {}
        std::string_view name;
    };
    void setBool(const ParameterKey& parameter, bool value);
    bool getBool(const ParameterKey& parameter) const;
    void setBool(const ParameterKey&& parameter, bool value) = delete;
    bool getBool(const ParameterKey&& parameter) const = delete;
    bool hasParameter(std::string_view parameter) const;

    // "" while the animator has no states.
    const std::string& currentState() const;
    bool isInState(std::string_view state) const;
    bool hasState(std::string_view state) const;
    // Whole loops completed plus progress in the current one; a non-looping state stops at 1.
    float normalizedTime() const;
    float currentStateLength() const;  // seconds at speed 1; 0 without a state

    float speed() const { return speed_; }
    // Playback multiplier; 0 freezes the clip (transitions still apply). Negative: ignored.
    void setSpeed(float speed);

    // Building in code; data files set the same lists through the fields.
    void addState(AnimatorState state);
    void addParameter(std::string name);
    void addTransition(AnimatorTransition transition);
    void setDefaultState(std::string name);
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::string& defaultState() const { return defaultState_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimatorSystem;
    struct Link {
        int from;  // -1: any state
        int to;
        int parameter;
        bool value;
    };

    void advance(float deltaSeconds);  // AnimatorSystem, once a frame
    // The advance of a shared pass: done, and true, only where it fires no event and needs nothing
    // resolved; the state before is kept in case an earlier event reaches this animator.
    bool advanceAhead(float deltaSeconds, std::uint64_t pass);
    // Transitions and the clock; the clock's span for the events.
    void stepClock(float deltaSeconds, double& from, double& to);
    bool firesBetween(double from, double to) const;
    // Back to the state before an advance ahead that is not yet due (see AnimatorSystem).
    void settle() const {
        if (aheadPass_ != 0 && walkPass_ && *walkPass_ == aheadPass_)
            settleAhead();
    }
    void settleAhead() const;
    void prepare() const;  // resolves names and enters the default state (settles first)
    void resolve() const;
    void enter(int state, double normalizedTime) const;
    void fireEvents(double from, double to);
    void fireEvent(const std::string& function);
    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
    int parameterIndex(std::string_view name) const;    // findParameter behind a one-name cache
    int parameterIndex(const ParameterKey& key) const;  // the same behind a one-key cache
    void setValue(int index, std::string_view parameter, bool value);
    bool value(int index, std::string_view parameter) const;
    void cacheState() const;
    void reportOnce(std::string_view kind, std::string_view name) const;
    void changed();

    // What a frame reads, first and together: a frame with nothing new reads no other memory.
    mutable bool dirty_ = true;  // the lists below changed since they were last resolved
    mutable bool entered_ = false;
    mutable bool checkLinks_ = true;  // a transition may apply: state, values or lists changed
    mutable bool stateLoops_ = true;
    mutable bool stateHasEvents_ = false;
    mutable std::uint8_t lastNameSize_ = 0xFF;  // no name cached
    mutable int current_ = -1;
    mutable float stateLength_ = 1;
    mutable float stateSpeed_ = 1;
    float speed_ = 1;
    mutable double time_ = 0;  // normalised
    // A string so that the values of up to 15 parameters live inside the object (short-string
    // storage), which the per-frame set and get then read without another cache miss.
    mutable std::string values_;
    mutable int lastParameter_ = -1;
    mutable const ParameterKey* lastKey_ = nullptr;
    mutable const char* lastKeyName_ = nullptr;
    mutable int lastKeyParameter_ = -1;
    mutable std::array<char, 22> lastName_{};
    mutable std::uint32_t entry_ = 0;  // bumped on every state entry
    // An advance ahead: its pass and what it changed.
    mutable std::uint64_t aheadPass_ = 0;
    mutable double aheadTime_ = 0;
    mutable int aheadCurrent_ = -1;
    mutable std::uint32_t aheadEntry_ = 0;
    mutable bool aheadCheckLinks_ = false;
    AnimatorSystem* system_ = nullptr;
    const std::uint64_t* walkPass_ = nullptr;  // the system's pass in its ordered walk, else 0

    std::vector<AnimatorState> states_;
    std::vector<std::string> parameters_;
    std::vector<AnimatorTransition> transitions_;
    std::string defaultState_;

    // Derived from the lists above whenever they change.
    mutable std::uint32_t layout_ = 0;  // bumped by every change of the lists
    mutable std::vector<std::string> parameterNames_;
    mutable std::vector<Link> links_;
    mutable std::vector<float> lengths_;  // checked lengths, seconds
    mutable std::vector<std::string> reported_;
};

}  // namespace sl
