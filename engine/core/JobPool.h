#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace sky {

/// The runtime's worker threads, made once and shared by everything that works in parallel
/// (navmesh tiles, background scene parsing), so no subsystem makes threads of its own.
class JobPool {
public:
    /// Work its owner hands to a worker every frame and collects later in the frame: running one
    /// allocates nothing, unlike Submit.
    class Job {
    public:
        virtual ~Job() = default;
        /// The work, on a worker (or on the waiting thread when no worker took it yet).
        virtual void Run() = 0;

    private:
        friend class JobPool;
        bool queued_ = false;
        std::atomic<bool> running_{false};  // read by a waiter spinning without the lock
    };

    /// `workers` 0 takes one fewer than the machine's hardware threads (at least one).
    explicit JobPool(unsigned workers = 0);
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    /// Runs `job` on a worker; the future holds its result once it has run.
    template <class F>
    auto Submit(F&& job) -> std::future<std::invoke_result_t<F>> {
        using R = std::invoke_result_t<F>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(job));
        std::future<R> result = task->get_future();
        Push([task] { (*task)(); });
        return result;
    }
    /// Runs body(i) for every i in [0, count) on the calling thread and up to `maxThreads` - 1
    /// workers (0: all of them); returns when all have run.
    void ParallelFor(size_t count, const std::function<void(size_t)>& body, size_t maxThreads = 0);
    [[nodiscard]] size_t WorkerCount() const { return workers_.size(); }
    /// Starts `job` on a worker; it must not be started again before Wait returns.
    void Start(Job& job);
    /// Returns once `job` has run: at once when it has, here and now when no worker took it yet.
    void Wait(Job& job);

private:
    void Push(std::function<void()> job);
    void Work();

    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> queue_;
    std::vector<Job*> started_;  // keeps its room, so starting a job allocates nothing
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ran_;
    bool stopping_ = false;
};

}  // namespace sky
