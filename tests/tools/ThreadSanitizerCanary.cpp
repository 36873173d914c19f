// A data race on purpose, for the ThreadSanitizer build only: the test that
// runs it passes when ThreadSanitizer reports the race, so the CI step that
// runs the tests labelled threads cannot pass on a build that lost its
// instrumentation.
#include <thread>

namespace {
int gShared = 0;
}

int main() {
  std::thread other([] { ++gShared; });
  ++gShared;
  other.join();
  return gShared == 2 ? 0 : 1;
}
