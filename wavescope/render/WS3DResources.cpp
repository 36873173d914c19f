/*
 * Reads a resource's bytes by type and name, looking first in a table of overrides and then in the
 * Qt resource file. One mutex guards the table, since loads and overrides may come from different
 * threads.
 */
#include "WS3DResources.h"

#include <QFile>
#include <QHash>
#include <mutex>

namespace wavescope {

namespace {

std::mutex gOverridesMutex;
// Made on the first call, so it does not depend on the order of static initialization. Callers
// hold gOverridesMutex while they use it.
QHash<QString, QByteArray>& Overrides() {
  static QHash<QString, QByteArray> overrides;
  return overrides;
}

QString ResourcePath(const QString& type, const QString& name) { return QStringLiteral(":/%1/%2").arg(type, name); }

}  // namespace

EResourceNotFound::EResourceNotFound(const QString& name)
    : std::runtime_error(QStringLiteral("Resource %1 not found").arg(name).toStdString()) {}

QByteArray LoadProgramResource(const QString& type, const QString& name) {
  const QString path = ResourcePath(type, name);
  {
    std::lock_guard lock(gOverridesMutex);
    auto it = Overrides().constFind(path);
    // The bytes are copied out while the lock is still held, because the iterator is good only
    // until the table changes.
    if (it != Overrides().constEnd()) return *it;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EResourceNotFound(name);
  return file.readAll();
}

TResourceOverride::TResourceOverride(QString type, QString name, QByteArray bytes) : FKey(ResourcePath(type, name)) {
  std::lock_guard lock(gOverridesMutex);
  Overrides().insert(FKey, std::move(bytes));
}

TResourceOverride::~TResourceOverride() {
  std::lock_guard lock(gOverridesMutex);
  Overrides().remove(FKey);
}

}  // namespace wavescope
