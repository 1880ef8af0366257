#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Handle.h"

namespace engine::ui {

// An interface event (a click, a submit, a value change) with listeners that
// run in the order they were added. Listeners hold component handles, never
// raw pointers, so that a cloned button calls the clone's own components: the
// world redirects handles copied into a clone. A listener whose component is
// gone is skipped with a warning.
template <class... Args>
class Event {
public:
    using Id = std::uint32_t;

    // A plain function. Capture Ref<T> handles, not `this`.
    Id add(std::function<void(Args...)> fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }

    // A member function of a component, called through its handle.
    template <class T, class U>
    requires std::is_base_of_v<U, T> Id add(Ref<T> target, void (U::*method)(Args...)) {
        return add([target, method](Args... args) {
            if (T* p = target.get()) {
                (p->*method)(std::forward<Args>(args)...);
            } else {
                log::warning("interface event: a listener's component is gone; skipped");
            }
        });
    }
    // A member function that takes none of the event's arguments.
    template <class T, class U>
    requires(std::is_base_of_v<U, T> && sizeof...(Args) > 0) Id add(Ref<T> target, void (U::*method)()) {
        return add([target, method](Args...) {
            if (T* p = target.get()) {
                (p->*method)();
            } else {
                log::warning("interface event: a listener's component is gone; skipped");
            }
        });
    }

    bool remove(Id id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }
    void clear() { listeners_.clear(); }
    std::size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

    // Runs every listener in order. Listeners added while it runs wait for the
    // next invocation; one removed while it runs is not called.
    void invoke(Args... args) {
        const std::size_t count = listeners_.size();
        std::vector<Id> ids;
        ids.reserve(count);
        for (std::size_t i = 0; i < count; ++i) ids.push_back(listeners_[i].id);
        for (Id id : ids) {
            for (const Listener& l : listeners_) {
                if (l.id != id) continue;
                // A copy: the listener may remove itself or clear the list.
                std::function<void(Args...)> fn = l.fn;
                if (fn) fn(args...);
                break;
            }
        }
    }

private:
    struct Listener {
        Id id;
        std::function<void(Args...)> fn;
    };
    std::vector<Listener> listeners_;
    Id lastId_ = 0;
};

}  // namespace engine::ui
