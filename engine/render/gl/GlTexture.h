#pragma once
#include "engine/render/gl/Gl.h"

namespace sky {

class Pixmap;

/// A picture on the GPU, made from a Pixmap, with mipmaps for the world or without for the HUD.
class GlTexture {
public:
    /// Uploads the picture; `repeat` wraps coordinates outside 0..1 (world surfaces) instead of
    /// clamping them (HUD sprites), and world surfaces get mipmaps.
    GlTexture(const Pixmap& pixels, bool repeat);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    [[nodiscard]] GLuint GetId() const { return id_; }
    void Bind(GLuint unit) const;

private:
    GLuint id_ = 0;
};

}  // namespace sky
