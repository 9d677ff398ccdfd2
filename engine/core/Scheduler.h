#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace sky {

class Component;
class Object;
struct OperationInfo;

/// Runs the timed routines and delayed calls of all components, and timed destruction.
/// Entries keep their start order, so the same inputs resume in the same order. Steady state
/// allocates nothing: entries live in reserved vectors compacted in place.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts a routine owned by a component; it runs now until its first wait.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    /// Stops every routine of the component.
    void StopAll(const Component& owner);
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    [[nodiscard]] size_t RoutineCount() const;

    /// Calls an operation of the component by name after `delay` scaled seconds, then every
    /// `repeat` seconds when repeat > 0.
    void Invoke(Component& owner, const OperationInfo& op, void* self, float delay, float repeat);
    void CancelInvoke(const Component& owner, std::string_view opName);
    void CancelAllInvokes(const Component& owner);
    [[nodiscard]] bool IsInvoking(const Component& owner, std::string_view opName) const;

    /// Destroys an object after `delay` scaled seconds.
    void DestroyLater(Object& target, float delay);

    /// Frame phase: routines whose waits are over, then delayed calls and timed destruction.
    void RunUpdatePhase();
    /// Frame phase: routines waiting for the end of the frame.
    void RunEndOfFramePhase();

private:
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        uint32_t id;
        bool dead;
    };
    struct InvokeEntry {
        Component* owner;
        const OperationInfo* op;
        void* self;
        double due;
        int64_t frame;  // frame it was scheduled in: it fires in a later frame
        float repeat;
        bool dead;
    };
    struct DestroyEntry {
        Ref<Object> target;
        double due;
    };

    void RunRoutines(bool endOfFrame);
    bool IsDue(const RoutineWait& wait, bool endOfFrame) const;
    void Resume(size_t index);
    void Kill(RoutineEntry& entry);
    void Compact();

    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<DestroyEntry> destroys_;
    std::vector<uint32_t> running_;  // ids of routines executing now, innermost last
    uint32_t nextId_ = 1;
    bool routinesDirty_ = false;
    bool invokesDirty_ = false;
};

}  // namespace sky
