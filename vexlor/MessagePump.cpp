// The frame engine's message pump (a no-op, see MessagePump.h).
#include "MessagePump.h"

namespace vexlor {

void DispatchPendingMessages() noexcept {}

}  // namespace vexlor
