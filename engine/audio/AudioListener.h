#pragma once
#include "engine/core/Component.h"

namespace sky {

/// The ears of the world, usually on the main camera: 3D sources fade with their distance to the
/// first enabled listener. Without one, 3D sources play at their full volume.
class AudioListener : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky
