/*
 * Adds up the straight segments between neighbouring corners; fewer than two corners give 0.
 */
#include "engine/navigation/NavMeshPath.h"

#include <glm/geometric.hpp>

namespace sky {

float NavMeshPath::GetLength() const {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

}  // namespace sky
