/*
 * Keeps one child object per live waypoint and lays it out on screen again each frame. LateUpdate
 * first drops markers whose waypoint left the registry or whose parts are gone, then fetches the
 * live waypoints, finds or creates a marker for each and lets Place position, fade and label it.
 * Place works in screen pixels and converts to layout units only when it writes to the UIRect, so
 * sizes in layout units are multiplied by the canvas scale on the way in. Disabling hides the
 * markers and keeps them for reuse.
 */
#include "kits/hudnav/HudNavigator.h"

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Register.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "kits/hudnav/HudWaypoint.h"
#include "kits/hudnav/WaypointRegistry.h"

namespace sky::hudnav {
namespace {

/// Size of the distance label's box, in layout units.
constexpr glm::vec2 kLabelSize{160, 32};

}  // namespace

// The returned pointer points into markers_, so it holds only until a marker is added or erased.
const HudNavigator::Marker* HudNavigator::FindMarker(const HudWaypoint& waypoint) const {
    for (const Marker& m : markers_)
        if (m.waypoint.Get() == &waypoint) return &m;
    return nullptr;
}

GameObject* HudNavigator::GetMarker(const HudWaypoint& waypoint) const {
    const Marker* m = FindMarker(waypoint);
    return m ? m->object.Get() : nullptr;
}

bool HudNavigator::IsPinned(const HudWaypoint& waypoint) const {
    const Marker* m = FindMarker(waypoint);
    return m && m->pinned;
}

HudNavigator::Marker& HudNavigator::MarkerFor(HudWaypoint& waypoint) {
    for (Marker& m : markers_)
        if (m.waypoint.Get() == &waypoint) return m;
    GameObject& object = GameObject::Create("Marker " + waypoint.GetName(), &GetTransform());
    auto& rect = object.AddComponent<UIRect>();
    // Anchored at the screen's bottom left, so the anchored position is the point itself; it
    // follows the world, passing over the rest of the HUD by design.
    rect.anchorMin = rect.anchorMax = glm::vec2(0);
    rect.ignoreSafeArea = true;
    rect.allowOverlap = true;
    auto& image = object.AddComponent<Image>();
    image.raycastTarget = false;
    GameObject& labelObject = GameObject::Create("Distance", &object.GetTransform());
    auto& labelRect = labelObject.AddComponent<UIRect>();
    labelRect.sizeDelta = kLabelSize;
    auto& label = labelObject.AddComponent<Text>();
    label.alignment = TextAnchor::MiddleCenter;
    // The values follow the field order of Marker. Growing the vector can move its elements, so a
    // reference from an earlier call must not be used after this; LateUpdate finishes with one
    // marker before asking for the next.
    markers_.push_back({Ref<HudWaypoint>(waypoint), Ref<GameObject>(object), Ref<UIRect>(rect),
                        Ref<Image>(image), Ref<Text>(label), false});
    return markers_.back();
}

// The search starts at the navigator's own object and climbs. The canvas test comes first, so a
// UIRect on the canvas object itself is not used and the whole screen is returned.
Rect HudNavigator::GetAreaRect() const {
    // The same parent a marker's UIRect is placed in: the nearest element, or the canvas.
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        const GameObject& go = t->GetGameObject();
        if (go.GetComponent<Canvas>()) break;
        if (const UIRect* r = go.GetComponent<UIRect>()) return r->GetScreenRect();
    }
    const glm::vec2 screen = Screen::GetSize();
    return {0, 0, screen.x, screen.y};
}

void HudNavigator::LateUpdate() {
    const WaypointRegistry* registry = WaypointRegistry::TryGet();
    // Markers go with their waypoints; one whose object was destroyed elsewhere is made anew.
    std::erase_if(markers_, [&](const Marker& m) {
        const HudWaypoint* waypoint = m.waypoint.Get();
        const bool keep =
            waypoint && registry && registry->Contains(*waypoint) && m.object && m.rect && m.image && m.label;
        if (!keep)
            if (GameObject* object = m.object.Get()) Destroy(object);
        return !keep;
    });
    // Without a registry the pass above has already destroyed and erased the markers, so nothing
    // is left to place.
    if (!registry) return;
    const Camera* camera = Camera::GetMain();
    const Canvas* canvas = Canvas::FindRoot(GetGameObject());
    const float scale = canvas ? canvas->GetScaleFactor() : 1.f;
    const Rect area = GetAreaRect();
    std::optional<Rect> playerOnScreen;
    // Worked out once here and shared by the markers; it stays empty without a camera or player,
    // and Place then skips the fading.
    if (camera && player) playerOnScreen = camera->GetScreenRect(player->GetGameObject());
    registry->GetWaypoints(waypoints_);
    for (HudWaypoint* waypoint : waypoints_) {
        Marker& marker = MarkerFor(*waypoint);
        if (camera)
            Place(marker, *camera, area, scale, playerOnScreen);
        else
            marker.object->SetActive(false);
    }
}

void HudNavigator::Place(Marker& marker, const Camera& camera, const Rect& area, float scale,
                         const std::optional<Rect>& playerOnScreen) {
    const HudWaypoint& waypoint = *marker.waypoint;
    const Transform& view = camera.GetTransform();
    const glm::vec3 target = waypoint.GetTargetPosition();
    const glm::vec3 from = player ? player->GetPosition() : view.GetPosition();
    const float distance = glm::distance(target, from);
    if (waypoint.range > 0 && distance > waypoint.range) {
        marker.object->SetActive(false);
        return;
    }

    const glm::vec2 screen = Screen::GetSize();
    const Canvas* canvas = Canvas::FindRoot(GetGameObject());
    const Rect safe = canvas && canvas->safeArea ? Screen::GetSafeArea() : Rect{0, 0, screen.x, screen.y};
    // The padding is capped at half the shorter side so that lo never passes hi, which the clamp
    // below relies on. An edgePadding of 40 at scale 2 asks for 80 pixels, but a safe area 100
    // pixels high allows 50.
    const float pad = std::clamp(edgePadding * scale, 0.f, 0.5f * std::min(safe.width, safe.height));
    const glm::vec2 lo = safe.GetMin() + pad, hi = safe.GetMax() - pad, centre = 0.5f * (lo + hi);
    const glm::vec3 projected = camera.WorldToScreenPoint(target);
    glm::vec2 point(projected);
    const bool inFront = projected.z > 0;
    const bool onScreen =
        inFront && point.x >= 0 && point.y >= 0 && point.x <= screen.x && point.y <= screen.y;
    if (onScreen) {
        // A point on screen but inside the padding or outside the safe area is pulled inward, yet
        // does not count as pinned.
        point = glm::clamp(point, lo, hi);
    } else {
        // Behind the camera the projection mirrors through the centre: take the side from the
        // camera's own axes instead.
        const glm::vec3 local = glm::inverse(view.GetRotation()) * (target - view.GetPosition());
        glm::vec2 dir = inFront ? point - centre : glm::vec2(local.x, local.y);
        // A target straight behind the camera has no sideways direction, so its marker goes to the
        // bottom edge. This also ensures that at least one of the divisions below sets reach.
        if (glm::dot(dir, dir) < 1e-12f) dir = glm::vec2(0, -1);
        // Stretches or shrinks dir until it meets the nearer border of the padded box. With half
        // (900, 500) and dir (1800, 200) the factors are 0.5 and 2.5; the smaller wins, and the
        // point lands at centre + (900, 100). A zero component is left out, as it never meets its
        // border.
        const glm::vec2 half = 0.5f * (hi - lo);
        float reach = std::numeric_limits<float>::max();
        if (dir.x != 0) reach = std::min(reach, half.x / std::abs(dir.x));
        if (dir.y != 0) reach = std::min(reach, half.y / std::abs(dir.y));
        point = centre + dir * reach;
    }
    marker.pinned = !onScreen;

    // What the marker covers on screen, its label included, and how far that stays off the player.
    Rect covers{point.x - markerSize.x * scale * 0.5f, point.y - markerSize.y * scale * 0.5f,
                markerSize.x * scale, markerSize.y * scale};
    if (waypoint.showDistance) {
        // Grows the box to the union of picture and label. With the default sizes at scale 1, the
        // picture reaches 24 either way and the label spans -80 to 80 across and -56 to -24 down,
        // giving a box of 160 by 80.
        const glm::vec2 c = point + labelOffset * scale, half = kLabelSize * scale * 0.5f;
        const glm::vec2 low = glm::min(covers.GetMin(), c - half), high = glm::max(covers.GetMax(), c + half);
        covers = {low.x, low.y, high.x - low.x, high.y - low.y};
    }
    float fade = 1;
    if (playerOnScreen && playerClearance > 0) {
        // On each axis this is the empty space between the two boxes, or 0 where they overlap.
        // Both are 0 only when the boxes touch or overlap, which hides the marker; a larger gap of
        // 30 pixels with a clearance of 60 at scale 1 gives a fade of 0.5.
        const glm::vec2 gap = glm::max(
            glm::max(playerOnScreen->GetMin() - covers.GetMax(), covers.GetMin() - playerOnScreen->GetMax()),
            glm::vec2(0));
        fade = std::clamp(std::max(gap.x, gap.y) / (playerClearance * scale), 0.f, 1.f);
    }
    marker.object->SetActive(fade > 0);
    if (fade <= 0) return;
    // The anchor is the parent's bottom left corner, so its screen position is taken off before
    // scaling: x 500 in an area starting at 100, at scale 2, becomes 200.
    marker.rect->anchoredPosition = (point - area.GetMin()) / scale;
    marker.rect->sizeDelta = markerSize;
    marker.image->sprite = waypoint.icon;
    marker.image->color = waypoint.color;
    // The colour is copied afresh from the waypoint just before; multiplying last frame's alpha
    // instead would fade the marker further every frame.
    marker.image->color.a *= fade;

    GameObject& labelObject = marker.label->GetGameObject();
    labelObject.SetActive(waypoint.showDistance);
    if (!waypoint.showDistance) return;
    if (UIRect* labelRect = labelObject.GetComponent<UIRect>()) labelRect->anchoredPosition = labelOffset;
    // Rounds to the nearest whole number, so 12.6 reads "13 m".
    marker.label->text = fmt::format("{} m", std::lround(distance));
    marker.label->fontSize = fontSize;
    marker.label->color = labelColor;
    marker.label->color.a *= fade;
    marker.label->outlineColor = labelOutline;
    marker.label->outlineColor.a *= fade;
}

void HudNavigator::OnDisable() {
    if (GetGameObject().IsDestroying()) return;
    for (const Marker& m : markers_)
        if (GameObject* object = m.object.Get()) object->SetActive(false);
}

void HudNavigator::OnDestroy() {
    // Destroyed with its object, the markers go as its children; destroyed alone, it takes them.
    if (GetGameObject().IsDestroying()) return;
    for (const Marker& m : markers_)
        if (GameObject* object = m.object.Get()) Destroy(object);
    markers_.clear();
}

SKY_REGISTER(HudNavigator, sky::Component) {
    type.Field("player", &HudNavigator::player)
        .Field("markerSize", &HudNavigator::markerSize)
        .Field("edgePadding", &HudNavigator::edgePadding)
        .Field("labelOffset", &HudNavigator::labelOffset)
        .Field("fontSize", &HudNavigator::fontSize)
        .Field("labelColor", &HudNavigator::labelColor)
        .Field("labelOutline", &HudNavigator::labelOutline)
        .Field("playerClearance", &HudNavigator::playerClearance)
        .Op("SetPlayer", &HudNavigator::SetPlayer);
}

}  // namespace sky::hudnav
