#pragma once

// What every fuzz target shares. A target defines readOne(); the entry point
// that libFuzzer calls (FuzzSupport.cpp) hands it each input, and the corpus
// replay test (CorpusReplay.cpp) calls the same entry point for each file of
// the target's seed corpus.
//
// A seed's file name says what the reader must make of it: "ok-..." is taken
// (parsed, accepted, or for the 1301 reader: reported as 1301), "bad-..." is
// refused. Every invariant a target checks must hold for both.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kinesis::fuzz {

enum class Outcome { Taken, Refused };

// The target's reader on one input. Checks its invariants with FUZZ_CHECK.
Outcome readOne(std::string_view input);

// The outcome of the last input given to LLVMFuzzerTestOneInput.
Outcome lastOutcome();

// Reports a broken invariant and aborts, so that libFuzzer keeps the input
// and a replay test fails with the reason.
[[noreturn]] void fail(const char* condition, const std::string& detail, const char* file, int line);

// Names the input being read, for the report of a broken invariant.
void setInputName(std::string name);

// Mutes the standard-error log for the whole run: readers of bad input log
// a warning for nearly every input.
void muteLog();

}  // namespace kinesis::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#define FUZZ_CHECK(condition, detail)                                                      \
    do {                                                                                   \
        if (!(condition)) ::kinesis::fuzz::fail(#condition, (detail), __FILE__, __LINE__); \
    } while (false)
