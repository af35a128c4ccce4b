#ifndef KSSECTIONSPLICE_P_H
#define KSSECTIONSPLICE_P_H

#include <QByteArray>
#include <QString>

/*! Keeps the sections of the store that a save did not touch as they were
    (internal to the library).

    QSettings rewrites the whole file on every save: each section anew, its
    keys sorted and escaped its own way. The groups of other major versions
    belong to other builds of the program and are read by nobody here; a save
    takes only the current version's section from QSettings' text and every
    other section from the store as it was, byte for byte. */
class KsSectionSplice
{
public:
    KsSectionSplice() = delete;

    /*! \a written (QSettings' text of the whole store) with every section but
        \a section ("version_4") as \a original has it. Returns \a written when
        the two cannot be joined so that they read the same: when \a original
        holds keys of \a section outside its own section headers. */
    static QByteArray keepOtherSections(const QByteArray& original, const QByteArray& written,
                                        const QString& section);
};

#endif
