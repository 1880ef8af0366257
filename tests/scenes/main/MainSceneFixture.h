#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/glm/GlmHandler.h"
#include "core/glm/GlmSettings.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "glmstandin/GlmStandIn.h"
#include "scenes/main/M_AIGenerateText.h"
#include "scenes/main/M_AIQA.h"
#include "scenes/main/M_QAData.h"
#include "scenes/main/M_QuestionnaireSurvey.h"
#include "scenes/main/MainScene.h"

namespace main_scene_test {

using namespace engine;
using namespace kinesis::main_scene;
using kinesis::glm::GlmHandler;

// The main scene against the stand-in service on loopback.
struct MainSceneFixture {
    // Log and service are declared before the world, so they outlive it.
    ScopedLogCapture log{true};
    glmstandin::GlmStandIn service;
    World w;
    Ref<M_AIQA> qa;
    Ref<M_AIGenerateText> hat;
    Ref<M_QAData> records;
    Ref<M_QuestionnaireSurvey> budget;
    ObjectRef container;

    explicit MainSceneFixture(int questions) {
        GlmHandler::Configure(service.url(), std::string(kinesis::glm::kStandInKey));
        w.scenes().add(0, "main", buildScene);
        w.loadSceneNow(0);
        qa = w.findComponent<M_AIQA>();
        hat = w.findComponent<M_AIGenerateText>();
        records = w.findComponent<M_QAData>();
        budget = w.findComponent<M_QuestionnaireSurvey>();
        budget->QuestionRemains = questions;  // before the first frame starts the questionnaire
        container = qa->object();
    }
    ~MainSceneFixture() { GlmHandler::Configure({}, {}); }

    // The frame comes first because a round that has not started yet would look finished. Returns
    // false if the round outlasts the limit.
    bool idle() {
        w.frame(1.0f / 60.0f);
        return w.runUntil([&] { return !qa->RoundRunning(); }, 5000);
    }
    std::string question() const { return hat->getComponent<ui::Label>()->text; }
    // Built afresh on each call; fetch it again after a round, which may have replaced the
    // children.
    std::vector<Ref<ui::Button>> buttons() const {
        std::vector<Ref<ui::Button>> out;
        for (int i = 0; i < container->childCount(); ++i)
            out.push_back(container->child(i)->getComponent<ui::Button>());
        return out;
    }
    std::vector<std::string> options() const {
        std::vector<std::string> out;
        for (const auto& b : buttons()) out.push_back(b->getComponentInChildren<ui::Label>()->text);
        return out;
    }
    std::size_t requestsOfKind(const std::string& kind) const {
        // Held in one local so that begin and end belong to the same list. It covers everything
        // since the fixture was made.
        const auto all = service.received();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.kind == kind; }));
    }
};

}  // namespace main_scene_test
