/*
 * Sends each log line to standard error and to the registered sinks. The level helpers feed
 * log::write(), which reads the shared registry under its mutex and delivers after releasing it.
 * CaptureSink stores lines under a mutex of its own, and ScopedLogCapture registers one for as
 * long as it lives, optionally muting standard error.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

void CaptureSink::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(text)});
}

// Returns a copy made under the lock, so the caller can walk it while other threads keep logging.
std::vector<LogEntry> CaptureSink::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> CaptureSink::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.text);
    return out;
}

std::vector<std::string> CaptureSink::texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.level == level) out.push_back(e.text);
    }
    return out;
}

void CaptureSink::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    // A count rather than a flag, so nested captures work: two muted captures make 2, and ending
    // one leaves 1, still muted. It is atomic because captures change it without taking the mutex.
    std::atomic<int> stderrMutes{0};
    bool stderrEnabled = true;
};

// Built on first use, so logging also works from the initialisers of other static objects.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

namespace log {

void write(LogLevel level, std::string_view text) {
    Registry& r = registry();
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool toStderr = false;
    {
        std::lock_guard lock(r.mutex);
        // Copying the list lets a sink log or change the registry from write() without deadlock.
        // The shared pointers keep a sink alive if it is removed meanwhile, though it may still
        // receive this line.
        sinks = r.sinks;
        toStderr = r.stderrEnabled && r.stderrMutes.load() == 0;
    }
    if (toStderr) {
        // One fwrite per line keeps lines whole when threads interleave.
        std::string line = "[";
        line += toString(level);
        line += "] ";
        line += text;
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    for (const auto& s : sinks) s->write(level, text);
}

void info(std::string_view text) {
    write(LogLevel::Info, text);
}
void warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void error(std::string_view text) {
    write(LogLevel::Error, text);
}

void addSink(std::shared_ptr<LogSink> sink) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.sinks.push_back(std::move(sink));
}

void removeSink(const std::shared_ptr<LogSink>& sink) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Drops every registration of the sink; one added twice would have received each line twice.
    r.sinks.erase(std::remove(r.sinks.begin(), r.sinks.end(), sink), r.sinks.end());
}

void setStderrEnabled(bool enabled) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.stderrEnabled = enabled;
}

}  // namespace log

ScopedLogCapture::ScopedLogCapture(bool muteStderr)
    : sink_(std::make_shared<CaptureSink>()), muted_(muteStderr) {
    if (muted_) ++registry().stderrMutes;
    log::addSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() {
    // Unregisters before lifting the mute, the reverse of the constructor.
    log::removeSink(sink_);
    if (muted_) --registry().stderrMutes;
}

}  // namespace engine
