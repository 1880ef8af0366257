/*
 * Holds the state and entry points that the fuzz targets share, with one outcome and one input
 * name per process.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace kinesis::fuzz {

namespace {
Outcome last = Outcome::Refused;
std::string inputName;
}  // namespace

Outcome lastOutcome() {
    return last;
}

void fail(const char* condition, const std::string& detail, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz invariant broken: %s\n  %s\n", file, line, condition, detail.c_str());
    if (!inputName.empty()) std::fprintf(stderr, "  input: %s\n", inputName.c_str());
    std::fflush(stderr);
    std::abort();
}

void setInputName(std::string name) {
    inputName = std::move(name);
}

void muteLog() {
    engine::log::setStderrEnabled(false);
}

}  // namespace kinesis::fuzz

// libFuzzer calls this once before the first input; the replay test mutes the log itself.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kinesis::fuzz::muteLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A broken invariant aborts inside readOne(), so the outcome is stored only for inputs that
    // passed every check.
    kinesis::fuzz::last = kinesis::fuzz::readOne(input);
    return 0;
}
