/*
 * Arms the review prompt through a short delayed call, and turns a standard exception from the
 * service into a debug log line so that the game carries on.
 */
#include "platform/Review.h"

#include <exception>
#include <string>

#include "engine/World.h"
#include "platform/PlatformServices.h"

namespace sl {

void Review::start() {
    invoke("AskForReview", 0.01f);
}

void Review::AskForReview() {
    try {
        PlatformServices::of(world()).reviewPrompt().arm(
            LAUNCHES_UNTIL_PROMPT, HOURS_UNTIL_FIRST_PROMPT, HOURS_BETWEEN_PROMPTS, TITLE, MESSAGE,
            false);
    } catch (const std::exception& e) {
        world().log().debug(std::string("review prompt failed: ") + e.what());
    }
}

}  // namespace sl
