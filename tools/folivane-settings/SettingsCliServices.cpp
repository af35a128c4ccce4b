/*
 * Reports on and tries out the spelling dictionaries, shows how the simulation program would be
 * started, and prints changes to the store as they happen. The dictionary commands ask the
 * settings manager for a checker, which loads it, and convert words to and from the dictionary's
 * encoding. The monitor runs an event loop: signals of the manager lead to a comparison of the
 * present values with the last ones, and just the differences are printed. SIGINT and SIGTERM end
 * that loop through a pipe, so that the handlers, the watch and the pipe can be put back in order
 * before the command returns.
 */
#include "SettingsCli.h"

#include "CliStore.h"
#include "SettingsGroupAccess.h"
#include "ValueCodec.h"

#include <CvLanguage.h>
#include <KsDictionaryLocales_p.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>
#include <KsZevSettings.h>

#ifndef RIVUREVO_NO_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <string>

#include <csignal>
#include <unistd.h>

// The commands that serve the program around the store: its dictionaries, the
// start of the simulation program, and the watch of the store.

namespace {
// Whether both files of a pair that getSpellCheckFiles() names are there: it
// names the pair where it was found, else where it is looked for first.
bool filesPresent(const QStringList& files)
{
    // The size is tested first because at() must not be called beyond the end of the list.
    return files.size() == 2 && QFileInfo::exists(files.at(0)) && QFileInfo::exists(files.at(1));
}

#ifndef RIVUREVO_NO_HUNSPELL
// Hunspell works in the dictionary's own encoding.
std::string toDictionary(const Hunspell& checker, const QString& word)
{
    // The cast is needed because get_dic_encoding() is not a const member of Hunspell; the checker
    // is not changed by it.
    const std::string encoding = const_cast<Hunspell&>(checker).get_dic_encoding();
    // The same word differs in its bytes: "ü" is the single byte FC in ISO8859-1 and the two bytes
    // C3 BC in UTF-8. In the wrong form a correct word would be reported as misspelt.
    if (encoding == "ISO8859-1")
        return word.toLatin1().toStdString();
    return word.toUtf8().toStdString();
}

// The way back from toDictionary(). Both have to tell the encodings apart in the same manner, or
// suggestions come out garbled.
QString fromDictionary(const Hunspell& checker, const std::string& word)
{
    const std::string encoding = const_cast<Hunspell&>(checker).get_dic_encoding();
    if (encoding == "ISO8859-1")
        return QString::fromLatin1(word.c_str());
    return QString::fromUtf8(word.c_str());
}
#endif

// Accepts a type number, a locale or a name. For a number *type is written even when the result is
// false, so the caller may use it only after true.
bool findLanguage(const QString& text, int* type)
{
    bool isNumber = false;
    const int n = text.toInt(&isNumber);
    // A number is settled here and is not compared with locales or names: 99 is answered by
    // isKnownType() alone.
    if (isNumber) {
        *type = n;
        return CvLanguage::isKnownType(n);
    }
    // kDictionaryLocales is indexed by the type, so it needs an entry for each type, in the order
    // of CvLanguage::Type.
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        const CvLanguage language{CvLanguage::Type(t)};
        // Locales have to match exactly, the name in any mix of capitals: de_DE is found but de_de
        // is not, unless a name happens to read so.
        if (text == language.getLocale() || text == QLatin1String(kDictionaryLocales[t])
            || text.compare(language.getName(), Qt::CaseInsensitive) == 0) {
            *type = t;
            return true;
        }
    }
    return false;
}

// SIGINT and SIGTERM reach the event loop through a pipe: a signal handler may
// only write to it.
int g_stopPipe[2] = {-1, -1};

// Runs as a signal handler, possibly in the middle of any other code. write() is among the few
// calls allowed there; allocating memory or calling Qt is not.
void requestStop(int)
{
    // The value does not matter: the notifier in runMonitor() reacts to the pipe becoming readable
    // and nobody reads the byte.
    const char byte = 1;
    if (::write(g_stopPipe[1], &byte, 1) < 0) {
        // Nothing can be done in a signal handler; the pipe is never full here.
    }
}
} // namespace

// Opens every checker (the tool loads on demand, so only here), so that what
// it reports is what the application would get, not a guess from the files.
int SettingsCli::runDictionaries(const QStringList&)
{
    // Takes the manager without open(), as the dictionaries are files apart from the store.
    KsSettingsManager& m = m_store.manager();
    QJsonArray list;
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        const CvLanguage language{CvLanguage::Type(t)};
        const QStringList files = KsSettingsManager::getSpellCheckFiles(CvLanguage::Type(t));
        const bool found = filesPresent(files);
        // This call does the loading. It is made even when the files were not found, so that the
        // state rests on the outcome: loaded comes first, then "unusable" for files that are
        // there, then "missing".
        const bool loaded = m.getSpellCheckers(CvLanguage::Type(t)) != nullptr;
        // Found but refused: not plain readable files, an empty dictionary, or
        // an affix table longer than its file.
        const char* state = loaded ? "loaded" : found ? "unusable" : "missing";
        // Left empty for a missing pair, because its names then only say where it would be looked
        // for first.
        const QString folder = found ? QDir::toNativeSeparators(QFileInfo(files.value(0)).absolutePath())
                                     : QString();
        if (m_json) {
            // value() gives an empty string where the list is too short, so a short list of files
            // still makes a complete entry.
            list.append(QJsonObject{{QStringLiteral("type"), t},
                                    {QStringLiteral("locale"), language.getLocale()},
                                    {QStringLiteral("name"), language.getName()},
                                    {QStringLiteral("affix_file"), files.value(0)},
                                    {QStringLiteral("dictionary_file"), files.value(1)},
                                    {QStringLiteral("files_present"), found},
                                    {QStringLiteral("folder"), folder},
                                    {QStringLiteral("state"), QLatin1String(state)},
                                    {QStringLiteral("loaded"), loaded}});
        } else {
            // The padding makes columns for locale, name and state; the paths come last because
            // their length varies.
            m_out << t << "  " << language.getLocale().leftJustified(6) << ' '
                  << language.getName().leftJustified(11) << ' '
                  << QString::fromLatin1(state).leftJustified(8) << ' ' << ValueCodec::printable(files.value(0))
                  << "  " << ValueCodec::printable(files.value(1)) << '\n';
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
    // Settles the language before a checker is asked for, so type is a known one from here on.
    if (!findLanguage(args.first(), &type))
        return usage(QStringLiteral("unknown language '%1' (use 0-8, a locale such as de_DE, or a name)")
                         .arg(CliMessages::quoted(args.first())));
#ifdef RIVUREVO_NO_HUNSPELL
    // Built without Hunspell: the front hands spell to the full tool before
    // it starts this copy, and would hand it over from here too.
    return CliMessages::HandOver;
#else
    // Opens this language's dictionary only.
    Hunspell* checker = m_store.manager().getSpellCheckers(CvLanguage::Type(type));
    // No checker means that the files are missing or that they were refused. The message tells the
    // two apart by looking at the files again, and names both.
    if (!checker) {
        const QStringList files = KsSettingsManager::getSpellCheckFiles(CvLanguage::Type(type));
        return fail(Failure, QStringLiteral("no dictionary loaded for %1 (%2 %3 and %4)")
                                 .arg(CvLanguage(CvLanguage::Type(type)).getName(),
                                      filesPresent(files) ? QStringLiteral("cannot use")
                                          : QStringLiteral("expected"),
                                      files.value(0), files.value(1)));
    }
    // The checker belongs to the manager and is not deleted here.
    QJsonArray list;
    // The first argument is the language, so the words begin at the second.
    for (const QString& word : args.mid(1)) {
        const std::string encoded = toDictionary(*checker, word);
        const bool correct = checker->spell(encoded);
        QStringList suggestions;
        // Suggestions are looked for only where the word is wrong. In JSON a correct word
        // therefore has an empty array, as has a misspelt one for which nothing was found.
        if (!correct) {
            for (const std::string& s : checker->suggest(encoded))
                suggestions.append(fromDictionary(*checker, s));
        }
        if (m_json) {
            list.append(QJsonObject{{QStringLiteral("word"), word},
                                    {QStringLiteral("correct"), correct},
                                    {QStringLiteral("suggestions"), QJsonArray::fromStringList(suggestions)}});
        } else if (correct) {
            m_out << ValueCodec::printable(word) << ": correct\n";
        } else {
            m_out << ValueCodec::printable(word) << ": misspelt"
                  << (suggestions.isEmpty() ? QString()
                                            : QStringLiteral("; suggestions: ") + suggestions.join(QStringLiteral(", ")))
                  << '\n';
        }
    }
    if (m_json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    // Misspelt words are an answer, not a failure.
    return Ok;
#endif
}

int SettingsCli::runLaunch(const QStringList&)
{
    // Shows the start without carrying it out: no process is started here.
    const KsZevSettings& zev = m_store.manager().getZevSettings();
    // The port is drawn once and passed on to getArguments(). Asking for it a second time could
    // give another number, and the port shown would then differ from the one in the arguments.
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
              << "program = " << ValueCodec::printable(zev.getZevFileName()) << '\n'
              << "host_address = " << ValueCodec::printable(zev.getHostAddress()) << '\n'
              << "arguments = " << ValueCodec::toText(arguments) << '\n';
    }
    return Ok;
}

int SettingsCli::runMonitor(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("monitor takes at most one GROUP or KEY"));
    // value(0) is empty when no argument was given, and an empty filter lets all keys through.
    const QString filter = args.value(0);
    if (const int rc = m_store.open())
        return rc;
    KsSettingsManager& m = m_store.manager();
    // Merges the snapshots of all groups into one map, so that a key can be looked up without
    // regard to its group.
    auto current = [this] {
        QVariantMap all;
        for (const auto& g : m_store.groups())
            all.insert(KsSettingsSnapshot::take(*g->copyCurrent()));
        return all;
    };
    // This is the state that the first report is compared with, so values already there at the
    // start are not printed. It is taken before the watch begins, so that a change in between
    // still counts as new.
    QVariantMap last = current();
    // A filter has to be a group name or a key in use at the start; one that could not match is
    // refused here rather than waited for in silence.
    if (!filter.isEmpty() && !CliStore::groupNames().contains(filter) && !last.contains(filter))
        return m_store.unknownKey(filter);
    // Made once, at the start: the watch itself leaves a deleted folder alone.
    const QString file = KsSettingsManager::getStoreFileName();
    // The result is not tested here but by the isDir() below, which also catches a plain file
    // standing where the folder should be.
    QDir().mkpath(QFileInfo(file).absolutePath());
    m.setStoreWatched(true);
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir())
        return fail(Failure, QStringLiteral("cannot watch the store '%1': its folder cannot be created")
                                 .arg(ValueCodec::printable(QDir::toNativeSeparators(file))));
    if (m.isStorePolled()) {
        m_messages.note(QStringLiteral("the system refused a file watch (inotify's watches used up?); "
                                       "looking at the store every half second"));
    }
    // Compares all groups whichever signal came. When one save sets off several signals, the first
    // report prints all that is new and the later ones find nothing. Keys that are no longer in
    // use are not reported, because the loop goes over the present map.
    auto report = [&] {
        const QVariantMap now = current();
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            // The slash is added so that a group matches as a whole word: "ui" lets ui/... through
            // but not a key whose group merely begins with ui.
            const bool wanted = filter.isEmpty() || it.key() == filter
                                || it.key().startsWith(filter + QLatin1Char('/'));
            // For a key that has just come into use last.value() is an invalid QVariant, which is
            // what its value is compared with.
            if (!wanted || ValueCodec::same(it.value(), last.value(it.key())))
                continue;
            if (m_json) {
                const QJsonObject o{{QStringLiteral("key"), it.key()},
                                    {QStringLiteral("value"), ValueCodec::toJson(it.value())},
                                    {QStringLiteral("type"), ValueCodec::kindName(it.value().userType())}};
                // Compact form puts each change on a line of its own, so a reader can parse line
                // by line without waiting for an end that an array would need.
                m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
            } else {
                m_out << it.key() << " = " << ValueCodec::printable(ValueCodec::toText(it.value())) << '\n';
            }
        }
        // Without the flush a change could stay in the buffer until much later. It also has to
        // come before status(), which can otherwise miss a failed write.
        m_out.flush();
        // Takes over the whole map, filtered keys included, so the next report starts from this
        // state.
        last = now;
        if (m_out.status() != QTextStream::Ok)
            QCoreApplication::exit(Failure); // nobody reads any more
    };
    // The list works because all five signals have the same pointer type. Each connection holds
    // its own copy of report, but the captures are references, so all of them share one last map.
    for (auto signal : {&KsSettingsManager::sigGeneralSettingsChanged, &KsSettingsManager::sigI18nSettingsChanged,
                        &KsSettingsManager::sigPageSettingsChanged, &KsSettingsManager::sigZevSettingsChanged,
                        &KsSettingsManager::sigUiSettingsChanged})
        QObject::connect(&m, signal, &m, report);

    // The pipe has to exist before the handlers are installed, or an early signal would write to
    // descriptor -1 and be lost.
    if (::pipe(g_stopPipe) != 0)
        return fail(Failure, QStringLiteral("cannot watch the store: no pipe for the signals"));
    // Turns the byte from the handler into an ordinary Qt signal, so that quit() is called from
    // the event loop and not from within the signal handler.
    QSocketNotifier stop(g_stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // The former handlers are kept so that they can be put back after the loop.
    struct sigaction oldInt = {};
    struct sigaction oldTerm = {};
    ::sigaction(SIGINT, &action, &oldInt);
    ::sigaction(SIGTERM, &action, &oldTerm);
    // Blocks until quit(), which gives 0, or until report asks for Failure. Afterwards the order
    // counts: the old handlers come back before the pipe is closed, since requestStop() would
    // otherwise write to a closed descriptor.
    const int code = QCoreApplication::exec();
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    m.setStoreWatched(false);
    ::close(g_stopPipe[0]);
    ::close(g_stopPipe[1]);
    // A stop by signal is the normal end of the command and gives Ok; any other code from the loop
    // becomes Failure.
    return code == Ok ? Ok : Failure;
}
