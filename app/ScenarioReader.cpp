/*
 * Reads a JSON scenario file into one flat list of steps and refuses it at the first fault found.
 * Read resets the result and starts a Reading, which checks a file's top-level properties, then
 * its steps in order, putting the steps of an included file where the include stood. The checks
 * return a place relative to the value they were given, and their callers put their own part in
 * front until Report writes file, place and reason as one line. Paths, operations, keys and store
 * values are judged by ScenarioPath, conditions by ScenarioCondition. Kept steps carry their own
 * file and place, from which Where words later messages in the same form.
 */
#include "app/ScenarioReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "app/ScenarioCondition.h"
#include "app/ScenarioPath.h"
#include "engine/assets/Assets.h"

namespace sky {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

/// Each step kind and the other properties it may have.
struct StepKind {
    const char* name;
    // Extras are allowed here, not required; Step itself insists on the "value" of a set and the
    // "timeout" of an until.
    std::vector<const char*> extras;
};
// Step refuses any property that is neither the kind's name nor one of its extras, so a new option
// has to be added here as well as in its check. The table's order also decides which of two
// clashing kinds a message names first.
const StepKind kKinds[] = {{"wait", {}},          {"waitReal", {}},   {"call", {"args"}}, {"click", {}},
                           {"key", {"hold"}},      {"set", {"value"}}, {"until", {"timeout"}},
                           {"expect", {}},         {"include", {}},    {"screenshot", {}}};
// Kept by hand in step with kKinds; it only feeds the message for an unknown step.
constexpr const char* kKindList = "wait, waitReal, call, click, key, set, until, expect, include or screenshot";

/// A place and a reason inside the document being checked.
struct Fault {
    std::string at;
    std::string why;
};

// Returns false so that a check can fill in the fault and leave in a single return statement.
bool Fail(Fault& f, std::string at, std::string why) {
    f = {std::move(at), std::move(why)};
    return false;
}

/// Seconds of a wait, hold or timeout: a finite number from 0 (above 0 for a timeout) to the limit.
bool CheckSeconds(const json& v, bool positive, std::string& why) {
    // The type test has to come first, because get<double> throws on a value that is not a number.
    const bool ok = v.is_number() && (positive ? v.get<double>() > 0 : v.get<double>() >= 0) &&
                    v.get<double>() <= ScenarioReader::kMaxSeconds;
    if (!ok)
        why = fmt::format("expected seconds: a number {} {} to {}", positive ? "above" : "from", 0,
                          ScenarioReader::kMaxSeconds);
    return ok;
}

/// Numbers in a value written to a field must fit the floats the game keeps.
bool CheckFloats(const json& v, std::string& at, std::string& why) {
    // Only floating-point numbers need the test: the largest 64-bit integer, about 1.8e19, is far
    // below FLT_MAX, about 3.4e38.
    if (v.is_number_float() && std::abs(v.get<double>()) > FLT_MAX) return why = "number too large", false;
    if (!v.is_structured()) return true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string key = v.is_array() ? std::to_string(std::distance(v.begin(), it)) : it.key();
        std::string inner;
        // The place is built from the inside out. For {"a": [1, 1e39]} the number itself leaves
        // inner empty, the array makes it "/1" and the object "/a/1"; Step then puts "/value" in
        // front.
        if (!CheckFloats(it.value(), inner, why)) return at = "/" + key + inner, false;
    }
    return true;
}

/// The argument of an operation taking `kind`.
bool CheckArg(const json& a, ArgKind kind, std::string& why) {
    switch (kind) {
        case ArgKind::None: return true;
        case ArgKind::Bool:
            if (!a.is_boolean()) return why = "expected true or false", false;
            return true;
        case ArgKind::Int:
            // Unsigned values are compared as unsigned, since 18446744073709551615 read as int64_t
            // would become -1 and pass as an int.
            if (!a.is_number_integer() || (a.is_number_unsigned() ? a.get<uint64_t>() > INT_MAX
                                                                  : a.get<int64_t>() < INT_MIN || a.get<int64_t>() > INT_MAX))
                return why = "expected an integer (a whole number that fits an int)", false;
            return true;
        case ArgKind::Float:
            if (!a.is_number() || std::abs(a.get<double>()) > FLT_MAX) return why = "expected a number", false;
            return true;
        case ArgKind::String:
            if (!a.is_string()) return why = "expected a text", false;
            return true;
        case ArgKind::Object:
            // A null is accepted as the argument, besides the text of a path.
            if (!a.is_string() && !a.is_null()) return why = "expected an object path or null", false;
            return true;
    }
    return true;
}

bool CheckScreenshotName(const json& v, std::string& why) {
    if (!v.is_string()) return why = "expected a file name ending in .png", false;
    const fs::path name = v.get<std::string>();
    // The comparison is case-sensitive, so "shot.PNG" is refused; a bare ".png" is too, as the
    // library counts that as a stem without an extension.
    if (name.extension() != ".png" || name.stem().empty()) return why = "expected a file name ending in .png", false;
    // Compares whole path components: "a..b.png" and "sub/shot.png" pass, while "sub/../shot.png"
    // is refused although it would end up in the same folder.
    if (name.is_absolute() || std::find(name.begin(), name.end(), "..") != name.end())
        return why = "expected a name inside the report's folder (relative, without \"..\")", false;
    return true;
}

/// Reads a JSON file within the engine's limits (size, nesting, numbers); a failure is an error line.
bool ParseDocument(const fs::path& file, json& doc, std::string& error) {
    std::error_code ec;
    // The error_code overload reports failure instead of throwing. A directory is turned away here
    // as well, not only a missing file.
    if (!fs::is_regular_file(file, ec)) {
        error = fmt::format("{}: cannot be read (no such file)", file.string());
        return false;
    }
    return Assets::ParseFile(file, doc, error);
}

// One object serves the scenario and everything it includes, so all steps land in the same list
// and the cycle check sees the whole chain of open files.
class Reading {
public:
    explicit Reading(Scenario& out) : out_(out) {}

    /// Reads one file (the scenario, or an included one) and appends its steps.
    bool File(const fs::path& file, bool included, std::string& error) {
        json doc;
        if (!ParseDocument(file, doc, error)) return false;
        Fault f;
        if (!Top(doc, included, f)) return Report(file, f, error);
        // Top has made sure that "steps" exists and is an array; on a non-const document this
        // lookup would otherwise insert a null.
        const json& steps = doc["steps"];
        for (size_t i = 0; i < steps.size(); ++i) {
            const std::string at = fmt::format("/steps/{}", i);
            std::string kind;
            if (!Step(steps[i], kind, f)) return Report(file, {at + f.at, f.why}, error);
            if (kind != "include") {
                // The place counts within the step's own file, not within the merged list, so that
                // a message leads back to the text where the step was written.
                out_.steps.push_back({steps[i], kind, file, at});
                continue;
            }
            // An include is relative to the file that names it, not to the outermost scenario:
            // "b.json" inside "sub/a.json" means "sub/b.json".
            const fs::path next = (file.parent_path() / steps[i]["include"].get<std::string>()).lexically_normal();
            std::error_code ec;
            // A path the system cannot even look up (too long, say) is an unreadable include.
            const fs::path key = fs::weakly_canonical(next, ec);
            if (ec)
                return Report(file, {at + "/include", fmt::format("cannot read {} ({})", next.string(), ec.message())},
                              error);
            // Only files still open count as a cycle, so including the same file twice in a row is
            // allowed and adds its steps twice. The canonical form makes different spellings of
            // one file compare equal.
            if (std::find(open_.begin(), open_.end(), key) != open_.end())
                return Report(file, {at + "/include", "include cycle: " + Chain(next)}, error);
            // Tested here, although ParseDocument tests it too, so that the message points at the
            // include step in the including file.
            if (!fs::is_regular_file(next, ec))
                return Report(file, {at + "/include", fmt::format("cannot read {} (no such file)", next.string())},
                              error);
            open_.push_back(key);
            chain_.push_back(next);
            // The error already names the inner file and passes up unchanged. The two stacks stay
            // unpopped on this way out, which does no harm because a failure ends the entire read.
            if (!File(next, true, error)) return false;
            open_.pop_back();
            chain_.pop_back();
        }
        return true;
    }

    /// Starts with the scenario file itself on the chain of open files.
    void Open(const fs::path& file) {
        // Has to happen before File: otherwise a scenario including itself would be read a second
        // time before the cycle was noticed.
        std::error_code ec;
        const fs::path key = fs::weakly_canonical(file, ec);
        // Unresolvable, the file cannot be read either, and reading it says so.
        open_.push_back(ec ? file : key);
        chain_.push_back(file);
    }

private:
    static bool Report(const fs::path& file, const Fault& f, std::string& error) {
        error = fmt::format("{}: at {}: {}", file.string(), f.at.empty() ? "/" : f.at, f.why);
        return false;
    }

    // Gives the files by name in the order they were opened, ending with the one met again, as in
    // "a.json -> b.json -> a.json".
    std::string Chain(const fs::path& again) const {
        std::string text;
        for (const fs::path& p : chain_) text += p.filename().string() + " -> ";
        return text + again.filename().string();
    }

    // Checks the properties outside the steps and, for the outermost file only, copies them to the
    // result. Properties left out keep the values of a fresh Scenario, or the name Read gave it.
    bool Top(const json& doc, bool included, Fault& f) {
        if (!doc.is_object()) return Fail(f, "/", "a scenario is a JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& k = it.key();
            const bool known = k == "name" || k == "steps" ||
                               (!included && (k == "seed" || k == "scene" || k == "fps" || k == "store"));
            if (!known)
                return Fail(f, "/" + k,
                            included && (k == "seed" || k == "scene" || k == "fps" || k == "store")
                                ? "an included file brings only steps; set this in the including scenario"
                                : "unknown scenario property (name, seed, scene, fps, store, steps)");
        }
        if (doc.contains("name") && !doc["name"].is_string()) return Fail(f, "/name", "expected a text");
        if (!doc.contains("steps") || !doc["steps"].is_array()) return Fail(f, "/steps", "expected an array of steps");
        // An included file may have a name, and it must be a text, but it is not used.
        if (included) return true;
        if (doc.contains("name")) out_.name = doc["name"].get<std::string>();
        if (doc.contains("seed")) {
            // A negative number or one written with a fraction, such as 5.0, does not count as
            // unsigned and is refused.
            if (!doc["seed"].is_number_unsigned()) return Fail(f, "/seed", "expected a whole number of 0 or more");
            out_.seed = doc["seed"].get<uint64_t>();
        }
        if (doc.contains("fps")) {
            const json& fps = doc["fps"];
            // An integer too large for int64_t turns negative in the conversion and so fails the
            // lower bound.
            if (!fps.is_number_integer() || fps.get<int64_t>() < 1 || fps.get<int64_t>() > 1000)
                return Fail(f, "/fps", "expected an integer from 1 to 1000");
            out_.fps = fps.get<int>();
        }
        if (doc.contains("scene")) {
            if (!doc["scene"].is_string()) return Fail(f, "/scene", "expected a scene name");
            out_.scene = doc["scene"].get<std::string>();
        }
        if (doc.contains("store")) {
            if (!doc["store"].is_object()) return Fail(f, "/store", "expected { key: integer or text }");
            std::string why;
            for (auto it = doc["store"].begin(); it != doc["store"].end(); ++it)
                if (it.key().empty() || !ScenarioPath::CheckStoreValue(*it, why))
                    return Fail(f, "/store/" + it.key(), it.key().empty() ? "a store key is not empty" : why);
            out_.store = doc["store"];
        }
        return true;
    }

    // Checks one step and sets its kind. Places in the fault are relative to the step, with an
    // empty one meaning the step as a whole; File adds "/steps/N".
    static bool Step(const json& s, std::string& kind, Fault& f) {
        if (!s.is_object()) return Fail(f, "", "a step is an object");
        const StepKind* found = nullptr;
        // The loop goes on after a match in order to catch a second kind: {"wait": 1, "click":
        // "A"} is refused instead of one of them being silently dropped.
        for (const StepKind& k : kKinds) {
            if (!s.contains(k.name)) continue;
            if (found) return Fail(f, "", fmt::format("a step does one thing: \"{}\" or \"{}\"", found->name, k.name));
            found = &k;
        }
        if (!found) return Fail(f, "", fmt::format("unknown step (expected {})", kKindList));
        kind = found->name;
        for (auto it = s.begin(); it != s.end(); ++it) {
            const bool extra = std::any_of(found->extras.begin(), found->extras.end(),
                                           [&](const char* e) { return it.key() == e; });
            if (it.key() != kind && !extra)
                return Fail(f, "/" + it.key(), fmt::format("a {} step has no property \"{}\"", kind, it.key()));
        }
        // The key is known to exist from the search above, which a lookup on a const object relies
        // on.
        const json& v = s[kind];
        const std::string at = "/" + kind;
        std::string why, inner;
        if (kind == "wait" || kind == "waitReal") {
            if (!CheckSeconds(v, false, why)) return Fail(f, at, why);
        } else if (kind == "call") {
            if (!v.is_string()) return Fail(f, at, "expected \"Type.Operation\" or \"path:Type.Operation\"");
            ArgKind arg = ArgKind::None;
            if (!ScenarioPath::CheckOperation(v.get<std::string>(), arg, why)) return Fail(f, at, why);
            // Without "args" the list counts as empty, so an operation taking no argument can
            // leave it out.
            const json args = s.value("args", json::array());
            if (!args.is_array()) return Fail(f, "/args", "expected an array");
            if (args.size() != (arg == ArgKind::None ? 0u : 1u))
                return Fail(f, "/args", arg == ArgKind::None ? "this operation takes no argument"
                                                             : "this operation takes one argument");
            if (!args.empty() && !CheckArg(args[0], arg, why)) return Fail(f, "/args/0", why);
        } else if (kind == "click") {
            if (!v.is_string()) return Fail(f, at, "expected an object path");
            if (!ScenarioPath::CheckObjectPath(v.get<std::string>(), why)) return Fail(f, at, why);
        } else if (kind == "key") {
            if (!v.is_string()) return Fail(f, at, "expected a key name");
            if (!ScenarioPath::CheckKey(v.get<std::string>(), why)) return Fail(f, at, why);
            if (s.contains("hold") && !CheckSeconds(s["hold"], false, why)) return Fail(f, "/hold", why);
        } else if (kind == "set") {
            if (!v.is_string()) return Fail(f, at, "expected a path");
            if (!s.contains("value")) return Fail(f, "", "a set step needs a \"value\"");
            if (!ScenarioPath::CheckPath(v.get<std::string>(), true, why)) return Fail(f, at, why);
            // A store target has the narrower rule of integer or text, on top of the float check
            // that follows for every target.
            if (v.get<std::string>().starts_with("store:") && !ScenarioPath::CheckStoreValue(s["value"], why))
                return Fail(f, "/value", why);
            if (!CheckFloats(s["value"], inner, why)) return Fail(f, "/value" + inner, why);
        } else if (kind == "until" || kind == "expect") {
            if (!ScenarioCondition::Check(v, inner, why)) return Fail(f, at + inner, why);
            // Only until gets this far with a timeout; on an expect step the property check above
            // has already refused it.
            if (kind == "until" && !s.contains("timeout"))
                return Fail(f, "/timeout", "an until step needs a timeout in game seconds");
            if (kind == "until" && !CheckSeconds(s["timeout"], true, why)) return Fail(f, "/timeout", why);
        } else if (kind == "include") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                return Fail(f, at, "expected a scenario file, relative to this one");
        } else if (kind == "screenshot") {
            if (!CheckScreenshotName(v, why)) return Fail(f, at, why);
        }
        return true;
    }

    // Filled while reading, so after a failure it may hold the steps that came before the fault.
    Scenario& out_;
    /// The files being read, outermost first (canonical, for finding cycles) and as written.
    std::vector<fs::path> open_;
    std::vector<fs::path> chain_;
};

}  // namespace

// The file's stem serves as the name until Top finds a "name" property: "intro.json" without one
// is called "intro".
bool ScenarioReader::Read(const fs::path& file, Scenario& out, std::string& error) {
    out = Scenario{};
    out.name = file.stem().string();
    Reading reading(out);
    reading.Open(file);
    return reading.File(file, false, error);
}

// The inner place is appended as it is, so it must be empty or begin with a slash: "/steps/4" and
// "/value/0/min" give "/steps/4/value/0/min".
std::string ScenarioReader::Where(const ScenarioStep& step, std::string_view inside) {
    return fmt::format("{}: at {}{}", step.file.string(), step.at, inside);
}

}  // namespace sky
