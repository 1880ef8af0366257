/*
 * Checks how the chat client's settings are gathered from an environment lookup and from the file
 * that KINESIS_CONFIG names, and what is logged on the way. The tests pass a map in place of the
 * real environment and write short-lived config files, then inspect the GlmSettings from
 * readGlmSettings or the handler state left by configureFromSettings. Captured log lines are
 * searched for pieces of the key, which must not appear. Configuring changes static state in
 * GlmHandler, so the tests that do it finish by configuring empty values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "GlmHandlerTesting.h"
#include "core/glm/GlmSettings.h"
#include "engine/core/Log.h"

using namespace kinesis::glm;

namespace {

// 32 characters, a dot, then 16 more; secretKey() returns the part after the dot. The log checks
// search for pieces from both sides, so a key printed only in part is caught too.
const std::string kKey = "0123456789abcdef0123456789abcdef.Sg6Dq1Cl4Ng3Io3V";

SettingLookup lookup(std::map<std::string, std::string> values) {
    // The map is captured by value, so the lookup stays valid after this function returns. A name
    // not in the map gives nullopt, which differs from a setting that is present but empty.
    return [values](std::string_view name) -> std::optional<std::string> {
        auto it = values.find(std::string(name));
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text) {
        // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/kinesis-glm-config-XXXXXX";
        const int fd = mkstemp(name);
        ::close(fd);
        path = name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the constructor returns.
        std::ofstream(path) << text;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

TEST(GlmSettings, WithoutAKeyTheStandInIsUsed) {
    const GlmSettings s = readGlmSettings(lookup({}));
    EXPECT_TRUE(s.standIn);
    EXPECT_EQ(s.key, kStandInKey);
    EXPECT_EQ(s.url, "http://127.0.0.1:18765/api/paas/v4/chat/completions");

    // A URL alone does not end the fallback: standIn follows the key, and the address can be
    // changed separately.
    const GlmSettings custom = readGlmSettings(lookup({{"KINESIS_GLM_URL", "http://127.0.0.1:4242/x"}}));
    EXPECT_TRUE(custom.standIn);
    EXPECT_EQ(custom.url, "http://127.0.0.1:4242/x");
}

TEST(GlmSettings, TheEnvironmentOverridesTheConfigFile) {
    // The file also covers the accepted syntax: a comment, spaces around "=", a quoted value and a
    // blank line, none of which may end up in a value.
    TempFile file(
        "# chat client\n"
        "KINESIS_GLM_URL = https://file.example/api/paas/v4/chat/completions\n"
        "KINESIS_GLM_KEY=\"" +
        kKey +
        "\"\n"
        "\n"
        "KINESIS_GLM_CA_FILE=/from/file.pem\n");
    const GlmSettings fromFile = readGlmSettings(lookup({{"KINESIS_CONFIG", file.path}}));
    EXPECT_FALSE(fromFile.standIn);
    EXPECT_EQ(fromFile.url, "https://file.example/api/paas/v4/chat/completions");
    EXPECT_EQ(fromFile.key, kKey);
    EXPECT_EQ(fromFile.caFile, "/from/file.pem");

    // The override works setting by setting: the URL comes from the environment while the key
    // still comes from the file.
    const GlmSettings both = readGlmSettings(
        lookup({{"KINESIS_CONFIG", file.path}, {"KINESIS_GLM_URL", "https://env.example/x"}}));
    EXPECT_EQ(both.url, "https://env.example/x");
    EXPECT_EQ(both.key, kKey);
}

TEST(GlmSettings, FileProblemsAreLoggedWithoutTheirText) {
    engine::ScopedLogCapture log(true);
    // A key on a line of its own, one with a misspelt name, and one written
    // the wrong way round, with the key left of the "=".
    TempFile file(kKey + "\nKINESIS_GLM_TYPO=" + kKey + "\n" + kKey + "=KINESIS_GLM_KEY\n");
    const GlmSettings s = readGlmSettings(lookup({{"KINESIS_CONFIG", file.path}}));
    EXPECT_TRUE(s.standIn);
    const auto warnings = log.texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("line 1: not a NAME=value line"), std::string::npos);
    EXPECT_NE(warnings[1].find("line 2: unknown setting"), std::string::npos);
    EXPECT_NE(warnings[2].find("line 3: unknown setting"), std::string::npos);
    // Looks at lines of every level, not just the warnings counted above.
    for (const auto& line : log.texts()) {
        EXPECT_EQ(line.find("Sg6Dq1Cl4Ng3Io3V"), std::string::npos) << line;
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
    }

    log.clear();
    // A config file that cannot be opened costs one warning, and reading carries on without it.
    readGlmSettings(lookup({{"KINESIS_CONFIG", "/nonexistent/kinesis.conf"}}));
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
}

TEST(GlmSettings, AFileOrALinePastItsBoundIsIgnoredWhole) {
    engine::ScopedLogCapture log(true);
    const std::string keyLine = "KINESIS_GLM_KEY=" + kKey + "\n";
    // Comment lines that fill a file to the given size.
    auto filled = [&keyLine](std::size_t size) {
        std::string text = keyLine;
        while (text.size() + 100 <= size) text += "#" + std::string(98, ' ') + "\n";
        return text + std::string(size - text.size(), '#');
    };
    struct Case {
        std::string text;
        bool used;
        std::string warning;
    };
    // Both bounds are inclusive: 65536 bytes pass and 65537 do not, and a line may hold 4096 bytes
    // without its line break. The key comes first in each text, so a refused file shows that lines
    // already read are dropped too. The NUL bytes must count towards a line's length like others.
    const Case cases[] = {
        {filled(64 * 1024), true, ""},
        {filled(64 * 1024 + 1), false, "larger than 64 KiB"},
        {keyLine + "#" + std::string(4095, ' ') + "\n", true, ""},
        {keyLine + "#" + std::string(4096, ' ') + "\n", false, "line 2 is longer than 4096 bytes"},
        {keyLine + std::string(5000, '\0'), false, "line 2 is longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        log.clear();
        TempFile file(c.text);
        const GlmSettings s = readGlmSettings(lookup({{"KINESIS_CONFIG", file.path}}));
        EXPECT_EQ(s.standIn, !c.used) << c.text.size();
        if (c.warning.empty()) {
            EXPECT_TRUE(log.texts().empty());
        } else {
            ASSERT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
            EXPECT_NE(log.texts(engine::LogLevel::Warning)[0].find(c.warning), std::string::npos);
        }
    }

    // An endless file is read no further than the bound.
    log.clear();
    const GlmSettings endless = readGlmSettings(lookup({{"KINESIS_CONFIG", "/dev/zero"}}));
    EXPECT_TRUE(endless.standIn);
    ASSERT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
    // The zeros also form one line far beyond 4096 bytes, but the file size is what gets reported.
    EXPECT_NE(log.texts(engine::LogLevel::Warning)[0].find("larger than 64 KiB"), std::string::npos);
}

TEST(GlmSettings, APlainHttpEndpointOffThisMachineIsRefusedWithAnErrorThatShowsNeitherItNorTheKey) {
    engine::ScopedLogCapture log(true);
    configureFromSettings(
        lookup({{"KINESIS_GLM_KEY", kKey}, {"KINESIS_GLM_URL", "http://service.example/api/paas/v4/x"}}));
    ASSERT_EQ(log.texts().size(), 1u);
    // at(0) throws if the single line was logged at another level, which fails the test instead of
    // reading past the end.
    const std::string line = log.texts(engine::LogLevel::Error).at(0);
    EXPECT_NE(line.find("plain HTTP is refused"), std::string::npos) << line;
    EXPECT_EQ(line.find("service.example"), std::string::npos);
    EXPECT_EQ(line.find("Sg6Dq1Cl4Ng3Io3V"), std::string::npos);

    // Plain HTTP is accepted for loopback hosts, whether given as an IPv4 address, a name or a
    // bracketed IPv6 address.
    for (const char* local : {"http://127.0.0.1:4242/x", "http://localhost:4242/x", "http://[::1]:4242/x"}) {
        log.clear();
        configureFromSettings(lookup({{"KINESIS_GLM_KEY", kKey}, {"KINESIS_GLM_URL", local}}));
        EXPECT_TRUE(log.texts().empty()) << local;
    }
    GlmHandler::Configure({}, {});
}

TEST(GlmSettings, ConfiguringSaysOnceThatTheStandInIsUsedAndNeverShowsTheKey) {
    engine::ScopedLogCapture log(true);
    configureFromSettings(lookup({}));
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find("stand-in"), std::string::npos);
    // The part before the dot is 32 characters long, and apiKey() returns just that part.
    EXPECT_EQ(GlmHandlerTesting::apiKey(), kStandInKey.substr(0, 32));

    log.clear();
    configureFromSettings(
        lookup({{"KINESIS_GLM_KEY", kKey}, {"KINESIS_GLM_URL", "https://service.example/x"}}));
    EXPECT_TRUE(log.texts().empty());
    EXPECT_EQ(GlmHandlerTesting::secretKey(), "Sg6Dq1Cl4Ng3Io3V");

    log.clear();
    // A key without a URL is reported as a single error, and that message must not show the key
    // either.
    configureFromSettings(lookup({{"KINESIS_GLM_KEY", kKey}}));
    ASSERT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
    for (const auto& line : log.texts()) {
        EXPECT_EQ(line.find("Sg6Dq1Cl4Ng3Io3V"), std::string::npos);
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos);
    }
    GlmHandler::Configure({}, {});
}
