#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace sky::services {

/// The handlers an SDK notification calls, added and removed by id. Raising works on a copy, so a
/// handler may add or remove handlers.
template <class... A>
class SdkListeners {
public:
    using Id = uint32_t;
    /// Adds a handler; the id removes it again.
    Id Add(std::function<void(A...)> fn) {
        handlers_.emplace_back(++lastId_, std::move(fn));
        return lastId_;
    }
    /// Removes a handler (an unknown id does nothing).
    void Remove(Id id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    /// Calls every handler in the order added.
    void Raise(A... args) const {
        const auto copy = handlers_;
        for (const auto& h : copy) h.second(args...);
    }
    [[nodiscard]] size_t Count() const { return handlers_.size(); }
    /// The handlers as they are now, for raising later on another thread.
    [[nodiscard]] std::vector<std::function<void(A...)>> Snapshot() const {
        std::vector<std::function<void(A...)>> fns;
        for (const auto& h : handlers_) fns.push_back(h.second);
        return fns;
    }

private:
    std::vector<std::pair<Id, std::function<void(A...)>>> handlers_;
    Id lastId_ = 0;
};

}  // namespace sky::services
