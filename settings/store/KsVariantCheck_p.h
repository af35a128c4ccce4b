#ifndef KSVARIANTCHECK_P_H
#define KSVARIANTCHECK_P_H

#include <QByteArray>
#include <QDataStream>
#include <QString>

/*! Tells whether a binary value of the store can be decoded without risk
    (internal to the library).

    QSettings (Qt 5.15) decodes every "@Variant(...)" of an INI section as soon
    as one key of it is read, and of the whole file when it saves; a crafted one
    ends the process there (a list claiming 2^31 entries). The check walks the
    value as QVariant::load() would, without allocating anything. */
class KsVariantCheck
{
public:
    KsVariantCheck() = delete;

    /*! Whether \a data (a QVariant as QDataStream writes it in \a version) can be
        decoded without risk: every count and length fits the bytes left, nesting
        is bounded and the type is one a store plausibly holds. */
    static bool isSafeVariant(const QByteArray& data, QDataStream::Version version);
    /*! Whether a value QSettings would decode from \a text (unescaped) is safe. */
    static bool isSafeValueText(const QString& text);
    /*! Whether QSettings decodes \a text (unescaped) as a value of a type of
        QtGui (a font, a colour...), which a build on QtCore alone cannot
        decode: an "@Variant(...)" whose stream names such a type. */
    static bool isGuiValueText(const QString& text);
};

#endif
