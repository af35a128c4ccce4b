/*
 * Turns key and input pairs into edited copies of the settings groups and hands them to the
 * manager in one step. apply sorts the entries by group and has prepare build one checked copy for
 * each group touched; commit then tests these copies against the locks and passes them on with
 * fresh copies of the other groups. Until commitAll runs, only copies are edited, so an early
 * return leaves the manager's groups as they were. Error codes travel back up as the return value,
 * and the first one ends the work.
 */
#include "SettingsEdit.h"

#include "CliMessages.h"
#include "CliStore.h"
#include "SettingsGroupAccess.h"
#include "ValueCodec.h"

#include <KsSettingsManager.h>
#include <KsSettingsSchema_p.h>
#include <KsSettingsSnapshot.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {
// What a key's own range allows (narrower than its type's), when \a value is
// outside it; empty otherwise.
QString outsideOwnRange(const QString& key, const QVariant& value)
{
    const KsSettingKey* row = KsSettingsSchema::find(key);
    if (!row || !row->hasRange)
        return QString();
    // Both bounds belong to the range: with 1 to 10, the values 1 and 10 pass while 0 and 11 fail.
    const auto outside = [row](double n) { return n < row->minimum || n > row->maximum; };
    switch (value.userType()) {
    case QMetaType::Int:
        if (outside(value.toInt()))
            return QStringLiteral("an integer from %1 to %2").arg(row->minimum).arg(row->maximum);
        break;
    // One range holds for both sides, so a single bad side refuses the size: with 10 to 100,
    // 50x200 fails on its height.
    case QMetaType::QSize:
        if (outside(value.toSize().width()) || outside(value.toSize().height()))
            return QStringLiteral("WIDTHxHEIGHT with each side from %1 to %2").arg(row->minimum).arg(row->maximum);
        break;
    default:
        break;
    }
    return QString();
}
} // namespace

SettingsEdit::SettingsEdit(CliStore& store, CliMessages& messages)
    : m_store(store)
    , m_messages(messages)
{
}

// values follows what the candidate holds after each round, while wanted keeps what the entries
// asked for; comparing the two at the end shows what the group refused. *result is set only on
// success.
int SettingsEdit::prepare(const SettingsGroupAccess& access, const std::vector<Entry>& entries,
                          std::unique_ptr<KsSettings>* result)
{
    std::unique_ptr<KsSettings> candidate = access.copyCurrent();
    const QVariantMap before = KsSettingsSnapshot::take(*candidate);
    QVariantMap values = before;
    QVariantMap wanted;

    // A key can appear only once another one has been applied (the definition
    // of a custom unit once its type is 10000), so apply in rounds until no
    // entry is left or a round makes no progress.
    std::vector<const Entry*> pending;
    // These point into entries, which must stay unchanged until the rounds are over.
    for (const Entry& e : entries)
        pending.push_back(&e);
    while (!pending.empty()) {
        std::vector<const Entry*> later;
        // The order of the entries does not matter: if a unit's name comes before its type 10000,
        // round one defers the name and applies the type, and round two finds the name in the new
        // snapshot.
        for (const Entry* e : pending) {
            if (!values.contains(e->key)) {
                later.push_back(e);
                continue;
            }
            // The type comes from the value the group holds now, not from the input, and tells
            // parse what to build.
            const int type = values.value(e->key).userType();
            QVariant parsed;
            if (!ValueCodec::isSupported(type) || !e->parse(type, &parsed)) {
                // From here on the entry has failed; the checks only pick the most exact message:
                // the type's range first, then a font that would lose something, then the expected
                // form.
                const QString range = ValueCodec::outOfRange(e->input, type);
                if (!range.isEmpty())
                    return m_messages.fail(CliMessages::BadValue,
                                           m_source + QStringLiteral("%1: %2 is out of range: expected %3")
                                                          .arg(e->key, CliMessages::quoted(e->input), range));
                // An import's input is JSON: the font is the text inside it.
                const QString font = e->input.startsWith(QLatin1Char('"'))
                                         ? QJsonDocument::fromJson('[' + e->input.toUtf8() + ']').array().at(0).toString()
                                         : e->input;
                // fromJson takes only an array or object at the top level, hence the brackets
                // around the quoted input: "Arial" becomes ["Arial"], and element 0 is the bare
                // text.
                const QString lost = type == QMetaType::QFont ? ValueCodec::fontLoss(font) : QString();
                if (!lost.isEmpty())
                    return m_messages.fail(CliMessages::BadValue,
                                           m_source + QStringLiteral("%1: the store cannot keep the font '%2' as given: %3")
                                                          .arg(e->key, CliMessages::quoted(font), lost));
                return m_messages.fail(CliMessages::BadValue,
                                       m_source + QStringLiteral("%1: expected %2, got '%3'")
                                                      .arg(e->key, ValueCodec::expectedForm(type),
                                                           CliMessages::quoted(e->input)));
            }
            const QString outside = outsideOwnRange(e->key, parsed);
            if (!outside.isEmpty())
                return m_messages.fail(CliMessages::BadValue,
                                       m_source + QStringLiteral("%1: %2 is out of range: expected %3")
                                                      .arg(e->key, CliMessages::quoted(e->input), outside));
            // A key given twice in one round overwrites its first value in both maps, so the last
            // entry wins.
            values.insert(e->key, parsed);
            wanted.insert(e->key, parsed);
        }
        // Without a single applied entry the next snapshot could not offer new keys, so the loop
        // would never end. One misspelled key alone gives 1 deferred of 1 pending and stops here.
        if (later.size() == pending.size())
            return m_store.unknownKey(later.front()->key, m_source);
        KsSettingsSnapshot::apply(*candidate, values);
        // Taken anew because applying can add keys for the deferred entries and can adjust values
        // already set.
        values = KsSettingsSnapshot::take(*candidate);
        pending.swap(later);
    }

    // The group has the last word: a value it refuses or adjusts is an error.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // Checked only after the last round, since a later round can still alter a value set in an
        // earlier one.
        const QVariant result = values.value(it.key());
        if (ValueCodec::same(result, it.value()))
            continue;
        return m_messages.fail(CliMessages::BadValue,
                               m_source + QStringLiteral("%1: the value '%2' is not accepted (the group "
                                                         "would make it '%3')")
                                              .arg(it.key(), CliMessages::quoted(ValueCodec::toText(it.value())),
                                                   CliMessages::quoted(ValueCodec::toText(result))));
    }
    // Tell of every other setting the change altered.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Requested keys have passed the check above, and keys the group no longer writes have no
        // new value to show.
        if (wanted.contains(it.key()) || !values.contains(it.key())
            || ValueCodec::same(values.value(it.key()), it.value()))
            continue;
        m_messages.note(QStringLiteral("%1 changed as well, from %2 to %3")
                            .arg(it.key(), CliMessages::quoted(ValueCodec::toText(it.value())),
                                 CliMessages::quoted(ValueCodec::toText(values.value(it.key())))));
    }
    *result = std::move(candidate);
    return CliMessages::Ok;
}

// The group pointers in ready must be those of m_store.groups(), because they are matched by
// address below.
int SettingsEdit::commit(const Ready& ready)
{
    KsSettingsManager& manager = m_store.manager();
    // All or nothing: a change of a locked key refuses the whole command.
    for (const auto& r : ready) {
        const QVariantMap now = KsSettingsSnapshot::take(*r.first->copyCurrent());
        const QVariantMap next = KsSettingsSnapshot::take(*r.second);
        // Keys of both sides are needed, so that a locked key which appears or vanishes with the
        // change is compared too.
        QStringList keys = now.keys() + next.keys();
        keys.removeDuplicates();
        for (const QString& key : qAsConst(keys)) {
            if (manager.isLocked(key) && !ValueCodec::same(now.value(key), next.value(key)))
                return m_messages.fail(CliMessages::Locked,
                                       m_source + QStringLiteral("%1 is locked by the administrator (the "
                                                                 "system-wide file); nothing was changed")
                                                      .arg(key));
        }
    }
    // current owns the untouched copies and ready the edited ones; groups only borrows from both,
    // so they must live until commitAll returns.
    std::vector<std::unique_ptr<KsSettings>> current;
    std::vector<const KsSettings*> groups;
    for (const auto& g : m_store.groups()) {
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
    SettingsGroupAccess::commitAll(manager, groups);
    m_store.setChanged();
    return m_store.checkSaved();
}

int SettingsEdit::apply(const std::vector<Entry>& entries)
{
    Ready ready;
    for (const auto& g : m_store.groups()) {
        std::vector<Entry> mine;
        for (const Entry& e : entries) {
            if (CliStore::groupOf(e.key) == g->name())
                mine.push_back(e);
        }
        if (mine.empty())
            continue;
        std::unique_ptr<KsSettings> candidate;
        const int rc = prepare(*g, mine, &candidate);
        // Candidates finished for earlier groups are dropped with ready; none has reached the
        // manager yet.
        if (rc != CliMessages::Ok)
            return rc;
        ready.emplace_back(g.get(), std::move(candidate));
    }
    // Without entries nothing is saved at all.
    return ready.empty() ? CliMessages::Ok : commit(ready);
}
