#pragma once
#include <filesystem>
#include <string>

namespace sky {

class RenderSystem;

/// The demo's printed timeline: one line per step with the game time it happened at. With a
/// renderer given it also draws the screen at each step, as the player sees it then, into
/// `NNN-words-of-the-step.png`, without a frame passing, so the run goes on as it would headless.
class DemoTimeline {
public:
    /// Pictures from now on: drawn with `render` into the folder `dir` (made when missing).
    void TakePictures(RenderSystem& render, const std::filesystem::path& dir);
    /// Prints `line` with the game time; with pictures on, writes the step's picture.
    void Say(const std::string& line);
    /// The first picture that could not be written, with the reason; empty while all were.
    [[nodiscard]] const std::string& PictureError() const { return pictureError_; }

private:
    void Picture(const std::string& line);

    RenderSystem* render_ = nullptr;
    std::filesystem::path dir_;
    std::string pictureError_;
    int steps_ = 0;
};

}  // namespace sky
