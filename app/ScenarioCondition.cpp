/*
 * Validates and evaluates the JSON conditions of a scenario. Check walks a condition before the
 * run and gives the place and reason of the first thing it refuses. Holds reads the value at the
 * condition's path through ScenarioPath and hands it to Evaluate, which compares it and words what
 * was wanted. Evaluate and its helpers index keys and convert types without testing them again, so
 * a condition must have passed Check before it reaches Holds. Operands given as paths are read
 * anew on each evaluation, and nothing is kept between calls.
 */
#include "app/ScenarioCondition.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/ScenarioPath.h"

namespace sky {
namespace {

using nlohmann::json;

// These keys must stay in step with the branches of Check and Evaluate. A key added here alone
// would be accepted and then fall into the last branch of each, where it is handled as a numeric
// bound.
constexpr const char* kComparisons[] = {"is", "gte", "lte", "between", "near", "active", "contains"};

bool IsComparison(const std::string& key) {
    return std::find_if(std::begin(kComparisons), std::end(kComparisons),
                        [&](const char* c) { return key == c; }) != std::end(kComparisons);
}

// What a constant operand may be: `is` takes any value, `near` a number or a vector, the bounds
// only a number. A path operand skips this test, because its value is known only when the step
// runs.
enum class OperandKind { Any, Number, NumberOrVector };

/// A compared value: a constant, or {"path": P, "plus": N} read when the step runs.
bool CheckOperand(const json& v, OperandKind kind, std::string& at, std::string& why) {
    // An object is taken as a path operand even for `is`, so a condition cannot compare with a
    // literal object. `at` is filled relative to the operand, and the caller puts its own place in
    // front.
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "path" && it.key() != "plus")
                return at = "/" + it.key(), why = "unknown operand property \"" + it.key() + "\"", false;
        if (!v.contains("path") || !v["path"].is_string()) return why = "an operand reads {\"path\": ...}", false;
        if (v.contains("plus") && !v["plus"].is_number()) return at = "/plus", why = "\"plus\" must be a number", false;
        at = "/path";
        return ScenarioPath::CheckPath(v["path"].get<std::string>(), false, why);
    }
    if (kind == OperandKind::Number && !v.is_number()) return why = "expected a number to compare with", false;
    if (kind == OperandKind::NumberOrVector && !v.is_number()) {
        // An empty array is refused here because Apart has no distance for one.
        const bool vector = v.is_array() && !v.empty() &&
                            std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
        if (!vector) return why = "expected a number or an array of numbers", false;
    }
    return true;
}

/// Numbers, and texts that are whole numbers (a cash read-out), as numbers.
bool AsNumber(const json& v, double& out) {
    if (v.is_number()) {
        out = v.get<double>();
        return true;
    }
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    // strtod stops at the first character it cannot use, so the text counts as a number only when
    // `end` reaches its last byte: "1500" gives 1500, "1500 m" is refused. An empty text ends
    // where it starts, hence the separate test for it.
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

/// The value an operand stands for now.
bool Operand(const json& v, json& out, std::string& why, bool& scenarioError) {
    if (!v.is_object()) {
        out = v;
        return true;
    }
    const ScenarioPath::Value read = ScenarioPath::Read(v["path"].get<std::string>());
    if (!read.ok) {
        // Passes on whether the scenario itself is at fault or only the present state of the game,
        // which Holds reports to its caller.
        scenarioError = read.scenarioError;
        return why = read.error, false;
    }
    out = read.value;
    if (v.contains("plus")) {
        // With "plus": 50, a path that reads 100 or the text "100" gives the number 150. Without
        // `plus` the value keeps the type it was read with.
        double n = 0;
        if (!AsNumber(out, n)) return why = "operand " + v["path"].get<std::string>() + " is not a number", false;
        out = n + v["plus"].get<double>();
    }
    return true;
}

/// Distance between two numbers, or two vectors of the same size; false when they are neither.
bool Apart(const json& a, const json& b, double& out) {
    double x = 0, y = 0;
    if (AsNumber(a, x) && AsNumber(b, y)) {
        out = std::abs(x - y);
        return true;
    }
    if (!a.is_array() || !b.is_array() || a.size() != b.size() || a.empty()) return false;
    // Euclidean distance: [0, 3, 0] and [4, 0, 0] give sqrt(16 + 9) = 5.
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_number() || !b[i].is_number()) return false;
        const double d = a[i].get<double>() - b[i].get<double>();
        sum += d * d;
    }
    out = std::sqrt(sum);
    return true;
}

/// A value for a message, cut short when long (a list field, say).
std::string Short(const json& v) {
    constexpr size_t kLimit = 200;
    std::string text = v.dump();
    if (text.size() > kLimit) text = text.substr(0, kLimit) + "...";
    return text;
}

bool Contains(const json& x, const std::string& needle) {
    // Entries that are not texts are searched in their JSON form, so the number 120 matches "12".
    // A value that is neither an array nor a text contains nothing.
    auto has = [&](const json& e) {
        return (e.is_string() ? e.get_ref<const std::string&>() : e.dump()).find(needle) != std::string::npos;
    };
    if (x.is_array()) return std::any_of(x.begin(), x.end(), has);
    return x.is_string() && has(x);
}

/// Evaluates the comparison without `not`: whether it holds, and in `want` what it asks for
/// ("7", ">= 3", "active") for messages. False from the function when it cannot be evaluated.
bool Evaluate(const json& cond, const ScenarioPath::Value& v, bool& holds, std::string& want, std::string& why,
              bool& scenarioError) {
    const json& x = v.value;
    // ScenarioPath::Read reports a missing object as inactive, not as an error, so "active": false
    // also holds when nothing is at the path.
    if (cond.contains("active")) {
        const bool wanted = cond["active"].get<bool>();
        holds = v.active == wanted;
        want = wanted ? "active" : "inactive";
        return true;
    }
    if (cond.contains("contains")) {
        const std::string& needle = cond["contains"].get_ref<const std::string&>();
        holds = Contains(x, needle);
        want = fmt::format("an entry containing \"{}\"", needle);
        return true;
    }
    if (cond.contains("is")) {
        json wanted;
        if (!Operand(cond["is"], wanted, why, scenarioError)) return false;
        double a = 0, b = 0;
        // One side must be a real number before texts are converted: the text "7" equals 7, but
        // the texts "7" and "7.0" are compared as texts and differ.
        const bool numeric = (x.is_number() || wanted.is_number()) && AsNumber(x, a) && AsNumber(wanted, b);
        holds = numeric ? std::abs(a - b) < 1e-6 : x == wanted;
        want = Short(wanted);
        return true;
    }
    if (cond.contains("near")) {
        json wanted;
        if (!Operand(cond["near"], wanted, why, scenarioError)) return false;
        const double within = cond["within"].get<double>();
        double apart = 0;
        if (!Apart(x, wanted, apart))
            return why = fmt::format("{} cannot be compared with {}", Short(x), Short(wanted)), false;
        holds = apart <= within + 1e-9;
        want = fmt::format("within {} of {} ({} apart)", within, wanted.dump(), apart);
        return true;
    }
    double n = 0;
    if (!AsNumber(x, n)) return why = fmt::format("is {}, not a number", Short(x)), false;
    auto bound = [&](const json& operand, double& out) {
        json value;
        if (!Operand(operand, value, why, scenarioError)) return false;
        if (!AsNumber(value, out)) return why = fmt::format("{} is not a number", value.dump()), false;
        return true;
    };
    // The infinite defaults leave the side that is not given open, so all three bound comparisons
    // share one test: gte 3 checks the range from 3 to infinity.
    double lo = -INFINITY, hi = INFINITY;
    if (cond.contains("gte") && !bound(cond["gte"], lo)) return false;
    if (cond.contains("lte") && !bound(cond["lte"], hi)) return false;
    if (cond.contains("between") && (!bound(cond["between"][0], lo) || !bound(cond["between"][1], hi)))
        return false;
    // The small slack absorbs rounding, so 2.9999999999 still passes a lower bound of 3.
    holds = n >= lo - 1e-9 && n <= hi + 1e-9;
    want = cond.contains("gte") ? fmt::format(">= {}", lo)
           : cond.contains("lte") ? fmt::format("<= {}", hi)
                                  : fmt::format("between {} and {}", lo, hi);
    return true;
}

}  // namespace

bool ScenarioCondition::Check(const json& c, std::string& at, std::string& why) {
    at.clear();
    if (!c.is_object()) return why = "expected { \"path\": ..., comparison }", false;
    if (!c.contains("path")) return why = "a condition needs a \"path\"", false;
    if (!c["path"].is_string()) return at = "/path", why = "expected a path (a text)", false;
    std::string comparison;
    // Whatever is not path, not or within has to be the comparison, so a misspelt key is refused
    // instead of being ignored.
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& k = it.key();
        if (k == "path" || k == "not" || k == "within") continue;
        if (!IsComparison(k))
            return at = "/" + k, why = "unknown comparison (is, gte, lte, between, near, active, contains)", false;
        if (!comparison.empty()) return why = "expected exactly one comparison", false;
        comparison = k;
    }
    if (comparison.empty()) return why = "expected exactly one comparison", false;
    if (c.contains("not") && !c["not"].is_boolean()) return at = "/not", why = "expected true or false", false;
    // Both or neither must be there; `at` points at whichever of the two is present.
    if (c.contains("within") != (comparison == "near"))
        return at = c.contains("within") ? "/within" : "/near", why = "\"near\" and \"within\" go together", false;
    if (c.contains("within") && (!c["within"].is_number() || c["within"].get<double>() < 0))
        return at = "/within", why = "expected a tolerance (a number of 0 or more)", false;

    const json& v = c[comparison];
    std::string sub;
    at = "/" + comparison;
    if (comparison == "between") {
        if (!v.is_array() || v.size() != 2) return why = "expected [low, high]", false;
        // The places add up: a bad `plus` in the upper limit is reported at "/between/1/plus".
        for (size_t b = 0; b < 2; ++b)
            if (!CheckOperand(v[b], OperandKind::Number, sub, why)) return at += "/" + std::to_string(b) + sub, false;
    } else if (comparison == "active") {
        if (!v.is_boolean()) return why = "expected true or false", false;
        if (!ScenarioPath::CheckObjectPath(c["path"].get<std::string>(), why))
            return at = "/path", why = "\"active\" needs an object path (A/B/C)", false;
    } else if (comparison == "contains") {
        if (!v.is_string()) return why = "expected a text", false;
    } else {
        const OperandKind kind = comparison == "is"     ? OperandKind::Any
                                 : comparison == "near" ? OperandKind::NumberOrVector
                                                        : OperandKind::Number;
        if (!CheckOperand(v, kind, sub, why)) return at += sub, false;
    }
    at = "/path";
    return ScenarioPath::CheckPath(c["path"].get<std::string>(), false, why);
}

bool ScenarioCondition::Holds(const json& cond, std::string& why, bool& scenarioError) {
    scenarioError = false;
    const std::string& path = cond["path"].get_ref<const std::string&>();
    const ScenarioPath::Value v = ScenarioPath::Read(path);
    if (!v.ok) {
        scenarioError = v.scenarioError;
        why = v.error;
        return false;
    }
    bool holds = false;
    std::string want;
    // A comparison that cannot be made fails whatever `not` says; negation applies only to a
    // result that was reached.
    if (!Evaluate(cond, v, holds, want, why, scenarioError)) return false;
    const bool negated = cond.value("not", false);
    if (holds != negated) return true;
    if (cond.contains("contains")) {
        const std::string& needle = cond["contains"].get_ref<const std::string&>();
        why = negated ? fmt::format("{} has an entry containing \"{}\", expected none", path, needle)
                      : fmt::format("no entry of {} contains \"{}\"", path, needle);
        return false;
    }
    const std::string seen = cond.contains("active") ? (v.active ? "active" : "inactive") : Short(v.value);
    why = fmt::format("{} is {}, expected {}{}", path, seen, negated ? "not " : "", want);
    return false;
}

}  // namespace sky
