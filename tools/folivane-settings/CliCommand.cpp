/*
 * Holds the table of commands and builds the help texts from it. all() owns the table; find(),
 * names() and helpText() walk it, and help() formats a single entry, so a command added to the
 * table is found, listed and documented without further code here. Each entry also carries the
 * SettingsCli member that runs it and the flags that say whether it refuses arguments or --json.
 * The exit codes at the end of both help texts come from CliMessages, so the two cannot drift
 * apart.
 */
#include "CliCommand.h"

#include "CliMessages.h"
#include "CliStore.h"
#include "SettingsCli.h"

#include <CvLanguage.h>

// The table of commands, in the order --help lists them (inside a member, for
// the handlers, which are private to SettingsCli).
const std::vector<CliCommand>& CliCommand::all()
{
    // Each entry follows the order of CliCommand's members: name, synopsis, summary, details,
    // handler, flags. The texts are read as Latin-1, so they should stay plain ASCII; a UTF-8
    // umlaut would come out as two characters. A summary has no full stop, because help() adds
    // one, and details end with a line break, which help() counts on for its spacing. The flags
    // must agree with the --json paragraph in helpText(), which names the commands by hand: the
    // four NoJson entries are set, reset, import and migrate.
    static const std::vector<CliCommand> commands = {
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
         "applies).\n",
         &SettingsCli::runShow, CliCommand::Plain},
        {"get", "get KEY", "one setting, KEY as show prints it",
         "Prints the value of KEY. With --json: an object with key, value, type and\n"
         "stored.\n",
         &SettingsCli::runGet, CliCommand::Plain},
        {"describe", "describe [GROUP|KEY]", "what a setting means, its type, unit, default and values",
         "Prints, for KEY or every key of GROUP (of all groups without an argument):\n"
         "one line of meaning, the type and unit of measure, the default, the current\n"
         "value and whether the store holds it, and the named values of enumerated\n"
         "keys (as stored); a key the administrator locked says so. With --json: an\n"
         "array of objects.\n",
         &SettingsCli::runDescribe, CliCommand::Plain},
        {"writable", "writable KEY", "whether KEY can be changed (false when the administrator locked it)",
         "Prints true, or false when the administrator locked KEY in the system-wide\n"
         "file. With --json: an object with key and writable.\n",
         &SettingsCli::runWritable, CliCommand::Plain},
        {"set", "set KEY VALUE [KEY VALUE]...", "change settings, several pairs together",
         "Changes the settings in one save of the store; either every pair is taken\n"
         "or none. Several pairs are needed where values only make sense together\n"
         "(swapping the decimal point and the thousands separator) and for the keys of\n"
         "custom values (i18n/unit/name together with i18n/unit/type 10000). A value\n"
         "that the group would change is refused. A change that changes another\n"
         "setting as well (a smaller ui/nof_max_recent_file shortens ui/recent_file)\n"
         "names it on standard error. A change of a key the administrator locked\n"
         "ends with exit code 4.\n",
         &SettingsCli::runSet, CliCommand::NoJson},
        {"reset", "reset [GROUP|KEY]", "back to the defaults (everything without an argument)",
         "Sets KEY, every key of GROUP, or every setting to its default (the\n"
         "administrator's where the system-wide file gives one), in one save of the\n"
         "store. A locked key keeps the administrator's value.\n",
         &SettingsCli::runReset, CliCommand::NoJson},
        {"export", "export [FILE|-]", "all settings as JSON (to standard output without FILE or with -)",
         "Writes every setting as JSON: {\"application\": ..., \"version\": N,\n"
         "\"settings\": {KEY: VALUE, ...}}. A FILE is replaced only once it is complete.\n",
         &SettingsCli::runExport, CliCommand::Plain},
        {"import", "import [--any-version] FILE|-", "settings from such a JSON file (- for standard input)",
         "Reads a file as export writes it and applies every entry in one save of the\n"
         "store; nothing changes if any entry is wrong. Keys the file leaves out keep\n"
         "their values. The input must be a regular file or a pipe of at most 64 MiB.\n"
         "A file of another program (\"application\") is refused, and so is one of\n"
         "another major version (\"version\") unless --any-version is given, which\n"
         "takes over the keys that exist under the same names here (migrate carries\n"
         "the settings of an older version in the store over as that version stored\n"
         "them). An entry that would change a locked key ends with exit code 4.\n",
         &SettingsCli::runImport, CliCommand::NoJson},
        {"schema", "schema", "a JSON Schema of export's file, to check a backup with",
         "Prints a JSON Schema (draft 2020-12) of the file export writes, so that any\n"
         "schema validator can check a backup or a hand-written file before it is\n"
         "imported: it accepts every export of this version's settings and refuses a\n"
         "key this version does not know or a value of the wrong type (a text for a\n"
         "number, a number beyond an integer's range). It checks the form only:\n"
         "import still refuses a value that its group would not take.\n",
         &SettingsCli::runSchema, CliCommand::NoArguments},
        {"dictionaries", "dictionaries", "the spell-check dictionaries and whether they are loaded",
         "Lists the language types 0 to 8 with their locale, name, whether a checker\n"
         "is loaded and the files it is loaded from. With --json: an array of objects.\n",
         &SettingsCli::runDictionaries, CliCommand::NoArguments},
        {"spell", "spell LANGUAGE WORD...", "check words (LANGUAGE: 0-8, a locale such as de_DE, or a name)",
         "Checks each WORD with the dictionary of LANGUAGE and prints whether it is\n"
         "correct, with suggestions for a misspelt one. The exit code is 0 whether the\n"
         "words are spelt right or not; it tells only whether they could be checked.\n"
         "With --json: an array of objects with word, correct and suggestions.\n",
         &SettingsCli::runSpell, CliCommand::Plain},
        {"launch", "launch", "a port and the arguments for starting the simulation program",
         "Draws a port from the configured range and prints it with the simulation\n"
         "program, the host address and the arguments to start it with. With --json:\n"
         "an object.\n",
         &SettingsCli::runLaunch, CliCommand::NoArguments},
        {"monitor", "monitor [GROUP|KEY]", "print every change to the settings as it is saved",
         "Follows the store: whenever anyone saves it (the program, another\n"
         "folivane-settings, a hand edit), prints KEY = VALUE for each setting whose\n"
         "value changed (of GROUP, or KEY only), a line at a time. With --json: one\n"
         "object a line, with key, value and type. Ends with exit code 0 on Ctrl-C\n"
         "(SIGINT) or SIGTERM, and 1 when the store cannot be read or watched.\n",
         &SettingsCli::runMonitor, CliCommand::Plain},
        {"versions", "versions", "the major versions the store holds settings of",
         "Lists each major version N that has settings in the store (the group\n"
         "version_N/settings), the current one marked. With --json: an array of\n"
         "objects with major, current and stored.\n",
         &SettingsCli::runVersions, CliCommand::NoArguments},
        {"migrate", "migrate [--replace] [MAJOR]", "carry an older version's settings over into this one",
         "Reads the settings of major version MAJOR (by default the newest older than\n"
         "the current one) as this version reads its own, and replaces every setting\n"
         "of the current version with them in one save. MAJOR's own settings stay as\n"
         "they are. When the current version holds settings of its own, they are\n"
         "replaced only with --replace (export keeps a copy of them first); without\n"
         "it, migrate names them and changes nothing (exit code 2). Exit code 5 when\n"
         "there is nothing to carry over.\n",
         &SettingsCli::runMigrate, CliCommand::NoJson},
        {"where", "where", "the file of the store",
         "Prints the file of the store (with --store, the one below DIR). With --json:\n"
         "an object with file.\n",
         &SettingsCli::runWhere, CliCommand::NoArguments},
    };
    // The table is built on the first call and lives until the program ends, so references to it
    // and pointers to its entries stay valid for callers to keep.
    return commands;
}


// The match is exact and case-sensitive: "get" finds its entry, while "Get", "ge" and an empty
// name give null. The pointer refers into the static table, so the caller must not delete it, and
// must test it before use.
const CliCommand* CliCommand::find(const QString& name)
{
    for (const CliCommand& c : all()) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

QStringList CliCommand::names()
{
    // Keeps the order of the table, so that a caller which prefers the first of several equal
    // candidates gets the one listed first in --help.
    QStringList names;
    for (const CliCommand& c : all())
        names.append(QLatin1String(c.name));
    return names;
}

// Puts together a fixed head, one line per command from the table, the fixed text on options and
// values, and the exit codes. Only the command lines follow the table by themselves; the option
// text has to be kept in step by hand.
QString CliCommand::helpText()
{
    QString text = QStringLiteral(
        "Usage: folivane-settings [--store DIR] [--json] COMMAND [ARGUMENTS]\n"
        "       folivane-settings COMMAND --help   (or: folivane-settings help COMMAND)\n"
        "\n"
        "Shows and changes the preferences of Corvanta-Folivane.\n"
        "\n"
        "Commands:\n");
    for (const CliCommand& c : all()) {
        // Pads the synopsis to 30 columns so that the summaries line up: "show [GROUP]" has 12
        // characters and gets 18 spaces. The longest, that of import, has 29. One beyond 30 would
        // not be cut but would push its summary to the right. Both texts go in with one arg call,
        // so a percent sign in a synopsis is not taken for a placeholder.
        text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(c.synopsis).leftJustified(30),
                                                QLatin1String(c.summary));
    }
    // The %1 stands in "<store>%1<time>" and is filled with CliStore's own mark, so the help names
    // kept copies the way the store does. The arg call applies to this literal alone, not to the
    // text gathered so far, so percent signs in the table are not affected. Within the literal,
    // another percent sign followed by a digit could be mistaken for a placeholder.
    text += QStringLiteral(
        "\n"
        "Options:\n"
        "  --store DIR             use the store below the folder DIR, which must exist,\n"
        "                          instead of the user's own\n"
        "                          (DIR/Corvanta/Corvanta-Folivane.conf)\n"
        "  --json                  machine-readable output for show, get, describe,\n"
        "                          writable, dictionaries, spell, launch, versions,\n"
        "                          monitor and where (export and schema write JSON\n"
        "                          anyway); set, reset, import and migrate refuse it\n"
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
        "<store>%1<time> and writes the readable lines back (of every major\n"
        "version's groups, as Qt reads the whole file); the tool says so on standard\n"
        "error.\n"
        "\n").arg(CliStore::keptCopyMark());
    text += CliMessages::exitCodes();
    return text;
}

// Lays out the usage line, the summary as a sentence, the details and the exit codes, with a blank
// line between each. For spell, the list of languages is appended to the details first.
QString CliCommand::help() const
{
    QString more = QLatin1String(details);
    // The languages, from the library's own list: the bash completion reads
    // them here, which opens no dictionary.
    if (qstrcmp(name, "spell") == 0) {
        // The details already end with a line break, so the one at the start here makes a blank
        // line before the heading.
        more += QStringLiteral("\nLanguages:\n");
        // Runs from 0 to TypeCount - 1, so the list follows the library. The range 0 to 8 in the
        // table's texts for spell and dictionaries is written out and has to be changed by hand if
        // TypeCount does.
        for (int t = 0; t < CvLanguage::TypeCount; ++t) {
            const CvLanguage language{CvLanguage::Type(t)};
            // Gives lines of number, locale and name. The locale is padded to six characters, so a
            // five-letter one such as de_DE gets one space more and the names line up. The number
            // is filled in first, which is harmless because digits cannot form a placeholder;
            // locale and name then go in together. The bash completion reads these lines, so a
            // change of their layout concerns it too.
            more += QStringLiteral("  %1  %2 %3\n").arg(t).arg(language.getLocale().leftJustified(6),
                                                              language.getName());
        }
    }
    // The summary starts in lower case for the list in --help; here its first letter is raised, so
    // "one setting, KEY as show prints it" becomes "One setting, KEY as show prints it".
    const QString line = QString::fromLatin1(summary);
    // All four texts are filled in by one arg call. With chained calls, a percent sign and digit
    // inside an earlier text, such as a language name, could be replaced by a later one. The line
    // break after %3 follows the one that ends the details, which leaves a blank line before the
    // exit codes.
    return QStringLiteral("Usage: folivane-settings [--store DIR] [--json] %1\n\n%2.\n\n%3\n%4")
        .arg(QLatin1String(synopsis), line.left(1).toUpper() + line.mid(1), more, CliMessages::exitCodes());
}
