/*
 * Answers inside ask itself, on the caller's thread; an empty answer function is skipped.
 */
#include "platform/ImmediateExitConfirmation.h"

#include <utility>

namespace sl {

ImmediateExitConfirmation::ImmediateExitConfirmation(std::string answer)
    : answer_(std::move(answer)) {}

void ImmediateExitConfirmation::ask(Answer answer) {
    if (answer)
        answer(answer_);
}

}  // namespace sl
