#ifndef KSDICTIONARYFILES_P_H
#define KSDICTIONARYFILES_P_H

#include <QList>
#include <QString>

/*! Where a language's Hunspell dictionary pair is found, and whether a pair
    found is safe to hand to Hunspell. Used by the manager and its spell
    checkers; the locale texts come from the build's one list
    (cmake/Dictionaries.cmake).

    Lookup: the folders in order, the first holding both files of a pair wins.
    By default "<program folder>/i18n" and the installed data folder with the
    program's own names ("dict_<locale>.aff/.dic"), then the system's Hunspell
    folder with the names Hunspell packages use ("<locale>.aff/.dic"). */
class KsDictionaryFiles
{
public:
    /*! A folder to look in; \a prefixed: its files are named "dict_<locale>". */
    struct Folder {
        QString path;
        bool prefixed = true;
    };
    /*! The two files of a pair and the index of the folder that holds both, -1
        when none does (the files then name the first folder's). */
    struct Pair {
        QString aff;
        QString dic;
        int folder = -1;
        bool found() const { return folder >= 0; }
    };

    /*! The locale text of \a type (0 to 8), as the dictionary names carry it. */
    static QString locale(int type);
    /*! The folders in lookup order. */
    static QList<Folder> folders();
    /*! Replaces the lookup folders (for the tests, and through
        KsSettingsManager::setSpellCheckFolders()); an empty list restores the
        default. */
    static void setFolders(const QList<Folder>& folders);
    /*! The folders looked in by default. */
    static QList<Folder> defaultFolders();

    /*! The pair for \a type (0 to 8): looks at the folders, opens nothing. */
    static Pair find(int type);
    static Pair find(int type, const QList<Folder>& folders);
    /*! Whether Hunspell can be handed \a pair without risk: plain readable
        files (a pipe would block it), a dictionary that is not empty, and
        no affix table longer than the file. An empty affix file is fine: the
        dictionary is then a plain word list. */
    static bool isLoadable(const Pair& pair);
    /*! Hunspell 1.7 reserves room for a table's entries from the count on its
        header line before reading them, and aborts the process when that
        fails ("REP 1000000000"). Whether every table of the affix file \a
        path is followed by as many entry lines as its header counts. */
    static bool affixTablesFit(const QString& path);
    /*! Identity of the files behind a checker (path, size, inode, change and
        modification times): a repeated setup reloads a pair whose stamp moved. */
    static QString stamp(const Pair& pair);
};

#endif
