#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QGuiApplication>
#include <QString>
#include <QtTest>

#include <memory>

#include <sys/resource.h>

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

/*! Whether this process runs as root, which reads files whatever their mode. */
bool isRoot();
/*! Whether rerunAsNobody() can run (setpriv is installed). */
bool canRunAsNobody();
/*! Runs the current test function's current row once more, in a copy of this
    program (in a folder of its own that the user owns) as the unprivileged
    user "nobody"; true when it passed there. \a output gets what it printed. */
bool rerunAsNobody(QString* output);

/*! Lowers this process's file size limit (RLIMIT_FSIZE, as "ulimit -f"
    sets it) to \a bytes while it lives: a write beyond it fails as on a full
    disk. */
struct FileLimit {
    explicit FileLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
    FileLimit(const FileLimit&) = delete;
    FileLimit& operator=(const FileLimit&) = delete;
    rlimit saved{};
};

} // namespace RvTest

// For a row that needs a file this user cannot read: as root, the row runs as
// "nobody" instead and passes or fails there (skipped without setpriv).
#define RV_AS_NOBODY_WHEN_ROOT()                                                                   \
    do {                                                                                           \
        if (RvTest::isRoot()) {                                                                    \
            if (!RvTest::canRunAsNobody())                                                         \
                QSKIP("Running as root without setpriv: no file can be made unreadable");          \
            QString output_;                                                                       \
            QVERIFY2(RvTest::rerunAsNobody(&output_), qPrintable(output_));                        \
            return;                                                                                \
        }                                                                                          \
    } while (false)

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
