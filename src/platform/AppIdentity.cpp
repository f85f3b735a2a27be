/*
 * Builds the program's name texts from two fixed strings, and its version text from build-time
 * major and minor numbers.
 */
#include "platform/AppIdentity.h"

namespace appidentity {

QString companyName() { return QStringLiteral("ZENDRAX"); }
QString productName() { return QStringLiteral("Quorvane"); }
QString applicationCaption() { return companyName() + QStringLiteral(" - ") + productName(); }
QString applicationTitle() { return productName(); }
QString versionText()
{
    return QStringLiteral("%1.%2").arg(QUORVANE_VERSION_MAJOR).arg(QUORVANE_VERSION_MINOR);
}
QString helpUrl()
{
    // The product name is lower-cased and its blanks become hyphens to form the last path part of
    // the address.
    return QStringLiteral("https://www.zendrax.com/help/")
        + productName().toLower().replace(u' ', u'-') + u'/';
}

} // namespace appidentity
