/*
 * Runs the sign board's entrance and exit as chains of tween callbacks, each stage started when
 * the one before completes. Open turns the board sideways and back, then ViewIn moves it to
 * TargetPositionY and calls InView on the customer. ViewOut returns it to the height stored in
 * onCreate, then Rotate flips it again and calls GameEnd. The callbacks hold a Ref and resolve it
 * when they fire, so a chain whose board is gone simply stops.
 */
#include "Board.h"

#include <string>

#include "Custmer/CustomerController.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

namespace kinesis::burger {

using namespace engine;

void Board::onCreate() {
    // ViewOut returns to this height, so it has to be read before ViewIn moves the board.
    OriginalPositionY = gameObject().position().y;
}

void Board::onPointerEnter(const PointerEvent&) {
    if (Word) tween::scale(Word, 1.02f, 0.1f);
}

void Board::onPointerExit(const PointerEvent&) {
    if (Word) tween::scale(Word, 1.0f, 0.1f);
}

void Board::onPointerClick(const PointerEvent&) {
    Open();
}

void Board::setFace(std::size_t index) {
    if (index >= sprites.size()) {
        log::warning("Board: no face " + std::to_string(index) + " among " + std::to_string(sprites.size()) +
                     " sprites");
        return;
    }
    GameObject* word = Word.get();
    if (word == nullptr) {
        log::warning("Board: no face object to show the sprite on");
        return;
    }
    if (auto r = word->getComponent<SpriteRenderer>()) r->sprite = sprites[index];
}

void Board::Open() {
    opened_ = true;
    const auto me = ref<Board>();
    tween::rotate(object(), {0, 90, 0}, 0.3f).onComplete([me] {
        Board* b = me.get();
        if (b == nullptr) return;
        tween::rotate(b->object(), {0, 0, 0}, 0.3f).onComplete([me] {
            tween::delayedCall(
                0.8f,
                [me] {
                    if (Board* bb = me.get()) bb->ViewIn();
                },
                me);
        });
        // The first turn has just ended at 90 degrees, with the board edge-on, so the change of
        // sprite is not seen.
        b->setFace(1);
    });
}

void Board::ViewIn() {
    tween::moveY(object(), TargetPositionY, Duration)
        .setEase(tween::Ease::OutBounce)
        .onComplete([c = customerController] {
            if (CustomerController* customer = c.get()) {
                customer->InView();
            } else {
                log::warning("Board: no customer to send in");
            }
        });
}

void Board::ViewOut() {
    if (DoOnce) return;
    DoOnce = true;
    const auto me = ref<Board>();
    // Twice Duration: with the default 0.8 the way back takes 1.6 seconds.
    tween::moveY(object(), OriginalPositionY, Duration * 2.0f)
        .setEase(tween::Ease::InBounce)
        .onComplete([me] {
            tween::delayedCall(
                0.8f,
                [me] {
                    if (Board* b = me.get()) b->Rotate();
                },
                me);
        });
    // Timed from the start of the move, not its end: with the default Duration the customer is
    // sent out at 0.5 of 1.6 seconds.
    tween::delayedCall(
        0.5f,
        [c = customerController] {
            if (CustomerController* customer = c.get()) customer->OutView();
        },
        me);
}

void Board::Rotate() {
    log::info("Rotate");
    const auto me = ref<Board>();
    tween::rotate(object(), {0, -90, 0}, 0.3f).onComplete([me] {
        Board* b = me.get();
        if (b == nullptr) return;
        tween::rotate(b->object(), {0, 0, 0}, 0.3f).onComplete([me] {
            Board* bb = me.get();
            if (bb == nullptr) return;
            if (CustomerController* customer = bb->customerController.get()) {
                customer->GameEnd();
            } else {
                log::warning("Board: no customer to end the level through");
            }
        });
        b->setFace(0);
    });
}

}  // namespace kinesis::burger
