#pragma once
#include "engine/foundation/Bounds.h"
#include "engine/foundation/EnumBounds.h"

namespace sky {

/// The built-in meshes, stored as integers in files. Unit sizes: a 1 m cube, a sphere of 1 m
/// diameter, a capsule and a cylinder 1 m wide and 2 m tall, a 10 x 10 m plane facing +Y.
enum class PrimitiveType { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };
SKY_ENUM_RANGE(PrimitiveType, Box, Plane)

/// Local bounds of a built-in mesh, centred on its pivot.
[[nodiscard]] inline Bounds PrimitiveBounds(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return {glm::vec3(0), glm::vec3(0.5f)};
        case PrimitiveType::Sphere:
            return {glm::vec3(0), glm::vec3(0.5f)};
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            return {glm::vec3(0), glm::vec3(0.5f, 1.f, 0.5f)};
        case PrimitiveType::Plane:
            return {glm::vec3(0), glm::vec3(5.f, 0.f, 5.f)};
    }
    return {glm::vec3(0), glm::vec3(0.5f)};
}

}  // namespace sky
