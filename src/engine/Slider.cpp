/*
 * Setters, pointer input and the late tidy-up all meet in set, which clamps the value, updates the
 * fill and then, if asked, tells bindings before listeners. The shown fill and its image are
 * remembered so that tidy can detect fields written directly.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace sl {

float Slider::clamped(float v) const {
    // The limits may be reversed, and std::clamp needs them in order.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // NaN would pass through std::clamp and, never equal to itself, count as a change on every
    // call.
    if (std::isnan(v))
        v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (minValue == maxValue)
        return 0;
    return math::inverseLerp(minValue, maxValue, value);
}

void Slider::setNormalizedValue(float t) {
    // From 10 to 20, t = 0.25 gives 12.5, or 13 with wholeNumbers.
    setValue(minValue + (maxValue - minValue) * math::clamp01(t));
}

void Slider::setMinValue(float v) {
    minValue = v;
    set(value, true);
}

void Slider::setMaxValue(float v) {
    maxValue = v;
    set(value, true);
}

bool Slider::tidy() const {
    return clamped(value) == value && normalizedValue() == shownFill_ && fillRect == shownOn_;
}

void Slider::lateUpdate() {
    // Tidies up fields written directly; the fill image only hears of a change.
    if (!tidy())
        set(value, false);
}

Component::SharedUpdate Slider::lateUpdateShared() {
    return tidy() ? SharedUpdate::Done : SharedUpdate::Declined;
}

void Slider::set(float v, bool notify) {
    const float next = clamped(v);
    const bool changed = next != value;
    value = next;
    shownFill_ = normalizedValue();
    shownOn_ = fillRect;
    if (Image* fill = fillRect.get())
        fill->setFillAmount(shownFill_);
    if (!changed || !notify)
        return;
    const nlohmann::json arg = value;
    // A copy, as with the listeners below, so a callback may add or remove entries without
    // upsetting the loop.
    const std::vector<UiBinding> bindings = onValueChanged;
    for (const UiBinding& b : bindings)
        b.fire(gameObject(), &arg);
    const auto listeners = listeners_;
    for (const auto& listener : listeners)
        listener(value);
}

void Slider::follow(const PointerEvent& event) {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    const auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt)
        return;
    const Rect r = rt->worldRect();
    if (r.width <= 0)
        return;
    // With the rect at x = 100 and 200 wide, a pointer at 150 gives 0.25; past either end the
    // value stops at that limit.
    setNormalizedValue((event.position.x - r.x) / r.width);
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    follow(event);
}

void Slider::onDrag(const PointerEvent& event) {
    follow(event);
}

}  // namespace sl
