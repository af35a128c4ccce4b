#ifndef KSPAPER_H
#define KSPAPER_H

#include "document211_export.h"
#include <QSize>
#include <QString>

/*! A paper: a predefined type with its name and size, or a custom paper (type
    10000) with a name and size of its own. Sizes are in tenths of a millimetre,
    portrait (width not above height for the predefined papers).

    A paper built from an unknown type, or a custom paper without a positive
    size, is not valid; a page format refuses it. */
class DOCUMENT211_EXPORT KsPaper
{
public:
    /*! The predefined papers, and Custom. */
    enum Type : int {
        A3 = 0,
        A4 = 1,
        A5 = 2,
        Letter = 3,
        Legal = 4,
        Custom = 10000
    };

    /*! A4. */
    KsPaper();
    /*! A predefined paper. An unknown type (Custom included) keeps the number but
        gives an invalid paper with no name and an empty size. */
    explicit KsPaper(Type type);
    /*! A custom paper (type 10000). */
    KsPaper(const QString& name, const QSize& size);
    /*! Copies type, name and size. */
    KsPaper(const KsPaper&) = default;
    /*! Takes the other paper's type, name and size. */
    KsPaper& operator=(const KsPaper&) = default;
    virtual ~KsPaper();

    /*! The paper's type; Custom for a paper of the user's. */
    Type getType() const { return m_type; }
    /*! The paper's name, such as "A4". */
    QString getName() const { return m_name; }
    /*! Width and height in tenths of a millimetre. */
    QSize getSize() const { return m_size; }
    /*! Whether the paper has a known type or, for a custom paper, a positive size
        no larger than MaxExtent in each direction. */
    bool isValid() const;

    /*! The largest width or height of a custom paper, in tenths of a millimetre. */
    static constexpr int MaxExtent = 100000; // ten metres
    /*! Whether \a type is one of the predefined types (not Custom). */
    static bool isPredefinedType(int type);

    /*! Whether type, name and size are equal. */
    bool operator==(const KsPaper& other) const
    {
        return m_type == other.m_type && m_name == other.m_name && m_size == other.m_size;
    }
    /*! Whether type, name or size differ. */
    bool operator!=(const KsPaper& other) const { return !(*this == other); }

private:
    Type m_type = A4;
    QString m_name;
    QSize m_size;
};

#endif
