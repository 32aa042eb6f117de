#pragma once
// Timed routines: C++20 coroutines that the frame loop resumes on the main thread.
//
//   Routine Blink() {
//       co_await WaitSeconds{0.5};
//       co_await WaitUntil{[] { return ready; }};
//       AssetRequest req(path);
//       co_await req;
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

class AssetRequest;

struct WaitSeconds {
    double seconds;
};

struct WaitUntil {
    std::function<bool()> condition;
};

namespace detail {

enum class WaitKind { Seconds, Until, Request };

struct RoutinePromise;

struct RoutineWait {
    WaitKind kind = WaitKind::Seconds;  // every co_await sets it
    std::int64_t due = 0;               // microseconds, for Seconds
    std::function<bool()> condition;    // for Until
    AssetRequest* request = nullptr;    // for Request
    std::uint64_t sinceFrame = 0;       // frame in which the wait began
};

struct RoutinePromise {
    std::int64_t time = 0;  // the routine's own clock, in microseconds
    RoutineWait wait;
    std::exception_ptr error;

    struct InitialAwait {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    auto get_return_object();
    InitialAwait initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    struct SecondsAwaiter {
        RoutinePromise* p;
        std::int64_t due;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {
            p->wait = {};
            p->wait.kind = WaitKind::Seconds;
            p->wait.due = due;
        }
        void await_resume() const noexcept { p->time = due; }
    };
    struct UntilAwaiter {
        RoutinePromise* p;
        std::function<bool()> condition;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept {
            p->wait = {};
            p->wait.kind = WaitKind::Until;
            p->wait.condition = std::move(condition);
        }
        void await_resume() const noexcept {}
    };
    struct RequestAwaiter {
        RoutinePromise* p;
        AssetRequest* request;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const;  // sends the request (engine)
        void await_resume() const noexcept {}
    };

    SecondsAwaiter await_transform(WaitSeconds w) noexcept;
    UntilAwaiter await_transform(WaitUntil w) noexcept { return {this, std::move(w.condition)}; }
    RequestAwaiter await_transform(AssetRequest& r) noexcept { return {this, &r}; }
};

}  // namespace detail

// A move-only handle on a routine's coroutine frame. Destroying it destroys the frame, which
// releases everything the routine holds.
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    Handle handle() const { return m_handle; }
    explicit operator bool() const { return static_cast<bool>(m_handle); }
    void reset() {
        if (m_handle) std::exchange(m_handle, {}).destroy();
    }

private:
    Handle m_handle;
};

inline auto detail::RoutinePromise::get_return_object() {
    return Routine(Routine::Handle::from_promise(*this));
}

inline detail::RoutinePromise::SecondsAwaiter detail::RoutinePromise::await_transform(WaitSeconds w) noexcept {
    // Seconds are converted to the microsecond clock once, then counted from the routine's own time,
    // so a chain of waits does not drift with the frame rate.
    const double us = w.seconds * 1e6;
    const std::int64_t step = us <= 0 ? 0 : static_cast<std::int64_t>(us + 0.5);
    return {this, time + step};
}
