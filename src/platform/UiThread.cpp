/*
 * Runs posted work in order in one of two builds: on a worker thread guarded by a mutex, or from
 * the browser's event loop. Both take work off the queue, mark it with busy_ and pass it to
 * runOne, which contains its failures. Shutdown lets queued work run before the end.
 */
#include "platform/UiThread.h"

#include <exception>
#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten.h>
#endif

namespace sl {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)

UiThread::UiThread(FailureHandler onFailure)
    : onFailure_(std::move(onFailure)), self_(std::make_shared<UiThread*>(this)) {
    threadId_ = std::this_thread::get_id();
}

UiThread::~UiThread() {
    shutdown();
    // Runs still pending in the event loop now fail to lock their weak pointer and do nothing.
    self_.reset();
}

bool UiThread::post(std::function<void()> work) {
    if (stopping_)
        return false;
    queue_.push_back(std::move(work));
    // Each post schedules a run, which may find the queue already emptied by an earlier one.
    // runQueued takes ownership of the allocated handle.
    emscripten_async_call(&UiThread::runQueued, new std::weak_ptr<UiThread*>(self_), 0);
    return true;
}

void UiThread::runQueued(void* self) {
    std::unique_ptr<std::weak_ptr<UiThread*>> handle(static_cast<std::weak_ptr<UiThread*>*>(self));
    if (const std::shared_ptr<UiThread*> thread = handle->lock())
        (*thread)->drain();
}

void UiThread::drain() {
    if (draining_)
        return;  // work that posts more leaves it to this loop
    draining_ = true;
    while (!queue_.empty()) {
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        runOne(work);
        busy_ = false;
    }
    draining_ = false;
}

void UiThread::waitIdle() {
    if (!draining_)
        drain();
}

void UiThread::shutdown() {
    if (!draining_)
        drain();
    stopping_ = true;
    finished_ = true;
}

bool UiThread::onThisThread() const {
    return draining_;
}

std::size_t UiThread::pending() const {
    return queue_.size() + (busy_ ? 1 : 0);
}

#else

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
        // Checked under the same lock as the push, so run() cannot leave its loop with accepted
        // work still queued.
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
    // An empty queue is not enough: the last piece leaves the queue before it runs.
    idle_.wait(lock, [this] { return (queue_.empty() && !busy_) || finished_; });
}

void UiThread::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // A thread cannot join itself; called from posted work, this only sets the flag and the loop
    // ends once the queue is empty.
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
        // Work may itself call post() or pending(), which would deadlock if the lock were held.
        lock.unlock();
        runOne(work);
        lock.lock();
        busy_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
    busy_ = false;
    finished_ = true;
    idle_.notify_all();
}

#endif

void UiThread::runOne(std::function<void()>& work) {
    std::string failure;
    try {
        work();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown failure";
    }
    if (!failure.empty() && onFailure_) {
        // An exception escaping the handler would end the process on the worker thread.
        try {
            onFailure_(failure);
        } catch (...) {
        }
    }
    work = nullptr;  // its captures die on this thread, outside the lock
}

}  // namespace sl
