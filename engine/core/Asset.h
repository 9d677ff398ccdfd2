#pragma once
#include <string>

#include "engine/core/Object.h"

namespace sky {

/// A data asset: a record loaded by resource name from content, parsed once and kept for the
/// whole run, so changes made to it in memory survive scene loads.
class Asset : public Object {
public:
    [[nodiscard]] const std::string& GetName() const { return name_; }

    /// Called once after the asset's fields have been read; false (with `error` set) rejects it.
    virtual bool OnLoaded(std::string& /*error*/) { return true; }

private:
    friend class Assets;
    std::string name_;
};

}  // namespace sky
