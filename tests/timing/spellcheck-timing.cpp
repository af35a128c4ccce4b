// spellcheck-timing: what opening and freeing the spell checkers costs in
// each loading mode, next to Hunspell doing the same directly, on the
// dictionaries the library finds (the system's, unless the program's folder
// holds some). A measuring aid, not a test: it reads the machine's files but
// keeps its store in a temporary folder.
//
//   spellcheck-timing [ROUNDS]

#include <KsDictionaryFiles_p.h>
#include <KsSettingsManager.h>
#include <KsSpellCheckers_p.h>

#include <hunspell/hunspell.hxx>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>

namespace {
double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Hunspell alone opening every pair the library would open, one after another.
void raw(QTextStream& out)
{
    QElapsedTimer t;
    double open = 0, free = 0, first = -1;
    for (int type = 0; type < CvLanguage::TypeCount; ++type) {
        const KsDictionaryFiles::Pair pair = KsDictionaryFiles::find(type);
        if (!KsDictionaryFiles::isLoadable(pair))
            continue;
        t.start();
        auto* h = new Hunspell(pair.aff.toUtf8().constData(), pair.dic.toUtf8().constData());
        const double o = ms(t);
        open += o;
        if (first < 0)
            first = o;
        t.start();
        delete h;
        free += ms(t);
    }
    out << QStringLiteral("raw Hunspell: first pair %1 ms, all %2 ms, freeing all %3 ms\n")
               .arg(first, 0, 'f', 1).arg(open, 0, 'f', 1).arg(free, 0, 'f', 1);
}

void mode(QTextStream& out, KsSettingsManager::SpellCheckLoading loading, const char* name)
{
    KsSettingsManager::setSpellCheckLoading(loading);
    QElapsedTimer t;
    t.start();
    KsSettingsManager& m = KsSettingsManager::createInstance();
    const double create = ms(t);
    bool loaded = false;
    QObject::connect(&m, &KsSettingsManager::sigSpellCheckLoaded, [&] { loaded = true; });
    if (loading == KsSettingsManager::OnDemandLoading)
        m.setupSpellCheck();
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const double all = ms(t);
    int checkers = 0;
    for (int type = 0; type < CvLanguage::TypeCount; ++type)
        checkers += m.getSpellCheckers(CvLanguage::Type(type)) != nullptr;
    t.start();
    KsSettingsManager::destroyInstance();
    const double destroy = ms(t);
    // The checkers are freed later (at the next manager's first checker, or
    // on a thread of their own); done here so that the next mode's figures
    // are its own.
    t.start();
    KsSpellCheckers::waitForFreeing();
    const double freed = ms(t);
    out << QStringLiteral("%1: createInstance %2 ms, %3 checkers loaded after %4 ms, "
                          "destroyInstance %5 ms, freeing afterwards %6 ms\n")
               .arg(QLatin1String(name)).arg(create, 0, 'f', 1).arg(checkers)
               .arg(all, 0, 'f', 1).arg(destroy, 0, 'f', 1).arg(freed, 0, 'f', 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    QTextStream out(stdout);
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    for (int r = 0; r < rounds; ++r) {
        raw(out);
        mode(out, KsSettingsManager::EagerLoading, "EagerLoading");
        mode(out, KsSettingsManager::BackgroundLoading, "BackgroundLoading");
        mode(out, KsSettingsManager::OnDemandLoading, "OnDemandLoading");
        out.flush();
    }
    return 0;
}
