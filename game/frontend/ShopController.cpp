/*
 * Runs the shop around three pieces of state: the character on the stand, the open tab and the
 * last clicked part. Browsing and tab changes go through SwitchTab, which clears the old grid,
 * rereads the stored choices and builds new buttons; a click comes back as a part index, which the
 * purchase methods then act on. CheckOwned decides ownership from the store, while coins go
 * through GlobalValue. Rewarded videos answer later through a callback, so every request carries a
 * number and only the latest can pay out.
 */
#include "game/frontend/ShopController.h"

#include <fmt/format.h>

#include <limits>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/foundation/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "engine/ui/GridLayout.h"
#include "game/ads/AdsManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/GlobalAudioPlayer.h"
#include "game/core/GlobalValue.h"
#include "game/frontend/CharacterRoster.h"

namespace sky::game {
namespace {

constexpr float kBrowseLockSeconds = 1.f;

/// Owned when stored above 0, owned from the start, or free; the answer is written back.
bool CheckOwned(const std::string& key, const ShopItem& item) {
    Store& store = Store::Get();
    // A key never stored reads as 0. A part priced 0 therefore counts as owned and gets 1 written,
    // and it stays owned even if its price is raised later; a part priced 300 with nothing stored
    // gets 0.
    const bool owned = store.GetInt(key, 0) > 0 || item.owned || item.price <= 0;
    store.SetInt(key, owned ? 1 : 0);
    return owned;
}

// The character's key comes first, so the same part key under two characters is owned separately:
// "bob" and "cap" give "bob_cap".
std::string PartKey(const Customization& character, const Item& part) {
    return character.PrefKey + "_" + part.PrefKey;
}

// Unset references are skipped, which lets panels, badges and cameras be left out of a
// configuration.
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void ShopController::Validate(LoadContext& ctx) {
    if (watchVideoReward < 0) {
        ctx.FailAt("watchVideoReward", fmt::format("{} coins; a reward is 0 or more", watchVideoReward));
        return;
    }
    // Stops at the first bad entry and reports it by its zero-based position, so the third
    // character appears as "players/2". SwitchPlayer takes the catalogue from this component, and
    // without it there would be no parts to show or buy.
    for (size_t i = 0; i < players.size(); ++i)
        if (!players[i] || !players[i]->GetComponent<PlayerCustomization>()) {
            ctx.FailAt(fmt::format("players/{}", i),
                       "a character on the stand needs its PlayerCustomization");
            return;
        }
}

// Only puts a character on the stand and sets up browsing. The part grid is not built until
// SwitchTab runs.
void ShopController::Awake() {
    InitShop();
}

void ShopController::OnDisable() {
    // Unlocks the buttons directly instead of relying on DelayPlayerChangeButton to get past its
    // wait.
    SetBrowsingInteractable(true);
}

void ShopController::InitShop() {
    _currentPlayer = GlobalValue::GetSelectedPlayer();
    const int n = static_cast<int>(players.size());
    // With no characters at all the index is left as it is, and SwitchPlayer's own range check
    // ends the work.
    if (n > 0 && (_currentPlayer < 0 || _currentPlayer >= n)) {
        Log::Warning(
            "ShopController: the stored character {} is not among the {} on the stand; showing the first",
            _currentPlayer, n);
        _currentPlayer = 0;
    }
    // With a single character, next and previous would lead back to the same one, so both buttons
    // are hidden.
    const bool browsing = n > 1;
    if (btnNext) btnNext->GetGameObject().SetActive(browsing);
    if (btnPrev) btnPrev->GetGameObject().SetActive(browsing);
    SwitchPlayer();
}

void ShopController::SwitchPlayer() {
    for (const Ref<GameObject>& player : players)
        SetShown(player, false);
    // Cleared before the early returns, so an empty or missing stand leaves no catalogue behind
    // and CategoryAt answers nullptr instead of giving the previous character's parts.
    _playerCustomization = nullptr;
    if (_currentPlayer < 0 || _currentPlayer >= static_cast<int>(players.size())) return;
    const Ref<GameObject>& shown = players[static_cast<size_t>(_currentPlayer)];
    if (!shown) return;
    shown->SetActive(true);
    _playerCustomization = shown->GetComponent<PlayerCustomization>();
    const auto* roster = shown->GetComponent<CharacterRoster>();
    if (txtPlayerName && roster && roster->worn >= 0 &&
        roster->worn < static_cast<int>(roster->characters.size()))
        txtPlayerName->text = roster->characters[static_cast<size_t>(roster->worn)].name;
}

void ShopController::NextPlayer() {
    const int n = static_cast<int>(players.size());
    if (n == 0) return;
    // Of 3 characters, index 2 is followed by (2 + 1) % 3 = 0.
    _currentPlayer = (_currentPlayer + 1) % n;
    SwitchPlayer();
    if (_playerCustomization) CheckIfPlayerPurchased(_playerCustomization->customization);
    // The grid shows the parts of the character on the stand, so that a click never acts on
    // another character's part than the one it shows.
    SwitchTab(_catIndex);
    StartRoutine(DelayPlayerChangeButton(kBrowseLockSeconds));
}

void ShopController::PrevPlayer() {
    const int n = static_cast<int>(players.size());
    if (n == 0) return;
    // Adding n before the remainder keeps the value from going negative: from index 0 of 3, (0 - 1
    // + 3) % 3 = 2, whereas -1 % 3 is -1 in C++.
    _currentPlayer = (_currentPlayer - 1 + n) % n;
    SwitchPlayer();
    if (_playerCustomization) CheckIfPlayerPurchased(_playerCustomization->customization);
    // The grid shows the parts of the character on the stand, so that a click never acts on
    // another character's part than the one it shows.
    SwitchTab(_catIndex);
    StartRoutine(DelayPlayerChangeButton(kBrowseLockSeconds));
}

// Spaces out character changes: both browse buttons refuse input from the start of the routine
// until the wait is over.
Routine ShopController::DelayPlayerChangeButton(float seconds) {
    SetBrowsingInteractable(false);
    co_await Wait(seconds);
    SetBrowsingInteractable(true);
}

void ShopController::SetBrowsingInteractable(bool on) {
    if (btnNext) btnNext->SetInteractable(on);
    if (btnPrev) btnPrev->SetInteractable(on);
}

bool ShopController::CheckIfPlayerPurchased(const ShopItem& item) {
    // The check also writes its answer to the store and switches the panels, so calling it after a
    // purchase is enough to refresh the display.
    const bool owned = CheckOwned(item.PrefKey, item);
    if (txtPricePlayer) txtPricePlayer->text = std::to_string(item.price);
    SetShown(playerOwnPnl, owned);
    SetShown(playerBuyUI, !owned);
    return owned;
}

void ShopController::SelectedPlayer() {
    // Only an owned character may be played; the select button sits on the owned panel, which a
    // stale screen could still show.
    if (!_playerCustomization || !CheckIfPlayerPurchased(_playerCustomization->customization)) {
        Log::Warning("ShopController: character {} is not owned; the character to play stays {}",
                     _currentPlayer, GlobalValue::GetSelectedPlayer());
        return;
    }
    GlobalValue::SetSelectedPlayer(_currentPlayer);
}

void ShopController::BuyPlayer() {
    if (!_playerCustomization) return;
    const Customization& character = _playerCustomization->customization;
    // A character already owned is never paid for twice.
    if (!CheckOwned(character.PrefKey, character)) {
        const int balance = GlobalValue::GetCurrentAmount();
        if (balance >= character.price) {
            GlobalValue::SetCurrentAmount(balance - character.price);
            Store::Get().SetInt(character.PrefKey, 1);
        } else {
            SetShown(buyNotEnough, true);
        }
    }
    RefreshCoins();
    // Rereads the key just written, which swaps the buy panel for the owned panel after a purchase
    // and leaves the buy panel up when the coins were too few.
    CheckIfPlayerPurchased(character);
}

// The order matters. Reset rereads the stored choices and empties the button list, ShowItemButtons
// needs the new `_catIndex` and those choices, and TabChanged turns on one camera after Reset has
// turned them all off.
void ShopController::SwitchTab(int tabIndex) {
    Reset();
    _catIndex = tabIndex;
    ShowItemButtons();
    TabChanged(tabIndex);
}

void ShopController::Reset() {
    for (const Ref<ShopButton>& button : _spawnHolder) {
        if (!button) continue;
        // Hidden and renamed now, removed at the end of the frame: the new grid, whose buttons take
        // the same names, never shares a frame or a path with it.
        GameObject& old = button->GetGameObject();
        old.SetActive(false);
        old.SetName(old.GetName() + " (removed)");
        Destroy(&old);
    }
    _spawnHolder.clear();
    // With no part clicked, BuyItem and videotoUnlockCharcter refuse to act, so the copy still
    // held in `_clickedItem` can't be bought after a tab or character change.
    _currentItem = -1;
    SetShown(buyItemUI, false);
    // Reloads the stored choices and so takes off a part that was only previewed.
    if (_playerCustomization) _playerCustomization->UpdateCharacter();
    for (const Ref<GameObject>& cam : customCams)
        SetShown(cam, false);
}

void ShopController::TabChanged(int newTab) {
    if (newTab >= 0 && newTab < static_cast<int>(customCams.size()))
        SetShown(customCams[static_cast<size_t>(newTab)], true);
}

// The pointer leads into the character's live catalogue: setting `selected` through it is what
// SaveCustomization later stores. It must not be kept across a change to the category list.
Category* ShopController::CategoryAt(int catIndex) const {
    if (!_playerCustomization) return nullptr;
    auto& categories = _playerCustomization->customization.categories;
    if (catIndex < 0 || catIndex >= static_cast<int>(categories.size())) return nullptr;
    return &categories[static_cast<size_t>(catIndex)];
}

void ShopController::ShowItemButtons() {
    _spawnHolder.clear();
    Category* c = CategoryAt(_catIndex);
    if (!c) {
        // A character with fewer categories than the strip has tabs shows an empty grid there.
        Log::Warning("ShopController: the character on the stand has no category {}", _catIndex);
        return;
    }
    // Only the upper bound is tested, since CategoryAt has already answered nullptr for a negative
    // tab.
    if (_catIndex >= static_cast<int>(btnContainers.size()) ||
        !btnContainers[static_cast<size_t>(_catIndex)]) {
        Log::Warning("ShopController: no button container for tab {}", _catIndex);
        return;
    }
    if (!c->btnPrefab) {
        Log::Warning("ShopController: category \"{}\" has no button template", c->name);
        return;
    }
    Transform& container = *btnContainers[static_cast<size_t>(_catIndex)];
    _selectedItem = c->selected;
    for (size_t i = 0; i < c->items.size(); ++i) {
        const Item& part = c->items[i];
        GameObject* copy = c->btnPrefab->Instantiate(&container);
        ShopButton* button = copy ? copy->GetComponent<ShopButton>() : nullptr;
        if (!button) {
            Log::Warning("ShopController: the button template of \"{}\" has no ShopButton", c->name);
            if (copy) Destroy(copy);
            return;
        }
        // Named after its part, so a button keeps its place in paths whatever the grid showed before.
        copy->SetName(part.PrefKey);
        // Drawing the grid also stores 1 or 0 under the key of every part it shows.
        const bool owned = CheckIfPartPurchased(part);
        SetShown(button->locked, !owned);
        SetShown(button->pricing, !owned);
        if (button->imgIcon) {
            button->imgIcon->GetGameObject().SetActive(static_cast<bool>(part.icon));
            if (part.icon) button->imgIcon->sprite = part.icon;
        }
        SetShown(button->watchAd, part.priceType == PriceType::WatchVideo);
        SetShown(button->coin, part.priceType == PriceType::Cash);
        if (button->txtPrice) button->txtPrice->text = std::to_string(part.price);
        SetShown(button->selected, static_cast<int>(i) == _selectedItem);
        button->SetButtonId(static_cast<int>(i));
        // Buttons are added in item order without gaps, so position i here belongs to part i.
        // ShopButtonClicked and RefreshedSpawnedUI index the list on that basis.
        _spawnHolder.emplace_back(button);
    }
    // Runs once after the loop, when the container holds the full set of new buttons.
    if (auto* grid = container.GetGameObject().GetComponent<GridLayout>()) grid->Arrange();
}

bool ShopController::CheckIfPartPurchased(const Item& part) {
    if (!_playerCustomization) return false;
    return CheckOwned(PartKey(_playerCustomization->customization, part), part);
}

void ShopController::ShopButtonClicked(int index) {
    Category* c = CategoryAt(_catIndex);
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) {
        Log::Warning("ShopController: no part {} in tab {} of the character on the stand", index, _catIndex);
        return;
    }
    _currentItem = index;
    // Copied before the ownership check because BuyOptions and the purchase methods read the
    // price, the payment type and the key from this copy.
    _clickedItem = c->items[static_cast<size_t>(index)];
    const bool owned = CheckIfPartPurchased(_clickedItem);
    BuyOptions(owned);
    if (owned) {
        _selectedItem = index;
        c->selected = index;
        _playerCustomization->SaveCustomization();
        // -1 clears every marker and stops there; the lines below then mark the clicked button
        // alone.
        RefreshedSpawnedUI(-1);
        if (index < static_cast<int>(_spawnHolder.size()))
            if (const Ref<ShopButton>& clicked = _spawnHolder[static_cast<size_t>(index)])
                SetShown(clicked->selected, true);
    }
    // Runs for owned and unowned parts alike. An unowned part is only seen on the character:
    // `selected` and the store keep the earlier choice, which returns with the next Reset.
    _playerCustomization->PreviewItem(_catIndex, index);
}

void ShopController::BuyOptions(bool isPurchased) {
    if (txtPriceItem) txtPriceItem->text = std::to_string(_clickedItem.price);
    SetShown(buyItemUI, !isPurchased);
    SetShown(buyItemCoin, false);
    SetShown(buyItemVideo, false);
    // Exactly one of the two variants is switched on, after both were switched off. For an owned
    // part the choice has no visible effect if they sit inside the hidden panel.
    SetShown(_clickedItem.priceType == PriceType::WatchVideo ? buyItemVideo : buyItemCoin, true);
}

void ShopController::BuyItem() {
    Category* c = CategoryAt(_catIndex);
    if (!c || _currentItem < 0 || _currentItem >= static_cast<int>(c->items.size())) {
        Log::Warning("ShopController: no clicked part to buy");
        RefreshCoins();
        return;
    }
    if (CheckIfPartPurchased(_clickedItem)) {
        // An owned part is never paid for twice.
        SetShown(buyItemUI, false);
    } else if (_clickedItem.priceType == PriceType::WatchVideo) {
        RequestPartVideo();
    } else {
        const int balance = GlobalValue::GetCurrentAmount();
        if (balance >= _clickedItem.price) {
            // Paying, recording ownership and choosing the part happen together: with 500 coins
            // and a price of 300, the balance becomes 200, the part's key becomes 1, and
            // SaveBoughtItem marks the part as the stored choice.
            GlobalValue::SetCurrentAmount(balance - _clickedItem.price);
            SetShown(buyItemUI, false);
            Store::Get().SetInt(PartKey(_playerCustomization->customization, _clickedItem), 1);
            SaveBoughtItem();
        } else {
            SetShown(buyNotEnough, true);
        }
    }
    RefreshCoins();
}

void ShopController::videotoUnlockCharcter() {
    Category* c = CategoryAt(_catIndex);
    if (!c || _currentItem < 0 || _currentItem >= static_cast<int>(c->items.size())) {
        Log::Warning("ShopController: no clicked part to unlock");
        return;
    }
    // A part sold for coins is never had for a video.
    if (_clickedItem.priceType != PriceType::WatchVideo) {
        Log::Warning("ShopController: part \"{}\" is sold for coins, not unlocked by a video",
                     _clickedItem.PrefKey);
        return;
    }
    if (CheckIfPartPurchased(_clickedItem)) {
        SetShown(buyItemUI, false);
        return;
    }
    RequestPartVideo();
}

void ShopController::RequestPartVideo() {
    // The number is drawn before the ads check, so an earlier request still waiting loses its
    // claim even when no ads manager exists.
    const int request = NextVideoRequest();
    if (!AdsManager::Instance) return;
    // The unlock goes to the part the video was asked for, whatever the screen shows when it ends.
    const VideoTarget target{_playerCustomization, _catIndex, _currentItem};
    AdsManager::Instance->ShowRewardedVideoAd(CompletionAction(*this, [this, request, target](bool earned) {
        if (earned && TakeVideoReward(request)) UnlockByVideo(target);
    }));
}

void ShopController::UnlockByVideo(const VideoTarget& target) {
    // Time has passed since the request, so the character and both indices are checked again
    // before anything is stored.
    if (!target.character) return;
    Customization& character = target.character->customization;
    if (target.category < 0 || target.category >= static_cast<int>(character.categories.size())) return;
    Category& category = character.categories[static_cast<size_t>(target.category)];
    if (target.item < 0 || target.item >= static_cast<int>(category.items.size())) return;
    const Item& part = category.items[static_cast<size_t>(target.item)];
    SetShown(buyItemUI, false);
    Store::Get().SetInt(PartKey(character, part), 1);
    category.selected = target.item;
    // The buttons on screen belong to one character and one tab. If either has changed since the
    // request, marking by index would hit an unrelated part, so only the target character's
    // choices are saved.
    const bool onScreen = target.character == _playerCustomization && target.category == _catIndex;
    if (onScreen) {
        // SaveBoughtItem works from `_currentItem`, which may have moved to another clicked part
        // during the video.
        _currentItem = target.item;
        SaveBoughtItem();
    } else {
        target.character->SaveCustomization();
    }
    RefreshCoins();
}

void ShopController::SaveBoughtItem() {
    // Reads `_currentItem` and `_catIndex`, so both must already point at the part just obtained.
    _selectedItem = _currentItem;
    if (Category* c = CategoryAt(_catIndex)) c->selected = _currentItem;
    RefreshedSpawnedUI(_currentItem);
    if (_playerCustomization) _playerCustomization->SaveCustomization();
}

void ShopController::RefreshedSpawnedUI(int selectedIndex) {
    for (const Ref<ShopButton>& button : _spawnHolder)
        if (button) SetShown(button->selected, false);
    // An index outside the grid leaves all markers off. A valid one also loses its lock and price
    // badges, so pass it only for an owned part.
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(_spawnHolder.size())) return;
    if (const Ref<ShopButton>& button = _spawnHolder[static_cast<size_t>(selectedIndex)]) {
        SetShown(button->selected, true);
        SetShown(button->locked, false);
        SetShown(button->pricing, false);
    }
}

void ShopController::WatchVideoForCurrency() {
    const int request = NextVideoRequest();
    if (!AdsManager::Instance) return;
    AdsManager::Instance->ShowRewardedVideoAd(CompletionAction(*this, [this, request](bool earned) {
        if (!earned || !TakeVideoReward(request)) return;
        const int balance = GlobalValue::GetCurrentAmount();
        // A balance at the top of the store's range stays there rather than wrapping round.
        const int room = std::numeric_limits<int>::max() - balance;
        GlobalValue::SetCurrentAmount(watchVideoReward > room ? std::numeric_limits<int>::max()
                                                              : balance + watchVideoReward);
        RefreshCoins();
    }));
}

// Coin videos and part videos share this counter, so asking for one kind also cancels an
// unanswered request of the other.
int ShopController::NextVideoRequest() {
    videoRewarded_ = false;
    return ++videoRequest_;
}

bool ShopController::TakeVideoReward(int request) {
    // If request 4 is followed by request 5, a late answer to 4 fails the comparison. A second
    // answer to 5 fails on the flag, which the first one set.
    if (request != videoRequest_ || videoRewarded_) return false;
    videoRewarded_ = true;
    return true;
}

void ShopController::UpdateUI() {
    RefreshCoins();
}

void ShopController::RefreshCoins() {
    if (mainMenu) mainMenu->UpdateValues();
}

void ShopController::ChangeScene(int offset) {
    ButtonSound();
    // The offset counts from the active scene: with build index 2, an offset of -1 loads scene 1.
    SceneManager::LoadScene(SceneManager::GetActiveScene().GetBuildIndex() + offset);
}

void ShopController::ButtonSound() {
    if (GlobalAudioPlayer::audioPlayer) GlobalAudioPlayer::audioPlayer->playSFX("ButtonSound");
}

void ShopController::ShowSelectedPlayer() {
    _currentPlayer = GlobalValue::GetSelectedPlayer();
    // Falls back to the first character without a log line; SwitchPlayer still copes with an empty
    // list.
    if (_currentPlayer < 0 || _currentPlayer >= static_cast<int>(players.size())) _currentPlayer = 0;
    SwitchPlayer();
    if (_playerCustomization) CheckIfPlayerPurchased(_playerCustomization->customization);
    SetShown(buyNotEnough, false);
    // Leaves the grid empty and the tab cameras off while `_catIndex` keeps its value, so
    // SwitchTab has to run before parts are listed again.
    Reset();
}

SKY_REGISTER(ShopController, sky::Component) {
    // The quoted names are separate from the C++ identifiers: renaming a member leaves its
    // registered name as it was, so anything that refers to that name depends on the string.
    type.Field("players", &ShopController::players)
        .Field("watchVideoReward", &ShopController::watchVideoReward)
        .Field("mainMenu", &ShopController::mainMenu)
        .Field("txtPricePlayer", &ShopController::txtPricePlayer)
        .Field("txtPriceItem", &ShopController::txtPriceItem)
        .Field("txtPlayerName", &ShopController::txtPlayerName)
        .Field("playerOwnPnl", &ShopController::playerOwnPnl)
        .Field("playerBuyUI", &ShopController::playerBuyUI)
        .Field("buyNotEnough", &ShopController::buyNotEnough)
        .Field("buyItemUI", &ShopController::buyItemUI)
        .Field("buyItemCoin", &ShopController::buyItemCoin)
        .Field("buyItemVideo", &ShopController::buyItemVideo)
        .Field("btnNext", &ShopController::btnNext)
        .Field("btnPrev", &ShopController::btnPrev)
        .Field("btnContainers", &ShopController::btnContainers)
        .Field("customCams", &ShopController::customCams)
        .Field("_currentPlayer", &ShopController::_currentPlayer)
        .Field("_currentItem", &ShopController::_currentItem)
        .Field("_selectedItem", &ShopController::_selectedItem)
        .Field("_catIndex", &ShopController::_catIndex)
        .Field("_playerCustomization", &ShopController::_playerCustomization)
        .Field("_clickedItem", &ShopController::_clickedItem)
        .Field("_spawnHolder", &ShopController::_spawnHolder)
        .Op("SelectedPlayer", &ShopController::SelectedPlayer)
        .Op("NextPlayer", &ShopController::NextPlayer)
        .Op("PrevPlayer", &ShopController::PrevPlayer)
        .Op("BuyPlayer", &ShopController::BuyPlayer)
        .Op("SwitchTab", &ShopController::SwitchTab)
        .Op("ShopButtonClicked", &ShopController::ShopButtonClicked)
        .Op("BuyItem", &ShopController::BuyItem)
        .Op("WatchVideoForCurrency", &ShopController::WatchVideoForCurrency)
        .Op("videotoUnlockCharcter", &ShopController::videotoUnlockCharcter)
        .Op("UpdateUI", &ShopController::UpdateUI)
        .Op("ChangeScene", &ShopController::ChangeScene)
        .Op("ButtonSound", &ShopController::ButtonSound)
        .Op("ShowSelectedPlayer", &ShopController::ShowSelectedPlayer);
}

}  // namespace sky::game
