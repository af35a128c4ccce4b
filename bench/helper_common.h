// The raw work of the start-up helpers: plain QSettings, the document
// library's setters and plain Hunspell, as an application without this
// library would do them.

#ifndef HELPER_COMMON_H
#define HELPER_COMMON_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <chrono>

namespace helper {
using Clock = std::chrono::steady_clock;

/*! Picks the offscreen platform when none is set, as the command-line tool does
    without a display. Call before the application object is built. */
void prepareEnvironment();
/*! Removes "--store DIR" from \a args and points the user and system stores
    below DIR, as the tool's option does. */
void takeStoreOption(QStringList& args);
/*! Every value below the settings root of the store, read with one plain QSettings. */
QVariantHash rawRead();
/*! Hands the regional values of \a values to the document library, as the
    manager does after reading. */
void pushDefaults(const QVariantHash& values);
/*! The affix and dictionary file of each language type whose pair the
    manager would open (all types when \a type is negative, else that one),
    encoded for Hunspell. Looked up before the clock starts: a program of its
    own would know its paths. */
QList<QPair<QByteArray, QByteArray>> dictionaryFiles(int type = -1);
/*! Opens the pairs one after another with plain Hunspell; returns how many. */
int openDictionaries(const QList<QPair<QByteArray, QByteArray>>& files);
/*! Prints "name nanoseconds". */
void print(const char* name, Clock::duration d);
} // namespace helper

#endif
