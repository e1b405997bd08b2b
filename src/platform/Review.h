/*
 * Declares the behaviour that arms the review prompt, with the fixed thresholds and texts it hands
 * over.
 */
#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Arms the system review prompt shortly after the scene starts.
class Review : public Behaviour {
public:
    static constexpr const char* kTypeName = "Review";
    // Uses the same string that start() passes to invoke, so rename both together.
    static void reflect(TypeBuilder<Review>& t) { t.op("AskForReview", &Review::AskForReview); }

    // These three go to arm() by position as plain ints, so a swapped order would still compile.
    static constexpr int LAUNCHES_UNTIL_PROMPT = 2;
    static constexpr int HOURS_UNTIL_FIRST_PROMPT = 1;
    static constexpr int HOURS_BETWEEN_PROMPTS = 1;
    static constexpr const char* TITLE = "Hello!";
    static constexpr const char* MESSAGE =
        "If you enjoyed this game please review in Google Play- I will add more units :)";

    void start() override;
    void AskForReview();

private:
    float _timer = 0;
    bool _showedAskForReview = false;
};

}  // namespace sl
