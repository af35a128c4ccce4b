// libFuzzer target: the bytes are the settings store. The manager is created
// on it (reads), one group is replaced (writes) and the manager destroyed
// (writes again); then every value of the store it left is decoded.
#include <KsDocument.h>
#include <KsSettingsManager.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
QString g_storeFolder;
QString g_storeFile;

void clearFolder()
{
    QDir folder(g_storeFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // A folder of its own (in memory where possible): home, configuration, store.
    const char* base = std::getenv("RV_FUZZ_DIR");
    QByteArray root = QByteArray(base && *base ? base : "/tmp") + "/rivurevo-fuzz-XXXXXX";
    if (!mkdtemp(root.data()))
        std::abort();
    for (const char* sub : {"/config", "/etc", "/data", "/cache"})
        QDir().mkpath(QString::fromLocal8Bit(root + sub));
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CONFIG_DIRS", root + "/etc");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    const QString config = QString::fromLocal8Bit(root + "/config");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QString::fromLocal8Bit(root + "/etc"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QString::fromLocal8Bit(root + "/etc"));
    // The store is what is fuzzed: no dictionary is opened (the system's
    // would be found, and opening eight takes half a second a run).
    KsSettingsManager::setSpellCheckLoading(KsSettingsManager::OnDemandLoading);
    g_storeFile = QSettings(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane")).fileName();
    g_storeFolder = QFileInfo(g_storeFile).absolutePath();
    QDir().mkpath(g_storeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    clearFolder(); // the store, the copies kept of damaged ones, lock files
    {
        QFile store(g_storeFile);
        if (!store.open(QIODevice::WriteOnly))
            std::abort();
        store.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    KsSettingsManager& m = KsSettingsManager::i();
    const QSettings::Status read = m.getLastReadStatus();
    KsI18nSettings i18n = m.getI18nSettings();
    i18n.setSpellCheckOn(!i18n.isSpellCheckOn());
    m.setI18nSettings(i18n);
    const QSettings::Status written = m.getLastWriteStatus();
    KsSettingsManager::destroyInstance();

    // A store that could be read, whole or mended, can be saved.
    if (read != QSettings::AccessError && written != QSettings::NoError) {
        std::fprintf(stderr, "store left unsaved (read status %d, write status %d)\n", int(read),
                     int(written));
        std::abort();
    }
    // What the manager left must read back cleanly, every value decoded.
    if (written == QSettings::NoError && QFile::exists(g_storeFile)) {
        const QString copy = g_storeFolder + QStringLiteral("/check.ini");
        QFile::copy(g_storeFile, copy);
        QSettings s(copy, QSettings::IniFormat);
        for (const QString& key : s.allKeys())
            (void)s.value(key);
        if (s.status() != QSettings::NoError) {
            std::fprintf(stderr, "store left unreadable (status %d)\n", int(s.status()));
            std::abort();
        }
    }
    return 0;
}
