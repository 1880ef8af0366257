/*
 * Cycles the mirror at the button's position through three presses: the first places one, the next
 * turns it and the third removes it, with isMirror and isChangeWay holding the stage. Every press
 * also starts ChangeTheWay, which has the button's active lines trace again after a short wait.
 */
#include "G1Button.h"

#include "G1Cell.h"
#include "G1CloneMorror.h"
#include "G1Line.h"
#include "G1Mirror.h"
#include "MirrorsText.h"
#include "engine/core/Log.h"

namespace kinesis::mirrors {

using namespace engine;

namespace {

// Destroyed mirrors last until the end of the frame, so a trace in the same frame could still meet
// them.
constexpr float kRetraceDelay = 0.1f;

}  // namespace

// Needs cloneMorror to be set, which CloneMirror checks first.
template <class F>
void G1Button::forEachMirrorHere(F&& visit) {
    GameObject& cloner = cloneMorror->gameObject();
    // The count is read on every step; destruction waits for the end of the frame.
    for (int i = 0; i < cloner.childCount(); ++i) {
        ObjectRef child = cloner.child(i);
        if (!child) continue;
        Ref<G1Mirror> mirror = child->getComponent<G1Mirror>();
        if (!mirror) continue;
        // The limit is a squared distance: mirrors within 0.00001 of the button's position count
        // as here.
        if ((mirror->MyPositionNumber - position).sqrMagnitude() < 1e-10f) visit(*child);
    }
}

void G1Button::CloneMirror() {
    if (!cloneMorror) {
        log::warning(
            join("G1Button at ", cellText(position), ": no mirror cloner set; the press only re-traces"));
    } else if (!isMirror && !isChangeWay) {
        cloneMorror->CloneMirror(position);
        isMirror = true;
    } else if (isChangeWay) {
        forEachMirrorHere([this](GameObject& mirror) {
            world().destroy(mirror.ref());
            isMirror = false;
            isChangeWay = false;
        });
    } else {
        // The stage advances only when a mirror is found; otherwise the next press tries the turn
        // again.
        forEachMirrorHere([this](GameObject& mirror) {
            mirror.setEulerAngles({0, 0, -45});
            isChangeWay = true;
        });
    }
    startRoutine(ChangeTheWay());
}

Routine G1Button::ChangeTheWay() {
    co_await waitSeconds(kRetraceDelay);
    for (const Ref<G1Line>& ref : Lines) {
        G1Line* line = ref.get();
        if (line == nullptr) {
            log::warning(join("G1Button at ", cellText(position), ": a line to re-trace is gone"));
            continue;
        }
        // Only the line's own flag counts, not its parents'.
        if (line->gameObject().activeSelf()) line->GetPointList();
    }
}

}  // namespace kinesis::mirrors
