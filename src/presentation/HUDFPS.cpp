#include "presentation/HUDFPS.h"

#include <cstdio>

#include "engine/World.h"

namespace sl {

void HUDFPS::update() {
    const Time& time = world().time();
    timeleft -= time.deltaTime;
    // A paused frame has no rate; counting it would make the average NaN.
    if (time.deltaTime > 0) {
        accum += time.timeScale / time.deltaTime;
        ++frames;
    }
    if (timeleft > 0 || frames == 0)
        return;
    fps = accum / static_cast<float>(frames);
    if (Text* text = _text.get()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f FPS", static_cast<double>(fps));
        text->setText(buffer);
        text->color = fps < 30 ? Color(1, 0.92156863f, 0.015686275f, 1) : Color(0, 1, 0, 1);
    }
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
}

}  // namespace sl
