#ifndef STORETOOLS_H
#define STORETOOLS_H

#include <KsGeneralSettings.h>
#include <KsI18nSettings.h>
#include <KsPageSettings.h>
#include <KsUiSettings.h>
#include <KsZevSettings.h>

#include <QHash>
#include <QSettings>
#include <QString>
#include <QVariant>

class KsSettingsManager;

// Helpers shared by the store tests and their child program.
namespace RvStore {

/*! One value for each of the five groups. */
struct GroupSet {
    KsGeneralSettings general;
    KsI18nSettings i18n;
    KsPageSettings page;
    KsZevSettings zev;
    KsUiSettings ui;
};

/*! The defaults. */
GroupSet defaults();
/*! Every key of every group changed where its type allows (numbers moved on,
    switches flipped, texts and lists extended), as the groups then read it. */
GroupSet changed();
/*! Hands every group of \a set to the manager, each through its own setter. */
void replaceAll(KsSettingsManager& manager, const GroupSet& set);

/*! \a group with the keys of \a patch ("page/margin/left") set as given. */
template <class Group>
Group patched(const Group& group, const QVariantMap& patch);

/*! The keys below version_<major>/settings of \a file, read from a copy of it
    (so that no QSettings cache of this process stands in for the file). */
QHash<QString, QVariant> readCopy(const QString& file, QSettings::Status* status);

/*! Whether a raw \a stored value (as the INI store gives it back) is \a expected. */
bool matches(const QVariant& stored, const QVariant& expected);

/*! Sets the one key \a key ("page/margin/left") through its group's setter. */
void setOne(KsSettingsManager& manager, const QString& key, const QVariant& value);

/*! The bytes of \a path, empty when it cannot be read. */
QByteArray readAll(const QString& path);
/*! Writes \a content to \a path, making its folder first. */
void writeFile(const QString& path, const QByteArray& content);
/*! The bytes of the section that \a header ("[version_3]") opens in \a text,
    up to the next section. */
QByteArray sectionText(const QByteArray& text, const QByteArray& header);

/*! Every key of every group of \a set, as the groups write them. */
QVariantMap snapshot(const GroupSet& set);

/*! Copies the tool program \a tool into \a folder, with the full tool's
    module where the copy looks for it (the program's folder, then
    RV_FULL_MODULE); the copy's path, empty when a copy failed. */
QString copyTool(const QString& tool, const QString& folder);

} // namespace RvStore

#endif
