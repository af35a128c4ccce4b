#ifndef KSSECTIONSPLICE_P_H
#define KSSECTIONSPLICE_P_H

#include <QByteArray>
#include <QString>

/*! Keeps the sections of the store that a save did not touch as they were
    (internal to the library).

    QSettings rewrites the whole file on every save: each section anew, its
    keys sorted and escaped its own way, comments dropped. The groups of other
    major versions and of other programs are read by nobody here; a save takes
    only the current version's keys from QSettings' text and everything else
    from the store as it was, byte for byte. */
class KsSectionSplice
{
public:
    KsSectionSplice() = delete;

    /*! \a original with the keys of \a section ("version_4") replaced by the
        section as \a written (QSettings' text of the whole store) has it. What
        held keys of \a section in \a original goes: its sections (all of them,
        and those of names below it), and its key lines in [General]. The new
        section takes the place of the first of them, or comes last; before
        the last section instead when \a original ends in an open line (a quote
        or an escape that runs to its end, or no line break), whose bytes stay
        as they were. The caller checks that the result reads as it should. */
    static QByteArray keepOtherSections(const QByteArray& original, const QByteArray& written,
                                        const QString& section);
    /*! The same text, made in the buffer of \a original, which it replaces:
        a store's text is never held twice over. */
    static void keepOtherSectionsInPlace(QByteArray& original, const QByteArray& written,
                                         const QString& section);
    /*! The bytes of \a original that keepOtherSections() replaces: the
        sections and [General] lines that hold keys of \a section. */
    static QByteArray replacedText(const QByteArray& original, const QString& section);
    /*! The lines of \a original that hold keys of \a section, as a text of
        their own that QSettings reads as it reads them in \a original: its
        sections as they are, its [General] lines below a [General] header of
        their own where other sections come before them. A save hands QSettings
        this instead of the whole store; the caller checks the result. */
    static QByteArray sectionText(const QByteArray& original, const QString& section);
};

#endif
