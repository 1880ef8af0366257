/*
 * Gives the scene tests two small components: one that writes down each lifecycle call it
 * receives, and one that only carries a value to recognise it by.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace testing_support {

// Records its lifecycle calls into a shared journal.
class Recorder : public engine::Component {
public:
    // The journal is borrowed and must outlive the component. Without one, nothing is recorded.
    explicit Recorder(std::vector<std::string>* journal = nullptr, std::string label = "r")
        : journal_(journal), label_(std::move(label)) {}

    int value = 0;

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    // Labels keep recorders apart in a shared journal: label n and call start give n:start.
    void note(const char* what) {
        if (journal_) journal_->push_back(label_ + ":" + what);
    }
    std::vector<std::string>* journal_;
    std::string label_;
};

class Plain : public engine::Component {
public:
    int value = 0;
};

}  // namespace testing_support
