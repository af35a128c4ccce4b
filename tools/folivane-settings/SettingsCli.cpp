#include "SettingsCli.h"

#include "SettingsGroupAccess.h"
#include "ValueCodec.h"

#include <CvLanguage.h>
#include <KsDictionaryFiles_p.h>
#include <KsDocument.h>
#include <KsGeneralSettings.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>
#include <KsStoreEncoding.h>

#include <hunspell/hunspell.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

#include <string>

namespace {
const char* const kTool = "folivane-settings";

QString organisation()
{
    return QStringLiteral("Corvanta");
}

QString application()
{
    return QString::fromLatin1(KsGeneralSettingsData::s_program_name);
}

QString settingsRoot()
{
    return QStringLiteral("version_%1/settings").arg(KsDocument::getCurrentVersion().getMajor());
}

QString groupOf(const QString& key)
{
    return key.section(QLatin1Char('/'), 0, 0);
}

// Hunspell works in the dictionary's own encoding.
std::string toDictionary(const Hunspell& checker, const QString& word)
{
    const std::string encoding = const_cast<Hunspell&>(checker).get_dic_encoding();
    if (encoding == "ISO8859-1")
        return word.toLatin1().toStdString();
    return word.toUtf8().toStdString();
}

QString fromDictionary(const Hunspell& checker, const std::string& word)
{
    const std::string encoding = const_cast<Hunspell&>(checker).get_dic_encoding();
    if (encoding == "ISO8859-1")
        return QString::fromLatin1(word.c_str());
    return QString::fromUtf8(word.c_str());
}

bool findLanguage(const QString& text, int* type)
{
    bool isNumber = false;
    const int n = text.toInt(&isNumber);
    if (isNumber) {
        *type = n;
        return CvLanguage::isKnownType(n);
    }
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        const CvLanguage language{CvLanguage::Type(t)};
        if (text == language.getLocale() || text == KsDictionaryFiles::locale(t)
            || text.compare(language.getName(), Qt::CaseInsensitive) == 0) {
            *type = t;
            return true;
        }
    }
    return false;
}
} // namespace

SettingsCli::SettingsCli(QTextStream& out, QTextStream& err)
    : m_out(out)
    , m_err(err)
{
}

SettingsCli::~SettingsCli()
{
    // Only a command that changed something lets the manager write once more
    // on its way out; looking at the store must never rewrite it.
    m_groups.clear();
    if (m_changed)
        KsSettingsManager::destroyInstance();
}

QString SettingsCli::helpText()
{
    return QStringLiteral(
        "Usage: folivane-settings [--store DIR] [--json] COMMAND [ARGUMENTS]\n"
        "\n"
        "Shows and changes the preferences of Corvanta-Folivane.\n"
        "\n"
        "Commands:\n"
        "  show [GROUP]            every setting (of one group: general, i18n, page, ui, zev)\n"
        "                          as KEY = VALUE; [default] marks values not in the store\n"
        "  get KEY                 one setting, KEY as show prints it\n"
        "  set KEY VALUE...        change settings (several KEY VALUE pairs are applied together)\n"
        "  reset [GROUP|KEY]       back to the defaults (everything without an argument)\n"
        "  export [FILE]           all settings as JSON (to standard output without FILE)\n"
        "  import FILE             settings from such a JSON file; nothing changes if any\n"
        "                          entry is wrong\n"
        "  dictionaries            the spell-check dictionaries and whether they are loaded\n"
        "  spell LANGUAGE WORD...  check words (LANGUAGE: 0-8, a locale such as de_DE, or a name)\n"
        "  launch                  a port and the arguments for starting the simulation program\n"
        "  where                   the file of the store\n"
        "\n"
        "Options:\n"
        "  --store DIR             use the store below DIR instead of the user's own\n"
        "  --json                  machine-readable output for show, get, dictionaries, launch\n"
        "  --help                  this text\n"
        "  --version               the program's version\n"
        "\n"
        "Values: integers (40), numbers (2.5), true/false, sizes (800x850), colours\n"
        "(#c0c0c0), texts, lists as JSON arrays ([\"a\",\"b\"]), fonts in Qt's string form,\n"
        "bytes as base64, single characters.\n"
        "\n"
        "Exit codes: 0 done, 1 a file or dictionary could not be used, 2 usage error\n"
        "(unknown command, group or key, missing argument), 3 bad value. On any error the\n"
        "store is left as it was.\n");
}

int SettingsCli::usage(const QString& message)
{
    return fail(UsageError, message + QStringLiteral(" (see --help)"));
}

int SettingsCli::fail(ExitCode code, const QString& message)
{
    m_err << kTool << ": " << message << '\n';
    m_err.flush();
    return code;
}

KsSettingsManager& SettingsCli::manager()
{
    KsSettingsManager& m = KsSettingsManager::createInstance();
    if (m_groups.empty())
        m_groups = SettingsGroupAccess::all(m);
    return m;
}

SettingsGroupAccess* SettingsCli::group(const QString& name) const
{
    for (const auto& g : m_groups) {
        if (g->name() == name)
            return g.get();
    }
    return nullptr;
}

bool SettingsCli::isStored(const QString& key) const
{
    QSettings store(organisation(), application());
    KsStoreEncoding::apply(store);
    return store.contains(settingsRoot() + QLatin1Char('/') + key);
}

int SettingsCli::run(const QStringList& arguments)
{
    QStringList args;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--json")) {
            m_json = true;
        } else if (a == QLatin1String("--store") || a.startsWith(QLatin1String("--store="))) {
            QString dir;
            if (a.startsWith(QLatin1String("--store=")))
                dir = a.mid(8);
            else if (i + 1 < arguments.size())
                dir = arguments.at(++i);
            if (dir.isEmpty())
                return usage(QStringLiteral("--store needs a folder"));
            const QString path = QDir(dir).absolutePath();
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            m_out << helpText();
            return Ok;
        } else if (a == QLatin1String("--version")) {
            return runVersion();
        } else if (a == QLatin1String("--")) {
            args += arguments.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--")) && args.isEmpty()) {
            return usage(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            args.append(a);
        }
    }
    if (args.isEmpty())
        return usage(QStringLiteral("no command given"));

    const QString command = args.takeFirst();
    if (command == QLatin1String("where"))
        return args.isEmpty() ? runWhere() : usage(QStringLiteral("where takes no arguments"));
    if (command == QLatin1String("show"))
        return runShow(args);
    if (command == QLatin1String("get"))
        return runGet(args);
    if (command == QLatin1String("set"))
        return runSet(args);
    if (command == QLatin1String("reset"))
        return runReset(args);
    if (command == QLatin1String("export"))
        return runExport(args);
    if (command == QLatin1String("import"))
        return runImport(args);
    if (command == QLatin1String("dictionaries"))
        return args.isEmpty() ? runDictionaries()
                              : usage(QStringLiteral("dictionaries takes no arguments"));
    if (command == QLatin1String("spell"))
        return runSpell(args);
    if (command == QLatin1String("launch"))
        return args.isEmpty() ? runLaunch() : usage(QStringLiteral("launch takes no arguments"));
    return usage(QStringLiteral("unknown command '%1'").arg(command));
}

int SettingsCli::runWhere()
{
    m_out << QSettings(organisation(), application()).fileName() << '\n';
    return Ok;
}

int SettingsCli::runVersion()
{
    const KsGeneralSettings stamp; // building the general settings stamps this build's version
    Q_UNUSED(stamp);
    const CvVersion v = KsDocument::getCurrentVersion();
    m_out << kTool << " (" << application() << ") " << v.getPackage() << '\n'
          << "package " << v.getPackage() << ", version " << v.getVersionToString() << ", build "
          << v.getBuildNr() << ", date " << v.getDate().toString(Qt::ISODate) << '\n';
    return Ok;
}

int SettingsCli::runShow(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("show takes at most one group"));
    manager();
    if (!args.isEmpty() && !group(args.first()))
        return usage(QStringLiteral("unknown group '%1' (groups: general, i18n, page, ui, zev)")
                         .arg(args.first()));
    QJsonArray list;
    for (const auto& g : m_groups) {
        if (!args.isEmpty() && g->name() != args.first())
            continue;
        const QVariantMap values = KsSettingsSnapshot::take(*g->copyCurrent());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const bool stored = isStored(it.key());
            if (m_json) {
                list.append(QJsonObject{{QStringLiteral("key"), it.key()},
                                        {QStringLiteral("value"), ValueCodec::toJson(it.value())},
                                        {QStringLiteral("type"), ValueCodec::kindName(it.value().userType())},
                                        {QStringLiteral("stored"), stored}});
            } else {
                m_out << it.key() << " = " << ValueCodec::toText(it.value())
                      << (stored ? "" : "  [default]") << '\n';
            }
        }
    }
    if (m_json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return Ok;
}

int SettingsCli::runGet(const QStringList& args)
{
    if (args.size() != 1)
        return usage(QStringLiteral("get needs exactly one KEY"));
    const QString& key = args.first();
    manager();
    SettingsGroupAccess* g = group(groupOf(key));
    if (!g)
        return usage(QStringLiteral("unknown key '%1'").arg(key));
    const QVariantMap values = KsSettingsSnapshot::take(*g->copyCurrent());
    if (!values.contains(key))
        return usage(QStringLiteral("unknown key '%1'").arg(key));
    const QVariant value = values.value(key);
    if (m_json) {
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("key"), key},
                                           {QStringLiteral("value"), ValueCodec::toJson(value)},
                                           {QStringLiteral("type"), ValueCodec::kindName(value.userType())},
                                           {QStringLiteral("stored"), isStored(key)}})
                     .toJson(QJsonDocument::Indented);
    } else {
        m_out << ValueCodec::toText(value) << '\n';
    }
    return Ok;
}

int SettingsCli::prepare(const SettingsGroupAccess& access, bool fromDefaults,
                         const std::vector<Entry>& entries, std::unique_ptr<KsSettings>* result)
{
    std::unique_ptr<KsSettings> candidate = fromDefaults ? access.makeDefaults() : access.copyCurrent();
    QVariantMap values = KsSettingsSnapshot::take(*candidate);
    QVariantMap wanted;

    // A key can appear only once another one has been applied (the definition
    // of a custom unit once its type is 10000), so apply in rounds until no
    // entry is left or a round makes no progress.
    std::vector<const Entry*> pending;
    for (const Entry& e : entries)
        pending.push_back(&e);
    while (!pending.empty()) {
        std::vector<const Entry*> later;
        for (const Entry* e : pending) {
            if (!values.contains(e->key)) {
                later.push_back(e);
                continue;
            }
            const int type = values.value(e->key).userType();
            QVariant parsed;
            if (!ValueCodec::isSupported(type) || !e->parse(type, &parsed))
                return fail(BadValue, QStringLiteral("%1: expected %2, got '%3'")
                                          .arg(e->key, ValueCodec::expectedForm(type), e->input));
            values.insert(e->key, parsed);
            wanted.insert(e->key, parsed);
        }
        if (later.size() == pending.size())
            return usage(QStringLiteral("unknown key '%1'").arg(later.front()->key));
        KsSettingsSnapshot::apply(*candidate, values);
        values = KsSettingsSnapshot::take(*candidate);
        pending.swap(later);
    }

    // The group has the last word: a value it refuses or adjusts is an error.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (!ValueCodec::same(values.value(it.key()), it.value()))
            return fail(BadValue, QStringLiteral("%1: the value '%2' is not accepted (it would stay '%3')")
                                      .arg(it.key(), ValueCodec::toText(it.value()),
                                           ValueCodec::toText(values.value(it.key()))));
    }
    *result = std::move(candidate);
    return Ok;
}

int SettingsCli::applyEntries(const std::vector<Entry>& entries)
{
    std::vector<std::pair<SettingsGroupAccess*, std::unique_ptr<KsSettings>>> ready;
    for (const auto& g : m_groups) {
        std::vector<Entry> mine;
        for (const Entry& e : entries) {
            if (groupOf(e.key) == g->name())
                mine.push_back(e);
        }
        if (mine.empty())
            continue;
        std::unique_ptr<KsSettings> candidate;
        const int rc = prepare(*g, false, mine, &candidate);
        if (rc != Ok)
            return rc;
        ready.emplace_back(g.get(), std::move(candidate));
    }
    for (auto& r : ready)
        r.first->commit(*r.second);
    m_changed = !ready.empty();
    return Ok;
}

int SettingsCli::runSet(const QStringList& args)
{
    if (args.isEmpty() || args.size() % 2 != 0)
        return usage(QStringLiteral("set needs KEY VALUE (or several KEY VALUE pairs)"));
    manager();
    std::vector<Entry> entries;
    for (int i = 0; i < args.size(); i += 2) {
        const QString key = args.at(i);
        const QString text = args.at(i + 1);
        if (!group(groupOf(key)))
            return usage(QStringLiteral("unknown key '%1'").arg(key));
        entries.push_back({key, text, [text](int type, QVariant* v) {
                               return ValueCodec::fromText(text, type, v);
                           }});
    }
    return applyEntries(entries);
}

int SettingsCli::runReset(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("reset takes at most one GROUP or KEY"));
    manager();
    const QString what = args.isEmpty() ? QString() : args.first();
    if (what.isEmpty() || group(what)) {
        for (const auto& g : m_groups) {
            if (what.isEmpty() || g->name() == what)
                g->commit(*g->makeDefaults());
        }
        m_changed = true;
        return Ok;
    }
    SettingsGroupAccess* g = group(groupOf(what));
    if (!g)
        return usage(QStringLiteral("unknown group or key '%1'").arg(what));
    const QVariantMap defaults = KsSettingsSnapshot::take(*g->makeDefaults());
    if (!defaults.contains(what)) {
        if (KsSettingsSnapshot::take(*g->copyCurrent()).contains(what))
            return usage(QStringLiteral("'%1' has no default of its own; reset the group '%2'")
                             .arg(what, g->name()));
        return usage(QStringLiteral("unknown key '%1'").arg(what));
    }
    const QVariant value = defaults.value(what);
    return applyEntries({{what, ValueCodec::toText(value), [value](int, QVariant* v) {
                              *v = value;
                              return true;
                          }}});
}

int SettingsCli::runExport(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("export takes at most one FILE"));
    manager();
    QJsonObject settings;
    for (const auto& g : m_groups) {
        const QVariantMap values = KsSettingsSnapshot::take(*g->copyCurrent());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.insert(it.key(), ValueCodec::toJson(it.value()));
    }
    const QJsonObject root{{QStringLiteral("application"), application()},
                           {QStringLiteral("version"), KsDocument::getCurrentVersion().getMajor()},
                           {QStringLiteral("settings"), settings}};
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (args.isEmpty()) {
        m_out << QString::fromUtf8(json);
        return Ok;
    }
    QSaveFile file(args.first());
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        return fail(Failure, QStringLiteral("cannot write '%1': %2").arg(args.first(), file.errorString()));
    return Ok;
}

int SettingsCli::runImport(const QStringList& args)
{
    if (args.size() != 1)
        return usage(QStringLiteral("import needs exactly one FILE"));
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly))
        return fail(Failure, QStringLiteral("cannot read '%1': %2").arg(args.first(), file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return fail(BadValue, QStringLiteral("%1: not JSON: %2 at offset %3")
                                  .arg(args.first(), error.errorString())
                                  .arg(error.offset));
    const QJsonValue settings = doc.object().value(QStringLiteral("settings"));
    if (!doc.isObject() || !settings.isObject())
        return fail(BadValue, QStringLiteral("%1: expected an object with a \"settings\" object, "
                                             "as export writes it")
                                  .arg(args.first()));
    manager();
    std::vector<Entry> entries;
    const QJsonObject object = settings.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!group(groupOf(it.key())))
            return fail(BadValue, QStringLiteral("%1: unknown key '%2'").arg(args.first(), it.key()));
        const QJsonValue json = it.value();
        const QString shown = QString::fromUtf8(
            QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        entries.push_back({it.key(), shown, [json](int type, QVariant* v) {
                               return ValueCodec::fromJson(json, type, v);
                           }});
    }
    const int rc = applyEntries(entries);
    // Within a file every problem is one of its data.
    return rc == UsageError ? BadValue : rc;
}

// Opens every checker (the tool loads on demand, so only here), so that what
// it reports is what the application would get, not a guess from the files.
int SettingsCli::runDictionaries()
{
    KsSettingsManager& m = manager();
    QJsonArray list;
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        const CvLanguage language{CvLanguage::Type(t)};
        const KsDictionaryFiles::Pair pair = KsDictionaryFiles::find(t);
        const QStringList files = KsSettingsManager::getSpellCheckFiles(CvLanguage::Type(t));
        const bool loaded = m.getSpellCheckers(CvLanguage::Type(t)) != nullptr;
        // Found but refused: not plain readable files, an empty dictionary, or
        // an affix table longer than its file.
        const char* state = loaded ? "loaded" : pair.found() ? "unusable" : "missing";
        const QString folder = pair.found() ? QDir::toNativeSeparators(QFileInfo(pair.aff).absolutePath())
                                            : QString();
        if (m_json) {
            list.append(QJsonObject{{QStringLiteral("type"), t},
                                    {QStringLiteral("locale"), language.getLocale()},
                                    {QStringLiteral("name"), language.getName()},
                                    {QStringLiteral("affix_file"), files.value(0)},
                                    {QStringLiteral("dictionary_file"), files.value(1)},
                                    {QStringLiteral("files_present"), pair.found()},
                                    {QStringLiteral("folder"), folder},
                                    {QStringLiteral("state"), QLatin1String(state)},
                                    {QStringLiteral("loaded"), loaded}});
        } else {
            m_out << t << "  " << language.getLocale().leftJustified(6) << ' '
                  << language.getName().leftJustified(11) << ' '
                  << QString::fromLatin1(state).leftJustified(8) << ' ' << files.value(0) << "  "
                  << files.value(1) << '\n';
        }
    }
    if (m_json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return Ok;
}

int SettingsCli::runSpell(const QStringList& args)
{
    if (args.size() < 2)
        return usage(QStringLiteral("spell needs LANGUAGE and at least one WORD"));
    int type = -1;
    if (!findLanguage(args.first(), &type))
        return usage(QStringLiteral("unknown language '%1' (use 0-8, a locale such as de_DE, or a name)")
                         .arg(args.first()));
    // Opens this language's dictionary only.
    Hunspell* checker = manager().getSpellCheckers(CvLanguage::Type(type));
    if (!checker) {
        const QStringList files = KsSettingsManager::getSpellCheckFiles(CvLanguage::Type(type));
        return fail(Failure, QStringLiteral("no dictionary loaded for %1 (%2 %3 and %4)")
                                 .arg(CvLanguage(CvLanguage::Type(type)).getName(),
                                      KsDictionaryFiles::find(type).found()
                                          ? QStringLiteral("cannot use")
                                          : QStringLiteral("expected"),
                                      files.value(0), files.value(1)));
    }
    for (const QString& word : args.mid(1)) {
        const std::string encoded = toDictionary(*checker, word);
        if (checker->spell(encoded)) {
            m_out << word << ": correct\n";
            continue;
        }
        QStringList suggestions;
        for (const std::string& s : checker->suggest(encoded))
            suggestions.append(fromDictionary(*checker, s));
        m_out << word << ": misspelt"
              << (suggestions.isEmpty() ? QString()
                                        : QStringLiteral("; suggestions: ") + suggestions.join(QStringLiteral(", ")))
              << '\n';
    }
    return Ok;
}

int SettingsCli::runLaunch()
{
    const KsZevSettings& zev = manager().getZevSettings();
    const int port = zev.getRandomPort();
    const QStringList arguments = zev.getArguments(port);
    if (m_json) {
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("port"), port},
                                           {QStringLiteral("program"), zev.getZevFileName()},
                                           {QStringLiteral("host_address"), zev.getHostAddress()},
                                           {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}})
                     .toJson(QJsonDocument::Indented);
    } else {
        m_out << "port = " << port << '\n'
              << "program = " << zev.getZevFileName() << '\n'
              << "host_address = " << zev.getHostAddress() << '\n'
              << "arguments = " << ValueCodec::toText(arguments) << '\n';
    }
    return Ok;
}
