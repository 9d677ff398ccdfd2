#pragma once
// Builders and a contact spy shared by the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace sky::test {

/// Records every contact callback of its object as "<label>:<Kind> <other object name>", with the
/// physics step it came in, into a shared list; an optional reaction runs after recording.
class ContactSpy : public Component {
public:
    struct Entry {
        std::string text;
        int64_t step = 0;
    };
    std::vector<Entry>* log = nullptr;
    std::string label;
    std::function<void(ContactSpy&, const std::string& kind, Collider* other)> react;
    Collision lastCollision;

    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { NoteCollision("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { NoteCollision("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { NoteCollision("CollisionExit", c); }

private:
    void Note(const std::string& kind, Collider& other) {
        if (log) log->push_back({label + ":" + kind + " " + other.GetGameObject().GetName(), Step()});
        if (react) react(*this, kind, &other);
    }
    void NoteCollision(const std::string& kind, const Collision& c) {
        lastCollision = c;
        if (log) log->push_back({label + ":" + kind + " " + c.collider->GetGameObject().GetName(), Step()});
        if (react) react(*this, kind, c.collider);
    }
    static int64_t Step() { return PhysicsWorld::Get().GetStepCount(); }
};

/// Texts of the entries, in order.
inline std::vector<std::string> Texts(const std::vector<ContactSpy::Entry>& log) {
    std::vector<std::string> out;
    for (const auto& e : log)
        out.push_back(e.text);
    return out;
}

/// How many entries have exactly this text.
inline int Count(const std::vector<ContactSpy::Entry>& log, const std::string& text) {
    int n = 0;
    for (const auto& e : log)
        n += e.text == text ? 1 : 0;
    return n;
}

/// A static box.
inline BoxCollider& MakeBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                            bool trigger = false, int layer = 0) {
    GameObject& go = GameObject::Create(name);
    go.SetLayer(layer);
    go.GetTransform().SetPosition(position);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
}

/// A dynamic ball; the rigidbody goes on first so the sphere joins it at once.
inline Rigidbody& MakeBall(const std::string& name, const glm::vec3& position, float radius = 0.5f,
                           float mass = 1, bool gravity = true) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    auto& rb = go.AddComponent<Rigidbody>();
    rb.mass = mass;
    rb.useGravity = gravity;
    go.AddComponent<SphereCollider>().SetRadius(radius);
    return rb;
}

}  // namespace sky::test
