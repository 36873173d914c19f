// The program block: what runs between the start of the process and the
// message loop, and what runs after it.
//
//   int main(int argc, char** argv) {
//     std::unique_ptr<TStellbrookApplication> application = StartProgram(argc, argv);
//     const int status = application->exec();
//     EndProgram(std::move(application));
//     return status;
//   }
//
// StartProgram binds the libraries (libVexlor.so, libPathfinch.so,
// FreeImage), turns Qt's own high-DPI scaling off (the program scales by its
// own rule), makes the application object, sets DisplayPPI from the INI's
// "Display"/"Scaling" (0: detect), hands a scale other than 96 to the dialog
// component, creates FormMain and FormSettings and shows the main window
// maximised. SIGTERM and SIGINT then close an open modal window and the main
// window as "Exit" does, so that the settings and the list are saved.
//
// EndProgram frees the settings window, then the main window (which saves
// the settings and "Last.list"), the application object, and the libraries
// in reverse order. The window tests run the same two steps.
#pragma once

#include <QApplication>

#include <memory>

class TTerminationSignals;

// The application object: an exception that escapes the handling of an
// event gives an error box with its text and OK, and the program goes on.
class TStellbrookApplication : public QApplication {
 public:
  TStellbrookApplication(int& argc, char** argv);
  ~TStellbrookApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::unique_ptr<TTerminationSignals> FTerminationSignals;
};

std::unique_ptr<TStellbrookApplication> StartProgram(int& argc, char** argv);
void EndProgram(std::unique_ptr<TStellbrookApplication> application);

// What SIGTERM and SIGINT do, from the event loop: every open modal window
// is closed as its Cancel would close it, then the main window as "Exit"
// closes it (once the current file is done when the cut or the batch runs).
void CloseForTermination();
