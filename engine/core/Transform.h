#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace sky {

class Scene;

/// Position, rotation and scale of a scene object, relative to its parent. Axes: +X right,
/// +Y up, +Z forward. Euler angles are degrees, applied Z, then X, then Y.
class Transform final : public Component {
public:
    [[nodiscard]] glm::vec3 GetPosition() const;
    void SetPosition(const glm::vec3& position);
    [[nodiscard]] glm::quat GetRotation() const;
    void SetRotation(const glm::quat& rotation);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    [[nodiscard]] glm::vec3 GetEulerAngles() const { return QuatToEuler(GetRotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    /// World scale, ignoring rotation skew.
    [[nodiscard]] glm::vec3 GetLossyScale() const;

    [[nodiscard]] const glm::vec3& GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    [[nodiscard]] const glm::quat& GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    [[nodiscard]] const glm::vec3& GetLocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    [[nodiscard]] glm::vec3 GetLocalEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    [[nodiscard]] glm::vec3 GetForward() const;
    [[nodiscard]] glm::vec3 GetRight() const;
    [[nodiscard]] glm::vec3 GetUp() const;
    /// Turns the object so its forward axis points along `direction`.
    void SetForward(const glm::vec3& direction);

    /// Turns the object so its forward axis points at `target`, keeping `worldUp` up.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void LookAt(const Transform& target, const glm::vec3& worldUp = {0, 1, 0}) {
        LookAt(target.GetPosition(), worldUp);
    }
    /// Moves by `delta` in world space, or in local axes when `local`.
    void Translate(const glm::vec3& delta, bool local = false);
    /// Rotates by Euler angles in degrees, about local axes or world axes.
    void Rotate(const glm::vec3& degrees, bool local = true);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);

    [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& p) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// Rotation only: unaffected by scale and position.
    [[nodiscard]] glm::vec3 TransformDirection(const glm::vec3& d) const;
    [[nodiscard]] glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    /// Rotation and scale, no position.
    [[nodiscard]] glm::vec3 TransformVector(const glm::vec3& v) const;
    [[nodiscard]] glm::vec3 InverseTransformVector(const glm::vec3& v) const;
    [[nodiscard]] const glm::mat4& GetLocalToWorldMatrix() const;
    [[nodiscard]] glm::mat4 GetWorldToLocalMatrix() const;
    /// A number that changes whenever the world pose may have moved (this transform, a parent or
    /// the parenting changed): while it stays the same, so do the world matrix, position, rotation
    /// and scale. Lets a system that mirrors transforms skip the ones that did not move.
    [[nodiscard]] uint32_t GetPoseVersion() const {
        if (dirty_) static_cast<void>(GetLocalToWorldMatrix());
        return poseVersion_;
    }

    [[nodiscard]] Transform* GetParent() const { return parent_; }
    /// Re-parents; keeps the world pose when `worldPositionStays`, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int GetChildCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Transform& GetChild(int index) const { return *children_[static_cast<size_t>(index)]; }
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Descendant by relative path "B/C", or nullptr.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] Transform& GetRoot();
    [[nodiscard]] bool IsChildOf(const Transform& other) const;

    [[nodiscard]] static glm::quat EulerToQuat(const glm::vec3& degrees);
    /// Euler angles in degrees, each in [0, 360).
    [[nodiscard]] static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class World;
    friend struct SceneLoaderAccess;
    void MarkDirty();
    /// Takes this subtree out of its parent (or the scene's roots).
    void Detach();
    /// Moves the ownership of this root's subtree to another scene.
    void MoveToScene(Scene& scene);

    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1};
    mutable uint32_t poseVersion_ = 0;  // counts the times world_ was worked out anew
    mutable bool dirty_ = true;
};

}  // namespace sky
