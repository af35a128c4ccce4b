// The least a command-line tool for this store can do: the same kind of
// application object on the same platform plugin as folivane-settings with
// its GUI application, and one key read or written with plain QSettings. The
// benchmark times it beside the real tool. Built once more as
// rivurevo-rawtool-core (RAWTOOL_CORE_ONLY) with a QCoreApplication and
// linking QtCore alone: what a tool without any GUI library can reach.
//
//   rivurevo-rawtool --store DIR get KEY
//   rivurevo-rawtool --store DIR set KEY VALUE
//
// KEY is the full path in the store (version_4/settings/general/grid/dx).

#include <QDir>
#include <QSettings>
#ifdef RAWTOOL_CORE_ONLY
#include <QCoreApplication>
#else
#include <QGuiApplication>
#endif

#include <cstdio>

int main(int argc, char** argv)
{
#ifdef RAWTOOL_CORE_ONLY
    QCoreApplication app(argc, argv);
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#endif
    const QStringList args = app.arguments();
    const bool get = args.size() == 5 && args.at(3) == QLatin1String("get");
    const bool set = args.size() == 6 && args.at(3) == QLatin1String("set");
    if (args.value(1) != QLatin1String("--store") || !(get || set)) {
        std::fprintf(stderr, "usage: rivurevo-rawtool --store DIR get KEY | set KEY VALUE\n");
        return 2;
    }
    const QString dir = QDir(args.at(2)).absolutePath();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings store(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    if (get) {
        if (!store.contains(args.at(4)))
            return 2;
        std::printf("%s\n", qPrintable(store.value(args.at(4)).toString()));
        return 0;
    }
    store.setValue(args.at(4), args.at(5));
    store.sync();
    return store.status() == QSettings::NoError ? 0 : 1;
}
