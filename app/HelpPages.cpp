/*
 * Builds the URL at run time; the application object must exist.
 */
#include "HelpPages.h"

#include <QCoreApplication>

QUrl PrivacyPolicyUrl() {
  return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kPrivacyPolicyFileName));
}
