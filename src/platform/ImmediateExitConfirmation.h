#pragma once

#include <string>

#include "platform/ExitConfirmation.h"

namespace sl {

// Headless runs: every exit request is answered at once with a fixed text.
class ImmediateExitConfirmation : public ExitConfirmation {
public:
    static constexpr const char* kConfirmed = R"({"code":"200","message":"exit confirmed"})";
    static constexpr const char* kDeclined = R"({"code":"0","message":"exit declined"})";

    explicit ImmediateExitConfirmation(std::string answer = kConfirmed);
    void ask(Answer answer) override;
    const std::string& answerText() const { return answer_; }

private:
    std::string answer_;
};

}  // namespace sl
