#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/FieldCodec.h"
#include "engine/Graphic.h"

namespace sl {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumTraits<TextAnchor> {
    static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};

// A label. fontSize is in canvas units (the canvas scale turns it into pixels).
class Text : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    using ReflectBase = Graphic;
    static void reflect(TypeBuilder<Text>& t) {
        t.field("text", &Text::text)
            .field("fontSize", &Text::fontSize)
            .field("alignment", &Text::alignment);
    }

    Text() { color = Color(50.0f / 255, 50.0f / 255, 50.0f / 255, 1); }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;

    // Reuses the string's storage, so a label rewritten every frame does not allocate.
    void setText(std::string_view value) { text.assign(value); }
};

}  // namespace sl
