// glm-standin: the stand-in GLM service as a program.
//
//   glm-standin [--port N] [--key ID.SECRET] [--https --ca-out FILE] [--fault SPEC]...
//
// Listens on 127.0.0.1 (port 0 picks a free one), prints the port on the
// first line of standard output, logs one line per request on standard
// error, and runs until interrupted. Without --key it accepts the game's
// stand-in key. Each --fault queues a misbehaviour for one request, in order.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "core/glm/GlmSettings.h"
#include "glmstandin/GlmStandIn.h"

namespace {

int usage(const char* problem) {
    if (problem != nullptr) std::fprintf(stderr, "glm-standin: %s\n", problem);
    std::fprintf(stderr,
                 "usage: glm-standin [--port N] [--key ID.SECRET] [--https --ca-out FILE] [--fault SPEC]...\n"
                 "  --port N       port on 127.0.0.1 (default %d; 0 for any free port)\n"
                 "  --key K        the key whose tokens are accepted (default: the game's stand-in key)\n"
                 "  --https        serve HTTPS with a throwaway certificate authority\n"
                 "  --ca-out FILE  where to write that authority's certificate (with --https)\n"
                 "  --fault SPEC   misbehave for one request: status:N, 1301, empty-choices,\n"
                 "                 missing-choices, null-choices, null-choice, empty-body, null,\n"
                 "                 invalid-json, delay:MS, drop\n",
                 kinesis::glm::kStandInDefaultPort);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    glmstandin::StandInOptions options;
    options.port = kinesis::glm::kStandInDefaultPort;
    // Served for hours: the log line of each request is all it keeps.
    options.keepRequests = 0;
    std::string caOut;
    std::vector<glmstandin::Fault> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--port") {
            const char* v = value();
            char* end = nullptr;
            const long port = v != nullptr ? std::strtol(v, &end, 10) : -1;
            if (v == nullptr || *end != '\0' || port < 0 || port > 65535)
                return usage("--port needs 0..65535");
            options.port = static_cast<int>(port);
        } else if (arg == "--key") {
            const char* v = value();
            if (v == nullptr) return usage("--key needs a value");
            options.key = v;
        } else if (arg == "--https") {
            options.https = true;
        } else if (arg == "--ca-out") {
            const char* v = value();
            if (v == nullptr) return usage("--ca-out needs a file");
            caOut = v;
        } else if (arg == "--fault") {
            const char* v = value();
            auto fault = v != nullptr ? glmstandin::Fault::parse(v) : std::nullopt;
            if (!fault) return usage("unknown --fault");
            faults.push_back(*fault);
        } else if (arg == "--help" || arg == "-h") {
            usage(nullptr);
            return 0;
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    if (!caOut.empty() && !options.https) return usage("--ca-out goes with --https");

    // Signals are taken by sigwait below, not by the server's threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        glmstandin::GlmStandIn server(options);
        for (auto& f : faults) server.pushFault(f);
        server.setLog(
            [](const std::string& line) { std::fprintf(stderr, "glm-standin: %s\n", line.c_str()); });
        if (!caOut.empty()) server.writeCaFile(caOut);
        std::printf("%d\n", server.port());
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glm-standin: %s\n", e.what());
        return 1;
    }
    return 0;
}
