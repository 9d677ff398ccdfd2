#include "services/AdView.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace sky::services {
namespace {

// Ads draw above every screen of the game.
constexpr int kFullScreenOrder = 1000;
constexpr int kViewOrder = 900;
// SDK sizes are in density-independent points; a phone shows about two layout units per point.
constexpr float kUnitsPerPoint = 2;

UIRect& Place(GameObject& go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
              glm::vec2 size) {
    auto& rect = go.AddComponent<UIRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    rect.allowOverlap = true;
    return rect;
}

Text& Label(GameObject& go, int size, Color color) {
    auto& text = go.AddComponent<Text>();
    text.fontSize = size;
    text.color = color;
    text.alignment = TextAnchor::MiddleCenter;
    return text;
}

}  // namespace

AdView::AdView(std::string name, Shape shape, glm::vec2 anchor, glm::vec2 offset) {
    GameObject& root = GameObject::Create(std::move(name));
    root.DontDestroyOnLoad();
    root.SetActive(false);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = shape == Shape::FullScreen ? kFullScreenOrder : kViewOrder;
    canvas.coversPlay = shape == Shape::FullScreen;
    canvas.safeArea = true;  // banners stay clear of notches; the full-screen backdrop ignores it
    UIRect& screen = Place(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    screen.ignoreSafeArea = true;
    // An MREC is a box of its own on the screen: the layout check keeps every button, label and
    // panel of the game clear of it. The banner is not held to that yet: the upright HUD, the
    // menu's coin bar and Settings panel and the tutorial's Skip button still lie under it.
    screen.allowOverlap = shape != Shape::MRec;

    GameObject& box = GameObject::Create("Ad", &root.GetTransform());
    if (shape == Shape::FullScreen) {
        Place(box, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).ignoreSafeArea = true;
    } else {
        const glm::vec2 size = shape == Shape::Banner ? glm::vec2(320, 50) : glm::vec2(300, 250);
        Place(box, anchor, anchor, anchor, offset, size * kUnitsPerPoint).allowOverlap = shape != Shape::MRec;
    }
    auto& backing = box.AddComponent<Image>();
    backing.color = shape == Shape::FullScreen ? Color(0.06f, 0.07f, 0.12f, 0.97f) : Color(0.95f, 0.93f, 0.85f, 1);
    // A full-screen ad or an MREC takes the touches that land on it, as on a phone. The banner
    // still lets them through until nothing lies beneath it (see above).
    backing.raycastTarget = shape != Shape::Banner;
    GameObject& label = GameObject::Create("Label", &box.GetTransform());
    Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16});
    label_ = &Label(label, shape == Shape::FullScreen ? 72 : 30,
                    shape == Shape::FullScreen ? Color(1, 1, 1, 1) : Color(0.23f, 0.16f, 0, 1));
    label_->minFontSize = 14;

    if (shape == Shape::FullScreen) {
        GameObject& close = GameObject::Create("Close", &box.GetTransform());
        Place(close, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {220, 96});
        close.AddComponent<Image>().color = Color(0.9f, 0.9f, 0.9f, 1);
        close.AddComponent<Button>().onClick.AddListener([this] {
            if (onClose_) onClose_();
        });
        GameObject& text = GameObject::Create("Label", &close.GetTransform());
        Place(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        closeLabel_ = &Label(text, 40, Color(0.1f, 0.1f, 0.1f, 1));
        close.SetActive(false);
        close_ = &close;
    }
    root_ = &root;
}

AdView::~AdView() {
    // The runtime may already be gone at the end of a run; its scenes took the objects with them.
    if (root_ && World::TryGet()) Destroy(root_.Get());
}

void AdView::SetVisible(bool visible) {
    if (root_) root_->SetActive(visible);
}

bool AdView::IsVisible() const { return root_ && root_->IsActiveSelf(); }

void AdView::SetLabel(const std::string& text) {
    if (label_) label_->text = text;
}

void AdView::SetCloseButton(const std::string& label, std::function<void()> onClick) {
    onClose_ = std::move(onClick);
    if (closeLabel_) closeLabel_->text = label;
    if (close_) close_->SetActive(!label.empty());
}

GameObject* AdView::Root() const { return root_.Get(); }

}  // namespace sky::services
