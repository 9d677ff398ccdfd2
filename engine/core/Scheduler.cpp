/*
 * Drives coroutines, delayed calls and timed destruction from two frame phases. A started routine
 * runs to its first wait, which leaves a RoutineWait in its promise; each phase then polls those
 * waits and resumes the ones that are due. Stopping or cancelling only marks an entry dead, and
 * Compact removes dead entries at the end of a phase, so indices stay valid while game code runs
 * in the middle of a pass. Routine ids rise in list order, which the binary searches rely on.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace sky {

namespace detail {
double GameTimeNow() { return Time::GameTime(); }
double RealTimeNow() { return Time::RealTime(); }
int64_t FrameNow() { return Time::FrameCount(); }
}  // namespace detail

// Awaiting a routine that has ended, or an empty handle with id 0, goes on without suspending, and
// so does any await while no World exists.
bool RoutineHandle::await_ready() const noexcept {
    World* rt = World::TryGet();
    return !rt || !rt->GetScheduler().IsRunning(*this);
}

namespace {
// Frame sums of 1/fps drift by a few ulps; a wait of exactly 1 s must end on frame 60, not 61.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scheduler::Scheduler() {
    routines_.reserve(256);
    invokes_.reserve(64);
    destroys_.reserve(64);
    running_.reserve(16);
}

// Frees the frames of routines still suspended; killed ones already have a null handle.
Scheduler::~Scheduler() {
    for (RoutineEntry& e : routines_)
        if (e.handle) e.handle.destroy();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    // The entry goes in before the first resume, so a routine started from inside this one gets a
    // higher id and a later place, keeping routines_ sorted by id.
    const uint32_t id = nextId_++;
    routines_.push_back({handle, &owner, id, false});
    ++owner.routineCount_;
    Resume(routines_.size() - 1);
    // The id is returned even if the routine already finished in that first run; IsRunning then
    // reports false for it.
    return {id};
}

void Scheduler::Resume(size_t index) {
    // Id and handle are copied because the resumed code may start routines, and the growing vector
    // could move its entries.
    const uint32_t id = routines_[index].id;
    const Routine::Handle handle = routines_[index].handle;
    running_.push_back(id);
    handle.resume();
    running_.pop_back();
    // Entries are only reordered by Compact, which never runs inside a resume.
    RoutineEntry& e = routines_[index];
    // The id has left running_ by now, so Kill frees a finished frame at once. The next test
    // covers a routine stopped during its own run, whose frame Kill had to leave alone.
    if (!e.dead && handle.done()) Kill(e);
    if (e.dead && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::Kill(RoutineEntry& e) {
    if (e.dead) return;
    e.dead = true;
    --e.owner->routineCount_;
    routinesDirty_ = true;
    // A routine that is executing right now is destroyed once it suspends (see Resume).
    if (std::find(running_.begin(), running_.end(), e.id) == running_.end()) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::Stop(RoutineHandle handle) {
    auto it = std::lower_bound(routines_.begin(), routines_.end(), handle.id,
                               [](const RoutineEntry& e, uint32_t id) { return e.id < id; });
    if (it != routines_.end() && it->id == handle.id) Kill(*it);
}

// The per-component count spares a scan for owners without routines. Kill erases nothing, so the
// loop's iterators hold.
void Scheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (RoutineEntry& e : routines_)
        if (e.owner == &owner && !e.dead) Kill(e);
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    auto it = std::lower_bound(routines_.begin(), routines_.end(), handle.id,
                               [](const RoutineEntry& e, uint32_t id) { return e.id < id; });
    return it != routines_.end() && it->id == handle.id && !it->dead;
}

size_t Scheduler::RoutineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.dead; }));
}

bool Scheduler::IsDue(const RoutineWait& w, bool endOfFrame) const {
    using K = RoutineWait::Kind;
    // The end-of-frame pass ignores the frame number, so such a wait may end in the frame it began
    // in; every other wait needs a later frame.
    if (endOfFrame) return w.kind == K::EndOfFrame;
    if (w.kind == K::EndOfFrame || Time::FrameCount() <= w.frame) return false;
    switch (w.kind) {
        case K::Scaled: return Time::GameTime() + kTimeSlack >= w.until;
        case K::Real: return Time::RealTime() + kTimeSlack >= w.until;
        case K::NextFrame: return true;
        case K::Until: return (*w.predicate)();
        // A waiter placed after the awaited routine resumes in the same pass that ends it. One
        // placed before was already checked and resumes a frame later: routine 1 waiting for
        // routine 2, for example.
        case K::Routine: return !IsRunning({w.routine});
        default: return false;
    }
}

void Scheduler::RunRoutines(bool endOfFrame) {
    // The count is fixed up front: routines started during the pass have already run to their
    // first wait and are not polled until the next pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].dead) continue;
        if (IsDue(routines_[i].handle.promise().wait, endOfFrame)) Resume(i);
    }
}

void Scheduler::Invoke(Component& owner, const OperationInfo& op, void* self, float delay, float repeat) {
    // The frame number keeps even a zero delay from firing in the frame that scheduled it.
    invokes_.push_back({&owner, &op, self, Time::GameTime() + delay, Time::FrameCount(), repeat, false});
    ++owner.invokeCount_;
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view opName) {
    if (owner.invokeCount_ == 0) return;
    for (InvokeEntry& e : invokes_) {
        if (e.owner == &owner && !e.dead && e.op->name == opName) {
            e.dead = true;
            --e.owner->invokeCount_;
            invokesDirty_ = true;
        }
    }
}

void Scheduler::CancelAllInvokes(const Component& owner) {
    if (owner.invokeCount_ == 0) return;
    for (InvokeEntry& e : invokes_) {
        if (e.owner == &owner && !e.dead) {
            e.dead = true;
            --e.owner->invokeCount_;
            invokesDirty_ = true;
        }
    }
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view opName) const {
    if (owner.invokeCount_ == 0) return false;
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const InvokeEntry& e) { return e.owner == &owner && !e.dead && e.op->name == opName; });
}

void Scheduler::DestroyLater(Object& target, float delay) {
    destroys_.push_back({Ref<Object>(target), Time::GameTime() + delay});
}

void Scheduler::RunUpdatePhase() {
    RunRoutines(false);

    // Read after the routines ran, so calls they scheduled are in the list but held back by their
    // frame number.
    const double now = Time::GameTime() + kTimeSlack;
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].dead || invokes_[i].due > now || invokes_[i].frame >= Time::FrameCount()) continue;
        // The call may add or cancel invokes: copy what it needs and look the entry up again after.
        const OperationInfo* op = invokes_[i].op;
        void* self = invokes_[i].self;
        if (invokes_[i].repeat > 0) {
            // The next due time builds on the last one, not on now, so lateness does not add up:
            // due at 1.0 with repeat 0.5 and fired at 1.01, it is next due at 1.5. An entry fires
            // at most once per pass.
            invokes_[i].due += invokes_[i].repeat;
        } else {
            // Retired before the call, so the operation sees itself as no longer pending and may
            // schedule itself again.
            invokes_[i].dead = true;
            --invokes_[i].owner->invokeCount_;
            invokesDirty_ = true;
        }
        op->call(self, Arg{});
    }

    if (!destroys_.empty()) {
        // Destroy may queue more timed destructions: walk by index.
        for (size_t i = 0; i < destroys_.size();) {
            if (destroys_[i].due <= now) {
                Ref<Object> target = destroys_[i].target;
                // Erasing shifts the next entry into slot i, so i stays put. The Ref is copied
                // first because the erase overwrites it.
                destroys_.erase(destroys_.begin() + static_cast<std::ptrdiff_t>(i));
                if (target) Destroy(target.Get());
            } else {
                ++i;
            }
        }
    }
    Compact();
}

void Scheduler::RunEndOfFramePhase() {
    RunRoutines(true);
    Compact();
}

void Scheduler::Compact() {
    if (routinesDirty_) {
        // A dead routine that still has a handle is kept, as its frame has yet to be destroyed.
        // erase_if preserves the order of the rest, and with it the sorting by id.
        std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead && !e.handle; });
        routinesDirty_ = false;
    }
    if (invokesDirty_) {
        std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
        invokesDirty_ = false;
    }
}

}  // namespace sky
