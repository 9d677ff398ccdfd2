#pragma once
#include <glm/vec2.hpp>

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/foundation/Color.h"
#include "engine/foundation/Rect.h"

namespace sky {
class Camera;
class Image;
class Text;
class UIRect;
}  // namespace sky

namespace sky::hudnav {

class HudWaypoint;

/// Draws a marker for every live HudWaypoint on the HUD, on the HUD canvas (or a full-screen
/// panel of it). Every LateUpdate each marker, a child object with an Image and, for waypoints
/// that show their distance, a Text child, moves to its waypoint's point on the main camera's
/// screen; off screen or behind the camera it sits on the screen edge, on the side the waypoint
/// lies (inside the screen's safe area when the canvas keeps to it). Markers of waypoints farther
/// from the player than their range are hidden, and so are markers over the player's figure on
/// screen; near it they fade. Distances are taken from the player, or from the camera while there
/// is none. Markers read the camera as this LateUpdate finds it: a camera moved by a later
/// LateUpdate shows them one frame behind.
class HudNavigator final : public Component {
public:
    /// The transform distances are measured from (the game manager hands it the hero's).
    void SetPlayer(Transform* target) { player = target; }
    /// The transform distances are measured from, or nullptr.
    [[nodiscard]] Transform* GetPlayer() const { return player.Get(); }
    /// The waypoint's marker object; nullptr until the first LateUpdate that sees the waypoint.
    [[nodiscard]] GameObject* GetMarker(const HudWaypoint& waypoint) const;
    /// True when the waypoint's marker is held on the screen edge (off screen or behind).
    [[nodiscard]] bool IsPinned(const HudWaypoint& waypoint) const;

    /// What distances are measured from; the camera while empty.
    Ref<Transform> player;
    /// Size of a marker's image, in layout units.
    glm::vec2 markerSize{48, 48};
    /// How far marker centres stay from the screen edges, in layout units.
    float edgePadding = 40;
    /// Where the distance label sits from the marker's centre, in layout units.
    glm::vec2 labelOffset{0, -40};
    /// Font size of the distance labels.
    int fontSize = 20;
    /// Colour of the distance labels.
    Color labelColor = Color::White();
    /// Outline of the distance labels, so they read on any background.
    Color labelOutline{0, 0, 0, 0.85f};
    /// Markers closer than this to the player's figure on screen fade, in layout units.
    float playerClearance = 60;

protected:
    /// Creates, places and removes the markers for this frame's camera.
    void LateUpdate() override;
    /// Hides the markers; the next LateUpdate after re-enabling shows them again.
    void OnDisable() override;
    /// Takes the markers along when the navigator alone is destroyed.
    void OnDestroy() override;

private:
    struct Marker {
        Ref<HudWaypoint> waypoint;
        Ref<GameObject> object;
        Ref<UIRect> rect;
        Ref<Image> image;
        Ref<Text> label;
        bool pinned = false;
    };
    [[nodiscard]] const Marker* FindMarker(const HudWaypoint& waypoint) const;
    /// The waypoint's marker, created on first use.
    Marker& MarkerFor(HudWaypoint& waypoint);
    /// The rectangle, in screen pixels, that markers are laid out in (their parent's).
    [[nodiscard]] Rect GetAreaRect() const;
    void Place(Marker& marker, const Camera& camera, const Rect& area, float scale,
               const std::optional<Rect>& playerOnScreen);

    std::vector<Marker> markers_;
    std::vector<HudWaypoint*> waypoints_;  // this frame's, kept for its storage
};

}  // namespace sky::hudnav
