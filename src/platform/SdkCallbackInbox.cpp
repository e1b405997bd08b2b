/*
 * Passes callbacks between threads through one vector guarded by a mutex.
 */
#include "platform/SdkCallbackInbox.h"

#include <utility>

namespace sl {

void SdkCallbackInbox::push(SdkCallback callback) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(callback));
}

void SdkCallbackInbox::drainInto(std::vector<SdkCallback>& out) {
    out.clear();
    std::lock_guard lock(mutex_);
    if (waiting_.empty())
        return;
    // The swap leaves the caller's cleared buffer behind, so later pushes can reuse its capacity.
    out.swap(waiting_);
}

bool SdkCallbackInbox::empty() const {
    std::lock_guard lock(mutex_);
    return waiting_.empty();
}

}  // namespace sl
