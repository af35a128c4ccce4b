/*
 * Implements the command line that shows and changes the preferences kept in a settings store.
 * run() strips the global options, then hands the rest to one run method per command; most of
 * these call openStore(), which creates the settings manager and fills m_groups, and then work on
 * snapshots: maps from key to value taken from a copy of a group. Changes from set, import and the
 * reset of one key go through applyEntries(), prepare() and commit(), so that all groups are
 * checked before a single save. Errors go through fail(), whose return value becomes the exit
 * code.
 */
#include "SettingsCli.h"

#include "KeyDescription.h"
#include "SettingsGroupAccess.h"
#include "ValueCodec.h"

#include <KsSettingsSchema_p.h>
#include <SettingsDescriptions.h>

#include <CvLanguage.h>
#include <KsDictionaryFiles_p.h>
#include <KsDocument.h>
#include <KsGeneralSettings.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <hunspell/hunspell.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QSocketNotifier>

#include <algorithm>
#include <string>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kTool = "folivane-settings";

// The name that export writes as "application" and that import compares with, so a change of it
// makes import refuse the files exported before.
QString application()
{
    return QString::fromLatin1(KsGeneralSettingsData::s_program_name);
}

// The part before the first slash: "general/grid/dx" gives "general". A text without a slash comes
// back whole, so a group's name is its own group, which runReset() and runDescribe() rely on when
// they accept either a group or a key.
QString groupOf(const QString& key)
{
    return key.section(QLatin1Char('/'), 0, 0);
}

// A fixed list, so that a GROUP argument can be checked, and a near miss suggested, before the
// store is opened. The names must agree with those the group accessors return from name(), since
// runShow() compares an argument accepted here with them.
const QStringList& groupNames()
{
    static const QStringList names{QStringLiteral("general"), QStringLiteral("i18n"),
                                   QStringLiteral("page"), QStringLiteral("ui"),
                                   QStringLiteral("zev")};
    return names;
}

// One command: how it is called, one line for the overview, and the rest of
// its own help.
struct Command {
    // The word typed by the user; run() compares the same text again in its own chain of branches,
    // so both places must spell it alike.
    const char* name;
    // Padded to 30 characters in the command list of helpText(). The longest one, that of import,
    // has 29; a longer one would push its summary out of the column.
    const char* synopsis;
    // Written with a small first letter and no full stop: helpText() prints it as it is, while
    // commandHelp() raises the first letter and adds the full stop itself.
    const char* summary;
    // Ready to print, with its own line breaks, the last line included, because commandHelp() puts
    // only one more line break between it and the exit codes.
    const char* details;
};

// The source of the command list, the help of each command and the "did you mean" candidates, in
// the order they are printed. It does not dispatch: a new command needs an entry here and a branch
// in run(), or it would be listed in the help and still be answered as unknown.
const Command kCommands[] = {
    {"show", "show [GROUP]",
     "every setting (of one group: general, i18n, page, ui, zev)",
     "Prints KEY = VALUE for every setting, or for those of GROUP. A value the\n"
     "store does not hold is marked [default], or [system] where it is the\n"
     "administrator's default from the system-wide file; one read from an older key\n"
     "that the store still holds is marked [from OLD_KEY]; a key the administrator\n"
     "locked is marked [locked] as well. A value holding a line break or another\n"
     "control character, or beginning with a double quote, is printed as a JSON\n"
     "string (\"a\\nb\"); get prints it as it is. With --json: an array of objects\n"
     "with key, value, type, stored, system and locked (and legacy_key where it\n"
     "applies).\n"},
    {"get", "get KEY", "one setting, KEY as show prints it",
     "Prints the value of KEY. With --json: an object with key, value, type and\n"
     "stored.\n"},
    {"describe", "describe [GROUP|KEY]", "what a setting means, its type, unit, default and values",
     "Prints, for KEY or every key of GROUP (of all groups without an argument):\n"
     "one line of meaning, the type and unit of measure, the default, the current\n"
     "value and whether the store holds it, and the named values of enumerated\n"
     "keys (as stored); a key the administrator locked says so. With --json: an\n"
     "array of objects.\n"},
    {"writable", "writable KEY", "whether KEY can be changed (false when the administrator locked it)",
     "Prints true, or false when the administrator locked KEY in the system-wide\n"
     "file. With --json: an object with key and writable.\n"},
    {"set", "set KEY VALUE [KEY VALUE]...", "change settings, several pairs together",
     "Changes the settings in one save of the store; either every pair is taken\n"
     "or none. Several pairs are needed where values only make sense together\n"
     "(swapping the decimal point and the thousands separator) and for the keys of\n"
     "custom values (i18n/unit/name together with i18n/unit/type 10000). A value\n"
     "that the group would change is refused. A change that changes another\n"
     "setting as well (a smaller ui/nof_max_recent_file shortens ui/recent_file)\n"
     "names it on standard error. A change of a key the administrator locked\n"
     "ends with exit code 4.\n"},
    {"reset", "reset [GROUP|KEY]", "back to the defaults (everything without an argument)",
     "Sets KEY, every key of GROUP, or every setting to its default (the\n"
     "administrator's where the system-wide file gives one), in one save of the\n"
     "store. A locked key keeps the administrator's value.\n"},
    {"export", "export [FILE|-]", "all settings as JSON (to standard output without FILE or with -)",
     "Writes every setting as JSON: {\"application\": ..., \"version\": N,\n"
     "\"settings\": {KEY: VALUE, ...}}. A FILE is replaced only once it is complete.\n"},
    {"import", "import [--any-version] FILE|-", "settings from such a JSON file (- for standard input)",
     "Reads a file as export writes it and applies every entry in one save of the\n"
     "store; nothing changes if any entry is wrong. Keys the file leaves out keep\n"
     "their values. The input must be a regular file or a pipe of at most 64 MiB.\n"
     "A file of another program (\"application\") is refused, and so is one of\n"
     "another major version (\"version\") unless --any-version is given, which\n"
     "takes over the keys that exist under the same names here (migrate carries\n"
     "the settings of an older version in the store over as that version stored\n"
     "them). An entry that would change a locked key ends with exit code 4.\n"},
    {"dictionaries", "dictionaries", "the spell-check dictionaries and whether they are loaded",
     "Lists the language types 0 to 8 with their locale, name, whether a checker\n"
     "is loaded and the files it is loaded from. With --json: an array of objects.\n"},
    {"spell", "spell LANGUAGE WORD...", "check words (LANGUAGE: 0-8, a locale such as de_DE, or a name)",
     "Checks each WORD with the dictionary of LANGUAGE and prints whether it is\n"
     "correct, with suggestions for a misspelt one. The exit code is 0 whether the\n"
     "words are spelt right or not; it tells only whether they could be checked.\n"
     "With --json: an array of objects with word, correct and suggestions.\n"},
    {"launch", "launch", "a port and the arguments for starting the simulation program",
     "Draws a port from the configured range and prints it with the simulation\n"
     "program, the host address and the arguments to start it with. With --json:\n"
     "an object.\n"},
    {"monitor", "monitor [GROUP|KEY]", "print every change to the settings as it is saved",
     "Follows the store: whenever anyone saves it (the program, another\n"
     "folivane-settings, a hand edit), prints KEY = VALUE for each setting whose\n"
     "value changed (of GROUP, or KEY only), a line at a time. With --json: one\n"
     "object a line, with key, value and type. Ends with exit code 0 on Ctrl-C\n"
     "(SIGINT) or SIGTERM, and 1 when the store cannot be read or watched.\n"},
    {"versions", "versions", "the major versions the store holds settings of",
     "Lists each major version N that has settings in the store (the group\n"
     "version_N/settings), the current one marked. With --json: an array of\n"
     "objects with major, current and stored.\n"},
    {"migrate", "migrate [--replace] [MAJOR]", "carry an older version's settings over into this one",
     "Reads the settings of major version MAJOR (by default the newest older than\n"
     "the current one) as this version reads its own, and replaces every setting\n"
     "of the current version with them in one save. MAJOR's own settings stay as\n"
     "they are. When the current version holds settings of its own, they are\n"
     "replaced only with --replace (export keeps a copy of them first); without\n"
     "it, migrate names them and changes nothing (exit code 2). Exit code 5 when\n"
     "there is nothing to carry over.\n"},
    {"where", "where", "the file of the store",
     "Prints the file of the store (with --store, the one below DIR). With --json:\n"
     "an object with file.\n"},
};

// Returns a pointer into the static table, which the caller must not free, or null for an unknown
// name. The comparison is exact, so "Show" is not found.
const Command* findCommand(const QString& name)
{
    for (const Command& c : kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

QStringList commandNames()
{
    QStringList names;
    for (const Command& c : kCommands)
        names.append(QLatin1String(c.name));
    return names;
}

// Printed at the end of the general help and of each command's help. The numbers have to match the
// ExitCode values that fail() returns.
const char* const kExitCodes =
    "Exit codes:\n"
    "  0  done\n"
    "  1  the store could not be read or saved (the message names the file and the\n"
    "     reason), or a file or dictionary could not be used\n"
    "  2  usage error: unknown command, option, group or key, or a missing argument\n"
    "  3  a value that does not parse, that the group refuses or that the store\n"
    "     cannot keep, or an import file that is not an export of this program's\n"
    "     settings\n"
    "  4  a change of a key the administrator locked (writable KEY tells)\n"
    "  5  migrate found nothing to carry over\n"
    "On any error the store is left as it was.\n";

// The edit distance of two short texts, for "did you mean".
int distance(const QString& a, const QString& b)
{
    // Keeps a single row of the usual table: row[j] is the distance between the part of a read so
    // far and the first j characters of b. Before anything of a is read that is j insertions. For
    // "gte" against "get" the row goes from 0 1 2 3 over 1 0 1 2 and 2 1 1 1 to 3 2 1 2, so the
    // result is 2: two swapped letters count as two edits.
    std::vector<int> row(size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value one column to the left, which the assignment to row[0]
        // and those in the inner loop overwrite before it is needed.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            // The cheapest of deleting a character of a, inserting one of b, and replacing one by
            // the other, which costs nothing when they are equal. The old row[j] has to be saved
            // in "above" first, because it is the next column's diagonal.
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1,
                                       diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

// A key or value named in a message: safe to print (see
// ValueCodec::printable()), and a line or two at most however long the input.
QString inMessage(const QString& text)
{
    // Counts characters before ValueCodec::printable() works on them, so the printed text can be
    // somewhat longer where characters are escaped. The total in brackets is that of the whole
    // input, not of the part shown.
    const int most = 120;
    if (text.size() <= most)
        return ValueCodec::printable(text);
    return QStringLiteral("%1... (%2 characters)")
        .arg(ValueCodec::printable(text.left(most)))
        .arg(text.size());
}

// The copies of a damaged store that the library kept beside it.
QStringList keptCopies(const QString& storeFile)
{
    // Lists names only, sorted by name and without the folder. openStore() compares a list taken
    // before the manager was created with one taken afterwards, and joins the folder on again for
    // its message.
    const QFileInfo info(storeFile);
    return info.dir().entryList({info.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files,
                                QDir::Name);
}

// Whether an export replaces \a path through a temporary file: a regular file
// or a new one (at the end of any symbolic links). Anything else (a pipe, a
// device, a folder, /dev/stdout and other links through /proc) is written in
// place: a rename over it would put a plain file where it was.
bool replacedWhole(const QString& path)
{
    QFileInfo info(path);
    // Follows links one at a time instead of asking for the final target, so that a step through
    // /proc is noticed: /dev/stdout leads to /proc/self/fd/1 and is refused here. The limit of 40
    // ends a loop of links; what is left then is still a link, which the lstat() below does not
    // count as a regular file.
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) {
        if (info.absoluteFilePath().startsWith(QLatin1String("/proc/")))
            return false;
        info.setFile(info.symLinkTarget());
    }
    if (info.absoluteFilePath().startsWith(QLatin1String("/proc/")))
        return false;
    struct stat st;
    // lstat() failing with ENOENT means there is nothing at that path yet, so a new file may be
    // made through a temporary one. Other failures, such as a folder that may not be searched,
    // give false, and the attempt to open the file in place then reports the reason.
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// Writes \a data into the existing \a path as it is, checking every write and
// the close.
bool writeInPlace(const QString& path, const QByteArray& data, QString* error)
{
    // Reads errno, so it must be called before another system call can change it. It returns false
    // so that a failing step can be reported and returned in one expression.
    const auto failed = [error] {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    };
    // There is no O_CREAT: runExport() comes here only for something that replacedWhole() found to
    // exist, and a path that has vanished in between gives an error instead of a new file. O_TRUNC
    // has no effect on a pipe or a terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return failed();
    // write() may take only a part of the data, which is usual for a pipe, so the loop goes on
    // from the first byte not yet taken until all are written.
    for (qint64 done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        // A signal arrived before anything was written; the same piece is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // The error text is taken before close(), which could overwrite errno.
        if (n <= 0) {
            failed();
            ::close(fd);
            return false;
        }
        done += n;
    }
    // Some file systems report a failed write only at close(), so its result decides as well;
    // failed() then records the reason and gives false.
    return ::close(fd) == 0 || failed();
}

// Reads at most SettingsCli::kMaxImportBytes from a regular file or a pipe.
bool readImport(const QString& name, QByteArray* data, QString* error)
{
    QFile file;
    const bool fromStdin = name == QLatin1String("-");
    struct stat st;
    // The kind of input is checked before a named file is opened, so a device or a folder is
    // refused without being opened. Standard input is checked through its descriptor: a redirected
    // file or a pipe passes, a terminal is a character device and does not.
    const int rc = fromStdin ? ::fstat(STDIN_FILENO, &st)
                             : ::stat(QFile::encodeName(name).constData(), &st);
    if (rc != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        *error = QStringLiteral("not a regular file or a pipe");
        return false;
    }
    // Standard input is opened through the existing C stream, a named file by its name. The comma
    // expression sets the name first and yields the result of open().
    const bool opened = fromStdin ? file.open(stdin, QIODevice::ReadOnly)
                                  : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = file.errorString();
        return false;
    }
    *data = file.read(SettingsCli::kMaxImportBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    // The read asked for one byte more than the limit. A file of exactly the limit therefore
    // passes, while one byte more shows that there is too much without reading the rest; a pipe
    // has no size that could be asked for beforehand.
    if (data->size() > SettingsCli::kMaxImportBytes) {
        *error = QStringLiteral("larger than %1 MiB").arg(SettingsCli::kMaxImportBytes >> 20);
        return false;
    }
    return true;
}

// Hunspell works in the dictionary's own encoding.
std::string toDictionary(const Hunspell& checker, const QString& word)
{
    // The const_cast lets Hunspell's accessor be called on the const reference. A dictionary that
    // names ISO8859-1 gets one byte per character, so "ü" is passed as one byte instead of the two
    // of UTF-8, with which it would not be found.
    const std::string encoding = const_cast<Hunspell&>(checker).get_dic_encoding();
    if (encoding == "ISO8859-1")
        return word.toLatin1().toStdString();
    return word.toUtf8().toStdString();
}

// The reverse of toDictionary(), for the suggestions. Both must treat the encoding name alike, or
// a word would go in one way and come out another.
QString fromDictionary(const Hunspell& checker, const std::string& word)
{
    const std::string encoding = const_cast<Hunspell&>(checker).get_dic_encoding();
    if (encoding == "ISO8859-1")
        return QString::fromLatin1(word.c_str());
    return QString::fromUtf8(word.c_str());
}

// Tries a number first, then the locales and names of each language type. A text that is a number
// is judged as a type alone: an unknown one such as 99 fails without being compared with the
// names. *type may have been written even when the result is false, so use it only after true.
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
        // Locales must match in case, either the one the language gives or the one its dictionary
        // files go by; the name may be typed in any case. The first type that matches wins.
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

// The group accessors were made from the manager, so they are dropped before it is destroyed.
// commit() sets m_changed, and checkSaved() takes it back when the save failed.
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
    QString text = QStringLiteral(
        "Usage: folivane-settings [--store DIR] [--json] COMMAND [ARGUMENTS]\n"
        "       folivane-settings COMMAND --help   (or: folivane-settings help COMMAND)\n"
        "\n"
        "Shows and changes the preferences of Corvanta-Folivane.\n"
        "\n"
        "Commands:\n");
    // Each line is built from the command table, with the synopsis padded so that the summaries
    // line up.
    for (const Command& c : kCommands) {
        text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(c.synopsis).leftJustified(30),
                                                QLatin1String(c.summary));
    }
    text += QStringLiteral(
        "\n"
        "Options:\n"
        "  --store DIR             use the store below the folder DIR, which must exist,\n"
        "                          instead of the user's own\n"
        "                          (DIR/Corvanta/Corvanta-Folivane.conf)\n"
        "  --json                  machine-readable output for show, get, describe,\n"
        "                          writable, dictionaries, spell, launch, versions,\n"
        "                          monitor and where (export writes JSON anyway); set,\n"
        "                          reset, import and migrate refuse it\n"
        "  --help                  this text; after a command, that command's help\n"
        "  --version               the program's version\n"
        "\n"
        "Keys are the paths show prints (general/grid/dx); describe KEY tells what\n"
        "one means, and an unknown command, group or key is answered with the\n"
        "nearest known one (did you mean ...?).\n"
        "\n"
        "Values: integers (40), numbers (2.5), true/false, sizes (800x850), colours\n"
        "(#c0c0c0), texts, lists as JSON arrays ([\"a\",\"b\"]), fonts in Qt's string\n"
        "form (Sans,10,-1,5,50,0,0,0,0,0), bytes as base64, single characters.\n"
        "The store keeps a font without style name, stretch, spacing or\n"
        "capitalisation, with a point size or a pixel size (not both) above 0: a\n"
        "font it would not keep as given is refused (exit code 3), naming what\n"
        "would be lost. Fonts are printed in Qt 5's form (weights 0-99) on both\n"
        "builds, which both read.\n"
        "\n"
        "The store is written only by set, reset and import, and by any command that\n"
        "finds it damaged: the library then keeps the damaged file as\n"
        "<store>.corrupt-<time> and writes the readable lines back (of every major\n"
        "version's groups, as Qt reads the whole file); the tool says so on standard\n"
        "error.\n"
        "\n");
    text += QLatin1String(kExitCodes);
    return text;
}

QString SettingsCli::commandHelp(const QString& command)
{
    const Command* c = findCommand(command);
    // run() takes the empty text as the sign of an unknown command and answers with a suggestion.
    if (!c)
        return QString();
    QString details = QLatin1String(c->details);
    // The languages, from the library's own list: the bash completion reads
    // them here, which opens no dictionary.
    if (command == QLatin1String("spell")) {
        details += QStringLiteral("\nLanguages:\n");
        for (int t = 0; t < CvLanguage::TypeCount; ++t) {
            const CvLanguage language{CvLanguage::Type(t)};
            details += QStringLiteral("  %1  %2 %3\n").arg(t).arg(language.getLocale().leftJustified(6),
                                                                 language.getName());
        }
    }
    // The four texts go in through one arg() call, which replaces all the places at once; a
    // percent sign with a digit inside a help text is therefore not taken for a place to fill.
    return QStringLiteral("Usage: folivane-settings [--store DIR] [--json] %1\n\n%2.\n\n%3\n%4")
        .arg(QLatin1String(c->synopsis), QString::fromLatin1(c->summary).left(1).toUpper()
                                             + QString::fromLatin1(c->summary).mid(1),
             details, QLatin1String(kExitCodes));
}

// For mistakes in the call itself. It returns the exit code, so a command can end with "return
// usage(...)".
int SettingsCli::usage(const QString& message)
{
    return fail(UsageError, message + QStringLiteral(" (see --help)"));
}

// Writes one line to standard error and hands the code back for the caller to return. It does not
// end the program or undo anything. The flush gets the message out even if more output follows on
// another stream.
int SettingsCli::fail(ExitCode code, const QString& message)
{
    m_err << kTool << ": " << message << '\n';
    m_err.flush();
    return code;
}

// An empty m_groups serves as the sign of the first call. The kept copies must be listed before
// createInstance(), because mending a damaged store adds one and openStore() looks for the
// difference. Afterwards the accessors are fetched once and stay in m_groups, which group(),
// isStored() and the commands depend on.
KsSettingsManager& SettingsCli::manager()
{
    // Creating the manager mends a damaged store; openStore() tells of it.
    if (m_groups.empty())
        m_keptBefore = keptCopies(KsSettingsManager::getStoreFileName());
    KsSettingsManager& m = KsSettingsManager::createInstance();
    if (m_groups.empty())
        m_groups = SettingsGroupAccess::all(m);
    return m;
}

// Creates the manager if need be and turns the status of its last read into an exit code. Callers
// use "if (const int rc = openStore()) return rc;", which works because Ok is 0. A store that was
// damaged but mended counts as Ok after a note on standard error.
int SettingsCli::openStore()
{
    const QString file = KsSettingsManager::getStoreFileName();
    const QString shown = QDir::toNativeSeparators(file);
    const KsSettingsManager& m = manager();
    switch (m.getLastReadStatus()) {
    case QSettings::NoError:
        return Ok;
    case QSettings::AccessError:
        return fail(Failure, QStringLiteral("cannot read the store '%1': %2").arg(shown, m.getLastReadError()));
    case QSettings::FormatError:
        // Damaged: whether that is an error depends on whether the library managed to mend it,
        // which is decided below.
        break;
    }
    // Only a copy that was not there before the manager was created proves that the store was
    // mended in this run. With two old copies and three now, one is left and its name is reported;
    // with none left, the damage could not be mended and the command fails.
    QStringList kept = keptCopies(file);
    for (const QString& old : qAsConst(m_keptBefore))
        kept.removeAll(old);
    if (!kept.isEmpty()) {
        m_err << kTool << ": the store '" << shown
              << "' was damaged and has been rewritten with its readable lines (of every "
                 "version's groups); the damaged file was kept as '"
              << QDir::toNativeSeparators(QFileInfo(file).dir().filePath(kept.last())) << "'\n";
        m_err.flush();
        return Ok;
    }
    return fail(Failure, QStringLiteral("cannot read the store '%1': it is damaged and could not "
                                        "be mended (%2)")
                             .arg(shown, m.getLastReadError()));
}

// Called after a change was handed to the manager, to turn the result of the write into an exit
// code. On failure m_changed is cleared, so that the destructor does not destroy the manager,
// which would make it write once more.
int SettingsCli::checkSaved()
{
    if (manager().getLastWriteStatus() == QSettings::NoError)
        return Ok;
    // The next write would fail alike; leave the store as it is.
    m_changed = false;
    return fail(Failure, QStringLiteral("could not save the store '%1': %2; nothing was changed")
                             .arg(QDir::toNativeSeparators(KsSettingsManager::getStoreFileName()),
                                  manager().getLastWriteError()));
}

// Null when no group has this name, which includes the empty name runReset() passes, and also as
// long as manager() has not filled m_groups. The object stays owned by m_groups.
SettingsGroupAccess* SettingsCli::group(const QString& name) const
{
    for (const auto& g : m_groups) {
        if (g->name() == name)
            return g.get();
    }
    return nullptr;
}

// Needs the manager to exist, so openStore() comes first. The keys are fetched at the first
// question and kept, since show asks for each setting; they are not fetched again after a save,
// which suits the commands that only read.
bool SettingsCli::isStored(const QString& key) const
{
    if (!m_storedKeysKnown) {
        m_storedKeys = KsSettingsManager::i().getStoredKeys();
        m_storedKeysKnown = true;
    }
    // A binary search relies on getStoredKeys() giving the keys in sorted order; in an unsorted
    // list, stored keys would be missed.
    return std::binary_search(m_storedKeys.cbegin(), m_storedKeys.cend(), key);
}

// Asks in order of precedence: the key itself in the store (empty text, nothing to mark), then its
// older name, then the administrator's default, and last the built-in one. runGet() looks at the
// beginning "[from " to decide about legacy_key.
QString SettingsCli::origin(const QString& key) const
{
    if (isStored(key))
        return QString();
    const QString legacy = SettingsDescriptions::legacyKey(key);
    if (!legacy.isEmpty() && isStored(legacy))
        return QStringLiteral("[from %1]").arg(legacy);
    return KsSettingsManager::i().getSystemDefaults().contains(key) ? QStringLiteral("[system]")
                                                                    : QStringLiteral("[default]");
}

// The marks are more than decoration: runShow() derives the JSON fields system, locked and
// legacy_key from how the text begins and ends, so "[system]" must stay in front and "[locked]" at
// the end.
QString SettingsCli::marks(const QString& key) const
{
    if (!KsSettingsManager::i().isLocked(key))
        return origin(key);
    // Whatever the store holds: the value is the administrator's, or built in.
    return KsSettingsManager::i().getSystemDefaults().contains(key) ? QStringLiteral("[system] [locked]")
                                                                    : QStringLiteral("[default] [locked]");
}

// The defaults a user of this system gets: the built-in ones of the group, with the
// administrator's values for its keys laid over them. Reset and describe use it in place of the
// accessor's own makeDefaults(), which knows nothing of the system-wide file.
std::unique_ptr<KsSettings> SettingsCli::makeDefaults(const SettingsGroupAccess& access) const
{
    std::unique_ptr<KsSettings> defaults = access.makeDefaults();
    QVariantMap values = KsSettingsSnapshot::take(*defaults);
    const QVariantMap system = KsSettingsManager::i().getSystemDefaults();
    bool given = false;
    for (auto it = system.cbegin(); it != system.cend(); ++it) {
        // The system defaults come as one map for all groups; only the keys of this group may go
        // into its snapshot.
        if (groupOf(it.key()) == access.name()) {
            values.insert(it.key(), it.value());
            given = true;
        }
    }
    // Without a value from the administrator the built-in object is returned untouched, which
    // spares a pass through apply().
    if (given)
        KsSettingsSnapshot::apply(*defaults, values);
    return defaults;
}

QStringList SettingsCli::knownKeys() const
{
    return SettingsDescriptions::keys();
}

QString SettingsCli::suggestion(const QString& wrong, const QStringList& candidates)
{
    QString best;
    // Accepts up to a third of the text's length in edits, and at least two; the 1 is added
    // because a candidate must be strictly nearer. For "shwo" the limit starts at 3, and "show" at
    // distance 2 is suggested. For a key of 30 characters, up to 10 edits are let through.
    int bestDistance = std::max(2, int(wrong.size()) / 3) + 1;
    for (const QString& c : candidates) {
        // The distance is at least the difference of the lengths, so a text far
        // longer than every candidate (a 10 MB key in an import) costs nothing.
        if (std::abs(int(wrong.size()) - int(c.size())) >= bestDistance)
            continue;
        const int d = distance(wrong, c);
        // Strictly less, so of two equally near candidates the earlier in the list is kept, and
        // the limit shrinks for those that follow.
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best.isEmpty() ? QString() : QStringLiteral("; did you mean '%1'?").arg(best);
}

// Tells a key that does not exist from one that exists only under another setting, and ends in
// usage() either way. The message begins with prefix, or with m_source when that is empty;
// runImport() sets m_source to name its file.
int SettingsCli::unknownKey(const QString& key, const QString& prefix)
{
    const QString source = prefix.isEmpty() ? m_source : prefix;
    // The definition of a custom unit, format or paper exists only while its
    // type is the custom one.
    const SettingsGroupAccess* g = group(groupOf(key));
    // Null when the group is unknown, so the question is asked only of a known one. An empty type
    // means that the key does not depend on a custom value, and the plain message with a
    // suggestion follows.
    const QString type = g ? g->customTypeKey(key) : QString();
    if (!type.isEmpty()) {
        // Shows what the deciding setting holds now, with its name if it has one, so that the user
        // of i18n/unit/name learns that i18n/unit/type has to become the custom one.
        const QString now = ValueCodec::toText(KsSettingsSnapshot::take(*g->copyCurrent()).value(type));
        const QString name = SettingsDescriptions::choiceName(type, now);
        return usage(source + QStringLiteral("'%1' is not in use while %2 is %3, not %4 (custom)")
                                  .arg(key, type, name.isEmpty() ? now : QStringLiteral("%1 (%2)").arg(now, name))
                                  .arg(KsCustomType));
    }
    return usage(source + QStringLiteral("unknown key '%1'%2").arg(inMessage(key), suggestion(key, knownKeys())));
}

// Parses in one pass. --json, --store and --help are recognised before and after the command, and
// what is left in args is the command with its own arguments. The store folder has to be set
// during this pass, before a command creates the manager.
int SettingsCli::run(const QStringList& arguments)
{
    QStringList args;
    bool help = false;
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
            // An empty folder would otherwise mean the current one, since QDir takes an empty path
            // that way; a script with an unset variable would then work on the wrong store.
            if (dir.isEmpty())
                return usage(QStringLiteral("--store needs a folder"));
            const QString path = QDir(dir).absolutePath();
            // A mistyped folder would be created by the first save.
            if (!QFileInfo(path).isDir())
                return usage(QStringLiteral("--store: there is no folder '%1'").arg(QDir::toNativeSeparators(path)));
            // QSettings uses a path set this way only for objects created afterwards, so this must
            // come before the first call of manager(). The path was made absolute, so it does not
            // depend on the current folder later.
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            help = true;
        } else if (a == QLatin1String("--version") && args.isEmpty()) {
            // Counts only before the command and ends the run at once; after a command the text is
            // an ordinary argument.
            return runVersion();
        } else if (a == QLatin1String("--")) {
            // Everything after "--" is taken literally, so a value such as --json or -h can still
            // be given to set.
            args += arguments.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--")) && args.isEmpty()) {
            // Only before the command. A later text beginning with two dashes goes to the command,
            // which is how import gets --any-version and migrate gets --replace. A negative number
            // has a single dash and is never caught here.
            return usage(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            args.append(a);
        }
    }
    if (!args.isEmpty() && args.first() == QLatin1String("help")) {
        // "help show" is turned into the same state as "show --help"; "help" alone leaves args
        // empty and prints the general text.
        args.removeFirst();
        help = true;
    }
    if (help) {
        if (args.isEmpty()) {
            m_out << helpText();
            return Ok;
        }
        const QString text = commandHelp(args.first());
        if (text.isEmpty())
            return usage(QStringLiteral("unknown command '%1'%2")
                             .arg(args.first(), suggestion(args.first(), commandNames())));
        m_out << text;
        return Ok;
    }
    if (args.isEmpty())
        return usage(QStringLiteral("no command given"));

    // From here on args holds only the command's own arguments, which is what the run methods
    // count.
    const QString command = args.takeFirst();
    // These print nothing but errors (migrate a sentence): there is no JSON of it.
    if (m_json && QStringList{QStringLiteral("set"), QStringLiteral("reset"), QStringLiteral("import"),
                              QStringLiteral("migrate")}.contains(command))
        return usage(QStringLiteral("%1 has no --json form").arg(command));
    if (command == QLatin1String("where"))
        return args.isEmpty() ? runWhere() : usage(QStringLiteral("where takes no arguments"));
    if (command == QLatin1String("show"))
        return runShow(args);
    if (command == QLatin1String("get"))
        return runGet(args);
    if (command == QLatin1String("describe"))
        return runDescribe(args);
    if (command == QLatin1String("writable"))
        return runWritable(args);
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
    if (command == QLatin1String("monitor"))
        return runMonitor(args);
    if (command == QLatin1String("versions"))
        return args.isEmpty() ? runVersions() : usage(QStringLiteral("versions takes no arguments"));
    if (command == QLatin1String("migrate"))
        return runMigrate(args);
    return usage(QStringLiteral("unknown command '%1'%2").arg(command, suggestion(command, commandNames())));
}

namespace {
// SIGINT and SIGTERM reach the event loop through a pipe: a signal handler may
// only write to it.
int g_stopPipe[2] = {-1, -1};

void requestStop(int)
{
    // The value does not matter: the notifier in runMonitor() only waits for the pipe to become
    // readable.
    const char byte = 1;
    if (::write(g_stopPipe[1], &byte, 1) < 0) {
        // Nothing can be done in a signal handler; the pipe is never full here.
    }
}
} // namespace

// Compares snapshots: it keeps the last one, and each signal of the manager makes report() take a
// new one and print the differences. The event loop runs until a signal arrives through the pipe
// or the output fails. The manager's watch and the signal handlers are put back before the method
// returns.
int SettingsCli::runMonitor(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("monitor takes at most one GROUP or KEY"));
    const QString filter = args.value(0);
    if (const int rc = openStore())
        return rc;
    KsSettingsManager& m = manager();
    // Merges the snapshots of all groups into one map; the keys carry their group in front, so
    // they do not collide.
    auto current = [this] {
        QVariantMap all;
        for (const auto& g : m_groups)
            all.insert(KsSettingsSnapshot::take(*g->copyCurrent()));
        return all;
    };
    QVariantMap last = current();
    // A key is known here only if it is in use at the start: the definition of a custom value
    // whose type is not the custom one is refused by unknownKey(), which says why.
    if (!filter.isEmpty() && !groupNames().contains(filter) && !last.contains(filter))
        return unknownKey(filter);
    // Made once, at the start: the watch itself leaves a deleted folder alone.
    const QString file = KsSettingsManager::getStoreFileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    m.setStoreWatched(true);
    // Looks for the folder itself instead of at the result of mkpath(), so what counts is that
    // there is something to watch.
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir())
        return fail(Failure, QStringLiteral("cannot watch the store '%1': its folder cannot be created")
                                 .arg(QDir::toNativeSeparators(file)));
    if (m.isStorePolled()) {
        m_err << kTool << ": note: the system refused a file watch (inotify's watches used up?); "
                          "looking at the store every half second\n";
        m_err.flush();
    }
    auto report = [&] {
        const QVariantMap now = current();
        // Walks the new snapshot, so a key that has gone, such as the definition of a custom value
        // once its type changed, prints nothing; one that has appeared is compared with an invalid
        // value.
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            // The slash is added to the filter so that a group matches whole names only: "ui" lets
            // "ui/recent_file" through, but not a key of a group whose name merely begins with
            // "ui".
            const bool wanted = filter.isEmpty() || it.key() == filter
                                || it.key().startsWith(filter + QLatin1Char('/'));
            if (!wanted || ValueCodec::same(it.value(), last.value(it.key())))
                continue;
            if (m_json) {
                const QJsonObject o{{QStringLiteral("key"), it.key()},
                                    {QStringLiteral("value"), ValueCodec::toJson(it.value())},
                                    {QStringLiteral("type"), ValueCodec::kindName(it.value().userType())}};
                m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
            } else {
                m_out << it.key() << " = " << ValueCodec::printable(ValueCodec::toText(it.value())) << '\n';
            }
        }
        // Flushed after each round, so that a reader at the other end of a pipe sees a change when
        // it happens. The flush also brings a write error to light, and the status is tested next.
        m_out.flush();
        last = now;
        if (m_out.status() != QTextStream::Ok)
            QCoreApplication::exit(Failure); // nobody reads any more
    };
    // One handler for the signals of all five groups. As report() compares everything and then
    // moves "last" on, a change it printed for one signal is not printed again when the same save
    // raises another.
    for (auto signal : {&KsSettingsManager::sigGeneralSettingsChanged, &KsSettingsManager::sigI18nSettingsChanged,
                        &KsSettingsManager::sigPageSettingsChanged, &KsSettingsManager::sigZevSettingsChanged,
                        &KsSettingsManager::sigUiSettingsChanged})
        QObject::connect(&m, signal, &m, report);

    // The pipe has to exist before the handlers are installed, because requestStop() writes to it
    // whenever a signal comes in.
    if (::pipe(g_stopPipe) != 0)
        return fail(Failure, QStringLiteral("cannot watch the store: no pipe for the signals"));
    QSocketNotifier stop(g_stopPipe[0], QSocketNotifier::Read);
    // quit() ends exec() with 0, which is how Ctrl-C and SIGTERM lead to exit code 0, unlike the
    // exit(Failure) in report().
    QObject::connect(&stop, &QSocketNotifier::activated, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // The former handling of both signals is kept, to be put back after the loop.
    struct sigaction oldInt = {};
    struct sigaction oldTerm = {};
    ::sigaction(SIGINT, &action, &oldInt);
    ::sigaction(SIGTERM, &action, &oldTerm);
    const int code = QCoreApplication::exec();
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    // The watch ends while the variables that report() refers to still exist. The old signal
    // handlers are back by now, so the pipe can be closed without a late signal writing to a
    // closed descriptor.
    m.setStoreWatched(false);
    ::close(g_stopPipe[0]);
    ::close(g_stopPipe[1]);
    return code == Ok ? Ok : Failure;
}

// Lists the stored versions and adds the current one if the store has nothing of it, so that there
// is a line marked as current in any case.
int SettingsCli::runVersions()
{
    if (const int rc = openStore())
        return rc;
    const int current = KsDocument::getCurrentVersion().getMajor();
    QList<int> versions = manager().getStoredVersions();
    const bool currentStored = versions.contains(current);
    if (!currentStored) {
        versions.append(current);
        std::sort(versions.begin(), versions.end());
    }
    QJsonArray list;
    for (const int major : qAsConst(versions)) {
        // The only version that may have been added without being stored is the current one. With
        // 3 and 5 stored and 7 current, the list is 3, 5 and "7  (current, nothing stored yet)".
        const bool stored = major != current || currentStored;
        if (m_json) {
            list.append(QJsonObject{{QStringLiteral("major"), major},
                                    {QStringLiteral("current"), major == current},
                                    {QStringLiteral("stored"), stored}});
        } else {
            m_out << major;
            if (major == current)
                m_out << (stored ? "  (current)" : "  (current, nothing stored yet)");
            m_out << '\n';
        }
    }
    if (m_json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return Ok;
}

// Checks everything that can be refused before it touches the store: the arguments, whether there
// is an older version to take, and whether the current one holds settings that would be lost. Only
// then does the manager carry the settings over.
int SettingsCli::runMigrate(const QStringList& arguments)
{
    QStringList args = arguments;
    // removeAll() tells how many it took out, so the option is recognised at any place among the
    // arguments and does not count as the version.
    const bool replace = args.removeAll(QStringLiteral("--replace")) > 0;
    if (args.size() > 1)
        return usage(QStringLiteral("migrate takes at most one MAJOR version"));
    bool ok = true;
    int major = -1;
    if (!args.isEmpty()) {
        // Negative numbers are refused because -1 stands for "no version given" further down.
        major = args.first().toInt(&ok);
        if (!ok || major < 0)
            return usage(QStringLiteral("'%1' is no major version number").arg(args.first()));
    }
    if (const int rc = openStore())
        return rc;
    KsSettingsManager& m = manager();
    const int current = KsDocument::getCurrentVersion().getMajor();
    const QList<int> versions = m.getStoredVersions();
    if (major < 0) {
        // The last older version in the list wins, which is the newest because the list is in
        // ascending order. With 2, 4 and 7 stored and 7 current, this ends with 4.
        for (const int v : versions) {
            if (v < current)
                major = v;
        }
        if (major < 0)
            return fail(NothingToCarryOver, QStringLiteral("nothing to carry over: the store holds no settings of a "
                                                "version older than %1")
                                     .arg(current));
    }
    if (major == current)
        return fail(NothingToCarryOver, QStringLiteral("version %1 is the current one: nothing to carry over").arg(major));
    if (!versions.contains(major))
        return fail(NothingToCarryOver, QStringLiteral("nothing to carry over: the store holds no settings of version %1")
                                 .arg(major));
    // The current version's own settings are the user's: replaced only when
    // asked to, and named, so that nothing is lost unawares.
    const QStringList own = m.getStoredKeys();
    if (!replace && !own.isEmpty()) {
        // Names at most five keys to keep the message short: of seven, five are listed, followed
        // by "and 2 more".
        const int shown = 5;
        QString list = QStringList(own.mid(0, shown)).join(QStringLiteral(", "));
        if (own.size() > shown)
            list += QStringLiteral(" and %1 more").arg(own.size() - shown);
        const QString count = own.size() == 1 ? QStringLiteral("a setting")
                                              : QStringLiteral("%1 settings").arg(own.size());
        return fail(UsageError, QStringLiteral("version %1 holds %2 of its own (%3), which migrate "
                                               "would replace with those of version %4; nothing "
                                               "was changed (migrate --replace replaces them; "
                                               "export FILE keeps a copy first)")
                                    .arg(QString::number(current), count, list, QString::number(major)));
    }
    // Two separate failures: false means that the old settings could not be read, while
    // checkSaved() finds out whether the result reached the disk.
    if (!m.migrateFrom(major))
        return fail(Failure, QStringLiteral("the settings of version %1 could not be read").arg(major));
    if (const int rc = checkSaved())
        return rc;
    m_out << "carried the settings of version " << major << " over into version " << current << '\n';
    return Ok;
}

// Asks only for the file name and creates no manager. So it works whatever state the store is in,
// and does not set off the mending of a damaged one.
int SettingsCli::runWhere()
{
    const QString file = QDir::toNativeSeparators(KsSettingsManager::getStoreFileName());
    if (m_json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("file"), file}}).toJson(QJsonDocument::Indented);
    else
        m_out << file << '\n';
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
    // Checked before the store is opened, so a mistyped group is answered without touching it.
    if (!args.isEmpty() && !groupNames().contains(args.first()))
        return usage(QStringLiteral("unknown group '%1'%2 (groups: general, i18n, page, ui, zev)")
                         .arg(inMessage(args.first()), suggestion(args.first(), groupNames())));
    if (const int rc = openStore())
        return rc;
    QJsonArray list;
    for (const auto& g : m_groups) {
        if (!args.isEmpty() && g->name() != args.first())
            continue;
        // The snapshot is taken from a temporary copy that lives until the end of this statement;
        // the map of values does not need it afterwards.
        const QVariantMap values = KsSettingsSnapshot::take(*g->copyCurrent());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString mark = marks(it.key());
            if (m_json) {
                // The fields system and locked are read off the mark. For a locked key "stored"
                // still tells what the store holds, even though that value is not the one in use.
                QJsonObject o{{QStringLiteral("key"), it.key()},
                              {QStringLiteral("value"), ValueCodec::toJson(it.value())},
                              {QStringLiteral("type"), ValueCodec::kindName(it.value().userType())},
                              {QStringLiteral("stored"), isStored(it.key())},
                              {QStringLiteral("system"), mark.startsWith(QLatin1String("[system]"))},
                              {QStringLiteral("locked"), mark.endsWith(QLatin1String("[locked]"))}};
                if (mark.startsWith(QLatin1String("[from ")))
                    o.insert(QStringLiteral("legacy_key"), SettingsDescriptions::legacyKey(it.key()));
                list.append(o);
            } else {
                // printable() keeps each setting on one line: a value with a line break would
                // otherwise look like further lines of the list.
                m_out << it.key() << " = " << ValueCodec::printable(ValueCodec::toText(it.value()))
                      << (mark.isEmpty() ? QString() : QStringLiteral("  ") + mark) << '\n';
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
    if (const int rc = openStore())
        return rc;
    SettingsGroupAccess* g = group(groupOf(key));
    // An unknown group gives an empty map, so it ends in unknownKey() like an unknown key. A key
    // that exists but is not in use is missing from the snapshot as well and gets its own message
    // there.
    const QVariantMap values = g ? KsSettingsSnapshot::take(*g->copyCurrent()) : QVariantMap();
    if (!values.contains(key))
        return unknownKey(key);
    const QVariant value = values.value(key);
    if (m_json) {
        QJsonObject o{{QStringLiteral("key"), key},
                      {QStringLiteral("value"), ValueCodec::toJson(value)},
                      {QStringLiteral("type"), ValueCodec::kindName(value.userType())},
                      {QStringLiteral("stored"), isStored(key)}};
        if (origin(key).startsWith(QLatin1String("[from ")))
            o.insert(QStringLiteral("legacy_key"), SettingsDescriptions::legacyKey(key));
        m_out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else {
        // Printed without printable(), so that a script receives the value itself, line breaks
        // included.
        m_out << ValueCodec::toText(value) << '\n';
    }
    return Ok;
}

int SettingsCli::runDescribe(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("describe takes at most one GROUP or KEY"));
    if (const int rc = openStore())
        return rc;
    const QString what = args.isEmpty() ? QString() : args.first();
    QStringList keys;
    for (const QString& key : knownKeys()) {
        // Compares with the keys of the table, not with those in use, so the keys of a custom
        // value can be described before it is chosen.
        if (what.isEmpty() || key == what || (groupOf(key) == what && !what.contains(QLatin1Char('/'))))
            keys.append(key);
    }
    if (keys.isEmpty()) {
        // Without a slash the word may have been meant as a group or a key, so the suggestion
        // looks among both; with one it can only be a key, which unknownKey() handles.
        if (!what.contains(QLatin1Char('/')))
            return usage(QStringLiteral("unknown group or key '%1'%2")
                             .arg(inMessage(what), suggestion(what, groupNames() + knownKeys())));
        return unknownKey(what);
    }
    QJsonArray list;
    for (const QString& key : qAsConst(keys)) {
        // The pointer is used without a test: each key of the table has to belong to a group for
        // which there is an accessor, which a new group in the table must respect.
        const SettingsGroupAccess* g = group(groupOf(key));
        const QVariantMap current = KsSettingsSnapshot::take(*g->copyCurrent());
        const QVariantMap defaults = KsSettingsSnapshot::take(*makeDefaults(*g));
        // The type is taken from an object that holds all keys of the group, because a key that is
        // not in use is missing from both the current and the default snapshot.
        const QVariant type = KsSettingsSnapshot::take(*g->makeWithEveryKey()).value(key);
        const QString unit = SettingsDescriptions::unit(key);
        const auto choices = SettingsDescriptions::choices(key);
        // A value with its name in brackets where the table gives it one. Values without a name
        // can be free text, hence printable().
        const auto named = [&key](const QVariant& v) {
            const QString text = ValueCodec::toText(v);
            const QString name = SettingsDescriptions::choiceName(key, text);
            return name.isEmpty() ? ValueCodec::printable(text) : QStringLiteral("%1 (%2)").arg(text, name);
        };
        if (m_json) {
            // The table's description, with what this store and system make of it.
            QJsonObject o = KeyDescription::describe(*KsSettingsSchema::find(key));
            o.insert(QStringLiteral("meaning"), SettingsDescriptions::meaning(key));
            o.insert(QStringLiteral("in_use"), current.contains(key));
            o.insert(QStringLiteral("locked"), manager().isLocked(key));
            // A key in use only with a custom value: what choosing it gives.
            const QVariant def = defaults.contains(key) ? defaults.value(key) : type;
            // Replaces a "default" that KeyDescription::describe() may have put in, so the
            // administrator's default is what is shown. For a key that is not in use by default it
            // is the value choosing the custom type would give; the text form says "none" instead.
            if (def.isValid())
                o.insert(QStringLiteral("default"), ValueCodec::toJson(def));
            if (current.contains(key)) {
                o.insert(QStringLiteral("value"), ValueCodec::toJson(current.value(key)));
                o.insert(QStringLiteral("stored"), isStored(key));
            }
            list.append(o);
            continue;
        }
        m_out << key << '\n' << "  " << SettingsDescriptions::meaning(key) << ".\n";
        m_out << "  type:    " << ValueCodec::kindName(type.userType())
              << (unit.isEmpty() ? QString() : QStringLiteral(", in ") + unit) << '\n';
        m_out << "  default: "
              << (defaults.contains(key) ? named(defaults.value(key)) : QStringLiteral("none (not in use by default)"))
              << '\n';
        if (current.contains(key)) {
            const QString mark = marks(key);
            // An empty mark means that the store holds the key itself, which is spelled out here,
            // while show leaves it unmarked.
            m_out << "  value:   " << named(current.value(key)) << "  "
                  << (mark.isEmpty() ? QStringLiteral("[stored]") : mark) << '\n';
        } else {
            m_out << "  value:   not in use with the current settings\n";
        }
        if (manager().isLocked(key))
            m_out << "  locked:  by the administrator (the system-wide file); it cannot be changed\n";
        if (choices.isEmpty()) {
            const KsSettingKey* row = KsSettingsSchema::find(key);
            // The form of the value comes from its type; the range is added only where the table
            // sets one of its own.
            m_out << "  allowed: " << ValueCodec::expectedForm(type.userType())
                  << (row->hasRange ? QStringLiteral("; from %1 to %2").arg(row->minimum).arg(row->maximum) : QString())
                  << '\n';
        } else {
            m_out << "  values:\n";
            for (const auto& c : choices)
                m_out << "    " << c.value.leftJustified(6) << ' ' << c.name << '\n';
        }
    }
    if (m_json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return Ok;
}

int SettingsCli::runWritable(const QStringList& args)
{
    if (args.size() != 1)
        return usage(QStringLiteral("writable needs exactly one KEY"));
    const QString& key = args.first();
    if (const int rc = openStore())
        return rc;
    // Asks the table instead of the current values, so a key that is not in use at the moment can
    // be asked about too.
    if (!knownKeys().contains(key))
        return unknownKey(key);
    const bool writable = !manager().isLocked(key);
    if (m_json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("key"), key},
                                           {QStringLiteral("writable"), writable}})
                     .toJson(QJsonDocument::Indented);
    else
        m_out << (writable ? "true\n" : "false\n");
    return Ok;
}

// Builds the group as it would be after the entries, without saving. It checks that each value
// parses and survives the group's own rules, and on success hands the candidate over in *result;
// on failure *result is left alone and the message has been printed.
int SettingsCli::prepare(const SettingsGroupAccess& access, bool fromDefaults,
                         const std::vector<Entry>& entries, std::unique_ptr<KsSettings>* result)
{
    std::unique_ptr<KsSettings> candidate = fromDefaults ? access.makeDefaults() : access.copyCurrent();
    const QVariantMap before = KsSettingsSnapshot::take(*candidate);
    QVariantMap values = before;
    QVariantMap wanted;

    // A key can appear only once another one has been applied (the definition
    // of a custom unit once its type is 10000), so apply in rounds until no
    // entry is left or a round makes no progress.
    std::vector<const Entry*> pending;
    for (const Entry& e : entries)
        pending.push_back(&e);
    // For "set i18n/unit/name X i18n/unit/type 10000" the first round finds no name key and puts
    // that entry off, while the type is applied. The new snapshot then has the key, and the second
    // round sets it, so the order of the pairs does not matter.
    while (!pending.empty()) {
        std::vector<const Entry*> later;
        for (const Entry* e : pending) {
            if (!values.contains(e->key)) {
                later.push_back(e);
                continue;
            }
            // The value already there decides the type to parse for; an entry carries only its
            // key, its text and a way to parse. A key given twice is parsed twice, and the later
            // value counts.
            const int type = values.value(e->key).userType();
            QVariant parsed;
            if (!ValueCodec::isSupported(type) || !e->parse(type, &parsed)) {
                // The reasons are tried from the most exact to the most general: a number outside
                // its type's range, a font that the store could not keep as given, and finally
                // just the expected form.
                const QString range = ValueCodec::outOfRange(e->input, type);
                if (!range.isEmpty())
                    return fail(BadValue, m_source + QStringLiteral("%1: %2 is out of range: expected %3")
                                              .arg(e->key, inMessage(e->input), range));
                // An import's input is JSON: the font is the text inside it.
                const QString font = e->input.startsWith(QLatin1Char('"'))
                                         ? QJsonDocument::fromJson('[' + e->input.toUtf8() + ']').array().at(0).toString()
                                         : e->input;
                const QString lost = type == QMetaType::QFont ? ValueCodec::fontLoss(font) : QString();
                if (!lost.isEmpty())
                    return fail(BadValue, m_source + QStringLiteral("%1: the store cannot keep the font '%2' as given: %3")
                                              .arg(e->key, inMessage(font), lost));
                return fail(BadValue, m_source + QStringLiteral("%1: expected %2, got '%3'")
                                          .arg(e->key, ValueCodec::expectedForm(type), inMessage(e->input)));
            }
            values.insert(e->key, parsed);
            wanted.insert(e->key, parsed);
        }
        // No entry found its key, so another round would bring nothing new. Each round that goes
        // on has fewer entries left, which is why the loop ends.
        if (later.size() == pending.size())
            return unknownKey(later.front()->key);
        KsSettingsSnapshot::apply(*candidate, values);
        // Read back instead of trusting the map: the group may have changed a value, and keys that
        // depend on the ones just applied show up only now.
        values = KsSettingsSnapshot::take(*candidate);
        pending.swap(later);
    }

    // The group has the last word: a value it refuses or adjusts is an error.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QVariant result = values.value(it.key());
        if (ValueCodec::same(result, it.value()))
            continue;
        return fail(BadValue, m_source + QStringLiteral("%1: the value '%2' is not accepted (the group "
                                             "would make it '%3')")
                                  .arg(it.key(), inMessage(ValueCodec::toText(it.value())),
                                       inMessage(ValueCodec::toText(result))));
    }
    // Tell of every other setting the change altered.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Skips what was asked for, keys that have gone since, and values that stayed the same.
        // With a smaller ui/nof_max_recent_file this names ui/recent_file, whose list got shorter.
        if (wanted.contains(it.key()) || !values.contains(it.key())
            || ValueCodec::same(values.value(it.key()), it.value()))
            continue;
        m_err << kTool << ": note: " << it.key() << " changed as well, from "
              << inMessage(ValueCodec::toText(it.value())) << " to "
              << inMessage(ValueCodec::toText(values.value(it.key()))) << '\n';
    }
    m_err.flush();
    *result = std::move(candidate);
    return Ok;
}

// Takes the groups that changed, each with its new contents, and saves all groups at once. The
// locked keys are looked at first, over all the groups, so nothing has been handed to the manager
// when one of them refuses.
int SettingsCli::commit(const std::vector<std::pair<SettingsGroupAccess*, std::unique_ptr<KsSettings>>>& ready)
{
    // All or nothing: a change of a locked key refuses the whole command.
    for (const auto& r : ready) {
        const QVariantMap now = KsSettingsSnapshot::take(*r.first->copyCurrent());
        const QVariantMap next = KsSettingsSnapshot::take(*r.second);
        // The keys of both states, so that a locked key that appears or disappears with the change
        // is compared too and not only those present before.
        QStringList keys = now.keys() + next.keys();
        keys.removeDuplicates();
        for (const QString& key : qAsConst(keys)) {
            if (manager().isLocked(key) && !ValueCodec::same(now.value(key), next.value(key)))
                return fail(Locked, m_source + QStringLiteral("%1 is locked by the administrator (the "
                                                              "system-wide file); nothing was changed")
                                                   .arg(key));
        }
    }
    // Owns the copies of the groups that did not change, since "groups" holds plain pointers. It
    // must live until commitAll() is done; its growing moves the owners but not the objects, so
    // the pointers stay valid.
    std::vector<std::unique_ptr<KsSettings>> current;
    std::vector<const KsSettings*> groups;
    for (const auto& g : m_groups) {
        // A group with new contents goes in from "ready", the others as they are now, in the order
        // of m_groups. The save is handed the complete set even when one key changed.
        const auto it = std::find_if(ready.cbegin(), ready.cend(),
                                     [&g](const auto& r) { return r.first == g.get(); });
        if (it != ready.cend()) {
            groups.push_back(it->second.get());
        } else {
            current.push_back(g->copyCurrent());
            groups.push_back(current.back().get());
        }
    }
    // The library checks the saved file on the disk: a full disk or a file
    // size limit fails the save, and the store stays as it was.
    SettingsGroupAccess::commitAll(manager(), groups);
    // Set before the check, because checkSaved() clears it again when the save failed.
    m_changed = true;
    return checkSaved();
}

// Sorts the entries by group and prepares each group before anything is saved, so an error in the
// last one leaves the store as it was. An entry whose group does not exist would be passed over
// here without a word; the callers therefore test group() first.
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
    // Nothing to do, for example for an import with an empty "settings" object, is a success and
    // writes nothing.
    return ready.empty() ? Ok : commit(ready);
}

int SettingsCli::runSet(const QStringList& args)
{
    if (args.isEmpty() || args.size() % 2 != 0)
        return usage(QStringLiteral("set needs KEY VALUE (or several KEY VALUE pairs)"));
    // group() finds nothing until the manager has filled m_groups. The status of the store is
    // looked at only after the keys have been checked, so a mistyped group is reported first.
    manager();
    std::vector<Entry> entries;
    for (int i = 0; i < args.size(); i += 2) {
        const QString key = args.at(i);
        const QString text = args.at(i + 1);
        if (!group(groupOf(key)))
            return unknownKey(key);
        // The text is captured by value because it is parsed later, in prepare(), when the type of
        // the key is known.
        entries.push_back({key, text, [text](int type, QVariant* v) {
                               return ValueCodec::fromText(text, type, v);
                           }});
    }
    if (const int rc = openStore())
        return rc;
    return applyEntries(entries);
}

int SettingsCli::runReset(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("reset takes at most one GROUP or KEY"));
    manager();
    const QString what = args.isEmpty() ? QString() : args.first();
    // Null for an empty argument as well, so the test below has to tell "everything" from an
    // unknown group.
    SettingsGroupAccess* g = group(what.isEmpty() ? QString() : groupOf(what));
    if (!what.isEmpty() && !g)
        return usage(QStringLiteral("unknown group or key '%1'%2")
                         .arg(inMessage(what), suggestion(what, groupNames() + knownKeys())));
    if (const int rc = openStore())
        return rc;
    // A group's name finds a group, while a full key such as ui/recent_file does not and goes on
    // below. Here whole objects are replaced by their defaults. A locked key gets the
    // administrator's or built-in value it already has, so commit() sees no change in it.
    if (what.isEmpty() || group(what)) {
        std::vector<std::pair<SettingsGroupAccess*, std::unique_ptr<KsSettings>>> ready;
        for (const auto& each : m_groups) {
            if (what.isEmpty() || each->name() == what)
                ready.emplace_back(each.get(), makeDefaults(*each));
        }
        return commit(ready);
    }
    const QVariantMap defaults = KsSettingsSnapshot::take(*makeDefaults(*g));
    if (!defaults.contains(what)) {
        // Such a key exists only through another setting, like the definition of a custom unit:
        // the defaults have no place for it, so it can only go together with its group.
        if (KsSettingsSnapshot::take(*g->copyCurrent()).contains(what))
            return usage(QStringLiteral("'%1' has no default of its own; reset the group '%2'")
                             .arg(what, g->name()));
        return unknownKey(what);
    }
    const QVariant value = defaults.value(what);
    // Goes through the same checks as set, but hands the default over as it is instead of parsing
    // a text; the text serves only for messages.
    return applyEntries({{what, ValueCodec::toText(value), [value](int, QVariant* v) {
                              *v = value;
                              return true;
                          }}});
}

// Exports the values in use, defaults included, so the file gives the same settings on a system
// with other defaults. Keys of custom values that are not in use are left out.
int SettingsCli::runExport(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("export takes at most one FILE"));
    if (const int rc = openStore())
        return rc;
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
    if (args.isEmpty() || args.first() == QLatin1String("-")) {
        m_out << QString::fromUtf8(json);
        m_out.flush();
        // The stream buffers, so only after the flush does its status tell whether the text was
        // written, for example to a full disk or a closed pipe.
        if (m_out.status() != QTextStream::Ok)
            return fail(Failure, QStringLiteral("cannot write the export to standard output"));
        return Ok;
    }
    if (!replacedWhole(args.first())) {
        QString error;
        if (!writeInPlace(args.first(), json, &error))
            return fail(Failure, QStringLiteral("cannot write '%1': %2").arg(args.first(), error));
        return Ok;
    }
    // Unbuffered, every write reports its own failure: Qt 5's QSaveFile loses
    // that of the final flush and commits a file cut short. What landed is
    // checked as well.
    QSaveFile file(args.first());
    // The file at the path is replaced only by commit(); when an earlier step fails, QSaveFile
    // throws its temporary file away and the old export stays.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                         && file.write(json) == json.size() && file.commit();
    if (!written || QFileInfo(args.first()).size() != json.size())
        return fail(Failure, QStringLiteral("cannot write '%1': %2")
                                 .arg(args.first(), written ? QStringLiteral("it was cut short")
                                                            : file.errorString()));
    return Ok;
}

// Reads and checks the whole file before the manager is created, so a wrong file is refused
// without touching the store. The entries then take the same way as those of set, with the file's
// name in front of the messages.
int SettingsCli::runImport(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool anyVersion = args.removeAll(QStringLiteral("--any-version")) > 0;
    if (args.size() != 1)
        return usage(QStringLiteral("import needs exactly one FILE (or - for standard input)"));
    const QString name = args.first();
    const QString shown = name == QLatin1String("-") ? QStringLiteral("standard input") : name;
    QByteArray data;
    QString error;
    if (!readImport(name, &data, &error))
        return fail(Failure, QStringLiteral("cannot read '%1': %2").arg(shown, error));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(BadValue, QStringLiteral("%1: not JSON: %2 at offset %3")
                                  .arg(shown, parseError.errorString())
                                  .arg(parseError.offset));
    const QJsonObject root = doc.object();
    const QJsonValue settings = root.value(QStringLiteral("settings"));
    // object() of a document that is an array gives an empty object, so looking up "settings"
    // before this test does no harm.
    if (!doc.isObject() || !settings.isObject())
        return fail(BadValue, QStringLiteral("%1: expected an object with a \"settings\" object, "
                                             "as export writes it")
                                  .arg(shown));
    // A hand-written file may leave out where it comes from; a file that says
    // must say this program and this major version.
    const QJsonValue from = root.value(QStringLiteral("application"));
    // A value that is not a string reads as an empty text, does not match and is shown as a
    // question mark.
    if (!from.isUndefined() && from.toString() != application())
        return fail(BadValue, QStringLiteral("%1: the settings of '%2', not of %3")
                                  .arg(shown, from.isString() ? inMessage(from.toString()) : QStringLiteral("?"),
                                       application()));
    const QJsonValue version = root.value(QStringLiteral("version"));
    const int major = KsDocument::getCurrentVersion().getMajor();
    // Compared as a number, so a version that is a string becomes -1 and is refused, as is 5.5
    // where the major version is 5. A missing version is accepted.
    if (!anyVersion && !version.isUndefined() && version.toDouble(-1) != major)
        return fail(BadValue, QStringLiteral("%1: the settings of version %2, not of version %3; "
                                             "another major version's settings are not migrated "
                                             "(import --any-version takes over the keys that "
                                             "exist here under the same names)")
                                  .arg(shown, QString::fromUtf8(QJsonDocument(QJsonArray{version})
                                                                    .toJson(QJsonDocument::Compact))
                                                  .mid(1)
                                                  .chopped(1))
                                  .arg(major));
    manager();
    // Set once the file is known to be an export; from here on messages about single keys begin
    // with the file's name.
    m_source = shown + QStringLiteral(": ");
    std::vector<Entry> entries;
    const QJsonObject object = settings.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!group(groupOf(it.key())))
            return unknownKey(it.key());
        const QJsonValue json = it.value();
        // The JSON form of the single value, for messages: it is wrapped in an array to be
        // written, and the brackets are cut off again, so [40] becomes 40 and a string keeps its
        // quotes, by which prepare() recognises it.
        const QString text = QString::fromUtf8(
            QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        // Each entry keeps its own copy of the JSON value, and fromJson() turns it into the key's
        // type in prepare().
        entries.push_back({it.key(), text, [json](int type, QVariant* v) {
                               return ValueCodec::fromJson(json, type, v);
                           }});
    }
    if (const int rc = openStore())
        return rc;
    return applyEntries(entries);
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
        // Asking for the checker is what loads it. The files found on the disk are looked up
        // separately, so "unusable" can be told from "missing".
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
            // The columns are padded for reading; value() gives an empty text where the list of
            // files is shorter.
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
    // The message distinguishes files that were found but could not be used from files that are
    // not there, and names both paths, so the user knows where a dictionary is expected.
    if (!checker) {
        const QStringList files = KsSettingsManager::getSpellCheckFiles(CvLanguage::Type(type));
        return fail(Failure, QStringLiteral("no dictionary loaded for %1 (%2 %3 and %4)")
                                 .arg(CvLanguage(CvLanguage::Type(type)).getName(),
                                      KsDictionaryFiles::find(type).found()
                                          ? QStringLiteral("cannot use")
                                          : QStringLiteral("expected"),
                                      files.value(0), files.value(1)));
    }
    QJsonArray list;
    // The words begin after the language. Each one is converted to the dictionary's encoding once,
    // and that form is used for the check and for the suggestions.
    for (const QString& word : args.mid(1)) {
        const std::string encoded = toDictionary(*checker, word);
        const bool correct = checker->spell(encoded);
        QStringList suggestions;
        if (!correct) {
            for (const std::string& s : checker->suggest(encoded))
                suggestions.append(fromDictionary(*checker, s));
        }
        if (m_json) {
            list.append(QJsonObject{{QStringLiteral("word"), word},
                                    {QStringLiteral("correct"), correct},
                                    {QStringLiteral("suggestions"), QJsonArray::fromStringList(suggestions)}});
        } else if (correct) {
            m_out << word << ": correct\n";
        } else {
            m_out << word << ": misspelt"
                  << (suggestions.isEmpty() ? QString()
                                            : QStringLiteral("; suggestions: ") + suggestions.join(QStringLiteral(", ")))
                  << '\n';
        }
    }
    if (m_json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    // Misspelt words are an answer, not a failure.
    return Ok;
}

// Takes the simulation settings straight from the manager. It only prints what would be started
// and starts nothing itself.
int SettingsCli::runLaunch()
{
    const KsZevSettings& zev = manager().getZevSettings();
    // Drawn once and passed on, so that the port printed and the one in the arguments are the
    // same; a second call could draw another.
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
