/*
 * Shows a modal message box with plain text and a single button; the two public functions differ
 * only in the icon, title and button they pass on.
 */
#include "MessageBoxes.h"

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButton button) {
  // The box can live on the stack because exec blocks until it closes.
  QMessageBox box(icon, title, text, button, parent);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setTextFormat(Qt::PlainText);  // a file name is never read as markup
  box.exec();
}

}  // namespace

void ShowErrorBox(QWidget* parent, const QString& text, QMessageBox::StandardButton button) {
  ShowBox(parent, QMessageBox::Critical, QStringLiteral("Error"), text, button);
}

void ShowInformationBox(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok);
}
