/*
 * Removes an ingredient at or below the threshold height, or once the customer's End is set. The
 * pending checks keep the second test from destroying what the first has just removed.
 */
#include "Y1Food.h"

#include "Custmer/CustomerController.h"

namespace kinesis::burger {

void Y1Food::DestroyFood(std::int32_t threshold) {
    if (gameObject().destroyPending()) return;
    if (gameObject().position().y <= static_cast<float>(threshold)) world().destroy(object());
}

void Y1Food::DestoryFood() {
    if (gameObject().destroyPending()) return;
    const CustomerController* c = customerController.get();
    if (c != nullptr && c->End) world().destroy(object());
}

}  // namespace kinesis::burger
