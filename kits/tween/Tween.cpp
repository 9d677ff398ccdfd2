/*
 * Builds the different tweens out of one form: a duration, an ease and a function that applies the
 * progress. Each factory captures its start state when called and passes such a function to Start,
 * which hands the definition to TweenSystem; from then on only the id in the handle refers to it.
 * Delayed calls are tweens that apply nothing and only complete.
 */
#include "kits/tween/Tween.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/foundation/Random.h"
#include "kits/tween/TweenSystem.h"

namespace sky::tween {
namespace {

// hasOwner is passed apart from owner because a reference to a dead object looks just like an
// empty one; the flag tells a tween whose owner died from one that never had any. settleOnKill
// marks tweens that must show their end state even when killed without completing.
TweenHandle Start(float duration, const TweenOptions& o, Ref<Object> owner, bool hasOwner,
                  std::function<void(float)> apply, bool settleOnKill = false) {
    TweenSystem::Definition def;
    def.duration = duration;
    def.ease = o.ease;
    def.ignoreTimeScale = o.ignoreTimeScale;
    def.owner = owner;
    def.hasOwner = hasOwner;
    def.apply = std::move(apply);
    def.onComplete = o.onComplete;
    def.settleOnKill = settleOnKill;
    return {TweenSystem::Get().Add(std::move(def))};
}

/// Splits rich text into tags (kept whole) and visible characters.
struct Piece {
    std::string text;
    bool tag;
};
// "<b>Hi</b>" gives the tag "<b>", the characters "H" and "i", and the tag "</b>". A '<' without a
// closing '>' falls through and counts as a visible character.
std::vector<Piece> Pieces(const std::string& s) {
    std::vector<Piece> out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            const size_t end = s.find('>', i);
            if (end != std::string::npos) {
                out.push_back({s.substr(i, end - i + 1), true});
                i = end + 1;
                continue;
            }
        }
        out.push_back({std::string(1, s[i]), false});
        ++i;
    }
    return out;
}

}  // namespace

// The id test comes first, so a default handle answers without touching the tween system.
TweenHandle::operator bool() const { return id != 0 && TweenSystem::Get().IsRunning(id); }

TweenHandle Tween::Move(Transform& target, const glm::vec3& to, float duration, TweenOptions options) {
    Ref<Transform> t(target);
    // Read once at the call, so anything else that moves the transform during the tween is
    // overwritten at the next step.
    const glm::vec3 from = target.GetPosition();
    return Start(duration, options, Ref<Object>(&target), true, [t, from, to](float e) {
        // The reference is checked at each step because the transform may have died since the
        // start. From 2 to 10, a progress of 0.25 gives 4.
        if (t) t->SetPosition(from + (to - from) * e);
    });
}

TweenHandle Tween::Rotate(Transform& target, const glm::quat& to, float duration, TweenOptions options) {
    Ref<Transform> t(target);
    const glm::quat from = target.GetRotation();
    return Start(duration, options, Ref<Object>(&target), true, [t, from, to](float e) {
        if (t) t->SetRotation(glm::slerp(from, to, e));
    });
}

TweenHandle Tween::LookAt(Transform& target, const glm::vec3& point, float duration, TweenOptions options) {
    const glm::vec3 d = point - target.GetPosition();
    // Closer than about 1e-6 units there is no direction to normalize. Turning to the present
    // rotation instead still gives the caller a tween that lasts the full duration and completes.
    if (glm::dot(d, d) < 1e-12f) return Rotate(target, target.GetRotation(), duration, std::move(options));
    return Rotate(target, glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0)), duration, std::move(options));
}

TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> setter,
                         TweenOptions options, Ref<Object> owner) {
    // Decided now, while an owner that was passed in can still be told from none.
    const bool hasOwner = owner.Get() != nullptr;
    return Start(duration, options, owner, hasOwner,
                 [from, to, setter = std::move(setter)](float e) { setter(from + (to - from) * e); });
}

TweenHandle Tween::Text(const std::string& from, const std::string& to, float duration,
                        std::function<void(const std::string&)> setter, bool scrambleDigits, TweenOptions options,
                        Ref<Object> owner) {
    const bool hasOwner = owner.Get() != nullptr;
    auto target = Pieces(to);
    auto start = Pieces(from);
    size_t visible = 0;
    // Only characters count towards the progress; tags take no typing time.
    for (const Piece& p : target) visible += p.tag ? 0 : 1;
    std::vector<std::string> fromChars;
    for (const Piece& p : start)
        if (!p.tag) fromChars.push_back(p.text);
    return Start(duration, options, owner, hasOwner,
                 [target, fromChars, visible, setter = std::move(setter), scrambleDigits](float e) {
                     // Adding 0.5 rounds to the nearest count: with 5 visible characters, a
                     // progress of 0.5 gives 3 shown.
                     const size_t shown = static_cast<size_t>(e * static_cast<float>(visible) + 0.5f);
                     std::string out;
                     size_t count = 0;
                     for (const Piece& p : target) {
                         // Tags are written even past the typed part, so an opened tag still gets
                         // its closing one at every step.
                         if (p.tag) {
                             out += p.text;
                         } else if (count < shown) {
                             out += p.text;
                             ++count;
                         }
                     }
                     // Fills the places still to come, after the last tag. Going from "12" to
                     // "ABCD" with one character shown gives "A2": place 1 takes the old "2",
                     // while places 2 and 3 have no old character and stay empty. With scrambling,
                     // those three places get new digits at each step.
                     for (size_t i = shown; i < visible; ++i) {
                         if (scrambleDigits)
                             out += static_cast<char>('0' + Random::Range(0, 10));
                         else if (i < fromChars.size())
                             out += fromChars[i];
                     }
                     setter(out);
                 },
                 // Cut short, a read-out would keep its random digits: it shows its final text.
                 true);
}

TweenHandle Tween::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    TweenOptions o;
    o.ease = Ease::Linear;
    o.ignoreTimeScale = ignoreTimeScale;
    // The call itself is the completion, so killing the tween without completing it means fn does
    // not run.
    o.onComplete = std::move(fn);
    // No owner is given, so the death of an object does not cancel the call; fn must cope with
    // whatever it captured being gone.
    return Start(delay, o, {}, false, {});
}

void Tween::Kill(TweenHandle handle, bool complete) { TweenSystem::Get().Kill(handle.id, complete); }
int Tween::KillAll(bool complete) { return TweenSystem::Get().KillAll(complete); }
int Tween::RunningCount() { return TweenSystem::Get().RunningCount(); }

}  // namespace sky::tween
