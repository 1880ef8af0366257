/*
 * Checks how ui::Event stores and calls its listeners: their order, arguments, changes made during
 * a call, dead targets and cloning. Most tests attach Recorder methods or lambdas that append to a
 * shared list, then compare that list with the expected sequence of calls. A CallLog must be alive
 * whenever such a listener runs, since it supplies the list.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;
using uitest::UiWorld;

namespace {

// Points at the list of the living CallLog and is null otherwise. The recording functions use it
// without a check.
std::vector<std::string>* g_calls = nullptr;

// Tags each call with its name as it is at that moment, so renaming a clone is enough to tell its
// calls from the template's.
struct Recorder : Component {
    std::string name;
    void first() { g_calls->push_back(name + ".first"); }
    void second() { g_calls->push_back(name + ".second"); }
    void take(const std::string& s) { g_calls->push_back(name + ":" + s); }
};

// Keep only one alive at a time: a second would take over the pointer and set it to null when it
// ends.
struct CallLog {
    std::vector<std::string> calls;
    CallLog() { g_calls = &calls; }
    ~CallLog() { g_calls = nullptr; }
};

}  // namespace

TEST(InterfaceEvent, ListenersRunInTheOrderTheyWereAdded) {
    CallLog log;
    World w;
    auto r = w.createObject("r")->addComponent<Recorder>();
    r->name = "r";
    ui::Event<> e;
    // second is added before first, so the expected order can come only from the order of adding.
    e.add(r, &Recorder::second);
    e.add([] { g_calls->push_back("lambda"); });
    e.add(r, &Recorder::first);
    e.invoke();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r.second", "lambda", "r.first"}));
}

TEST(InterfaceEvent, ArgumentsReachListenersAndListenersThatIgnoreThem) {
    CallLog log;
    World w;
    auto r = w.createObject("r")->addComponent<Recorder>();
    r->name = "r";
    ui::Event<const std::string&> e;
    e.add(r, &Recorder::take);
    // first takes no parameters, yet it can listen to an event that passes a string; the argument
    // is dropped for it.
    e.add(r, &Recorder::first);
    e.invoke("你好");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r:你好", "r.first"}));
}

TEST(InterfaceEvent, ListenerThatRemovesItselfOrAddsAnotherIsSafe) {
    ui::Event<> e;
    int a = 0, b = 0, added = 0;
    // Declared before the listener exists, because the lambda needs its own id. It is captured by
    // reference and so holds the real id by the time the event is invoked.
    ui::Event<>::Id self = 0;
    self = e.add([&] {
        ++a;
        e.remove(self);
        e.add([&] { ++added; });
    });
    e.add([&] { ++b; });
    e.invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(added, 0);  // waits for the next invocation
    e.invoke();
    // The first listener removed itself, so it neither counts again nor adds a second copy of the
    // inner one.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(added, 1);
}

TEST(InterfaceEvent, ListenerOfADestroyedComponentIsSkippedWithAWarning) {
    CallLog log;
    ScopedLogCapture capture(true);
    World w;
    auto gone = w.createObject("gone")->addComponent<Recorder>();
    auto kept = w.createObject("kept")->addComponent<Recorder>();
    gone->name = "gone";
    kept->name = "kept";
    ui::Event<> e;
    e.add(gone, &Recorder::first);
    e.add(kept, &Recorder::first);
    // The event is not told about this. The invocation itself has to notice the dead target, skip
    // it with one warning and go on to the next listener.
    w.destroy(gone->object());
    w.frame(0.016f);
    e.invoke();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"kept.first"}));
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 1u);
}

TEST(InterfaceEvent, ClonedButtonCallsItsOwnComponentsAndSharedOnesOutside) {
    CallLog log;
    UiWorld u;
    // The template: its click calls a component on itself, then one outside its tree.
    ObjectRef model = u.element("model", {0, 0}, {100, 40});
    model->addComponent<ui::Image>();
    auto button = model->addComponent<ui::Button>();
    auto own = model->addComponent<Recorder>();
    own->name = "model";
    auto outside = u.w.createObject("driver")->addComponent<Recorder>();
    outside->name = "driver";
    button->onClick.add(own, &Recorder::first);
    button->onClick.add([outside] { outside->second(); });
    // A listener that captures a handle into the tree is redirected as well.
    button->onClick.add([own] { own->second(); });

    ObjectRef clone = u.w.instantiate(model, u.canvas);
    // Renamed after cloning, so a listener still bound to the template would show up as "model" in
    // the log.
    clone->getComponent<Recorder>()->name = "clone";
    clone->getComponent<ui::Button>()->onClick.invoke();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"clone.first", "driver.second", "clone.second"}));

    // The template keeps calling its own.
    log.calls.clear();
    // Redirecting the clone's listeners must not have touched those of the template.
    button->onClick.invoke();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"model.first", "driver.second", "model.second"}));
}
