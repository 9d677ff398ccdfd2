/*
 * Prints each demo step and, once TakePictures has supplied a renderer, saves a picture of it. Say
 * drives both: it counts the step, prints the line and passes it to Picture. The first folder or
 * write error stays in pictureError_ and stops further pictures, while the printing goes on.
 */
#include "app/DemoTimeline.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdio>
#include <system_error>

#include "app/WindowMode.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace sky {
namespace {

// A picture's name keeps this many characters of its step's words.
constexpr size_t kNameLength = 40;

/// "the phone rings: Street Sweep" -> "the-phone-rings-street-sweep".
std::string Slug(const std::string& line) {
    std::string slug;
    for (const char c : line) {
        if (slug.size() >= kNameLength) break;
        const auto u = static_cast<unsigned char>(c);
        // A run of other characters becomes one dash, and none is put at the start.
        if (std::isalnum(u))
            slug += static_cast<char>(std::tolower(u));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    // A line without letters or digits still needs a name.
    return slug.empty() ? "step" : slug;
}

}  // namespace

void DemoTimeline::TakePictures(RenderSystem& render, const std::filesystem::path& dir) {
    render_ = &render;
    dir_ = dir;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) pictureError_ = fmt::format("cannot make the folder {} ({})", dir_.string(), ec.message());
}

void DemoTimeline::Say(const std::string& line) {
    ++steps_;
    std::printf("[%7.2f s] %s\n", Time::GameTime(), line.c_str());
    if (render_ && pictureError_.empty()) Picture(line);
}

void DemoTimeline::Picture(const std::string& line) {
    // The third step, "Play", becomes 003-play.png; the number keeps names apart when steps share
    // their words.
    const std::filesystem::path file = dir_ / fmt::format("{:03}-{}.png", steps_, Slug(line));
    render_->RequestCapture();
    render_->Render();
    std::string error;
    if (!WindowMode::WriteCapture(*render_, file, error))
        pictureError_ = fmt::format("cannot write {}: {}", file.string(), error);
}

}  // namespace sky
