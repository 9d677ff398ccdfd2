/*
 * Runs a level from start to result and keeps pause state, HUD, ads, enemy spawning, cash, weapons
 * and vehicles in step with it. Awake places the hero and caches its components; Start then resets
 * the shared flags and raises the start event. A win or a loss starts two coroutines side by side:
 * one silences the level, the other pays out and raises the result event. Both a pause and a level
 * ending set timeStop, which keeps Escape from opening a pause. Further steps hang on scene
 * events, delayed calls by name and the operations registered at the end.
 */
#include "game/core/GameManager.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/assets/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "game/ads/AdsManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/GlobalAudioPlayer.h"
#include "game/core/GlobalValue.h"
#include "game/core/PlayerVehicleHandler.h"
#include "kits/character/HealthController.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/TrafficManager.h"
#include "kits/vehicle/VehicleInputManager.h"

namespace sky::game {

namespace {

// A scene started on its own has no ads manager; the play goes on without ads.
void SetMrec(bool shown) {
    if (!AdsManager::Instance) return;
    if (shown)
        AdsManager::Instance->ShowMrec();
    else
        AdsManager::Instance->HideMrec();
}

}  // namespace

void GameManager::Awake() {
    // Overwritten without a check, so the manager that woke last is the one others reach.
    Ins = this;
    enemySpawning = false;
    // A scene without a hero still runs: itemManager and tpc keep their configured values, and the
    // methods that use them test for null.
    if (!playerGangster) return;
    GameObject& hero = *playerGangster;
    if (playerPos)
        hero.GetTransform().SetPositionAndRotation(playerPos->GetPosition(), playerPos->GetRotation());
    // Placed before it is activated, so whatever runs on activation already sees the start
    // position.
    hero.SetActive(true);
    itemManager = hero.GetComponent<character::ItemManager>();
    if (equipWatcher && itemManager) equipWatcher->SetInventory(itemManager.Get());
    if (hudNavigator) hudNavigator->SetPlayer(&hero.GetTransform());
    tpc = hero.GetComponent<character::ThirdPersonController>();
}

void GameManager::Start() {
    // Pause leaves the time scale at 0.001, and Home and Restart load a scene without restoring
    // it. Without this line a level entered from the pause screen would crawl. The static flags
    // below are reset for the same reason: they outlive the scene.
    Time::SetTimeScale(1);
    levelScore = 0;
    timeStop = true;
    levelUpInProgress = false;
    levelFailInProgress = false;
    GameStart();
}

void GameManager::GameStart() {
    Log::Info("GameManager: level started");
    timeStop = false;
    if (eventGameStart) eventGameStart->Invoke();
    // Enemy spawning stays off for the first 10 seconds unless EnemySpawning or NextLevel turns it
    // on sooner.
    Invoke("InvokeEnemySpawn", 10.f);
}

void GameManager::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    // paused_ is tested first because Pause sets timeStop as well; testing timeStop first would
    // leave Escape unable to resume. While a level is ending, timeStop is set without paused_, and
    // Escape does nothing.
    if (paused_)
        Resume();
    else if (!timeStop)
        Pause();
}

void GameManager::LateUpdate() {
    if (!tpc) return;
    // Each frame closes part of the remaining gap. At 60 frames a second t is 0.025, so a full bar
    // heading for 50 of 100 health goes from 1 to 0.9875 in the first frame. The clamp keeps a
    // frame longer than about 0.67 seconds from overshooting the target.
    const float t = std::clamp(Time::DeltaTime() * 1.5f, 0.f, 1.f);
    auto follow = [t](Image* bar, float value, float max) {
        // A maximum of 0 would divide by zero, so such a bar is left as it is.
        if (!bar || max <= 0) return;
        const float fill = bar->GetFillAmount();
        bar->SetFillAmount(fill + (value / max - fill) * t);
    };
    follow(imgHealth.Get(), static_cast<float>(tpc->GetHealth()), static_cast<float>(tpc->GetMaxHealth()));
    follow(imgStamina.Get(), tpc->GetStamina(), tpc->GetMaxStamina());
}

void GameManager::PlaySFX(const std::string& soundName) {
    // A scene without a sound player still plays on; the missing player is reported.
    if (!GlobalAudioPlayer::audioPlayer) {
        Log::Warning("GameManager: no sound player in the scene for \"{}\"", soundName);
        return;
    }
    GlobalAudioPlayer::audioPlayer->playSFX(soundName);
}

void GameManager::SetBanner(bool shown) {
    if (bannerAD) bannerAD->SetActive(shown);
}

void GameManager::ToggleCanvasHUD(bool toggle) {
    // Only the canvas component is switched; its object keeps its active state.
    if (canvasHUD) canvasHUD->SetEnabled(toggle);
}

void GameManager::LevelUp(float time) {
    // Set before the payout routine runs, because CalculateStats reads it to add the win bonus.
    levelUpInProgress = true;
    StartRoutine(LevelEndRoutine(time, "LevelUp"));
    StartRoutine(SuccessRoutine(time));
}

// The result comes 3 seconds after the level goes quiet, against 1 second for a win. LevelFail(2)
// hides the HUD and stops the music after 2 seconds, then pays out and raises eventFail after 5.
void GameManager::LevelFail(float time) {
    levelFailInProgress = true;
    StartRoutine(LevelEndRoutine(time, "LevelFail"));
    StartRoutine(FailRoutine(time));
}

// The sound name is taken by value because the coroutine outlives the call that started it; a
// reference to the temporary string would dangle after the wait.
Routine GameManager::LevelEndRoutine(float time, std::string sound) {
    // Raised before the wait, so Escape cannot open the pause screen during the delay.
    timeStop = true;
    co_await Wait(time);
    ToggleCanvasHUD(false);
    // Found by object name, here and in RevivePlayer; renaming that object in the scene would
    // leave the music playing through the result.
    if (GameObject* music = GameObject::Find("Music"))
        if (auto* source = music->GetComponent<AudioSource>()) source->Stop();
    PlaySFX(sound);
}

Routine GameManager::SuccessRoutine(float time) {
    co_await Wait(time + 1);
    CalculateStats();
    if (eventSuccess) eventSuccess->Invoke();
    SetBanner(false);
}

Routine GameManager::FailRoutine(float time) {
    // Counted before the wait, not with the payout. The count is static, so it adds up over
    // restarts until WatchVideoSkipLevel clears it.
    ++countLevelFail;
    co_await Wait(time + 3);
    CalculateStats();
    Log::Info("GameManager: level failed");
    if (eventFail) eventFail->Invoke();
    SetBanner(false);
    SetMrec(true);
}

// Rolls the level's cash and pays it at once, so a second call pays a second time. A win brings
// 530, 550, 570 or 600, a loss 30, 50, 70 or 100.
void GameManager::CalculateStats() {
    static constexpr int kAmounts[] = {30, 50, 70, 100};
    levelScore = kAmounts[Random::Range(0, 4)] + (levelUpInProgress ? 500 : 0);
    GlobalValue::SetCurrentAmount(GlobalValue::GetCurrentAmount() + levelScore);
    const std::string text = std::to_string(levelScore);
    if (txtSuccessTotalCash) txtSuccessTotalCash->text = text;
    if (txtFailCash) txtFailCash->text = text;
}

void GameManager::Pause() {
    PlaySFX("ButtonSound");
    // Pause and Resume each hide one ad before showing the other, so the banner and the MREC are
    // not up together.
    SetBanner(false);
    SetMrec(true);
    // Nearly stopped, not fully: one second of game time takes about 1000 real seconds.
    Time::SetTimeScale(0.001f);
    timeStop = true;
    // timeStop alone cannot tell a pause from a level ending; this flag marks the state that
    // Escape may undo.
    paused_ = true;
    ToggleCanvasHUD(false);
    if (eventPause) eventPause->Invoke();
}

void GameManager::Resume() {
    PlaySFX("ButtonSound");
    Time::SetTimeScale(1);
    timeStop = false;
    paused_ = false;
    SetMrec(false);
    SetBanner(true);
    ToggleCanvasHUD(true);
    if (eventResume) eventResume->Invoke();
}

// Carries on without loading a scene itself; what comes next is up to the handlers of
// eventContinue.
void GameManager::NextLevel() {
    PlaySFX("ButtonSound");
    if (tpc) {
        tpc->ChangeHealth(tpc->GetMaxHealth());
        tpc->ChangeStamina(static_cast<int>(tpc->GetMaxStamina()));
    }
    // Spawning is on straight away here, with no 10-second delay as in GameStart.
    if (!enemySpawning) enemySpawning = true;
    if (eventContinue) eventContinue->Invoke();
    ToggleCanvasHUD(true);
    SetMrec(false);
    SetBanner(true);
}

void GameManager::Home() {
    PlaySFX("ButtonSound");
    SetMrec(false);
    SceneManager::LoadScene(0);
}

void GameManager::Restart() {
    PlaySFX("ButtonSound");
    // The MREC outlives the scene, as the ad layer does: left up, it would lie over the new play.
    SetMrec(false);
    SceneManager::LoadScene(SceneManager::GetActiveScene().GetBuildIndex());
}

void GameManager::Rate() {
    PlaySFX("ButtonSound");
    // The market scheme is handled by the store app on Android, which opens the page of this
    // application's identifier.
    Application::OpenURL("market://details?id=" + Application::GetIdentifier());
}

void GameManager::EnemySpawning(bool state) {
    enemySpawning = state;
}
void GameManager::InvokeEnemySpawn() {
    enemySpawning = true;
}

void GameManager::DespawnEnemies() {
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy"))
        sky::Destroy(enemy);
    // Removed enemies never report a kill, so the street count would keep their places taken and
    // street spawning would stop for good after a few calls; none of them is alive any more.
    if (auto* traffic = vehicle::TrafficManager::Instance()) traffic->currentEnemies = 0;
}

// Entry 0 is the melee icon and item n uses entry n + 1, so three items need four icons.
void GameManager::SetWeaponIcon(int iconIndex) {
    if (!imgWeaponIcon) return;
    // A list shorter than the inventory + 1 keeps the icon shown so far instead of reading past it.
    if (iconIndex < 0 || iconIndex >= static_cast<int>(spWeaponIcons.size())) {
        Log::Warning("GameManager: no weapon icon {} (the list has {})", iconIndex, spWeaponIcons.size());
        return;
    }
    imgWeaponIcon->sprite = spWeaponIcons[static_cast<size_t>(iconIndex)];
}

// Steps through a ring that runs from -1 (melee) to the last item. With three items, last is 2:
// one step up from 2 gives 3, which wraps to -1, and one step down from -1 gives -2, which wraps
// to 2. With no items or no item manager, last is -1 and a step either way ends at melee.
void GameManager::ChangeWeapon(int next) {
    const int last = itemManager ? itemManager->GetItemCount() - 1 : -1;
    if (itemManager) itemManager->UnequipCurrentEquippedItem(0);
    currentWeapon += next;
    if (currentWeapon > last) {
        currentWeapon = -1;
        EquipMelee();
    } else {
        if (currentWeapon < -1) currentWeapon = last;
        if (currentWeapon < 0)
            EquipMelee();
        else
            EquipWeapon(currentWeapon);
    }
    SetWeaponIcon(currentWeapon + 1);
    // Both buttons stay locked until ActiveWeaponsAgain frees them a second later, so presses
    // cannot pile up switches.
    if (btnNextWeapon) btnNextWeapon->interactable = false;
    if (btnPrevWeapon) btnPrevWeapon->interactable = false;
    Invoke("ActiveWeaponsAgain", 1.f);
}

void GameManager::EquipMelee() {
    if (itemManager) itemManager->UnequipCurrentEquippedItem(0);
    currentWeapon = -1;
    SetWeaponIcon(0);
}

// Leaves currentWeapon and the icon alone, unlike EquipMelee. ChangeWeapon updates both around
// this call; another caller has to do so itself.
void GameManager::EquipWeapon(int index) {
    if (itemManager) itemManager->EquipItemToEquipSlot(0, index);
}

void GameManager::ActiveWeaponsAgain() {
    if (btnNextWeapon) btnNextWeapon->interactable = true;
    if (btnPrevWeapon) btnPrevWeapon->interactable = true;
}

// Brings one of the player's own vehicles to the hero and starts the boarding. The id indexes the
// list directly, from 0.
void GameManager::Summon(std::vector<Ref<GameObject>>& vehicles, int id, bool car) {
    auto* handler = playerGangster ? playerGangster->GetComponent<PlayerVehicleHandler>() : nullptr;
    Transform* at = handler ? (car ? handler->carPos.Get() : handler->bikePos.Get()) : nullptr;
    // The range test has to come before the list is read. An empty slot, a missing hero, a hero
    // without the handler and an unset spot end here too, before anything has moved.
    if (id < 0 || id >= static_cast<int>(vehicles.size()) || !vehicles[static_cast<size_t>(id)] || !at) {
        Log::Error("GameManager: no {} {} to summon", car ? "car" : "bike", id);
        return;
    }
    GameObject& vehicle = *vehicles[static_cast<size_t>(id)];
    vehicle.GetTransform().SetPositionAndRotation(at->GetPosition(), at->GetRotation());
    vehicle.SetActive(true);
    // Driving mode is to take this vehicle, not whichever traffic car happens to be nearer.
    if (auto* driving = GameObject::FindObjectOfType<vehicle::VehicleInputManager>())
        driving->vehicle = vehicle.GetComponent<vehicle::AIVehicle>();
    StartSitting(0.5f);
}

void GameManager::SwitchPlayerToCar() {
    Summon(playerCars, playerCarId, true);
}
void GameManager::SwitchPlayerToBike() {
    Summon(playerBikes, playerBikeId, false);
}

void GameManager::SwitchBackToPlayer() {
    // The flag goes up only once SittingRoutine's wait is over, so a call during the boarding
    // animation is ignored.
    if (isPlayerVehicle) StartExitingVehicle(1.f);
}

void GameManager::StartSitting(float t) {
    StartRoutine(SittingRoutine(t));
}
void GameManager::StartExitingVehicle(float t) {
    StartRoutine(ExitingRoutine(t));
}

Routine GameManager::SittingRoutine(float t) {
    if (playerGangster)
        if (auto* anim = playerGangster->GetComponent<Animator>()) anim->Play("GetInVehicle");
    co_await Wait(t);
    // Looked up after the wait instead of being held across it, since the object could be gone by
    // then.
    if (auto* driving = GameObject::FindObjectOfType<vehicle::VehicleInputManager>())
        driving->EnterDrivingMode();
    isPlayerVehicle = true;
}

Routine GameManager::ExitingRoutine(float t) {
    co_await Wait(t);
    isPlayerVehicle = false;
}

// Records what the coming video pays for. RewardedVideoAdCompleted chooses by rewardedAdType, so
// the type has to be stored before the video ends.
void GameManager::WatchVideoSkipLevel() {
    PlaySFX("ButtonSound");
    countLevelFail = 0;
    rewardedAdType = WatchVideoType::SkipLevel;
}

void GameManager::ConfirmKeepPlaying() {
    PlaySFX("ButtonSound");
    rewardedAdType = WatchVideoType::KeepPlaying;
}

void GameManager::CancelKeepPlaying() {
    PlaySFX("ButtonSound");
    // Giving up on the failure screen: the level is lost and paid out already; a second loss
    // would pay the failure cash twice.
    if (levelFailInProgress) return;
    LevelFail(2);
}

// Takes back what a loss did to the running level: the stopped clock flag, the silent music, the
// hidden HUD and the swapped ads. Cash already paid for the loss is kept.
void GameManager::RevivePlayer() {
    if (playerGangster)
        if (auto* health = playerGangster->GetComponent<character::HealthController>()) health->ResetHealth();
    // Left set, this would make the next CancelKeepPlaying return early, and the level could not
    // be given up after a revival.
    levelFailInProgress = false;
    timeStop = false;
    Time::SetTimeScale(1);
    if (GameObject* music = GameObject::Find("Music"))
        if (auto* source = music->GetComponent<AudioSource>()) source->Play();
    ToggleCanvasHUD(true);
    SetMrec(false);
    SetBanner(true);
    Log::Info("GameManager: hero revived, the level carries on");
}

void GameManager::RewardedVideoAdCompleted() {
    switch (rewardedAdType) {
        case WatchVideoType::DoubleReward: OnCoins2X(); break;
        case WatchVideoType::SkipLevel: OnLevelSkip(); break;
        case WatchVideoType::KeepPlaying: break;  // the revival is bound in the scene
    }
}

// CalculateStats must have run first, since it sets levelScore and has already paid it once. For a
// score of 550, this adds another 550 and shows 1100.
void GameManager::OnCoins2X() {
    Log::Info("GameManager: level cash doubled ({} more)", levelScore);
    if (txtSuccessTotalCash) txtSuccessTotalCash->text = std::to_string(2 * levelScore);
    GlobalValue::SetCurrentAmount(GlobalValue::GetCurrentAmount() + levelScore);
}

void GameManager::OnLevelSkip() {
    Log::Info("onLevelSkip");
}

void GameManager::WatchRewardedAd(WatchVideoType) {}

void GameManager::RewardVehicle() {
    if (!AdsManager::Instance) {
        Log::Warning("GameManager: no ads manager, so no video for the reward vehicle");
        return;
    }
    // Tied to this manager: a video that ends after the scene is gone grants nothing.
    AdsManager::Instance->ShowRewardedVideoAd(CompletionAction(*this, [this](bool earned) {
        // isBike, isCar and index1 are read only now, so they must still hold the choice made
        // before the video started.
        if (earned) RewardAfterAd();
    }));
}

// Grants nothing unless the store already holds the expected value under the key; this method only
// reads it. The stored id then indexes the player's vehicles, while entry indexes the reward
// copies. For index1 12, the key is PlayerCarId4, the value 2 and the entry 1: RewardCars[1] is
// hidden and playerCars[2] is summoned.
void GameManager::GrantRewardVehicle(const char* key, int value, int entry, bool car) {
    const int stored = static_cast<int>(Store::Get().GetInt(key));
    if (stored != value) return;
    Log::Info("GameManager: reward {} {} unlocked", car ? "car" : "bike", value);
    std::vector<Ref<GameObject>>& copies = car ? RewardCars : RewardBikes;
    // A missing copy is skipped and the vehicle still granted. Only the upper bound needs a test,
    // as RewardAfterAd passes entries from 0 to 2.
    if (entry < static_cast<int>(copies.size()) && copies[static_cast<size_t>(entry)])
        copies[static_cast<size_t>(entry)]->SetActive(false);
    if (car) {
        // Stored before the switch, which reads the id to pick the vehicle.
        playerCarId = stored;
        SwitchPlayerToCar();
    } else {
        playerBikeId = stored;
        SwitchPlayerToBike();
    }
}

// One number covers both kinds: 1 to 3 are bikes and 11 to 13 are cars, each with its matching
// flag. Other combinations grant nothing. The range tests also keep the key lookups inside their
// three entries.
void GameManager::RewardAfterAd() {
    static constexpr const char* kBikeKeys[] = {"PlayerBikeId3", "PlayerBikeId4", "PlayerBikeId5"};
    static constexpr const char* kCarKeys[] = {"PlayerCarId3", "PlayerCarId4", "PlayerCarId5"};
    if (isBike && index1 >= 1 && index1 <= 3)
        GrantRewardVehicle(kBikeKeys[index1 - 1], index1, index1 - 1, false);
    else if (isCar && index1 >= 11 && index1 <= 13)
        GrantRewardVehicle(kCarKeys[index1 - 11], index1 - 10, index1 - 11, true);
}

// InvokeEnemySpawn and ActiveWeaponsAgain are also called by name through Invoke, so renaming
// either here means changing the string at its call.
SKY_REGISTER(GameManager, sky::Component) {
    type.Static("Ins", &GameManager::Ins)
        .Static("levelScore", &GameManager::levelScore)
        .Static("levelUpInProgress", &GameManager::levelUpInProgress)
        .Static("levelFailInProgress", &GameManager::levelFailInProgress)
        .Static("enemySpawning", &GameManager::enemySpawning)
        .Static("countLevelFail", &GameManager::countLevelFail)
        .Field("playerGangster", &GameManager::playerGangster)
        .Field("playerPos", &GameManager::playerPos)
        .Field("equipWatcher", &GameManager::equipWatcher)
        .Field("hudNavigator", &GameManager::hudNavigator)
        .Field("itemManager", &GameManager::itemManager)
        .Field("tpc", &GameManager::tpc)
        .Field("bannerAD", &GameManager::bannerAD)
        .Field("canvasHUD", &GameManager::canvasHUD)
        .Field("eventGameStart", &GameManager::eventGameStart)
        .Field("eventPause", &GameManager::eventPause)
        .Field("eventResume", &GameManager::eventResume)
        .Field("eventFail", &GameManager::eventFail)
        .Field("eventSuccess", &GameManager::eventSuccess)
        .Field("eventContinue", &GameManager::eventContinue)
        .Field("eventRewardVehicle", &GameManager::eventRewardVehicle)
        .Field("imgHealth", &GameManager::imgHealth)
        .Field("imgStamina", &GameManager::imgStamina)
        .Field("txtSuccessTotalCash", &GameManager::txtSuccessTotalCash)
        .Field("txtFailCash", &GameManager::txtFailCash)
        .Field("timeStop", &GameManager::timeStop)
        .Field("imgWeaponIcon", &GameManager::imgWeaponIcon)
        .Field("spWeaponIcons", &GameManager::spWeaponIcons)
        .Field("btnNextWeapon", &GameManager::btnNextWeapon)
        .Field("btnPrevWeapon", &GameManager::btnPrevWeapon)
        .Field("currentWeapon", &GameManager::currentWeapon)
        .Field("playerCars", &GameManager::playerCars)
        .Field("playerBikes", &GameManager::playerBikes)
        .Field("playerCarId", &GameManager::playerCarId)
        .Field("playerBikeId", &GameManager::playerBikeId)
        .Field("isPlayerVehicle", &GameManager::isPlayerVehicle)
        .Field("rewardedAdType", &GameManager::rewardedAdType)
        .Field("RewardCars", &GameManager::RewardCars)
        .Field("RewardBikes", &GameManager::RewardBikes)
        .Field("isCar", &GameManager::isCar)
        .Field("isBike", &GameManager::isBike)
        .Field("index1", &GameManager::index1)
        .Op("LevelUp", &GameManager::LevelUp)
        .Op("LevelFail", &GameManager::LevelFail)
        .Op("Pause", &GameManager::Pause)
        .Op("Resume", &GameManager::Resume)
        .Op("Home", &GameManager::Home)
        .Op("Restart", &GameManager::Restart)
        .Op("Rate", &GameManager::Rate)
        .Op("NextLevel", &GameManager::NextLevel)
        .Op("ToggleCanvasHUD", &GameManager::ToggleCanvasHUD)
        .Op("EnemySpawning", &GameManager::EnemySpawning)
        .Op("InvokeEnemySpawn", &GameManager::InvokeEnemySpawn)
        .Op("DespawnEnemies", &GameManager::DespawnEnemies)
        .Op("PlaySFX", &GameManager::PlaySFX)
        .Op("CalculateStats", &GameManager::CalculateStats)
        .Op("ChangeWeapon", &GameManager::ChangeWeapon)
        .Op("EquipWeapon", &GameManager::EquipWeapon)
        .Op("EquipMelee", &GameManager::EquipMelee)
        .Op("ActiveWeaponsAgain", &GameManager::ActiveWeaponsAgain)
        .Op("SwitchPlayerToCar", &GameManager::SwitchPlayerToCar)
        .Op("SwitchPlayerToBike", &GameManager::SwitchPlayerToBike)
        .Op("SwitchBackToPlayer", &GameManager::SwitchBackToPlayer)
        .Op("StartSitting", &GameManager::StartSitting)
        .Op("StartExitingVehicle", &GameManager::StartExitingVehicle)
        .Op("WatchVideoSkipLevel", &GameManager::WatchVideoSkipLevel)
        .Op("ConfirmKeepPlaying", &GameManager::ConfirmKeepPlaying)
        .Op("CancelKeepPlaying", &GameManager::CancelKeepPlaying)
        .Op("RevivePlayer", &GameManager::RevivePlayer)
        .Op("RewardedVideoAdCompleted", &GameManager::RewardedVideoAdCompleted)
        .Op("OnCoins2X", &GameManager::OnCoins2X)
        .Op("OnLevelSkip", &GameManager::OnLevelSkip)
        .Op("WatchRewardedAd", &GameManager::WatchRewardedAd)
        .Op("RewardVehicle", &GameManager::RewardVehicle)
        .Op("RewardAfterAd", &GameManager::RewardAfterAd);
}

}  // namespace sky::game
