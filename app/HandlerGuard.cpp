#include "HandlerGuard.h"

#include <QApplication>
#include <QString>

#include "MessageBoxes.h"

namespace {

QString ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unexpected error.");
  }
}

}  // namespace

void ShowExceptionBox(std::exception_ptr error) noexcept {
  try {
    ShowErrorBox(QApplication::activeWindow(), ExceptionText(error), QMessageBox::Ok);
  } catch (...) {
    // No box can be shown: the program goes on all the same.
  }
}
