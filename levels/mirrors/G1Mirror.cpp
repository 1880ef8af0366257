/*
 * Gives G1Mirror::RemoveThePoint an empty body, so calling it changes nothing.
 */
#include "G1Mirror.h"

namespace kinesis::mirrors {

void G1Mirror::RemoveThePoint() {}

}  // namespace kinesis::mirrors
