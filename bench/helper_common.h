// The raw work of the start-up helpers: plain QSettings, the document
// library's setters and plain Hunspell, as an application without this
// library would do them.

#ifndef HELPER_COMMON_H
#define HELPER_COMMON_H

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
/*! Opens every dictionary pair beside the program, one after another; returns how many. */
int openDictionaries();
/*! Opens "i18n/dict_<locale>"; false when its files are missing. */
bool openDictionary(const QString& locale);
/*! Prints "name nanoseconds". */
void print(const char* name, Clock::duration d);
} // namespace helper

#endif
