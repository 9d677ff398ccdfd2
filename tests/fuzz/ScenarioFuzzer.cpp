// Scenario reading: the input is a scenario file, read and checked in full (nothing is played).
// Its includes may reach the checked-in included scenarios beside it. A refused scenario must
// say which file and why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "app/ScenarioReader.h"

namespace {
using sky::fuzz::FuzzScratch;

struct Harness {
    FuzzScratch scratch{"scenario"};

    Harness() { scratch.Link("include", SKYHOOK_SCENARIO_DIR "/include"); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    const auto file = harness.scratch.Write("fuzz.json", data, size);
    sky::Scenario scenario;
    std::string error;
    if (!sky::ScenarioReader::Read(file, scenario, error) && error.find("json") == std::string::npos)
        std::abort();  // a refused scenario names the file at fault
    return 0;
}
