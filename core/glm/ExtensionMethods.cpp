/*
 * Bridges a request's completion callback to a coroutine's await, through one state object that
 * the callback and the awaiter both hold.
 */
#include "core/glm/ExtensionMethods.h"

#include <utility>

namespace kinesis::glm {

ExtensionMethods::CompletionAwaiter ExtensionMethods::GetAwaiter(engine::http::HttpRequest& asyncOp) {
    auto source = std::make_shared<CompletionAwaiter::Source>();
    asyncOp.onCompleted([source] {
        source->set = true;
        if (auto waiter = std::exchange(source->waiter, {})) waiter.resume();
    });
    return CompletionAwaiter(source);
}

}  // namespace kinesis::glm
