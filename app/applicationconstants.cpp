/*
 * Supplies the fixed name, version and organization strings that the application delegate hands to
 * Qt at startup.
 */
#include "applicationconstants.h"

namespace Orvella {

ApplicationConstants::ApplicationConstants(QObject *parent)
    : QObject(parent)
{
}

QString ApplicationConstants::applicationDisplayName()
{
    return QStringLiteral("Orvella Player");
}

QString ApplicationConstants::applicationName()
{
    return QStringLiteral("Orvella Player");
}

QString ApplicationConstants::applicationVersion()
{
    return QStringLiteral("0.6.1");
}

QString ApplicationConstants::organizationDomain()
{
    // The macro must expand to a quoted literal, since QStringLiteral builds the string at compile
    // time.
    return QStringLiteral(ORVELLA_ORGANIZATION_DOMAIN);
}

QString ApplicationConstants::organizationName()
{
    return QStringLiteral("Orvella LLC");
}

} // namespace Orvella
