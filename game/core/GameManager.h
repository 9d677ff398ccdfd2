#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/foundation/EnumBounds.h"
#include "engine/events/GameEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "kits/character/EquippedItemWatcher.h"
#include "kits/character/ItemManager.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/hudnav/HudNavigator.h"

namespace sky::game {

/// Runs one play of the open-world scene: places the hero, starts the level, keeps the HUD bars
/// in step, pauses and resumes, ends levels with their timed sequences and pay-out, answers the
/// screens' buttons, steps through weapons and summons the hero's own vehicles.
class GameManager final : public Component {
public:
    /// What a watched level-screen video grants.
    enum class WatchVideoType { KeepPlaying = 0, SkipLevel = 1, DoubleReward = 2 };

    static inline Ref<GameManager> Ins;
    static inline int levelScore = 0;
    static inline bool levelUpInProgress = false;
    static inline bool levelFailInProgress = false;
    static inline bool enemySpawning = false;
    static inline int countLevelFail = 0;

    Ref<GameObject> playerGangster;
    Ref<Transform> playerPos;
    Ref<character::EquippedItemWatcher> equipWatcher;
    Ref<hudnav::HudNavigator> hudNavigator;
    Ref<character::ItemManager> itemManager;
    Ref<character::ThirdPersonController> tpc;
    Ref<GameObject> bannerAD;
    Ref<Canvas> canvasHUD;
    Ref<GameEvent> eventGameStart, eventPause, eventResume, eventFail, eventSuccess, eventContinue,
        eventRewardVehicle;
    Ref<Image> imgHealth, imgStamina;
    Ref<Text> txtSuccessTotalCash, txtFailCash;
    bool timeStop = true;

    // Weapons and the hero's own vehicles.
    Ref<Image> imgWeaponIcon;
    std::vector<Ref<Sprite>> spWeaponIcons;
    Ref<Button> btnNextWeapon, btnPrevWeapon;
    int currentWeapon = -1;
    std::vector<Ref<GameObject>> playerCars, playerBikes;
    int playerCarId = 0;
    int playerBikeId = 0;
    bool isPlayerVehicle = false;

    // Rewarded videos: the level screens' choice and the pending reward vehicle.
    WatchVideoType rewardedAdType = WatchVideoType::KeepPlaying;
    std::vector<Ref<GameObject>> RewardCars, RewardBikes;
    bool isCar = false;
    bool isBike = false;
    int index1 = 0;

    void LevelUp(float time);
    void LevelFail(float time);
    void Pause();
    void Resume();
    void Home();
    void Restart();
    void Rate();
    void NextLevel();
    void ToggleCanvasHUD(bool toggle);
    void EnemySpawning(bool state);
    void InvokeEnemySpawn();
    void DespawnEnemies();
    void PlaySFX(const std::string& soundName);
    void CalculateStats();
    void GameStart();

    void ChangeWeapon(int next);
    void EquipWeapon(int index);
    void EquipMelee();
    void ActiveWeaponsAgain();
    void SwitchPlayerToCar();
    void SwitchPlayerToBike();
    void SwitchBackToPlayer();
    void StartSitting(float t);
    void StartExitingVehicle(float t);

    /// Skip-level button: the next watched video skips the level.
    void WatchVideoSkipLevel();
    /// Keep-playing button: the next watched video lets the hero play on.
    void ConfirmKeepPlaying();
    /// Give-up button: the level is lost 2 s later, unless it already is.
    void CancelKeepPlaying();
    /// The keep-playing reward: the fallen hero gets up where he lies with full health and the
    /// level carries on.
    void RevivePlayer();
    /// A level-screen video was watched: grants what `rewardedAdType` says.
    void RewardedVideoAdCompleted();
    /// Doubles the level's cash: shows twice `levelScore` and pays it once more.
    void OnCoins2X();
    /// Grants the level skip (what the skip does to the play is bound in the scene).
    void OnLevelSkip();
    /// Has no effect; kept for the buttons bound to it.
    void WatchRewardedAd(WatchVideoType watchVideoType);
    /// Shows the video for the pending reward vehicle; success grants it.
    void RewardVehicle();
    /// Grants the pending reward vehicle when its stored key matches: hides the display copy and
    /// summons the hero's matching vehicle.
    void RewardAfterAd();

protected:
    void Awake() override;
    void Start() override;
    /// Desktop play: Escape pauses and resumes, as the HUD's pause and resume buttons do.
    void Update() override;
    void LateUpdate() override;

private:
    Routine LevelEndRoutine(float time, std::string sound);
    Routine SuccessRoutine(float time);
    Routine FailRoutine(float time);
    Routine SittingRoutine(float t);
    Routine ExitingRoutine(float t);
    void SetWeaponIcon(int iconIndex);
    void SetBanner(bool shown);
    void Summon(std::vector<Ref<GameObject>>& vehicles, int id, bool car);
    /// Hides reward display copy `entry`, takes the stored id and summons the hero's vehicle.
    void GrantRewardVehicle(const char* key, int value, int entry, bool car);

    bool paused_ = false;
};
SKY_ENUM_RANGE(GameManager::WatchVideoType, KeepPlaying, DoubleReward)

}  // namespace sky::game
