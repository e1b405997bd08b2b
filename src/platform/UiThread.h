#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sl {

// The Android UI thread of the desktop build: runs posted work first in, first out on a thread
// of its own. Posting never waits for the work. A failure inside posted work goes to the failure
// handler, on this thread, and the next work still runs. In a web page without threads the
// browser's event loop stands in for the thread: posted work runs there, after the current frame.
class UiThread {
public:
    using FailureHandler = std::function<void(const std::string&)>;

    explicit UiThread(FailureHandler onFailure = {});
    // Runs what is still queued, then joins.
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    // False once shut down: the work is dropped.
    bool post(std::function<void()> work);
    // Blocks until everything posted so far has run. Never called by the game itself: tests and
    // the headless runner use it to read a settled trace.
    void waitIdle();
    // Runs what is still queued, then joins. Later posts are dropped.
    void shutdown();

    std::thread::id id() const { return threadId_; }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    bool onThisThread() const;  // while its work runs
#else
    bool onThisThread() const {
        return std::this_thread::get_id() == threadId_;
    }
#endif
    std::size_t pending() const;

private:
    void run();
    // Runs one piece of work, its failure handed to the failure handler.
    void runOne(std::function<void()>& work);

    FailureHandler onFailure_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool finished_ = false;  // the thread has left its loop
    std::thread thread_;     // starts once the members above are ready
    std::thread::id threadId_;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static void runQueued(void* self);
    void drain();
    bool draining_ = false;
    std::shared_ptr<UiThread*> self_;  // what a pending run of the event loop finds, if alive
#endif
};

}  // namespace sl
