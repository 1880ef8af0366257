#include "GenerateParent.h"

namespace kinesis::burger {

void GenerateParent::DestoryChildren() {
    // Destruction waits for the end of the frame, so every child present now is reached.
    const engine::GameObject& self = gameObject();
    for (int i = 0; i < self.childCount(); ++i) world().destroy(self.child(i));
}

}  // namespace kinesis::burger
