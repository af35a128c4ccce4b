#ifndef CVLANGUAGE_H
#define CVLANGUAGE_H

#include "common211_export.h"
#include <QString>

/*! A language of the user interface or of the spell checker. Types 0 to 8 are
    known; any other type number, and any unknown locale text, gives the default
    language (English). */
class COMMON211_EXPORT CvLanguage
{
public:
    /*! The language types, numbered as the store and the document library keep them. */
    enum Type : int {
        English = 0,
        German = 1,
        French = 2,
        Italian = 3,
        Spanish = 4,
        Dutch = 5,
        Portuguese = 6,
        Swedish = 7,
        Japanese = 8
    };
    /*! The number of known types (0 to TypeCount - 1). */
    static constexpr int TypeCount = 9;

    /*! English. */
    CvLanguage();
    /*! The language of \a type; an unknown type gives English. */
    explicit CvLanguage(Type type);
    /*! The language whose getLocale() is \a locale; the default language when none is. */
    explicit CvLanguage(const QString& locale);
    /*! Copies \a other's type. */
    CvLanguage(const CvLanguage&) = default;
    /*! Takes \a other's type. */
    CvLanguage& operator=(const CvLanguage&) = default;
    virtual ~CvLanguage();

    /*! The language's type number. */
    Type getType() const { return m_type; }
    /*! The locale text, such as "en_US"; it also names the language's dictionary files. */
    QString getLocale() const;
    /*! The language's English name, such as "German". */
    QString getName() const;

    /*! Whether \a type is one of the known types 0 to 8. */
    static bool isKnownType(int type);

    /*! Whether both are the same language. */
    bool operator==(const CvLanguage& other) const { return m_type == other.m_type; }
    /*! Whether the languages differ. */
    bool operator!=(const CvLanguage& other) const { return !(*this == other); }

private:
    Type m_type = English;
};

#endif
