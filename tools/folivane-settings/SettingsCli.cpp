#include "SettingsCli.h"

#include "CliArguments.h"
#include "CliCommand.h"

#include <QSettings>

SettingsCli::SettingsCli(QTextStream& out, QTextStream& err)
    : m_out(out)
    , m_messages(err)
    , m_store(m_messages)
{
}

int SettingsCli::run(const QStringList& arguments)
{
    const CliArguments parsed(arguments);
    if (!parsed.error().isEmpty())
        return usage(parsed.error());
    if (!parsed.store().isEmpty()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, parsed.store());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, parsed.store());
    }
    if (parsed.version())
        return runVersion();
    m_json = parsed.json();
    QStringList args = parsed.words();
    if (parsed.help()) {
        if (args.isEmpty()) {
            m_out << CliCommand::helpText();
            return Ok;
        }
        const CliCommand* c = CliCommand::find(args.first());
        if (!c)
            return usage(QStringLiteral("unknown command '%1'%2")
                             .arg(CliMessages::quoted(args.first()), CliMessages::suggestion(args.first(), CliCommand::names())));
        m_out << c->help();
        return Ok;
    }
    if (args.isEmpty())
        return usage(QStringLiteral("no command given"));

    const QString name = args.takeFirst();
    const CliCommand* c = CliCommand::find(name);
    if (!c)
        return usage(QStringLiteral("unknown command '%1'%2")
                         .arg(CliMessages::quoted(name), CliMessages::suggestion(name, CliCommand::names())));
    // These print nothing but errors (migrate a sentence): there is no JSON of it.
    if (m_json && !c->hasJson())
        return usage(QStringLiteral("%1 has no --json form").arg(name));
    if (!c->takesArguments() && !args.isEmpty())
        return usage(QStringLiteral("%1 takes no arguments").arg(name));
    return (this->*c->handler)(args);
}
