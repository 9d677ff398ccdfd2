#pragma once
// OpenGL entry points, called directly. Declared from the OpenGL ES 3.0 header: everything the
// engine draws with is in ES 3.0 and in desktop 3.3 core alike (the system's libGL exports each
// under the same name), so a desktop-only call does not compile and the phone's context needs
// no second code path.
#include <GLES3/gl3.h>
