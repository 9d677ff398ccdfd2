#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/core/GameSettings.h"

namespace sky::game {

/// One named sound of the sound player's list.
struct AudioItem {
    std::string name;
    float volume = 1;
    /// Positional plays only: a new play is refused this soon after the last one.
    float MinTimeBetweenCall = 0;
    bool loop = false;
    /// Variants: an effect plays one at random, music always the first.
    std::vector<Ref<AudioClip>> clip;
    /// Game time of the last positional play (run-time).
    float lastTimePlayed = 0;
};

/// The scene's sound player: plays effects by name and starts the looping music.
class AudioPlayer final : public Component {
public:
    std::vector<AudioItem> AudioList;
    Ref<AudioSource> source;
    float musicVolume = 1;
    float sfxVolume = 1;
    Ref<GameSettings> settings;
    Ref<GameObject> music;

    /// Plays every item named `name` once through the player's own source.
    void playSFX(const std::string& name);
    /// Plays every item named `name` from a new positional sound object at `worldPosition`.
    void playSFXAtPosition(const std::string& name, const glm::vec3& worldPosition, Transform* parent);
    void playSFXAtPosition(const std::string& name, const glm::vec3& worldPosition);
    /// Creates a "Music" object looping the first clip of the items named `name`.
    void playMusic(const std::string& name);
    /// Volume factor of the music item (the first entry of the list); 1 when the list is empty.
    [[nodiscard]] float GetMusicItemVolume() const;

protected:
    void Awake() override;
    void Update() override;

private:
    /// A random clip of the item, or nullptr (with a log line) when it has none.
    AudioClip* PickClip(const AudioItem& item) const;
};

}  // namespace sky::game
