#pragma once

#include <mutex>
#include <vector>

#include "platform/PlatformTrace.h"

namespace sl {

// SDK callbacks waiting for the game thread. Filled from any thread, emptied by the game thread
// once a frame.
class SdkCallbackInbox {
public:
    void push(SdkCallback callback);
    // Moves everything waiting into out (which is cleared first); allocates nothing when empty.
    void drainInto(std::vector<SdkCallback>& out);
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<SdkCallback> waiting_;
};

}  // namespace sl
