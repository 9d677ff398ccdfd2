#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace sky {

namespace detail {
double GameTimeNow();
double RealTimeNow();
int64_t FrameNow();
}  // namespace detail

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind : uint8_t { None, Scaled, Real, NextFrame, EndOfFrame, Until, Routine };
    Kind kind = Kind::None;
    double until = 0;                             // Scaled / Real: resume when that time is reached
    int64_t frame = 0;                            // the frame it was suspended in: no wait but the
                                                  // end of frame resumes within that same frame
    const std::function<bool()>* predicate = nullptr;  // Until: lives in the awaiter, inside the frame
    uint32_t routine = 0;                         // Routine: id of the routine waited for
};

/// A timed routine: a C++20 coroutine started on a component with StartRoutine. It runs at once
/// until its first wait and then resumes in the frame phase its wait asks for.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code throws nothing; a stray exception is a bug worth stopping at.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine over to the scheduler.
    [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

/// Handle of a started routine, for stopping it or waiting for its end (`co_await handle`).
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }

    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::Routine, 0, detail::FrameNow(), nullptr, id};
    }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (a pause at 0.001 stretches it a thousandfold).
struct Wait {
    // Spelled out: clang before 16 cannot make an aggregate from parentheses, and the fuzz build is clang.
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::Scaled, detail::GameTimeNow() + seconds, detail::FrameNow(), nullptr, 0};
    }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitReal {
    explicit WaitReal(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::Real, detail::RealTimeNow() + seconds, detail::FrameNow(), nullptr, 0};
    }
    void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::NextFrame, 0, detail::FrameNow(), nullptr, 0};
    }
    void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after late update and drawing.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::EndOfFrame, 0, detail::FrameNow(), nullptr, 0};
    }
    void await_resume() const noexcept {}
};

/// Resumes in the first later routine phase in which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::Until, 0, detail::FrameNow(), &predicate, 0};
    }
    void await_resume() const noexcept {}
};

}  // namespace sky
