/*
 * Gives the start-up benchmarks their setup and the baseline steps they time: reading the store,
 * handing regional values to the document library and opening Hunspell dictionaries. Callers
 * prepare the environment before building the application object and take the store option before
 * reading settings. rawRead() feeds pushDefaults(), and dictionaryFiles() feeds
 * openDictionaries(), whose checkers stay in one shared list.
 */
#include "helper_common.h"

#include <CvLanguage.h>
#include <KsDateFormat.h>
#include <KsDocument.h>
#include <KsDoubleFormat.h>
#include <KsTimeFormat.h>
#include <KsSettingsManager.h>
#include <KsUnit.h>

#include <hunspell/hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <memory>
#include <vector>

namespace helper {
namespace {
// The checkers live until the process ends, as the manager's do.
std::vector<std::unique_ptr<Hunspell>>& checkers()
{
    static std::vector<std::unique_ptr<Hunspell>> c;
    return c;
}
} // namespace

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void takeStoreOption(QStringList& args)
{
    const int at = args.indexOf(QStringLiteral("--store"));
    // A trailing --store without a directory stays in args, so the caller sees it as an ordinary
    // argument.
    if (at < 0 || at + 1 >= args.size())
        return;
    const QString dir = QDir(args.at(at + 1)).absolutePath();
    // For --store d create, at is 0 and only create is left.
    args.erase(args.begin() + at, args.begin() + at + 2);
    // setPath() has no effect on QSettings objects that already exist, so this must run before the
    // first one is built.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir + QStringLiteral("/system"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir + QStringLiteral("/system"));
}

QVariantHash rawRead()
{
    QSettings s(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    s.beginGroup(QStringLiteral("version_%1/settings").arg(KsDocument::getCurrentVersion().getMajor()));
    QVariantHash values;
    // allKeys() descends into subgroups and returns paths relative to the group, so pushDefaults()
    // can look up i18n/unit/type.
    const QStringList keys = s.allKeys();
    values.reserve(keys.size());
    for (const QString& key : keys)
        values.insert(key, s.value(key));
    return values;
}

void pushDefaults(const QVariantHash& values)
{
    // A missing or non-numeric value becomes 0 and selects the enumerator numbered 0.
    auto number = [&](const char* key) { return values.value(QLatin1String(key)).toInt(); };
    KsDocument::setUnit(KsUnit(KsUnit::Type(number("i18n/unit/type"))));
    KsDocument::setDoubleFormat(KsDoubleFormat());
    KsDocument::setDateFormat(KsDateFormat(KsDateFormat::Type(number("i18n/date_format/type"))));
    KsDocument::setTimeFormat(KsTimeFormat(KsTimeFormat::Type(number("i18n/time_format/type"))));
    KsDocument::setSpellLanguage(
        CvLanguage(values.value(QStringLiteral("i18n/spell_settings/language2")).toString()));
    KsDocument::setSpellCheckOn(
        values.value(QStringLiteral("i18n/spell_settings/is_spell_check_on")).toBool());
}

QList<QPair<QByteArray, QByteArray>> dictionaryFiles(int type)
{
    QList<QPair<QByteArray, QByteArray>> files;
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        if (type >= 0 && t != type)
            continue;
        const QStringList pair = KsSettingsManager::getSpellCheckFiles(CvLanguage::Type(t));
        // Types lacking either file are skipped, so the result may be empty.
        if (pair.size() == 2 && QFileInfo(pair.at(0)).isFile() && QFileInfo(pair.at(1)).isFile())
            files.append({QFile::encodeName(pair.at(0)), QFile::encodeName(pair.at(1))});
    }
    return files;
}

int openDictionaries(const QList<QPair<QByteArray, QByteArray>>& files)
{
    // The shared list has no lock: a worker thread may fill it only while no other thread uses it.
    for (const auto& pair : files)
        checkers().push_back(std::make_unique<Hunspell>(pair.first.constData(), pair.second.constData()));
    return files.size();
}

void print(const char* name, Clock::duration d)
{
    std::printf("%s %.0f\n", name, std::chrono::duration<double, std::nano>(d).count());
}
} // namespace helper
