// libFuzzer target: the bytes are an INI text. The store's own reader
// (KsIniText, KsStoreMender) must read it as this build's QSettings does:
// the same keys, the same values, the same verdict on lines QSettings cannot
// parse. A damaged text is mended, and the mended text must read cleanly, as
// the original did but for the lines dropped. QSettings itself only reads
// texts whose binary values the check passed as safe: a crash there is a
// value the check let through. A clean text is also saved as the library
// saves a store: QSettings writes one key of the current version into a copy,
// and the splice keeps every other section of the original; QSettings must
// read the joined text as the original in every other section and as its own
// text in the current version's.
#include "inicompare.h"

#include <KsIniText_p.h>
#include <KsSectionSplice_p.h>
#include <KsStoreEncoding.h>
#include <KsStoreMender_p.h>

#include <QFile>

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {
QString g_folder;

[[noreturn]] void disagree(const char* what, const QString& detail)
{
    std::fprintf(stderr, "disagreement: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// The save of one key into \a text, as the library makes it, and its check.
void checkSplice(const QByteArray& text, const RvIni::Reading& original)
{
    static int counter = 0;
    const QString path = QStringLiteral("%1/s%2.ini").arg(g_folder).arg(counter++);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            std::abort();
    }
    {
        QSettings s(path, QSettings::IniFormat);
        if (RvIni::hasRawText(text))
            KsStoreEncoding::apply(s);
        s.setValue(QStringLiteral("version_4/settings/general/grid/dx"), 23);
        s.sync();
        if (s.status() != QSettings::NoError) {
            // QSettings refuses to write what it could not parse whole.
            QFile::remove(path);
            return;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray written = file.readAll();
    file.close();
    QFile::remove(path);
    const RvIni::Reading saved = RvIni::readWithQSettings(written, g_folder);
    const QByteArray joined = KsSectionSplice::keepOtherSections(text, written, QStringLiteral("version_4"));
    QByteArray inPlace = text;
    inPlace.detach();
    KsSectionSplice::keepOtherSectionsInPlace(inPlace, written, QStringLiteral("version_4"));
    if (inPlace != joined)
        disagree("splice in place", QString::fromLatin1(RvIni::printable(QVariant(text))));
    const RvIni::Reading result = RvIni::readWithQSettings(joined, g_folder);
    if (result.status != QSettings::NoError)
        disagree("splice", QStringLiteral("QSettings cannot parse the joined text %1")
                               .arg(QString::fromLatin1(RvIni::printable(QVariant(joined)))));
    const QString own = QStringLiteral("version_4/");
    RvIni::Reading expected;
    for (auto it = original.values.cbegin(); it != original.values.cend(); ++it) {
        if (!it.key().startsWith(own))
            expected.values.insert(it.key(), *it);
    }
    for (auto it = saved.values.cbegin(); it != saved.values.cend(); ++it) {
        if (it.key().startsWith(own))
            expected.values.insert(it.key(), *it);
    }
    const QString difference = RvIni::difference(expected, result);
    if (!difference.isEmpty())
        disagree("splice", difference);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* base = std::getenv("RV_FUZZ_DIR");
    QByteArray root = QByteArray(base && *base ? base : "/tmp") + "/rivurevo-fuzz-reader-XXXXXX";
    if (!mkdtemp(root.data()))
        std::abort();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The library runs in a GUI application, where pixmaps can be decoded.
    static QGuiApplication app(*argc, *argv);
    g_folder = QString::fromLocal8Bit(root);
    std::atexit([] { QDir(g_folder).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const KsStoreMender::Scan scan = KsStoreMender::scan(text);
    const RvIni::Reading library = RvIni::readWithLibrary(text);
    // QSettings decodes every value of a section it parses: a text with a
    // value the check refuses is never handed to it (its mended text is).
    RvIni::Reading qsettings;
    if (scan.badValues == 0) {
        qsettings = RvIni::readWithQSettings(text, g_folder);
        const QString difference = RvIni::difference(library, qsettings);
        if (!difference.isEmpty())
            disagree("reading", difference);
    }
    if (scan.isClean()) {
        checkSplice(text, qsettings);
        return 0;
    }
    if (!scan.mendable)
        disagree("mend", QStringLiteral("a damaged text that cannot be mended"));

    // The mended text: clean, read alike by both, and as the original read
    // (without a byte order mark, which the mend removes) but for what it dropped.
    const KsStoreMender::Scan again = KsStoreMender::scan(scan.mended);
    if (!again.isClean())
        disagree("mend", QStringLiteral("the mended text is damaged"));
    const RvIni::Reading mendedLibrary = RvIni::readWithLibrary(scan.mended);
    const RvIni::Reading mended = RvIni::readWithQSettings(scan.mended, g_folder);
    const QString mendedDifference = RvIni::difference(mendedLibrary, mended);
    if (!mendedDifference.isEmpty())
        disagree("reading the mended text", mendedDifference);
    if (mended.status != QSettings::NoError)
        disagree("mend", QStringLiteral("QSettings cannot parse the mended text"));
    // A mend that removes the byte order marks makes the first line read as it
    // does without them (its key, or the header a mark hid): such a key reads
    // as in the text without the marks.
    const RvIni::Reading unmarked =
        text.startsWith("\xef\xbb\xbf") ? RvIni::readWithLibrary(RvIni::withoutMarks(text)) : library;
    for (auto it = mendedLibrary.values.cbegin(); it != mendedLibrary.values.cend(); ++it) {
        const bool asBefore = library.values.contains(it.key()) && library.values.value(it.key()) == *it;
        const bool asUnmarked = unmarked.values.contains(it.key()) && unmarked.values.value(it.key()) == *it;
        if (!asBefore && !asUnmarked)
            disagree("mend", QStringLiteral("key '%1': %2 before, %3 mended")
                                 .arg(QString::fromLatin1(RvIni::printable(it.key())),
                                      QString::fromLatin1(RvIni::printable(library.values.value(it.key()))),
                                      QString::fromLatin1(RvIni::printable(*it))));
    }
    return 0;
}
