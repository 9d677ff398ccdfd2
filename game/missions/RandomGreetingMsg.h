#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace sky::game {

/// Shows a greeting line drawn at random each time its object is shown (the ringing phone).
class RandomGreetingMsg final : public Component {
public:
    Ref<Text> txtMsg;
    std::vector<std::string> greetingMsg;

protected:
    void OnEnable() override;
};

}  // namespace sky::game
