// Stellbrook: removes the silent stretches from MPEG audio files without
// re-encoding them. The program reads no arguments of its own.
#include "Program.h"

int main(int argc, char** argv) {
  std::unique_ptr<TStellbrookApplication> application = StartProgram(argc, argv);
  const int status = application->exec();
  EndProgram(std::move(application));
  return status;
}
