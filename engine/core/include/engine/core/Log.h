#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Receives every log line. Sinks may be called from any thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line in memory; tests read it entry by entry.
class CaptureSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
    std::vector<LogEntry> entries() const;
    std::vector<std::string> texts() const;
    // Entries of one level only, in order.
    std::vector<std::string> texts(LogLevel level) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

namespace log {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

void addSink(std::shared_ptr<LogSink> sink);
void removeSink(const std::shared_ptr<LogSink>& sink);
// The standard-error sink is on by default; tests that capture may mute it.
void setStderrEnabled(bool enabled);

}  // namespace log

// Installs a capture sink for its lifetime.
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(bool muteStderr = false);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    CaptureSink& sink() { return *sink_; }
    std::vector<LogEntry> entries() const { return sink_->entries(); }
    std::vector<std::string> texts() const { return sink_->texts(); }
    std::vector<std::string> texts(LogLevel level) const { return sink_->texts(level); }
    void clear() { sink_->clear(); }

private:
    std::shared_ptr<CaptureSink> sink_;
    bool muted_;
};

}  // namespace engine
