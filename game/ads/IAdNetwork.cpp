/*
 * Defines the adapter base's protected constructor, which only default-initialises its members.
 */
#include "game/ads/IAdNetwork.h"

namespace sky::game {

IAdNetwork::IAdNetwork() = default;

}  // namespace sky::game
