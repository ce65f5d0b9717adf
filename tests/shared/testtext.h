#ifndef ORVELLA_TESTTEXT_H
#define ORVELLA_TESTTEXT_H

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <initializer_list>

// Short spellings for the texts of test tables, which are UTF-8 literals.
namespace TestText {

inline QString text(const char *value)
{
    return QString::fromUtf8(value);
}

inline QStringList list(std::initializer_list<const char *> values)
{
    QStringList result;
    for (const char *value : values)
        result.append(text(value));
    return result;
}

} // namespace TestText

#endif // ORVELLA_TESTTEXT_H
