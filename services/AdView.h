#pragma once
#include <glm/vec2.hpp>

#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace sky {
class GameObject;
class Text;
}  // namespace sky

namespace sky::services {

/// What a simulated ad network draws on the screen, over the game, on objects that survive scene
/// loads: a banner or MREC box at its place, or a full-screen ad with its format, a countdown and
/// a close button. Created hidden.
class AdView {
public:
    enum class Shape { Banner, MRec, FullScreen };

    /// `anchor` is the screen corner or point (0..1, y up) the view's own corner sits on, `offset`
    /// in layout units from it.
    AdView(std::string name, Shape shape, glm::vec2 anchor, glm::vec2 offset);
    ~AdView();
    AdView(const AdView&) = delete;
    AdView& operator=(const AdView&) = delete;

    /// Shows or hides the view.
    void SetVisible(bool visible);
    [[nodiscard]] bool IsVisible() const;
    /// The main line (the format, and a countdown for full-screen ads).
    void SetLabel(const std::string& text);
    /// Shows the close button with `label`; a click runs `onClick`. Empty `label` hides it.
    void SetCloseButton(const std::string& label, std::function<void()> onClick);
    /// The object the view is drawn with (for finding it in tests and scenarios).
    [[nodiscard]] GameObject* Root() const;

private:
    Ref<GameObject> root_;
    Ref<GameObject> close_;
    Ref<Text> label_;
    Ref<Text> closeLabel_;
    std::function<void()> onClose_;
};

}  // namespace sky::services
