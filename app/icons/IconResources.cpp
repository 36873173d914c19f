/*
 * Turns an icon group and size into a resource path, to read its encoded bytes or to assemble the
 * window icon.
 */
#include "IconResources.h"

#include <QFile>

namespace {

QString ResourcePath(const QString& name, int size) {
  // For example, 02X at 48 gives :/icons/02X/48.png.
  return QStringLiteral(":/icons/%1/%2.png").arg(name).arg(size);
}

}  // namespace

QByteArray LoadIconResource(const QString& name, int size) {
  QFile file(ResourcePath(name, size));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QIcon MainIcon() {
  QIcon icon;
  for (int size : {80, 64, 48, 32, 24, 16})
    icon.addFile(ResourcePath(QStringLiteral("MAINICON"), size), QSize(size, size));
  return icon;
}
