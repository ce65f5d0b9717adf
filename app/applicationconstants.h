/*
 * Declares the program's identity strings as static functions, so that callers need no instance
 * and can read them before the application object exists.
 */
#ifndef ORVELLA_APPLICATIONCONSTANTS_H
#define ORVELLA_APPLICATIONCONSTANTS_H

#include <QtCore/QObject>
#include <QtCore/QString>

namespace Orvella {

class ApplicationConstants : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationConstants(QObject *parent = nullptr);

    static QString applicationDisplayName();
    static QString applicationName();
    static QString applicationVersion();
    static QString organizationDomain();
    static QString organizationName();
};

} // namespace Orvella

#endif // ORVELLA_APPLICATIONCONSTANTS_H
