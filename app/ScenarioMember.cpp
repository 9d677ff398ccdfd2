/*
 * Gives scenarios access to values on objects that are reached through getters and setters instead
 * of reflected fields. A constant table pairs a type name and member name with a read function
 * and, where writing is allowed, a write function. Find picks the row for a type, and the caller
 * then uses Read or Write on that row with an object of the same type. The functions cast the
 * object without checking it, so a row must not be used on an object of a type other than the one
 * given to Find.
 */
#include "app/ScenarioMember.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Codec.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "kits/cameras/CameraBrain.h"
#include "kits/cameras/VirtualCamera.h"

namespace sky {
namespace {

using nlohmann::json;

// Fills `out` component by component, so after a failure it may be partly written; the callers
// return before using it. The range test comes before the conversion to float, because a double
// such as 1e39 is beyond what a float can hold.
bool ToVec3(const json& value, glm::vec3& out, std::string& why) {
    bool ok = value.is_array() && value.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) {
        ok = value[i].is_number() && std::abs(value[i].get<double>()) <= FLT_MAX;
        if (ok) out[static_cast<glm::length_t>(i)] = value[i].get<float>();
    }
    if (!ok) why = "expected [x, y, z]: three numbers";
    return ok;
}

json FromVec3(const glm::vec3& v) { return Codec<glm::vec3>::Write(v); }

// These casts are unchecked. They rely on Find having matched the object's type against the type
// named in the row.
Transform& AsTransform(Object& o) { return static_cast<Transform&>(o); }
GameObject& AsObject(Object& o) { return static_cast<GameObject&>(o); }

// Shared by the animator rows: null means that `why` is already filled and the read must fail.
const AnimatorController* ControllerOf(Object& o, std::string& why) {
    const Animator& animator = static_cast<Animator&>(o);
    const AnimatorController* controller = animator.controller.Get();
    if (!controller) why = fmt::format("the Animator of \"{}\" has no controller", animator.GetGameObject().GetPath());
    return controller;
}

// Find takes the first row that fits. The lambdas capture nothing, which lets them convert to the
// plain function pointers of a constexpr table; a null write function marks a member as read-only.
constexpr ScenarioMember kMembers[] = {
    {"Transform", "position", false,
     [](Object& o, std::string_view, json& out, std::string&) {
         out = FromVec3(AsTransform(o).GetPosition());
         return true;
     },
     [](Object& o, const json& value, std::string& why) {
         glm::vec3 v;
         if (!ToVec3(value, v, why)) return false;
         AsTransform(o).SetPosition(v);
         return true;
     }},
    {"Transform", "localPosition", false,
     [](Object& o, std::string_view, json& out, std::string&) {
         out = FromVec3(AsTransform(o).GetLocalPosition());
         return true;
     },
     [](Object& o, const json& value, std::string& why) {
         glm::vec3 v;
         if (!ToVec3(value, v, why)) return false;
         AsTransform(o).SetLocalPosition(v);
         return true;
     }},
    {"Transform", "rotation", false,
     [](Object& o, std::string_view, json& out, std::string&) {
         out = FromVec3(AsTransform(o).GetEulerAngles());
         return true;
     },
     [](Object& o, const json& value, std::string& why) {
         glm::vec3 v;
         if (!ToVec3(value, v, why)) return false;
         AsTransform(o).SetEulerAngles(v);
         return true;
     }},
    {"GameObject", "tag", false,
     [](Object& o, std::string_view, json& out, std::string&) {
         out = AsObject(o).GetTag();
         return true;
     },
     [](Object& o, const json& value, std::string& why) {
         // An empty tag is refused as well as a value that is not a text.
         if (!value.is_string() || value.get_ref<const std::string&>().empty())
             return why = "expected a tag (a text)", false;
         AsObject(o).SetTag(value.get<std::string>());
         return true;
     }},
    {"GameObject", "active", false,
     [](Object& o, std::string_view, json& out, std::string&) {
         // Reads the object's own flag, not the state it inherits from its parents; a plain object
         // path compared with `active` tests the whole hierarchy.
         out = AsObject(o).IsActiveSelf();
         return true;
     },
     [](Object& o, const json& value, std::string& why) {
         if (!value.is_boolean()) return why = "expected true or false", false;
         AsObject(o).SetActive(value.get<bool>());
         return true;
     }},
    // The camera on screen is the same whichever brain the path names: the main camera, or the
    // virtual camera its brain follows.
    {"CameraBrain", "liveCamera", false,
     [](Object&, std::string_view, json& out, std::string&) {
         const Camera* main = Camera::GetMain();
         // Having no main camera is a readable state, not a failure: the value is null, which a
         // condition can compare with.
         if (!main) {
             out = nullptr;
             return true;
         }
         const auto* brain = main->GetGameObject().GetComponent<cameras::CameraBrain>();
         const cameras::VirtualCamera* live = brain ? brain->GetActiveCamera() : nullptr;
         out = live ? live->GetGameObject().GetName() : main->GetGameObject().GetName();
         return true;
     },
     nullptr},
    {"Animator", "param:", true,
     [](Object& o, std::string_view name, json& out, std::string& why) {
         const AnimatorController* controller = ControllerOf(o, why);
         if (!controller) return false;
         const Animator& animator = static_cast<Animator&>(o);
         // The controller's parameter list supplies the type, which decides the getter to call. An
         // unlisted name fails with a reason instead of reading some default value.
         for (const AnimatorParameter& p : controller->parameters) {
             if (p.name != name) continue;
             switch (p.type) {
                 case AnimatorParameterType::Float: out = animator.GetFloat(name); break;
                 case AnimatorParameterType::Int: out = animator.GetInteger(name); break;
                 case AnimatorParameterType::Bool:
                 case AnimatorParameterType::Trigger: out = animator.GetBool(name); break;
             }
             return true;
         }
         why = fmt::format("{} has no parameter \"{}\"", controller->GetName(), name);
         return false;
     },
     nullptr},
    {"Animator", "state", false,
     [](Object& o, std::string_view, json& out, std::string& why) {
         const AnimatorController* controller = ControllerOf(o, why);
         if (!controller) return false;
         // The animator gives only a hash, so the name is looked up among the states of layer 0. A
         // controller without layers, or a hash that matches no state, reads as null.
         const int hash = static_cast<Animator&>(o).GetCurrentStateInfo(0).nameHash;
         const int state = controller->layers.empty() ? -1 : controller->FindState(0, hash);
         out = state < 0 ? json() : json(controller->layers[0].states[static_cast<size_t>(state)].name);
         return true;
     },
     nullptr},
};

}  // namespace

const ScenarioMember* ScenarioMember::Find(const TypeInfo& type, std::string_view member) {
    for (const ScenarioMember& m : kMembers) {
        // The owner is looked up by name and tested with IsA, so a derived type also gets the
        // members of its bases. A row whose type is not registered is passed over.
        const TypeInfo* owner = TypeRegistry::Get().Find(m.type_);
        if (!owner || !type.IsA(*owner)) continue;
        // A prefix row needs at least one character after the prefix: "param:Roping" matches,
        // while "param:" alone does not and falls through to the later rows.
        if (m.takesArgument_ ? member.starts_with(m.name_) && member.size() > m.name_.size() : member == m.name_)
            return &m;
    }
    return nullptr;
}

bool ScenarioMember::Read(Object& target, std::string_view member, json& out, std::string& why) const {
    // `member` must be the text that Find matched, since the prefix is cut off by length:
    // "param:Roping" leaves "Roping". Rows without an argument get an empty view.
    return read_(target, takesArgument_ ? member.substr(name_.size()) : std::string_view{}, out, why);
}

bool ScenarioMember::Write(Object& target, const json& value, std::string& why) const {
    if (!write_) return why = fmt::format("{}.{} is read-only", type_, name_), false;
    return write_(target, value, why);
}

}  // namespace sky
