#include "Program.h"

#include <QDialog>
#include <QScreen>
#include <QTimer>

#include "FreeImageLoader.h"
#include "HandlerGuard.h"
#include "Main.h"
#include "PathfinchDefs.h"
#include "PathfinchLibrary.h"
#include "ScaleFunctions.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "SettingsValues.h"
#include "TerminationSignals.h"
#include "VexlorDefs.h"

TStellbrookApplication::TStellbrookApplication(int& argc, char** argv)
    : QApplication(argc, argv), FTerminationSignals(std::make_unique<TTerminationSignals>(&CloseForTermination)) {}

TStellbrookApplication::~TStellbrookApplication() = default;

bool TStellbrookApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowExceptionBox(std::current_exception());
    return false;
  }
}

void CloseForTermination() {
  // Modal windows first, the newest first.
  bool closedModal = false;
  for (int guard = 0; guard < 16; ++guard) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    closedModal = true;
  }
  if (!FormMain) {
    QCoreApplication::quit();
    return;
  }
  auto exit = [] {
    RunHandler([] {
      if (FormMain) FormMain->Exit1Click();
    });
  };
  // A closed modal window's loop returns to the handler that opened it
  // first.
  if (closedModal) {
    QMetaObject::invokeMethod(FormMain, exit, Qt::QueuedConnection);
  } else {
    exit();
  }
}

std::unique_ptr<TStellbrookApplication> StartProgram(int& argc, char** argv) {
  // The modules' initialisations.
  LoadVexlorLibrary();
  BindPathfinchLibrary();
  LoadFreeImageLibrary();

  // The program sizes its windows by its own scaling rule: one device pixel
  // is one pixel of that rule.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  auto application = std::make_unique<TStellbrookApplication>(argc, argv);

  DisplayPPI = InitialDisplayPPI(ReadDisplayScaling(GetIniFileName()));
  if (DisplayPPI != kDesignPixelsPerInch) DefaultUIDPIScaling = static_cast<std::uint32_t>(DisplayPPI);

  // Every top-level window of Qt has its own task-bar button.
  FormMain = new TFormMain;
  FormSettings = new TFormSettings(FormMain);

  // On the monitor the scale was fitted to, maximised.
  if (const QScreen* monitor = MonitorNearestToCursor()) FormMain->move(monitor->availableGeometry().topLeft());
  FormMain->showMaximized();
  return application;
}

void EndProgram(std::unique_ptr<TStellbrookApplication> application) {
  delete FormSettings;
  FormSettings = nullptr;
  delete FormMain;  // FormDestroy saves the settings and the list
  FormMain = nullptr;
  application.reset();
  UnloadFreeImageLibrary();
  UnbindPathfinchLibrary();
  FreeVexlorLibrary();
}
