#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace sky {

class Object;
struct TypeInfo;

/// What a scenario reaches on an object beyond its reflected fields: a transform's `position`,
/// `localPosition` and `rotation` (Euler degrees), an object's `tag` and `active`, the camera on
/// screen (`CameraBrain.liveCamera`), an animator's `param:NAME` and `state` (base layer).
class ScenarioMember {
public:
    using ReadFn = bool (*)(Object& target, std::string_view argument, nlohmann::json& out, std::string& why);
    using WriteFn = bool (*)(Object& target, const nlohmann::json& value, std::string& why);

    /// The member of that name on `type` (or a base), or nullptr: then the reflected fields apply.
    [[nodiscard]] static const ScenarioMember* Find(const TypeInfo& type, std::string_view member);

    /// False for members that can only be read.
    [[nodiscard]] bool IsWritable() const { return write_ != nullptr; }
    /// The member's value on `target` (an object of the member's type).
    bool Read(Object& target, std::string_view member, nlohmann::json& out, std::string& why) const;
    /// Writes the member; false with the reason when the value does not fit or it is read-only.
    bool Write(Object& target, const nlohmann::json& value, std::string& why) const;

    /// A member `name` of `type`; `takesArgument`: `name` is a prefix and the rest an argument.
    constexpr ScenarioMember(std::string_view type, std::string_view name, bool takesArgument, ReadFn read,
                             WriteFn write)
        : type_(type), name_(name), takesArgument_(takesArgument), read_(read), write_(write) {}

private:
    std::string_view type_;
    /// The whole name, or the prefix before the argument ("param:").
    std::string_view name_;
    bool takesArgument_;
    ReadFn read_;
    WriteFn write_;
};

}  // namespace sky
