#pragma once
#include <string>

#include "engine/core/Object.h"

namespace sky {

/// A data asset: a record loaded by resource name from content, parsed once and kept for the
/// whole run, so changes made to it in memory survive scene loads.
class Asset : public Object {
public:
    [[nodiscard]] const std::string& GetName() const { return name_; }

private:
    friend class Assets;
    std::string name_;
};

}  // namespace sky
