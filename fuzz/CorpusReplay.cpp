// Replays a fuzz target's seed corpus through its libFuzzer entry point, so
// that the seeds run as an ordinary test in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KINESIS_FUZZ_SUITE, EverySeedIsReadAsItsNameSays) {
    kinesis::fuzz::muteLog();
    const fs::path dir = KINESIS_FUZZ_CORPUS;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    // A handful of seeds, both taken and refused ones, or the corpus is missing.
    int taken = 0, refused = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        kinesis::fuzz::setInputName(file.string());
        const std::string input = readFile(file);
        ASSERT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()),
                  0);
        const std::string name = file.filename().string();
        const auto outcome = kinesis::fuzz::lastOutcome();
        if (name.rfind("ok-", 0) == 0) {
            EXPECT_TRUE(outcome == kinesis::fuzz::Outcome::Taken) << "the reader refused it";
            ++taken;
        } else if (name.rfind("bad-", 0) == 0) {
            EXPECT_TRUE(outcome == kinesis::fuzz::Outcome::Refused) << "the reader took it";
            ++refused;
        } else {
            // An input saved by a fuzzer run joins the seeds under a name that says what it is.
            ADD_FAILURE() << "a seed's name starts with ok- or bad-";
        }
    }
    EXPECT_GE(taken, 2) << dir;
    EXPECT_GE(refused, 2) << dir;
}

}  // namespace
