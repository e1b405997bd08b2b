#pragma once

#include <functional>
#include <vector>

#include "engine/ComponentRef.h"
#include "engine/Image.h"
#include "engine/Selectable.h"
#include "engine/UiBinding.h"

namespace sl {

// A value between minValue and maxValue (rounded with wholeNumbers) whose fill image shows it.
// The player sets it by pressing or dragging across the slider's rect, left to right.
// setValue clamps and notifies on a change; writing the fields directly is tidied up (clamped,
// fill shown, nobody notified) at the end of the frame.
class Slider : public Selectable {
public:
    static constexpr const char* kTypeName = "Slider";
    using ReflectBase = Selectable;
    static void reflect(TypeBuilder<Slider>& t) {
        t.field("minValue", &Slider::minValue)
            .field("maxValue", &Slider::maxValue)
            .field("value", &Slider::value)
            .field("wholeNumbers", &Slider::wholeNumbers)
            .field("fillRect", &Slider::fillRect)
            .field("onValueChanged", &Slider::onValueChanged);
    }

    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    Ref<Image> fillRect;
    std::vector<UiBinding> onValueChanged;

    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float t);
    void setMinValue(float v);
    void setMaxValue(float v);
    void addListener(std::function<void(float)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void removeAllListeners() { listeners_.clear(); }

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void awake() override { set(value, false); }
    void lateUpdate() override;
    // Most frames there is nothing to tidy: that is found out on the workers.
    SharedUpdate lateUpdateShared() override;

private:
    float clamped(float v) const;
    bool tidy() const;  // what is shown matches the fields
    void set(float v, bool notify);
    void follow(const PointerEvent& event);
    std::vector<std::function<void(float)>> listeners_;
    // What the fill image was last given, so that a frame with nothing new leaves it alone.
    float shownFill_ = -1;
    Ref<Image> shownOn_;
};

}  // namespace sl
