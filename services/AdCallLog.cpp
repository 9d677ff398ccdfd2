/*
 * Collects SDK calls as text in one list shared by the whole process, masking the unit before
 * anything is stored.
 */
#include "services/AdCallLog.h"

#include <fmt/format.h>

namespace sky::services {
namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
// Long runs show ads for hours: keep the recent calls only.
constexpr size_t kMaxCalls = 4096;

}  // namespace

void AdCallLog::Record(std::string_view sdk, std::string_view call, std::string_view unit, std::string_view extra) {
    std::string args = Mask(unit);
    // The comma appears only after a unit: "****, top" with one, plain "top" without.
    if (!extra.empty()) args += args.empty() ? std::string(extra) : fmt::format(", {}", extra);
    auto& calls = Calls();
    // At 4096 entries the oldest 2048 go together, so the costly shift to the front happens
    // rarely.
    if (calls.size() >= kMaxCalls) calls.erase(calls.begin(), calls.begin() + kMaxCalls / 2);
    calls.push_back(fmt::format("{}.{}({})", sdk, call, args));
}

const std::vector<std::string>& AdCallLog::Entries() { return Calls(); }

void AdCallLog::Clear() { Calls().clear(); }

std::string AdCallLog::Mask(std::string_view secret) { return secret.empty() ? std::string() : "****"; }

}  // namespace sky::services
