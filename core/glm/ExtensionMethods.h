#pragma once

#include <coroutine>
#include <memory>

#include "engine/http/HttpRequest.h"

namespace kinesis::glm {

// Adapters that make platform operations awaitable.
class ExtensionMethods {
public:
    ExtensionMethods() = delete;

    // The awaiter of a completion source whose result carries nothing: it
    // resumes the awaiting coroutine once the source has been set.
    class CompletionAwaiter {
    public:
        struct Source {
            bool set = false;
            std::coroutine_handle<> waiter;
        };
        explicit CompletionAwaiter(std::shared_ptr<Source> source) : source_(std::move(source)) {}

        bool await_ready() const noexcept { return source_->set; }
        bool await_suspend(std::coroutine_handle<> h) noexcept {
            if (source_->set) return false;
            source_->waiter = h;
            return true;
        }
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<Source> source_;
    };

    // Awaits the completion of a sent request. The request calls back once on
    // the main thread, or at once when it has already completed, so the await
    // always ends. The awaiting code reads the request afterwards. Destroying
    // the request drops the callback, so a destroyed coroutine is never resumed.
    static CompletionAwaiter GetAwaiter(engine::http::HttpRequest& asyncOp);
};

}  // namespace kinesis::glm
