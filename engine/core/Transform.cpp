/*
 * Holds a local pose per object in a parent/child tree and works out world values on demand.
 * Setters in world space convert to local values through the parent, and the local setters mark
 * the subtree dirty. The world matrix is rebuilt on the next read, parents first, while world
 * rotation and scale are multiplied up the parent chain on each call. Re-parenting and scene moves
 * must keep the child lists, the scenes' root lists and the dirty flags in step.
 */
#include "engine/core/Transform.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/foundation/Log.h"

namespace sky {

void Transform::MarkDirty() {
    // A dirty transform's descendants are dirty too, so an already dirty one needs no walk.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

const glm::mat4& Transform::GetLocalToWorldMatrix() const {
    if (dirty_) {
        // Translation, rotation and scale put together column by column: the products of the
        // three matrices to the last bit, without the two full multiplications.
        const glm::mat3 turn = glm::mat3_cast(localRotation_);
        const glm::mat4 local(glm::vec4(turn[0] * localScale_.x, 0), glm::vec4(turn[1] * localScale_.y, 0),
                              glm::vec4(turn[2] * localScale_.z, 0), glm::vec4(localPosition_, 1));
        // The recursion cleans the ancestors first. MarkDirty's early return relies on this: a
        // clean transform must not sit below a dirty one, or later changes would stop short of it.
        world_ = parent_ ? parent_->GetLocalToWorldMatrix() * local : local;
        // Counted on rebuild rather than in MarkDirty, so three setter calls followed by one read
        // raise the version by one.
        ++poseVersion_;
        dirty_ = false;
    }
    return world_;
}

// The inverse is not cached; for many points, fetch this matrix once and reuse it.
glm::mat4 Transform::GetWorldToLocalMatrix() const { return glm::inverse(GetLocalToWorldMatrix()); }

glm::vec3 Transform::GetPosition() const {
    // A root's matrix holds its local position as it is: no need to build the matrix for it.
    return parent_ ? glm::vec3(GetLocalToWorldMatrix()[3]) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    // The parent's whole matrix is undone, scale included: under an unrotated parent at x = 10
    // with scale 2, a world x of 14 becomes a local x of 2.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::GetRotation() const {
    return parent_ ? parent_->GetRotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so local is inverse(parent) * q: a world yaw of 90 under a
    // parent yawed 30 gives a local yaw of 60. Normalizing keeps rounding errors from building up
    // over repeated turns.
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->GetRotation()) * q) : glm::normalize(q));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetRotation(q);
    SetPosition(p);
}

glm::vec3 Transform::GetLossyScale() const { return parent_ ? parent_->GetLossyScale() * localScale_ : localScale_; }

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = q;
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

glm::vec3 Transform::GetForward() const { return GetRotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::GetRight() const { return GetRotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::GetUp() const { return GetRotation() * glm::vec3(0, 1, 0); }

namespace {
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    forward = glm::normalize(forward);
    // A forward within about 0.8 degrees of the up line leaves no usable sideways axis, so another
    // up is chosen. Looking straight up has z = 0 and takes +Z; a forward along Z itself takes +X.
    if (std::abs(glm::dot(forward, glm::normalize(up))) > 0.9999f) up = std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    return glm::quatLookAtLH(forward, up);
}
}  // namespace

void Transform::SetForward(const glm::vec3& direction) {
    // A direction shorter than about a millionth of a unit can't be normalized reliably, so the
    // rotation stays as it was.
    if (glm::dot(direction, direction) < 1e-12f) return;
    SetRotation(LookRotation(direction, {0, 1, 0}));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 d = target - GetPosition();
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::Translate(const glm::vec3& delta, bool local) {
    // A local delta is rotated but not scaled, so a delta of length 1 moves one world unit
    // whatever the object's scale.
    SetPosition(GetPosition() + (local ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& degrees, bool local) {
    const glm::quat q = EulerToQuat(degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (local)
        SetLocalRotation(glm::normalize(localRotation_ * q));
    else
        SetRotation(q * GetRotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The offset from the point is turned, then the object itself by the same angle. With the
    // point at the origin, 90 degrees about +Y takes (1, 0, 0) to (0, 0, -1).
    SetPosition(point + q * (GetPosition() - point));
    SetRotation(q * GetRotation());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    // The fourth component of 1 brings in the translation column; TransformVector passes 0 to
    // leave it out.
    return glm::vec3(GetLocalToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(GetWorldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return GetRotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(GetRotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(GetLocalToWorldMatrix() * glm::vec4(v, 0));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(GetWorldToLocalMatrix() * glm::vec4(v, 0));
}

// Afterwards the object is in neither a child list nor the root list, so the caller has to put it
// back into one.
void Transform::Detach() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent_ = nullptr;
    } else {
        GetGameObject().GetScene()->RemoveRoot(GetGameObject());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would keep the walks up the parent chain from ever ending.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("{}: cannot be parented under its own descendant {}", GetName(), parent->GetName());
        return;
    }
    // The world pose has to be read before Detach, while the old parent still counts.
    const glm::vec3 position = GetPosition();
    const glm::quat rotation = GetRotation();
    const glm::vec3 scale = GetLossyScale();
    Detach();
    Scene* target = parent ? parent->GetGameObject().GetScene() : GetGameObject().GetScene();
    if (target != GetGameObject().GetScene()) MoveToScene(*target);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        target->AddRoot(GetGameObject());
    }
    dirty_ = false;  // force the walk below to reach the children
    MarkDirty();
    if (worldPositionStays) {
        SetRotation(rotation);
        SetPosition(position);
        const glm::vec3 parentScale = parent ? parent->GetLossyScale() : glm::vec3(1);
        // Divides the parent's scale out per axis: world scale 3 under a parent scale of 2 gives
        // 1.5 locally. Where the parent's scale is 0 there is nothing to divide by, so the old
        // world scale is taken as the local one.
        SetLocalScale(glm::vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                                parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                                parentScale.z != 0 ? scale.z / parentScale.z : scale.z));
    }
    // A new parent may be inactive, which changes the state of this subtree; a root counts as
    // having an active parent.
    GetGameObject().UpdateActiveInHierarchy(parent ? parent->GetGameObject().IsActiveInHierarchy() : true);
}

void Transform::MoveToScene(Scene& scene) {
    GameObject& go = GetGameObject();
    Scene* from = go.GetScene();
    if (from == &scene) return;
    const bool root = parent_ == nullptr;
    if (root) from->RemoveRoot(go);
    scene.Adopt(from->Release(go));
    go.scene_ = &scene;
    if (root) scene.AddRoot(go);
    // Children have a parent, so for them just the ownership and the scene pointer change, not the
    // root lists.
    for (Transform* c : children_) c->MoveToScene(scene);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (!parent_) {
        const auto& roots = GetGameObject().GetScene()->GetRootObjects();
        return static_cast<int>(std::find(roots.begin(), roots.end(), &GetGameObject()) - roots.begin());
    }
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    // The order of root objects belongs to the scene, so a root is left where it is.
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so the index counts the other siblings: moving A to 2 in A, B, C
    // gives B, C, A, and so does any larger index.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// Goes down one name at a time, taking the first child that matches, and doesn't go back to try a
// later child of the same name. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->GetName() == name) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

glm::quat Transform::EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // With this order m[2][1] is -sin(x). Rounding can push it just past 1, where asin would give
    // NaN, hence the clamp.
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near a pitch of 90 degrees up or down, yaw and roll turn about the same line and can't
        // be told apart, so yaw takes the whole turn: pitch 90, yaw 30, roll 10 comes back as 90,
        // 20, 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float rad) {
        float deg = std::fmod(glm::degrees(rad), 360.f);
        if (deg < 0) deg += 360.f;
        // A tiny negative angle such as -0.00001 would otherwise read as nearly 360; it becomes 0,
        // which also keeps 360 itself out of the result.
        if (deg >= 360.f - 1e-4f) deg = 0;
        return deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

}  // namespace sky
