#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/Item.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/PlayerCustomization.h"
#include "game/frontend/ShopButton.h"
#include "game/frontend/ShopItem.h"

namespace sky::game {

/// The character shop beside the main menu: one character at a time on the stand, browsed with
/// next and previous; characters are bought with coins and chosen to play; their parts (one tab per
/// category) are bought with coins or unlocked by a rewarded video, previewed and chosen. Ownership
/// lives in the store under the characters' and parts' keys; a further video earns coins.
class ShopController final : public Component {
public:
    /// Configured: the characters on the stand, in browsing order, each with a PlayerCustomization.
    std::vector<Ref<GameObject>> players;
    /// Configured: coins earned per rewarded video.
    int watchVideoReward = 1000;
    /// Configured: the menu whose coin counter follows every change.
    Ref<MainMenu> mainMenu;
    /// Configured: the price of the shown character.
    Ref<Text> txtPricePlayer;
    /// Configured: the price of the clicked part.
    Ref<Text> txtPriceItem;
    /// Configured, optional: the name of the character on the stand, from its CharacterRoster.
    Ref<Text> txtPlayerName;
    /// Configured: the panel for an owned character (holds the select button).
    Ref<GameObject> playerOwnPnl;
    /// Configured: the panel for a character not owned (holds the buy button).
    Ref<GameObject> playerBuyUI;
    /// Configured: the notice that the coins do not suffice.
    Ref<GameObject> buyNotEnough;
    /// Configured: the purchase panel of the clicked part, and its coin and video variants.
    Ref<GameObject> buyItemUI;
    Ref<GameObject> buyItemCoin;
    Ref<GameObject> buyItemVideo;
    /// Configured: character browsing.
    Ref<Button> btnNext;
    Ref<Button> btnPrev;
    /// Configured, per tab: the parent of that tab's generated buttons.
    std::vector<Ref<Transform>> btnContainers;
    /// Configured, per tab: an optional camera set-up (entries may be empty).
    std::vector<Ref<GameObject>> customCams;

    /// Run-time: the character on the stand, the last clicked part, the chosen part of the current
    /// tab, the current tab, the shown character's catalogue, a copy of the last clicked part, and
    /// the buttons of the current tab.
    int _currentPlayer = 0;
    int _currentItem = -1;
    int _selectedItem = 0;
    int _catIndex = 0;
    Ref<PlayerCustomization> _playerCustomization;
    Item _clickedItem;
    std::vector<Ref<ShopButton>> _spawnHolder;

    /// Chooses the character on the stand as the one to play, when it is owned.
    void SelectedPlayer();
    /// Shows the next character (wrapping round) and locks browsing for a second.
    void NextPlayer();
    /// Shows the previous character (wrapping round) and locks browsing for a second.
    void PrevPlayer();
    /// Buys the character on the stand with coins, or shows the not-enough notice.
    void BuyPlayer();
    /// Shows the parts of category `tabIndex` of the character on the stand.
    void SwitchTab(int tabIndex);
    /// A grid button was clicked: previews its part, chooses it when owned, else offers it.
    void ShopButtonClicked(int index);
    /// Buys the clicked part with coins, or asks for the rewarded video that unlocks it.
    void BuyItem();
    /// Asks for a rewarded video that earns `watchVideoReward` coins.
    void WatchVideoForCurrency();
    /// Asks for the rewarded video that unlocks the clicked part, when it is a video part.
    void videotoUnlockCharcter();
    /// Refreshes the menu's coin counter.
    void UpdateUI();
    /// Loads the scene `offset` places after the active one in build order.
    void ChangeScene(int offset);
    /// Plays "ButtonSound".
    void ButtonSound();
    /// Puts the character to play back on the stand in its stored parts (the shop opening and
    /// closing over the menu).
    void ShowSelectedPlayer();

    /// Whether the character is owned; stores 1 or 0 under its key and shows the own or buy panel.
    bool CheckIfPlayerPurchased(const ShopItem& item);
    /// Whether the part of the shown character is owned; stores 1 or 0 under its key.
    bool CheckIfPartPurchased(const Item& part);

    /// Checks the configured values read from a file: a reward of 0 or more, every character with
    /// its catalogue.
    void Validate(LoadContext& ctx) override;

protected:
    void Awake() override;
    /// Browsing never stays locked once the shop is switched off mid-lock.
    void OnDisable() override;

private:
    /// The part a rewarded video was asked for: the character, the category and the part.
    struct VideoTarget {
        Ref<PlayerCustomization> character;
        int category = 0;
        int item = 0;
    };

    void InitShop();
    void SwitchPlayer();
    void BuyOptions(bool isPurchased);
    void ShowItemButtons();
    void TabChanged(int newTab);
    void Reset();
    void SaveBoughtItem();
    void RefreshedSpawnedUI(int selectedIndex);
    Routine DelayPlayerChangeButton(float seconds);
    /// Asks for the video that unlocks the clicked part.
    void RequestPartVideo();
    /// Unlocks the part a video was asked for and makes it that character's chosen part.
    void UnlockByVideo(const VideoTarget& target);
    /// A new rewarded-video request; only the latest one is ever rewarded, and once.
    [[nodiscard]] int NextVideoRequest();
    /// True (and spent) when `request` is the latest request and has not been rewarded yet.
    [[nodiscard]] bool TakeVideoReward(int request);
    /// The category of the shown character at `catIndex`, or nullptr.
    [[nodiscard]] Category* CategoryAt(int catIndex) const;
    void SetBrowsingInteractable(bool on);
    void RefreshCoins();

    int videoRequest_ = 0;
    bool videoRewarded_ = true;
};

}  // namespace sky::game
