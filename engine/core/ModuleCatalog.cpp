/*
 * Builds the shared entry list on first use, so registrations during static initialisation find it
 * ready.
 */
#include "engine/core/ModuleCatalog.h"

namespace sky {

std::vector<ModuleCatalog::Entry>& ModuleCatalog::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace sky
