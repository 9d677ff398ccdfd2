#include "engine/core/JobPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace sky {

namespace {
// Room for the jobs started at once before the list grows.
constexpr size_t kStartedRoom = 16;
// How long Wait spins for a running job before it blocks: about a thread's wake-up.
constexpr auto kSpin = std::chrono::microseconds(30);
}  // namespace

JobPool::JobPool(unsigned workers) {
    started_.reserve(kStartedRoom);
    if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency() - 1);
    workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

JobPool::~JobPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void JobPool::Push(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JobPool::Start(Job& job) {
    {
        std::lock_guard lock(mutex_);
        job.queued_ = true;
        started_.push_back(&job);
    }
    wake_.notify_one();
}

void JobPool::Wait(Job& job) {
    std::unique_lock lock(mutex_);
    if (job.queued_) {
        // No worker took it: running it here beats waiting for one to wake.
        started_.erase(std::find(started_.begin(), started_.end(), &job));
        job.queued_ = false;
        lock.unlock();
        job.Run();
        return;
    }
    if (!job.running_.load(std::memory_order_acquire)) return;
    // A job about to end is caught by a short spin, sparing the wake-up of a blocked thread; one
    // with longer to go is waited for blocked, leaving the core to the worker and other programs.
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (job.running_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    lock.lock();
    ran_.wait(lock, [&job] { return !job.running_.load(std::memory_order_acquire); });
}

void JobPool::Work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || !started_.empty(); });
        if (!started_.empty()) {
            Job& job = *started_.front();
            started_.erase(started_.begin());
            job.queued_ = false;
            job.running_.store(true, std::memory_order_relaxed);
            lock.unlock();
            job.Run();
            job.running_.store(false, std::memory_order_release);
            lock.lock();
            ran_.notify_all();
            continue;
        }
        if (queue_.empty()) return;
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        job();
    }
}

void JobPool::ParallelFor(size_t count, const std::function<void(size_t)>& body, size_t maxThreads) {
    if (count == 0) return;
    // Helpers that start after all indices are taken only look at the shared counter, so the
    // caller never waits for a queued helper and may return while one is still pending.
    struct Shared {
        std::atomic<size_t> next{0};
        size_t done = 0;
        std::mutex mutex;
        std::condition_variable finished;
    };
    auto shared = std::make_shared<Shared>();
    const std::function<void(size_t)>* fn = &body;
    auto drain = [shared, fn, count] {
        size_t ran = 0;
        for (size_t i; (i = shared->next.fetch_add(1)) < count; ++ran) (*fn)(i);
        if (ran == 0) return;
        std::lock_guard lock(shared->mutex);
        shared->done += ran;
        if (shared->done == count) shared->finished.notify_all();
    };
    size_t helpers = std::min(count - 1, workers_.size());
    if (maxThreads > 0) helpers = std::min(helpers, maxThreads - 1);
    for (size_t h = 0; h < helpers; ++h) Push(drain);
    drain();
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == count; });
}

}  // namespace sky
