// DispatchPendingMessages: the points at which a long operation of the frame
// engine gives the calling thread's message queue a turn.
//
// There is no thread message queue for a library to pump here: the call is a
// no-op that returns at once. A caller keeps its user interface alive from
// its progress callback, which the walks call at the same points.
#pragma once

namespace vexlor {

void DispatchPendingMessages() noexcept;

}  // namespace vexlor
