#include "languagecodes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QVector>

// The table is a resource of this static library: registered when asked for,
// outside any namespace.
static void initializeLanguageCodesResource()
{
    Q_INIT_RESOURCE(languagecodes);
}

namespace Korvo {

namespace {

// Lower case without accents: "Français", "français" and "francais" meet.
QString folded(const QString &text)
{
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    }
    return result;
}

class Table
{
public:
    Table();

    QString code(const QString &key) const { return codes.value(key); }
    QString name(const QString &key) const { return names.value(key); }

private:
    void addNames(const QJsonObject &entry, const QString &code);

    // "en", "eng", "ger" -> "en"; keys in lower case.
    QHash<QString, QString> codes;
    // "english", "indonesia", "francais" -> "en", "id", "fr"; keys folded.
    QHash<QString, QString> names;
};

Table::Table()
{
    initializeLanguageCodesResource();
    QFile file(QStringLiteral(":/iso-codes/iso_639-2.json"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("639-2")).toArray();

    // Codes that name no language (missing, several, undetermined, none);
    // "qaa-qtz" is a range kept for local use.
    static const QSet<QString> special{QStringLiteral("mis"), QStringLiteral("mul"), QStringLiteral("und"),
                                       QStringLiteral("zxx")};
    QVector<QJsonObject> major;
    QVector<QJsonObject> minor;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString alpha3 = entry.value(QStringLiteral("alpha_3")).toString();
        if (alpha3.size() != 3 || special.contains(alpha3))
            continue;
        (entry.contains(QStringLiteral("alpha_2")) ? major : minor).append(entry);
    }

    // Languages with a two-letter code come first, so that "English" is
    // English and not "English, Old (ca. 450-1100)"; every code before any
    // name ("ga" is Irish, though a language called Ga exists).
    const auto codeOf = [](const QJsonObject &entry) {
        const QString alpha2 = entry.value(QStringLiteral("alpha_2")).toString();
        return alpha2.isEmpty() ? entry.value(QStringLiteral("alpha_3")).toString() : alpha2;
    };
    for (const QVector<QJsonObject> *group : {&major, &minor}) {
        for (const QJsonObject &entry : *group) {
            const QString code = codeOf(entry);
            for (const char *key : {"alpha_2", "alpha_3", "bibliographic"}) {
                const QString text = entry.value(QLatin1String(key)).toString();
                if (!text.isEmpty() && !codes.contains(text))
                    codes.insert(text, code);
            }
        }
    }
    for (const QVector<QJsonObject> *group : {&major, &minor}) {
        for (const QJsonObject &entry : *group)
            addNames(entry, codeOf(entry));
    }
    // The languages' own names, as far as Qt knows them: each locale of a
    // language names it its own way ("español de España", "español").
    for (const QJsonObject &entry : qAsConst(major)) {
        const QString code = codeOf(entry);
        const QLocale locale(code);
        if (!locale.name().startsWith(code))
            continue;
        const QList<QLocale> locales =
            QLocale::matchingLocales(locale.language(), QLocale::AnyScript, QLocale::AnyCountry);
        for (const QLocale &variant : locales) {
            const QString key = folded(variant.nativeLanguageName());
            if (!key.isEmpty() && !names.contains(key))
                names.insert(key, code);
        }
    }
}

void Table::addNames(const QJsonObject &entry, const QString &code)
{
    // "Spanish; Castilian", "Greek, Modern (1453-)": each name, and each
    // without what follows its comma or parenthesis.
    const QStringList parts = entry.value(QStringLiteral("name")).toString().split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const QString name = part.trimmed();
        const QString shortName = name.section(QLatin1Char(','), 0, 0).section(QStringLiteral(" ("), 0, 0).trimmed();
        for (const QString &form : {name, shortName}) {
            const QString key = folded(form);
            if (!key.isEmpty() && !names.contains(key))
                names.insert(key, code);
        }
    }
}

} // namespace

QString LanguageCodes::fromTag(const QString &tag)
{
    static const Table table;
    static const QRegularExpression regional(
        QStringLiteral("^([A-Za-z]{2,3})[-_]([A-Za-z]{2}|[0-9]{3}|[A-Za-z]{4})$"));

    const QString text = tag.trimmed();
    const QRegularExpressionMatch match = regional.match(text);
    if (match.hasMatch()) {
        const QString language = table.code(match.captured(1).toLower());
        if (language.isEmpty())
            return QString();
        const QString subtag = match.captured(2);
        // A script in title case ("Hans"), a region in upper case ("BR").
        return language + QLatin1Char('-')
            + (subtag.size() == 4 ? subtag.left(1).toUpper() + subtag.mid(1).toLower() : subtag.toUpper());
    }
    const QString key = folded(text);
    const QString code = table.code(key);
    return code.isEmpty() ? table.name(key) : code;
}

QString LanguageCodes::displayName(const QString &code)
{
    // The same catalogue entries that name subtitle files in the window.
    const QString language = baseLanguage(code);
    if (language == QLatin1String("en"))
        return QCoreApplication::translate("SubtitleNaming", "English");
    if (language == QLatin1String("id"))
        return QCoreApplication::translate("SubtitleNaming", "Indonesian");
    const QLocale locale(language);
    const QString own = locale.name().startsWith(language) ? locale.nativeLanguageName() : QString();
    return own.isEmpty() ? language : own;
}

QString LanguageCodes::baseLanguage(const QString &code)
{
    return code.section(QLatin1Char('-'), 0, 0);
}

} // namespace Korvo
