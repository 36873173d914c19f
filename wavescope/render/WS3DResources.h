// The program's own resources by type and name, such as the two shader
// sources of type "SHADERS": Qt resources at ":/<type>/<name>".
//
// Tests put other bytes in place of one resource for the lifetime of a
// TResourceOverride (a broken shader source, for instance).
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace wavescope {

class EResourceNotFound : public std::runtime_error {
 public:
  explicit EResourceNotFound(const QString& name);
};

// The bytes of the resource; EResourceNotFound when there is none.
QByteArray LoadProgramResource(const QString& type, const QString& name);

class TResourceOverride {
 public:
  TResourceOverride(QString type, QString name, QByteArray bytes);
  ~TResourceOverride();
  TResourceOverride(const TResourceOverride&) = delete;
  TResourceOverride& operator=(const TResourceOverride&) = delete;

 private:
  QString FKey;
};

}  // namespace wavescope
