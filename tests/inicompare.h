#ifndef INICOMPARE_H
#define INICOMPARE_H

#include <QByteArray>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QVariant>

// The store's reader against QSettings, shared by the reader's test and its
// fuzz target.
namespace RvIni {

/*! What is read of a text: its keys with their values, and the status. */
struct Reading {
    QMap<QString, QVariant> values;
    QSettings::Status status = QSettings::NoError;
};

/*! Whether \a text has bytes beyond ASCII. */
bool hasRawText(const QByteArray& text);
/*! What this build's QSettings reads of \a text, from a new file in \a folder,
    set up as the library sets up its QSettings (UTF-8 on Qt 5 once the text
    has such bytes). */
Reading readWithQSettings(const QByteArray& text, const QString& folder);
/*! What KsIniText and KsStoreMender read of \a text. A value QSettings would
    decode ("@Variant(...)") stands as a marker, whose text is not compared. */
Reading readWithLibrary(const QByteArray& text);
/*! The first disagreement of the two readings, empty when they agree. */
QString difference(const Reading& library, const Reading& qsettings);
/*! \a text without the byte order marks it begins with, as a mend leaves it. */
QByteArray withoutMarks(const QByteArray& text);
/*! \a v in ASCII, with its type. */
QByteArray printable(const QVariant& v);

} // namespace RvIni

#endif
