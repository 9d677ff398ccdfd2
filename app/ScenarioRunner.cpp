#include "app/ScenarioRunner.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>

#include "app/ScenarioPath.h"
#include "engine/assets/Assets.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"

namespace sky {
namespace {

using nlohmann::json;

/// A step that cannot finish (time scale 0, say) fails instead of hanging the run.
constexpr int64_t kMaxFramesPerStep = 2'000'000;

struct Malformed {
    std::string message;
};

const char* const kStepKinds[] = {"wait", "waitReal", "call", "click", "key", "set", "until", "expect"};
const char* const kComparisons[] = {"is", "gte", "lte", "between", "active", "contains"};

std::string KindOf(const json& step) {
    for (const char* k : kStepKinds)
        if (step.contains(k)) return k;
    return {};
}

/// A comparison value: a constant, or {"path": P, "plus": N} read when the step runs.
bool CheckOperand(const json& v, bool numeric, std::string& why) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "path" && it.key() != "plus") return why = "unknown operand property \"" + it.key() + "\"", false;
        if (!v.contains("path") || !v["path"].is_string()) return why = "an operand reads {\"path\": ...}", false;
        if (v.contains("plus") && !v["plus"].is_number()) return why = "\"plus\" must be a number", false;
        return ScenarioPath::CheckPath(v["path"].get<std::string>(), why);
    }
    if (numeric && !v.is_number()) return why = "expected a number to compare with", false;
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
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

/// The value an operand stands for now.
bool Operand(const json& v, json& out, std::string& why) {
    if (!v.is_object()) {
        out = v;
        return true;
    }
    const ScenarioPath::Value read = ScenarioPath::Read(v["path"].get<std::string>());
    if (!read.ok) return why = read.error, false;
    out = read.value;
    if (v.contains("plus")) {
        double n = 0;
        if (!AsNumber(out, n)) return why = "operand " + v["path"].get<std::string>() + " is not a number", false;
        out = n + v["plus"].get<double>();
    }
    return true;
}

/// Checks the whole file before anything runs, so a malformed scenario never half-runs.
bool Validate(const json& doc, const std::string& file, std::string& error) {
    auto fail = [&](const std::string& where, const std::string& why) {
        error = fmt::format("{}: at {}: {}", file, where, why);
        return false;
    };
    if (!doc.is_object()) return fail("/", "a scenario is a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "name" && k != "seed" && k != "scene" && k != "fps" && k != "store" && k != "steps")
            return fail("/" + k, "unknown scenario property");
    }
    if (doc.contains("seed") && !doc["seed"].is_number_unsigned()) return fail("/seed", "expected a whole number");
    if (doc.contains("fps") && (!doc["fps"].is_number_integer() || doc["fps"].get<int>() < 1 || doc["fps"].get<int>() > 1000))
        return fail("/fps", "expected an integer from 1 to 1000");
    if (doc.contains("scene") && !doc["scene"].is_string()) return fail("/scene", "expected a scene name");
    if (doc.contains("store")) {
        if (!doc["store"].is_object()) return fail("/store", "expected { key: integer or text }");
        for (auto it = doc["store"].begin(); it != doc["store"].end(); ++it)
            if (!it->is_number_integer() && !it->is_string()) return fail("/store/" + it.key(), "expected an integer or a text");
    }
    if (!doc.contains("steps") || !doc["steps"].is_array()) return fail("/steps", "expected an array of steps");
    const json& steps = doc["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string at = fmt::format("/steps/{}", i);
        const json& s = steps[i];
        if (!s.is_object()) return fail(at, "a step is an object");
        const std::string kind = KindOf(s);
        if (kind.empty()) return fail(at, "unknown step (expected wait, waitReal, call, click, key, set, until or expect)");
        std::string why;
        if ((kind == "wait" || kind == "waitReal") && (!s[kind].is_number() || s[kind].get<double>() < 0))
            return fail(at + "/" + kind, "expected seconds (a number of 0 or more)");
        if (kind == "call") {
            if (!s["call"].is_string()) return fail(at + "/call", "expected \"Type.Operation\" or \"path:Type.Operation\"");
            if (s.contains("args") && !s["args"].is_array()) return fail(at + "/args", "expected an array");
            if (!ScenarioPath::CheckOperation(s["call"].get<std::string>(), why)) return fail(at + "/call", why);
        }
        if ((kind == "click" || kind == "key") && !s[kind].is_string()) return fail(at + "/" + kind, "expected a text");
        if (kind == "key") {
            if (s.contains("hold") && (!s["hold"].is_number() || s["hold"].get<double>() < 0))
                return fail(at + "/hold", "expected seconds");
            if (!ScenarioPath::CheckKey(s["key"].get<std::string>(), why)) return fail(at + "/key", why);
        }
        if (kind == "set") {
            if (!s["set"].is_string() || !s.contains("value")) return fail(at, "expected \"set\": path and \"value\"");
            if (!ScenarioPath::CheckPath(s["set"].get<std::string>(), why)) return fail(at + "/set", why);
        }
        if (kind == "until" || kind == "expect") {
            const json& c = s[kind];
            if (!c.is_object() || !c.contains("path") || !c["path"].is_string())
                return fail(at + "/" + kind, "expected { \"path\": ..., comparison }");
            int comparisons = 0;
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "path") continue;
                if (std::find(std::begin(kComparisons), std::end(kComparisons), it.key()) == std::end(kComparisons))
                    return fail(at + "/" + kind + "/" + it.key(), "unknown comparison (is, gte, lte, between, active, contains)");
                ++comparisons;
            }
            if (comparisons != 1) return fail(at + "/" + kind, "expected exactly one comparison");
            if (c.contains("between") && (!c["between"].is_array() || c["between"].size() != 2))
                return fail(at + "/" + kind + "/between", "expected [low, high]");
            for (const char* op : {"is", "gte", "lte"}) {
                if (c.contains(op) && !CheckOperand(c[op], std::strcmp(op, "is") != 0, why))
                    return fail(at + "/" + kind + "/" + op, why);
            }
            if (c.contains("between"))
                for (size_t b = 0; b < 2; ++b)
                    if (!CheckOperand(c["between"][b], true, why))
                        return fail(at + "/" + kind + "/between/" + std::to_string(b), why);
            if (c.contains("active") && !c["active"].is_boolean()) return fail(at + "/" + kind + "/active", "expected true or false");
            if (c.contains("contains") && !c["contains"].is_string()) return fail(at + "/" + kind + "/contains", "expected a text");
            if (!ScenarioPath::CheckPath(c["path"].get<std::string>(), why)) return fail(at + "/" + kind + "/path", why);
            if (kind == "until" && (!s.contains("timeout") || !s["timeout"].is_number() || s["timeout"].get<double>() <= 0))
                return fail(at + "/timeout", "an until step needs a timeout in game seconds");
        }
    }
    return true;
}

bool Compare(const json& cond, const ScenarioPath::Value& v, std::string& why) {
    auto show = [](const json& j) { return j.dump(); };
    if (!v.ok) {
        why = v.error;
        return false;
    }
    if (cond.contains("active")) {
        const bool want = cond["active"].get<bool>();
        if (v.active != want) why = fmt::format("{} is {}active", cond["path"].get<std::string>(), v.active ? "" : "not ");
        return v.active == want;
    }
    const json& x = v.value;
    if (cond.contains("contains")) {
        const std::string needle = cond["contains"].get<std::string>();
        bool found = false;
        if (x.is_string()) found = x.get<std::string>().find(needle) != std::string::npos;
        if (x.is_array())
            for (const json& e : x)
                if ((e.is_string() && e.get<std::string>().find(needle) != std::string::npos) ||
                    (!e.is_string() && e.dump().find(needle) != std::string::npos))
                    found = true;
        if (!found) why = fmt::format("no entry contains \"{}\"", needle);
        return found;
    }
    if (cond.contains("is")) {
        json want;
        if (!Operand(cond["is"], want, why)) return false;
        double a = 0, b = 0;
        const bool numeric = (x.is_number() || want.is_number()) && AsNumber(x, a) && AsNumber(want, b);
        const bool eq = numeric ? std::abs(a - b) < 1e-6 : x == want;
        if (!eq) why = fmt::format("is {}, expected {}", show(x), show(want));
        return eq;
    }
    double n = 0;
    if (!AsNumber(x, n)) {
        why = fmt::format("is {}, not a number", show(x));
        return false;
    }
    auto bound = [&](const json& operand, double& out) {
        json value;
        if (!Operand(operand, value, why)) return false;
        if (!AsNumber(value, out)) return why = fmt::format("{} is not a number", show(value)), false;
        return true;
    };
    double lo = -INFINITY, hi = INFINITY;
    if (cond.contains("gte") && !bound(cond["gte"], lo)) return false;
    if (cond.contains("lte") && !bound(cond["lte"], hi)) return false;
    if (cond.contains("between") && (!bound(cond["between"][0], lo) || !bound(cond["between"][1], hi))) return false;
    const bool ok = n >= lo - 1e-9 && n <= hi + 1e-9;
    if (!ok) why = fmt::format("is {}", show(x));
    return ok;
}

}  // namespace

int ScenarioRunner::Run(const std::filesystem::path& file, const ProgramOptions& options,
                        const std::filesystem::path& reportPath) {
    json doc;
    std::string error;
    if (!Assets::ParseFile(file, doc, error) || !Validate(doc, file.string(), error)) {
        std::fprintf(stderr, "skyhook run: %s\n", error.c_str());
        return 2;
    }
    const std::string name = doc.value("name", file.stem().string());

    // A fresh store for every run: a folder of our own under the data folder (or a temporary one).
    const std::filesystem::path base = options.dataDir.empty()
                                           ? std::filesystem::temp_directory_path() / fmt::format("skyhook-scenario-{}", ::getpid())
                                           : options.dataDir;
    const std::filesystem::path dataDir = base / "run";
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::create_directories(dataDir, ec);

    RuntimeOptions ro;
    ro.seed = doc.value("seed", options.seed);
    ro.fps = doc.value("fps", options.fps);
    ro.dataDir = dataDir;
    ro.contentDir = options.contentDir;
    json report = {{"name", name}, {"file", file.string()}, {"steps", json::array()}};
    int failures = 0;
    {
        Runtime rt(ro);
        if (doc.contains("store")) {
            for (auto it = doc["store"].begin(); it != doc["store"].end(); ++it) {
                if (it->is_string())
                    rt.GetStore().SetString(it.key(), it->get<std::string>());
                else
                    rt.GetStore().SetInt(it.key(), it->get<int>());
            }
        }
        SceneManager& sm = rt.GetSceneManager();
        int index = 0;
        if (!sm.ReadBuildOrder(error)) {
            std::fprintf(stderr, "skyhook run: %s\n", error.c_str());
            return 2;
        }
        if (doc.contains("scene")) {
            index = sm.BuildIndexOf(doc["scene"].get<std::string>());
            if (index < 0) {
                std::fprintf(stderr, "skyhook run: %s: at /scene: no scene named \"%s\" in the build order\n",
                             file.string().c_str(), doc["scene"].get<std::string>().c_str());
                return 2;
            }
        }
        if (!sm.LoadNow(index, error)) {
            std::fprintf(stderr, "skyhook run: %s\n", error.c_str());
            return 2;
        }

        const json& steps = doc["steps"];
        for (size_t i = 0; i < steps.size(); ++i) {
            const json& s = steps[i];
            const std::string kind = KindOf(s);
            std::string why;
            bool ok = true;
            auto runFrames = [&](auto&& done) {
                int64_t frames = 0;
                while (!done()) {
                    if (rt.IsQuitRequested()) return why = "the game quit", false;
                    if (++frames > kMaxFramesPerStep) return why = "the step did not finish (is time stopped?)", false;
                    rt.Frame();
                }
                return true;
            };
            if (kind == "wait") {
                const double end = Time::GameTime() + s["wait"].get<double>();
                ok = runFrames([&] { return Time::GameTime() + 1e-6 >= end; });
            } else if (kind == "waitReal") {
                const double end = Time::RealTime() + s["waitReal"].get<double>();
                ok = runFrames([&] { return Time::RealTime() + 1e-6 >= end; });
            } else if (kind == "call") {
                ok = ScenarioPath::Call(s["call"].get<std::string>(), s.value("args", json::array()), why);
            } else if (kind == "set") {
                ok = ScenarioPath::Set(s["set"].get<std::string>(), s["value"], why);
            } else if (kind == "click") {
                ok = ScenarioPath::Click(s["click"].get<std::string>(), why);
            } else if (kind == "key") {
                const double hold = s.value("hold", 0.0);
                ok = ScenarioPath::PressKey(s["key"].get<std::string>(), true, why);
                const double end = Time::RealTime() + hold;
                rt.Frame();
                if (ok) ok = runFrames([&] { return Time::RealTime() + 1e-6 >= end; });
                ScenarioPath::PressKey(s["key"].get<std::string>(), false, why);
            } else if (kind == "expect") {
                ok = Compare(s["expect"], ScenarioPath::Read(s["expect"]["path"].get<std::string>()), why);
            } else if (kind == "until") {
                const double end = Time::GameTime() + s["timeout"].get<double>();
                const json& cond = s["until"];
                std::string last;
                ok = runFrames([&] {
                    if (Compare(cond, ScenarioPath::Read(cond["path"].get<std::string>()), last)) return true;
                    return Time::GameTime() >= end;
                });
                if (ok && !Compare(cond, ScenarioPath::Read(cond["path"].get<std::string>()), last)) {
                    ok = false;
                    why = fmt::format("timed out after {} s: {}", s["timeout"].get<double>(), last);
                }
            }
            if (!ok) ++failures;
            report["steps"].push_back({{"index", i},
                                       {"step", s},
                                       {"frame", Time::FrameCount()},
                                       {"gameTime", Time::GameTime()},
                                       {"realTime", Time::RealTime()},
                                       {"outcome", ok ? "ok" : "failed"},
                                       {"reason", why}});
            if (!ok) std::fprintf(stderr, "FAIL %s: step %zu (%s): %s\n", name.c_str(), i, kind.c_str(), why.c_str());
        }
        report["errors"] = Log::ErrorCount();
    }
    report["passed"] = failures == 0;
    if (!reportPath.empty()) {
        std::filesystem::create_directories(reportPath.parent_path(), ec);
        std::ofstream(reportPath) << report.dump(2) << "\n";
    }
    if (options.dataDir.empty()) std::filesystem::remove_all(base, ec);
    std::printf("%s %s (%zu steps)\n", failures == 0 ? "PASS" : "FAIL", name.c_str(), doc["steps"].size());
    return failures == 0 ? 0 : 1;
}

}  // namespace sky
