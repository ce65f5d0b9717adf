#ifndef KORVO_LANGUAGECODES_H
#define KORVO_LANGUAGECODES_H

#include <QtCore/QString>

namespace Korvo {

// Languages as file names and settings name them: ISO 639-1 ("en"),
// 639-2/T ("eng", "deu") and 639-2/B ("ger", "fre") codes, English names
// ("english", "french") and the languages' own names ("indonesia",
// "français", "francais"), alone or with a region or script ("pt-BR",
// "pt_br", "es-419", "zh-Hans"). The codes and English names come from the
// iso-codes package's ISO 639-2 table, carried inside the program; the
// languages' own names from Qt's locale data.
class LanguageCodes
{
public:
    // The language `tag` names, in one form: the ISO 639-1 code where the
    // language has one, else its 639-2/T code, followed by the region
    // (upper case) or script (title case) after a hyphen: "eng" -> "en",
    // "ace" -> "ace", "pt_br" -> "pt-BR". Empty when `tag` names no
    // language, or only a special one ("und", "mul", "zxx").
    static QString fromTag(const QString &tag);

    // The name of the language of `code` (as fromTag() gives it) for the
    // window: English and Indonesian in the window's language, as its
    // subtitle files are named ("Bahasa Inggris"), others as their speakers
    // write them ("français"); the code itself for a language Qt does not
    // know.
    static QString displayName(const QString &code);

    // The language of `code` without its region or script: "pt" of "pt-BR".
    static QString baseLanguage(const QString &code);
};

} // namespace Korvo

#endif // KORVO_LANGUAGECODES_H
