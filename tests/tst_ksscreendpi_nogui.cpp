// KsScreenDpi and KsGeneralSettings in a console program: without a GUI
// application (or without any application) there is no desktop to ask.
#include "testsupport.h"

#include <KsGeneralSettings.h>
#include <KsScreenDpi.h>

#include <QCoreApplication>

namespace {
// Filled by main() before any application object exists; the test slots run too late to see that
// state, since QCoreApplication is constructed by then.
QSizeF g_dpiWithoutApplication;
}

class tst_ksscreendpi_nogui : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void systemFallsBackWithoutApplication();
    void systemFallsBackWithoutGuiApplication();
    void generalSettingsBuildWithoutGuiApplication();
};

void tst_ksscreendpi_nogui::systemFallsBackWithoutApplication()
{
    QCOMPARE(g_dpiWithoutApplication, QSizeF(72, 72));
}

void tst_ksscreendpi_nogui::systemFallsBackWithoutGuiApplication()
{
    // Holds the premise of the test: a plain QCoreApplication is there, so the cast to
    // QGuiApplication gives null.
    QVERIFY(!qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
    const KsScreenDpi byDefault;
    QCOMPARE(byDefault.getType(), KsScreenDpi::System);
    QCOMPARE(byDefault.getDpi(), QSizeF(72, 72));

    KsScreenDpi dpi(KsScreenDpi::User);
    // Changing the type selects which value getDpi() reports and must not erase the other one:
    // after the switch to System it gives 72 by 72, while getUserDpi() still gives 120 by 100.
    dpi.setUserDpi(QSizeF(120, 100));
    dpi.setType(KsScreenDpi::System);
    QCOMPARE(dpi.getDpi(), QSizeF(72, 72));
    QCOMPARE(dpi.getUserDpi(), QSizeF(120, 100));
}

void tst_ksscreendpi_nogui::generalSettingsBuildWithoutGuiApplication()
{
    const KsGeneralSettings settings;
    QCOMPARE(settings.getScreenDpi().getType(), KsScreenDpi::System);
    QCOMPARE(settings.getScreenDpi().getDpi(), QSizeF(72, 72));
}

int main(int argc, char** argv)
{
    RvTest::isolateEnvironment();
    // Must stay above the construction of app.
    g_dpiWithoutApplication = KsScreenDpi(KsScreenDpi::System).getDpi();
    QCoreApplication app(argc, argv);
    RvTest::isolateStore();
    tst_ksscreendpi_nogui tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_ksscreendpi_nogui.moc"
