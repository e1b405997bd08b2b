#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "engine/UiBinding.h"

namespace sl {

// A choice among a few named options, shown on its caption. A button on the same object steps
// through them with Next.
class Dropdown : public Component {
public:
    static constexpr const char* kTypeName = "Dropdown";
    static void reflect(TypeBuilder<Dropdown>& t) {
        t.field("options", &Dropdown::options)
            .field("value", &Dropdown::value)
            .field("captionText", &Dropdown::captionText)
            .field("onValueChanged", &Dropdown::onValueChanged);
        t.op("Next", &Dropdown::Next);
    }

    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    // Get the new index.
    std::vector<UiBinding> onValueChanged;

    // An index outside the options is brought inside them.
    void setValue(int index) { set(index, true); }
    void setValueWithoutNotify(int index) { set(index, false); }
    void Next();

    void awake() override { set(value, false); }

private:
    void set(int index, bool notify);
};

}  // namespace sl
