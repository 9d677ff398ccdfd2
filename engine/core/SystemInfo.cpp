/*
 * Keeps the device facts in plain file-level variables behind static getters and setters. The
 * registration at the end binds the getters alone, so the setters stay a matter for C++ callers.
 */
#include "engine/core/SystemInfo.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace sky {
namespace {
int gSystemMemory = 0;
int gGraphicsMemory = 0;
bool gHandheld = false;
}  // namespace

int SystemInfo::GetSystemMemorySize() {
    return gSystemMemory;
}
void SystemInfo::SetSystemMemorySize(int megabytes) {
    // A negative size is stored as 0, the value for unknown: -1 reads back as 0.
    gSystemMemory = std::max(0, megabytes);
}
int SystemInfo::GetGraphicsMemorySize() {
    return gGraphicsMemory;
}
void SystemInfo::SetGraphicsMemorySize(int megabytes) {
    gGraphicsMemory = std::max(0, megabytes);
}

bool SystemInfo::IsHandheld() {
    return gHandheld;
}
void SystemInfo::SetHandheld(bool handheld) {
    gHandheld = handheld;
}

SKY_REGISTER(SystemInfo, void) {
    type.StaticReadOnly("systemMemorySize", &SystemInfo::GetSystemMemorySize)
        .StaticReadOnly("graphicsMemorySize", &SystemInfo::GetGraphicsMemorySize)
        .StaticReadOnly("handheld", &SystemInfo::IsHandheld);
}

}  // namespace sky
