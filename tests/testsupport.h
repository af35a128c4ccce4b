#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QGuiApplication>
#include <QString>
#include <QtTest>

#include <memory>

class QSettings;

namespace RvTest {

/*! Points HOME, the XDG folders and the QSettings user and system paths into a
    temporary folder that lives until the process ends, and selects the
    offscreen platform unless one is set. Call before the application object. */
void isolateEnvironment();
/*! Points the QSettings paths into the temporary folder and the dictionary
    lookup at the "i18n" folder beside the program only; needs the application. */
void isolateStore();

/*! The temporary folder standing in for the user's home. */
QString homeDir();
/*! The file of the settings store, whether it exists or not. */
QString storeFile();
/*! Removes the store file (and any lock file), so the next read starts empty. */
void clearStore();
/*! A plain QSettings on the store, its group at "version_<major>/settings". */
std::unique_ptr<QSettings> openStore(int major = -1);

} // namespace RvTest

// Like QTEST_MAIN, but every test binary runs isolated from the user's files.
#define RV_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        RvTest::isolateEnvironment();                                                              \
        QGuiApplication app(argc, argv);                                                           \
        RvTest::isolateStore();                                                                    \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#endif
