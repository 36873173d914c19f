// The program's modal message boxes: an error box titled "Error" with the
// critical icon and one button (Cancel, or OK where a command says so), and an
// information box titled "Information" with OK. Each returns once the box
// is closed.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

void ShowErrorBox(QWidget* parent, const QString& text, QMessageBox::StandardButton button = QMessageBox::Cancel);
void ShowInformationBox(QWidget* parent, const QString& text);
