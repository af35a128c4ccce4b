#include "SettingsLightPath.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>

#include <KsStoreContent_p.h>
#include <KsStoreFile_p.h>
#include <KsStoreLocation_p.h>
#include <KsStoreNames_p.h>
#include <KsVariantCheck_p.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// The group whose keys hold the font and the colour, and whose defaults come
// from the GUI application.
const QLatin1String kGuiGroup("ui");
const QLatin1String kFontKey("ui/default_font");

bool valueTextsPass(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList) {
        const QStringList list = value.toStringList();
        for (const QString& text : list) {
            if (!KsVariantCheck::isSafeValueText(text))
                return false;
        }
        return true;
    }
    return KsVariantCheck::isSafeValueText(value.toString());
}

// Whether \a path is a plain file that can be read whole and every value in
// it passes the store's check as it stands here; \a values gets its keys.
bool readChecked(const QFileInfo& path, QHash<QString, QVariant>* values)
{
    // Read as the library reads the store (regular files only, within its
    // size limit): anything else is the full path's to report.
    QByteArray text;
    if (!path.isFile() || KsStoreFile::read(path.filePath(), &text) != KsStoreFile::Read)
        return false;
    // Every value, of every section: QSettings decodes the binary values of a
    // whole section on the first read of one of its keys, and of the whole
    // file on a save.
    *values = KsStoreContent::texts(text, QString());
    for (auto it = values->cbegin(); it != values->cend(); ++it) {
        if (!valueTextsPass(it.value()))
            return false;
    }
    return true;
}
} // namespace

SettingsLightPath::Way SettingsLightPath::wayOf(const QStringList& arguments, bool handedOver)
{
    QStringList args;
    QString store;
    bool json = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--store") && i + 1 < arguments.size() && !arguments.at(i + 1).isEmpty()) {
            store = arguments.at(++i);
        } else if (a.startsWith(QLatin1String("--store=")) && a.size() > 8) {
            store = a.mid(8);
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else if (a.startsWith(QLatin1Char('-'))) {
            return Full; // --help, "--", a value that looks like an option
        } else {
            args.append(a);
        }
    }
    if (args.isEmpty())
        return Full;
    const QString command = args.takeFirst();
    const bool look = (command == QLatin1String("get") || command == QLatin1String("show")) && args.size() == 1;
    // set has no JSON form: the command refuses it.
    const bool set = command == QLatin1String("set") && !json && !args.isEmpty() && args.size() % 2 == 0;
    if (!look && !set)
        return Full;
    for (int i = 0; i < args.size(); i += set ? 2 : 1) {
        // A key, or for show a group or key; none of the GUI group.
        const QString& key = args.at(i);
        if (key.section(QLatin1Char('/'), 0, 0) == kGuiGroup
            || (command != QLatin1String("show") && !key.contains(QLatin1Char('/'))))
            return Full;
    }
    if (!store.isEmpty()) {
        const QString path = QDir(store).absolutePath();
        if (!QFileInfo(path).isDir())
            return Full;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    }

    const QFileInfo file(KsSettingsManager::getStoreFileName());
    const KsStoreLocation location = KsStoreLocation::ofFile(file.filePath());
    // QSettings reads these beside the store, the administrator's defaults
    // and locks among them.
    QHash<QString, QVariant> values;
    for (const QString& other : location.fallbackFiles() + location.systemFiles()) {
        const QFileInfo info(other);
        if ((info.exists() || info.isSymLink()) && !readChecked(info, &values))
            return Full;
    }
    if (look && !handedOver) {
        // The store itself is checked by the read: a value that fails the
        // check there is damage, which the copy built on QtCore alone hands
        // over (it may not mend) before it prints anything.
        return CoreOnly;
    }
    if (!file.exists() && !file.isSymLink())
        return look ? Light : Full; // a save would write the default font
    if (!handedOver) {
        // The read checks the store, the save what it writes (see above).
        return CoreOnlySet;
    }
    if (!readChecked(file, &values))
        return Full;
    if (look)
        return Light;
    const QString own = KsStoreNames::settingsRoot(KsDocument::getCurrentVersion().getMajor()) + QLatin1Char('/');
    return values.contains(own + kFontKey) ? Light : Full;
}
