/*
 * Runs posted closures in order on one worker thread, fed by a queue under a mutex. post adds work
 * and wakes the worker; run executes each item with the lock released, so work may itself post.
 * waitIdle sleeps on a second condition until nothing is queued or running. shutdown sets a flag
 * instead of clearing the queue, so the remaining work runs before the thread leaves its loop.
 */
#include "platform/UiThread.h"

#include <exception>
#include <utility>

namespace sl {

UiThread::UiThread(FailureHandler onFailure)
    : onFailure_(std::move(onFailure)), thread_([this] { run(); }) {
    threadId_ = thread_.get_id();
}

UiThread::~UiThread() {
    shutdown();
}

bool UiThread::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
    return true;
}

void UiThread::waitIdle() {
    if (onThisThread())
        return;  // work waiting for itself would never finish
    std::unique_lock lock(mutex_);
    // busy_ covers the item already taken off the queue but still running, when the queue alone
    // would look empty.
    idle_.wait(lock, [this] { return (queue_.empty() && !busy_) || finished_; });
}

void UiThread::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // A thread cannot join itself, so a call from posted work only sets the flag. A repeated call
    // finds the thread no longer joinable.
    if (thread_.joinable() && !onThisThread())
        thread_.join();
}

std::size_t UiThread::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + (busy_ ? 1 : 0);
}

void UiThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            break;  // stopping, and everything queued has run
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        std::string failure;
        try {
            work();
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown failure";
        }
        if (!failure.empty() && onFailure_) {
            try {
                onFailure_(failure);
            } catch (...) {
            }
        }
        work = nullptr;  // its captures die on this thread, outside the lock
        lock.lock();
        busy_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
    busy_ = false;
    finished_ = true;
    idle_.notify_all();
}

}  // namespace sl
