#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace sl {

// A step sequence: a coroutine that waits scaled seconds (WaitForSeconds) or one frame (NextFrame).
// The World's scheduler resumes it after update(); it ends at the first frame that finds its
// owning component destroyed or the owner's object inactive in the hierarchy, on
// stopAllCoroutines() and on a scene load. A disabled owner on an active object keeps it running.
class Task {
public:
    struct promise_type {
        double resumeAt = 0;            // scaled time
        std::uint64_t resumeFrame = 0;  // frame number; 0 means "wait on time only"
        bool waitsTime = false;
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

private:
    void destroy() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept;
    void await_resume() const noexcept {}
};

namespace detail {
double scaledNow();
std::uint64_t frameNow();
}  // namespace detail

template <class P>
void WaitForSeconds::await_suspend(std::coroutine_handle<P> h) const noexcept {
    h.promise().waitsTime = true;
    h.promise().resumeAt = detail::scaledNow() + seconds;
    h.promise().resumeFrame = detail::frameNow() + 1;
}

template <class P>
void NextFrame::await_suspend(std::coroutine_handle<P> h) const noexcept {
    h.promise().waitsTime = false;
    h.promise().resumeFrame = detail::frameNow() + 1;
}

}  // namespace sl
