#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/frontend/Customization.h"

namespace sky::game {

/// A playable character's catalogue of parts: shows the stored choice of every category one frame
/// after it starts, previews single parts, and stores the current choices.
class PlayerCustomization final : public Component {
public:
    /// Configured: the character and its part categories.
    Customization customization;

    /// Reads every category's stored choice into `selected` and shows it. A stored index past the
    /// category's parts shows part 0 and is kept as stored.
    void UpdateCharacter();
    /// The same as UpdateCharacter.
    void LoadCustomization();
    /// Shows one part without storing anything or changing `selected`; indices out of range are
    /// refused with a log line.
    void PreviewItem(int catIndex, int itemIndex);
    /// Stores every category's `selected` under its key.
    void SaveCustomization();
    /// The store key of a category's choice: character key + "_Selected" + category name.
    [[nodiscard]] std::string SelectedKey(const Category& category) const;

protected:
    void Start() override;

private:
    Routine ILoadCustomization();
    /// Shows part `item` of category `category`.
    void ShowPart(Category& category, const Item& item);
};

}  // namespace sky::game
