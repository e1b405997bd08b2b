#include "presentation/FPSCounter.h"

#include <algorithm>
#include <cstdio>

#include "engine/World.h"

namespace sl {

void FPSCounter::update() {
    deltaTime += (world().time().deltaTime - deltaTime) * 0.1f;
    Text* text = _textFps.get();
    if (!text || deltaTime <= 0)
        return;
    // A long pause shrinks the smoothed time towards 0; keep the cast in range.
    const float rate = std::min(1.0f / deltaTime, 1.0e6f);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(rate));
    text->setText(buffer);
}

}  // namespace sl
