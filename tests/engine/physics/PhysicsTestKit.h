#pragma once
// A contact spy shared by the physics tests; their builders come with it.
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
#include "support/Builders.h"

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

}  // namespace sky::test
