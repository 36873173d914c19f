// A libVexlor.so that lacks Vexlor_FreeAnalizeResult, for the binding's
// all-or-none test. The four functions are never called.
#include "VexlorExports.h"

extern "C" {
// Exports its functions under unmangled C names, with default visibility so that a lookup by name
// finds them even in a build that hides symbols. The three that take a result hand the caller's
// pointer back unfilled and ignore their parameters. Exporting the fifth function here would
// defeat the test.
__attribute__((visibility("default"))) TVexlorCountResult* Vexlor_CountFrames(TVexlorCountResult* result,
                                                                              const TVexlorCountParams*) noexcept {
  return result;
}
__attribute__((visibility("default"))) TVexlorCopyResult* Vexlor_CopyFrames(TVexlorCopyResult* result,
                                                                            const TVexlorCopyParams*) noexcept {
  return result;
}
__attribute__((visibility("default"))) TVexlorAnalizeResult* Vexlor_Analize(TVexlorAnalizeResult* result,
                                                                            const TVexlorCountParams*) noexcept {
  return result;
}
__attribute__((visibility("default"))) TVexlorBool Vexlor_Abort() noexcept { return kVexlorTrue; }
}
