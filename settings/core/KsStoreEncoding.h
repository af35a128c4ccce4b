#ifndef KSSTOREENCODING_H
#define KSSTOREENCODING_H

#include "rivurevo211_export.h"

class QSettings;

/*! The text encoding of the settings store, the same whichever Qt the library
    is built against, so that a store moves between Qt 5 and Qt 6 builds
    untouched.

    Qt 6 reads and writes the store's text as UTF-8. Qt 5 would write other
    characters than ASCII as escapes and read UTF-8 as Latin-1; apply() makes it
    read and write UTF-8 as well, characters outside the Basic Multilingual
    Plane included. Escapes written by earlier builds still read back. */
class RIVUREVO211_EXPORT KsStoreEncoding
{
public:
    KsStoreEncoding() = delete;

    /*! Sets the encoding on \a settings; call it before the first value is read.
        On Qt 5 every QSettings of a process on the same file needs it: they
        share the values parsed from the file. Does nothing on Qt 6. */
    static void apply(QSettings& settings);
};

#endif
