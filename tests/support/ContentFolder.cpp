/*
 * Fills a temporary folder with the files a test world reads as its content. The other writers go
 * through Write, and AddScene also keeps build.json in step so the new scene can be found by name.
 * Problems met when copying, reading or extending the build order are recorded as test failures
 * instead of being thrown.
 */
#include "support/ContentFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace sky::test {
namespace {

// The folder a world opens by default: the same choice the runtime makes.
std::filesystem::path GameContentDir() {
    // An environment variable that is set but empty counts as unset, so the compiled-in folder is
    // used.
    if (const char* env = std::getenv("SKYHOOK_CONTENT_DIR"); env && *env) return env;
    return SKYHOOK_CONTENT_DIR;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // ADD_FAILURE does not stop the test; the caller still gets a string, an empty one.
    if (!in) ADD_FAILURE() << "cannot read " << path.string();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ContentFolder::ContentFolder(std::initializer_list<File> files) {
    for (const File& f : files)
        Write(f.first, f.second);
}

ContentFolder ContentFolder::CopyOfGame() {
    ContentFolder folder;
    std::error_code ec;
    std::filesystem::copy(GameContentDir(), folder.Path(), std::filesystem::copy_options::recursive, ec);
    if (ec) ADD_FAILURE() << "cannot copy " << GameContentDir().string() << ": " << ec.message();
    return folder;
}

void ContentFolder::Write(std::string_view relative, std::string_view text) const {
    WriteFile(dir_.Path() / relative, text);
}

void ContentFolder::AddScene(std::string_view name, std::string_view json) const {
    Write("scenes/" + std::string(name) + ".json", json);
    const std::filesystem::path build = dir_.Path() / "build.json";
    nlohmann::json order = {{"scenes", nlohmann::json::array()}};
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and so ends in the failure below.
    if (std::filesystem::exists(build)) order = nlohmann::json::parse(ReadText(build), nullptr, false);
    // Indexing a missing "scenes" key inserts null, which is not an array, so that case is caught
    // too. The order of the two tests matters, because indexing a non-object such as a string
    // would throw.
    if (!order.is_object() || !order["scenes"].is_array()) {
        ADD_FAILURE() << build.string() << ": no list of scenes to add " << name << " to";
        return;
    }
    order["scenes"].push_back(name);
    Write("build.json", order.dump());
}

void ContentFolder::AddDataScene(std::string_view name) const {
    AddScene(name, ReadText(std::filesystem::path(SKYHOOK_TEST_DATA_DIR) / "scenes" /
                            (std::string(name) + ".json")));
}

}  // namespace sky::test
