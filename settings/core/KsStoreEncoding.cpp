#include "KsStoreEncoding.h"

#include <QSettings>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>

#include <array>

namespace {
// UTF-8 for QSettings on Qt 5. QSettings hands the codec one UTF-16 unit at a
// time, and Qt's own UTF-8 codec drops each half of a surrogate pair on its
// own. This one holds back a high surrogate and encodes it with the low one
// that QSettings passes next, from the following position of the same text.
// Used from one thread at a time, like the store.
class StoreCodec : public QTextCodec
{
public:
    QByteArray name() const override { return QByteArrayLiteral("x-rivurevo-store-utf-8"); }
    int mibEnum() const override { return -4211; } // private; leaves UTF-8's own (106) alone

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override
    {
        return utf8()->toUnicode(in, length, state);
    }

    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override
    {
        // The common case, and the one QSettings calls for every character it
        // writes: one character outside the surrogates, encoded in place.
        if (length == 1 && !in[0].isSurrogate()) {
            m_pendingNext = 0;
            const ushort u = in[0].unicode();
            if (u < 0x80)
                return ascii(u);
            if (u < 0x800) {
                const char bytes[] = {char(0xc0 | (u >> 6)), char(0x80 | (u & 0x3f))};
                return QByteArray(bytes, 2);
            }
            const char bytes[] = {char(0xe0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3f)),
                                  char(0x80 | (u & 0x3f))};
            return QByteArray(bytes, 3);
        }
        QString text;
        if (m_pendingNext == address(in) && length > 0 && in[0].isLowSurrogate())
            text += m_pendingHigh;
        // A high surrogate not followed by its low one is dropped, as Qt's codec does.
        m_pendingNext = 0;
        text.append(in, length);
        if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate()) {
            m_pendingHigh = text.at(text.size() - 1);
            m_pendingNext = address(in + length);
            text.chop(1);
        }
        return utf8()->fromUnicode(text.constData(), text.size(), state);
    }

private:
    // Shared one-byte arrays: handing one out copies no memory and allocates
    // nothing, where QSettings asks for it once per character of the file.
    static QByteArray ascii(ushort u)
    {
        static const std::array<QByteArray, 128> table = [] {
            std::array<QByteArray, 128> t;
            for (int c = 0; c < 128; ++c)
                t[c] = QByteArray(1, char(c));
            return t;
        }();
        return table[u];
    }

    static QTextCodec* utf8()
    {
        static QTextCodec* const codec = QTextCodec::codecForMib(106);
        return codec;
    }

    // Compared as numbers: the text of an earlier call may be gone.
    static quintptr address(const QChar* p) { return reinterpret_cast<quintptr>(p); }

    mutable QChar m_pendingHigh;
    // Where the low surrogate that belongs to m_pendingHigh would be handed in.
    mutable quintptr m_pendingNext = 0;
};

QTextCodec* storeCodec()
{
    // Qt owns registered codecs and deletes them when the application ends.
    static QTextCodec* const codec = new StoreCodec;
    return codec;
}
} // namespace
#endif

void KsStoreEncoding::apply(QSettings& settings)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    settings.setIniCodec(storeCodec());
#else
    Q_UNUSED(settings)
#endif
}
