#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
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

    bool paused_ = false;
};

}  // namespace sky::game
