/*
 * Runs KsUiSettings against a settings store and checks both directions. Raw values are put below
 * the store's "ui" group and read into a settings object, or an object is changed in memory,
 * written and its stored keys inspected. The store and the default directories in CvSystem are
 * shared by the tests, so both are reset before every test and data row, and the directories are
 * put back afterwards. One table of controls drives the visibility checks and the expected key
 * names. The last two tests go through KsSettingsManager to see when a change reaches the store.
 */
#include "testsupport.h"

#include <CvSystem.h>
#include <KsSettingsManager.h>
#include <KsUiSettings.h>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QPalette>
#include <QSettings>
#include <QSignalSpy>

#include <iterator>

namespace {
// Absent from the store when a row passes it.
const QVariant kMissing;

// Writes raw values below "ui" of the store, as an older or foreign program might.
void storeUi(const QVariantMap& values)
{
    // Opens the store anew on each call, as do the helpers below, so a test can clear it between
    // two calls without holding a stale object.
    auto s = RvTest::openStore();
    s->beginGroup(QStringLiteral("ui"));
    // Invalid values are skipped because QSettings would otherwise create the key with an invalid
    // value, and a row passing kMissing needs the key to be absent.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value().isValid())
            s->setValue(it.key(), it.value());
    }
}

// An absent key comes back as an invalid QVariant. Its toBool() is false too, so use isValid()
// where absent and false must be told apart.
QVariant storedUi(const QString& key)
{
    auto s = RvTest::openStore();
    s->beginGroup(QStringLiteral("ui"));
    return s->value(key);
}

// Hands over the store without entering "ui": KsUiSettings opens that group itself, so a
// beginGroup() here would look one level too deep.
void readGroup(KsUiSettings& ui)
{
    auto s = RvTest::openStore();
    ui.read(*s);
}

// Like readGroup(), passes the store at its outer level, because write() enters "ui" on its own.
void writeGroup(const KsUiSettings& ui)
{
    auto s = RvTest::openStore();
    ui.write(*s);
}

// A group holding \a files, read from a store whose maximum is \a max.
void loadRecentFiles(KsUiSettings& ui, const QStringList& files, int max)
{
    // Starts from an empty store so that keys of an earlier call cannot mix with these two.
    RvTest::clearStore();
    // The maximum is stored with the list because read() cuts the list to it: files must not be
    // longer than max, or the comparison below fails.
    storeUi({{QStringLiteral("nof_max_recent_file"), max},
             {QStringLiteral("recent_file"), files}});
    readGroup(ui);
    // A failing QCOMPARE returns from this helper but not from its caller, which therefore has to
    // ask QTest::currentTestFailed() before going on.
    QCOMPARE(ui.getRecentFiles(), files);
}

// Applies the conversion that KsUiSettings makes when it reads paths, so that expected lists hold
// on platforms with either separator. On Unix the paths come back unchanged.
QStringList native(const QStringList& paths)
{
    QStringList result;
    for (const QString& p : paths)
        result << QDir::toNativeSeparators(p);
    return result;
}

// One control whose visibility is stored: toolBar picks the tool bar or the panel accessors, name
// is what those take, key is its entry below "ui", and shownWhenMissing is the state a read gives
// it when that entry is absent.
struct Control
{
    bool toolBar;
    const char* name;
    const char* key;
    bool shownWhenMissing;
};

// The order matters: names of each kind must come in the order KsUiSettings returns them, which
// controlNamesInStoredOrder() compares. Do not pair names and keys by similar wording;
// KsSettingsToolBarControl, for instance, is stored under show_generate_toolbar.
const Control kControls[] = {
    {true, "KsFileMenuControl", "show_main_toolbar", true},
    {true, "KsSettingsToolBarControl", "show_generate_toolbar", true},
    {true, "KsInsertMenuControl", "show_insert_toolbar", true},
    {true, "KsGenerateMenuControl", "show_settings_toolbar", true},
    {true, "KsTextToolbarControl", "show_text_toolbar", true},
    {true, "KsImageToolBarControl", "show_image_toolbar", true},
    {false, "PropertiesDockWidget", "show_properties", true},
    {false, "KsZevGlobalVariableDockWidget", "show_simulation_variables", false},
    {false, "KsZevItemVariableDockWidget", "show_view_diagram_variables", false},
    {false, "KsDocumentVariableDockWidget", "show_document_variables", false},
};

// Asks the accessor of the control's own kind, since a name of the other kind would be answered
// with false.
bool isVisible(const KsUiSettings& ui, const Control& c)
{
    return c.toolBar ? ui.isToolBarVisible(QLatin1String(c.name))
                     : ui.isVariableControlVisible(QLatin1String(c.name));
}
} // namespace

// Qt Test calls init() and cleanup() around every data row, not just around every test function,
// so each row starts with an empty store.
class tst_ksuisettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newGroupShowsNothingUntilRead();
    void emptyStoreGivesDefaults();
    void readAndWriteKeepCallersGroup();

    void recentFilesCutToMaximum_data();
    void recentFilesCutToMaximum();
    void maximumSurvivesRestart();
    void addRecentFile_data();
    void addRecentFile();
    void removeRecentFile_data();
    void removeRecentFile();

    void controlKeys_data();
    void controlKeys();
    void controlNamesInStoredOrder();
    void namesOutsideTableStayInMemory();

    void roundTrip();
    void paletteFromStoredButtonColor();
    void missingLayoutEmptiesLayout();
    void wrongTypesGiveEmptyResults();

    void managerWritesOnReplace();
    void managerSetLastFileDirWaitsForNextWrite();

private:
    // The directories CvSystem had before the first test; cleanup() puts them back after each one.
    QString m_fileDir;
    QString m_imageDir;
};

void tst_ksuisettings::initTestCase()
{
    // Has to happen here and not in init(), which replaces both directories right after clearing
    // the store.
    m_fileDir = CvSystem::i().getFileDir();
    m_imageDir = CvSystem::i().getImageDir();
}

void tst_ksuisettings::init()
{
    RvTest::clearStore();
    // Fixed places below the test home make the default directories predictable. They must be set
    // before a KsUiSettings is created, as a new one takes its directories from CvSystem.
    CvSystem::i().setFileDir(RvTest::homeDir() + QStringLiteral("/Documents"));
    CvSystem::i().setImageDir(RvTest::homeDir() + QStringLiteral("/Pictures"));
}

void tst_ksuisettings::cleanup()
{
    // Destroying the manager writes its settings, so this may leave keys in the store; the
    // clearStore() in init() removes them before the next test. It is also reached when a test
    // made no manager or has already destroyed it.
    KsSettingsManager::destroyInstance();
    CvSystem::i().setFileDir(m_fileDir);
    CvSystem::i().setImageDir(m_imageDir);
}

void tst_ksuisettings::newGroupShowsNothingUntilRead()
{
    // Before any read the directories are those of CvSystem as they stand, without the separator
    // conversion that a read applies.
    const KsUiSettings ui;
    QCOMPARE(ui.getLastFileDir(), CvSystem::i().getFileDir());
    QCOMPARE(ui.getLastImageDir(), CvSystem::i().getImageDir());
    QCOMPARE(ui.getLastExportPdfDir(), CvSystem::i().getFileDir());
    // The defaults in shownWhenMissing take effect during a read. Until then even a tool bar that
    // is normally shown answers false.
    for (const Control& c : kControls)
        QVERIFY2(!isVisible(ui, c), c.name);

    // Writing a group that was never read stores false for every control, including those shown by
    // default. Code that wants the defaults kept must read before it writes, as controlKeys()
    // does.
    writeGroup(ui);
    for (const Control& c : kControls)
        QCOMPARE(storedUi(QLatin1String(c.key)).toBool(), false);
}

void tst_ksuisettings::emptyStoreGivesDefaults()
{
    KsUiSettings ui;
    readGroup(ui);

    // After a read the default directories have gone through the same separator conversion as
    // stored ones.
    QCOMPARE(ui.getLastFileDir(), QDir::toNativeSeparators(CvSystem::i().getFileDir()));
    QCOMPARE(ui.getLastImageDir(), QDir::toNativeSeparators(CvSystem::i().getImageDir()));
    QCOMPARE(ui.getLastExportPdfDir(), QDir::toNativeSeparators(CvSystem::i().getFileDir()));
    QCOMPARE(ui.getMaxRecentFile(), 10);
    QVERIFY(ui.getRecentFiles().isEmpty());
    for (const Control& c : kControls)
        QCOMPARE(isVisible(ui, c), c.shownWhenMissing);
    QVERIFY(ui.isMenuBarVisible());
    QVERIFY(ui.isStatusBarVisible());
    QVERIFY(!ui.useBigIcon());
    QVERIFY(!ui.useTextLabel());
    QVERIFY(!ui.startMaximized());
    QVERIFY(ui.getLayout().isEmpty());
    QCOMPARE(ui.getWindowSize(), QSize(800, 850));
    // QPalette built from one colour takes it as the button colour and derives the rest, so
    // comparing the whole palette also covers the derived roles.
    QCOMPARE(ui.getPalette(), QPalette(QColor(192, 192, 192, 255)));
    QCOMPARE(ui.getPalette().button().color(), QColor(192, 192, 192, 255));
    QCOMPARE(ui.defaultFont(), QFont());
}

void tst_ksuisettings::readAndWriteKeepCallersGroup()
{
    KsUiSettings ui;
    auto s = RvTest::openStore();
    // A caller may go on using the same QSettings, so write() and read() must each leave the group
    // they entered; an unbalanced beginGroup() would shift the caller's later keys.
    const QString group = s->group();
    ui.write(*s);
    QCOMPARE(s->group(), group);
    ui.read(*s);
    QCOMPARE(s->group(), group);
    // childGroups() lists groups below the current one, so this also shows that "ui" was created
    // under the caller's group and not somewhere else.
    QVERIFY(s->childGroups().contains(QStringLiteral("ui")));
}

void tst_ksuisettings::recentFilesCutToMaximum_data()
{
    // maxKey goes to nof_max_recent_file and oldMaxKey to nof_recent_file, which counts only when
    // the first is absent.
    QTest::addColumn<QVariant>("maxKey");
    QTest::addColumn<QVariant>("oldMaxKey");
    QTest::addColumn<int>("expectedMax");

    QTest::newRow("no maximum stored: 10") << kMissing << kMissing << 10;
    QTest::newRow("older store: its key") << kMissing << QVariant(3) << 3;
    QTest::newRow("both keys: the current one wins") << QVariant(5) << QVariant(12) << 5;
    QTest::newRow("larger than the list") << QVariant(40) << kMissing << 40;
    QTest::newRow("zero keeps nothing") << QVariant(0) << kMissing << 0;
    // The negative number itself is kept as the maximum; just the list is treated as if it were 0.
    QTest::newRow("negative keeps nothing") << QVariant(-4) << kMissing << -4;
    // The current key is present, so the older 7 is not consulted, although "many" converts to 0.
    QTest::newRow("text is zero") << QVariant(QStringLiteral("many")) << QVariant(7) << 0;
}

void tst_ksuisettings::recentFilesCutToMaximum()
{
    QFETCH(QVariant, maxKey);
    QFETCH(QVariant, oldMaxKey);
    QFETCH(int, expectedMax);

    // Fifteen entries lie between the default maximum of 10 and the row with 40, so both a cut and
    // an uncut list occur.
    QStringList stored;
    for (int i = 0; i < 15; ++i)
        stored << QStringLiteral("/reports/r%1/page.kfr").arg(i);
    storeUi({{QStringLiteral("nof_max_recent_file"), maxKey},
             {QStringLiteral("nof_recent_file"), oldMaxKey},
             {QStringLiteral("recent_file"), stored}});

    KsUiSettings ui;
    readGroup(ui);
    QCOMPARE(ui.getMaxRecentFile(), expectedMax);
    // The bound is needed because mid() takes a length of -1 as "to the end". Here -4 becomes 0
    // and gives an empty list, 5 gives the first five, and 40 becomes 15, the whole list.
    QCOMPARE(ui.getRecentFiles(), native(stored.mid(0, qBound(0, expectedMax, 15))));
}

void tst_ksuisettings::maximumSurvivesRestart()
{
    storeUi({{QStringLiteral("nof_max_recent_file"), 4}});
    KsUiSettings first;
    readGroup(first);
    QCOMPARE(first.getMaxRecentFile(), 4);

    // Clearing first makes sure that the 4 found below was written by the group and is not left
    // from the setup.
    RvTest::clearStore();
    writeGroup(first);
    QCOMPARE(storedUi(QStringLiteral("nof_max_recent_file")), QVariant(4));

    KsUiSettings second;
    readGroup(second);
    QCOMPARE(second.getMaxRecentFile(), 4);

    // A copy carries the maximum along.
    KsUiSettings copy;
    // Assigns to an existing object on purpose; the copy constructor is exercised in
    // paletteFromStoredButtonColor().
    copy = first;
    QCOMPARE(copy.getMaxRecentFile(), 4);
}

void tst_ksuisettings::addRecentFile_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("after");

    // As long as the maximum of 5 used with it, so a new entry has to push one out while moving an
    // existing entry must not.
    const QStringList full = {"a", "b", "c", "d", "e"};
    QTest::newRow("first file") << QStringList() << 5 << QStringList{"a"} << QStringList{"a"};
    QTest::newRow("third of a full list moves to the front")
        << full << 5 << QStringList{"c"} << QStringList{"c", "a", "b", "d", "e"};
    QTest::newRow("last of a full list moves to the front")
        << full << 5 << QStringList{"e"} << QStringList{"e", "a", "b", "c", "d"};
    QTest::newRow("new file to a full list drops the last")
        << full << 5 << QStringList{"f"} << QStringList{"f", "a", "b", "c", "d"};
    QTest::newRow("new file to a short list keeps all")
        << QStringList{"a", "b"} << 5 << QStringList{"f"} << QStringList{"f", "a", "b"};
    // Adding "a" takes out the first "a", leaving b, a, and then puts it in front: a, b, a. The
    // second "a" stays.
    QTest::newRow("only the first duplicate moves")
        << QStringList{"a", "b", "a"} << 5 << QStringList{"a"} << QStringList{"a", "b", "a"};
    QTest::newRow("case differs: a new entry")
        << QStringList{"/r/Report.kfr"} << 5 << QStringList{"/r/report.kfr"}
        << QStringList{"/r/report.kfr", "/r/Report.kfr"};
    // Entries are compared as plain text and stored as given; separators are converted when a list
    // is read, not when a file is added.
    QTest::newRow("separators differ: a new entry, kept as given")
        << QStringList{"/r/a.kfr"} << 5 << QStringList{"\\r\\a.kfr"}
        << QStringList{"\\r\\a.kfr", "/r/a.kfr"};
    QTest::newRow("added unchanged, spaces kept")
        << QStringList() << 5 << QStringList{" a "} << QStringList{" a "};
    // The list goes a, then b a, then c b with a dropped, then d c.
    QTest::newRow("never grows past the maximum")
        << QStringList() << 2 << QStringList{"a", "b", "c", "d"} << QStringList{"d", "c"};
    QTest::newRow("maximum 1 keeps the newest")
        << QStringList() << 1 << QStringList{"a", "b"} << QStringList{"b"};
    // Adding keeps at least the new file whatever the maximum, whereas reading with a maximum of 0
    // or less gives an empty list.
    QTest::newRow("maximum 0 keeps the newest")
        << QStringList() << 0 << QStringList{"a", "b", "c"} << QStringList{"c"};
    QTest::newRow("negative maximum keeps the newest")
        << QStringList() << -3 << QStringList{"a", "b"} << QStringList{"b"};
}

void tst_ksuisettings::addRecentFile()
{
    QFETCH(QStringList, before);
    QFETCH(int, max);
    QFETCH(QStringList, added);
    QFETCH(QStringList, after);

    KsUiSettings ui;
    loadRecentFiles(ui, before, max);
    // Without this the test would go on with a list that was not loaded as the row demands.
    if (QTest::currentTestFailed())
        return;
    // Added one by one in the given order, so the last file of the row ends up first.
    for (const QString& file : added)
        ui.addRecentFile(file);
    QCOMPARE(ui.getRecentFiles(), after);
}

void tst_ksuisettings::removeRecentFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("after");

    // Only one entry goes per call: a, B, a becomes B, a. The other rows show that a path must
    // match exactly, or the list stays as it was.
    QTest::newRow("first of two equal entries")
        << QStringLiteral("/r/a.kfr") << QStringList{"/r/B.kfr", "/r/a.kfr"};
    QTest::newRow("not in the list") << QStringLiteral("/r/c.kfr")
                                     << QStringList{"/r/a.kfr", "/r/B.kfr", "/r/a.kfr"};
    QTest::newRow("case differs") << QStringLiteral("/r/b.kfr")
                                  << QStringList{"/r/a.kfr", "/r/B.kfr", "/r/a.kfr"};
    QTest::newRow("separators differ") << QStringLiteral("\\r\\B.kfr")
                                       << QStringList{"/r/a.kfr", "/r/B.kfr", "/r/a.kfr"};
}

void tst_ksuisettings::removeRecentFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, after);

    KsUiSettings ui;
    loadRecentFiles(ui, {"/r/a.kfr", "/r/B.kfr", "/r/a.kfr"}, 10);
    if (QTest::currentTestFailed())
        return;
    ui.removeRecentFile(file);
    QCOMPARE(ui.getRecentFiles(), after);
}

void tst_ksuisettings::controlKeys_data()
{
    // Passes the position in the table, not the entry, so that the test can compare addresses to
    // recognise the control under test.
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kControls)); ++i)
        QTest::newRow(kControls[i].name) << i;
}

void tst_ksuisettings::controlKeys()
{
    QFETCH(int, index);
    const Control& control = kControls[index];
    const QString name = QLatin1String(control.name);

    // Read: only this control's key is stored, with the value opposite to its default.
    storeUi({{QLatin1String(control.key), !control.shownWhenMissing}});
    KsUiSettings ui;
    readGroup(ui);
    for (const Control& c : kControls) {
        // The != works as an exclusive or. For the control under test it gives the opposite of its
        // default (true != true is false), for the others the default itself (false != true is
        // true). It relies on c being a reference into the table; a copy would never have the same
        // address.
        const bool expected = (&c == &control) != c.shownWhenMissing;
        QVERIFY2(isVisible(ui, c) == expected, c.name);
    }
    // The two maps never answer for each other.
    if (control.toolBar)
        QVERIFY(!ui.isVariableControlVisible(name));
    else
        QVERIFY(!ui.isToolBarVisible(name));

    // Write: the same control set in memory lands under the same key.
    RvTest::clearStore();
    // Reads the emptied store first to take on the defaults. Without that, the other controls
    // would be written as false and the tool bars among them would fail below.
    KsUiSettings fresh;
    readGroup(fresh);
    if (control.toolBar)
        fresh.setToolBarVisible(name, !control.shownWhenMissing);
    else
        fresh.setVariableControlVisible(name, !control.shownWhenMissing);
    writeGroup(fresh);
    for (const Control& c : kControls) {
        // Same rule as for the read, now applied to the stored keys, so a value landing under
        // another control's key shows up twice: at its own key and at the wrong one.
        const bool expected = (&c == &control) != c.shownWhenMissing;
        QVERIFY2(storedUi(QLatin1String(c.key)).toBool() == expected, c.key);
    }
}

void tst_ksuisettings::controlNamesInStoredOrder()
{
    // Splitting the table by kind keeps the order within each kind, which is what the two name
    // lists are compared with.
    QStringList toolBars;
    QStringList panels;
    for (const Control& c : kControls)
        (c.toolBar ? toolBars : panels).append(QLatin1String(c.name));
    QCOMPARE(KsUiSettings::getToolBarNames(), toolBars);
    QCOMPARE(KsUiSettings::getVariableControlNames(), panels);
}

void tst_ksuisettings::namesOutsideTableStayInMemory()
{
    // Neither this name nor the panel name below is in kControls. Such a name answers false until
    // it is set, and has no key to be stored under.
    const QString name = QStringLiteral("KsChartToolBarControl");
    KsUiSettings ui;
    QVERIFY(!ui.isToolBarVisible(name));
    ui.setToolBarVisible(name, true);
    ui.setVariableControlVisible(QStringLiteral("KsChartDockWidget"), true);
    QVERIFY(ui.isToolBarVisible(name));
    QVERIFY(!ui.isVariableControlVisible(name));

    writeGroup(ui);
    auto s = RvTest::openStore();
    s->beginGroup(QStringLiteral("ui"));
    // The full set of keys a write may produce, besides those of the controls. A key added to or
    // dropped from KsUiSettings::write() has to be changed here as well.
    QStringList expectedKeys = {"last_file_dir", "last_image_dir", "last_export_pdf_dir",
                                "recent_file", "nof_max_recent_file", "is_menu_bar_visible",
                                "is_status_bar_visible", "use_big_icons", "use_text_label",
                                "start_maximized", "layout", "window_size", "default_font",
                                "palette_color"};
    for (const Control& c : kControls)
        expectedKeys << QLatin1String(c.key);
    QStringList keys = s->allKeys();
    // Both lists are sorted because the set of keys matters here, not the order in which the store
    // returns them.
    keys.sort();
    expectedKeys.sort();
    QCOMPARE(keys, expectedKeys);

    // A read overwrites the known names only.
    readGroup(ui);
    QVERIFY(ui.isToolBarVisible(name));
    QVERIFY(ui.isVariableControlVisible(QStringLiteral("KsChartDockWidget")));
}

void tst_ksuisettings::roundTrip()
{
    // The maximum and the palette colour come in through the store, the rest through setters. A
    // maximum of 3 leaves room for the two files added below.
    storeUi({{QStringLiteral("nof_max_recent_file"), 3},
             {QStringLiteral("palette_color"), QColor(10, 120, 200)}});
    KsUiSettings ui;
    readGroup(ui);

    QFont font(QStringLiteral("DejaVu Serif"));
    // A fractional size shows whether the font is stored without rounding to whole points.
    font.setPointSizeF(13.5);
    font.setBold(true);
    font.setItalic(true);
    // The values set from here on differ from the defaults, so a key lost in writing or reading
    // cannot pass unnoticed.
    ui.setLastFileDir(QStringLiteral("/srv/reports"));
    ui.setLastImageDir(QStringLiteral("/srv/images"));
    ui.setLastExportPdfDir(QStringLiteral("/srv/pdf"));
    ui.addRecentFile(QStringLiteral("/srv/reports/one.kfr"));
    ui.addRecentFile(QStringLiteral("/srv/reports/two.kfr"));
    ui.setMenuBarVisible(false);
    ui.setStatusBarVisible(false);
    ui.setUseBigIcon(true);
    ui.setUseTextLabel(true);
    ui.setStartMaximized(true);
    // The length is given because the data begins with a zero byte, at which the constructor would
    // otherwise stop. The 9 bytes are 00, 01, the six letters and ff.
    ui.setLayout(QByteArray("\x00\x01layout\xff", 9));
    ui.setWindowSize(QSize(1280, 720));
    ui.setDefaultFont(font);
    ui.setToolBarVisible(QStringLiteral("KsInsertMenuControl"), false);
    ui.setVariableControlVisible(QStringLiteral("KsDocumentVariableDockWidget"), true);

    // Removes the setup values, so the maximum and colour read back below must have been written
    // from memory.
    RvTest::clearStore();
    writeGroup(ui);
    KsUiSettings back;
    readGroup(back);

    // Paths are compared after conversion, since the setters keep them as given and reading turns
    // them into native form.
    QCOMPARE(back.getLastFileDir(), QDir::toNativeSeparators(ui.getLastFileDir()));
    QCOMPARE(back.getLastImageDir(), QDir::toNativeSeparators(ui.getLastImageDir()));
    QCOMPARE(back.getLastExportPdfDir(), QDir::toNativeSeparators(ui.getLastExportPdfDir()));
    QCOMPARE(back.getMaxRecentFile(), 3);
    QCOMPARE(back.getRecentFiles(), native(ui.getRecentFiles()));
    QCOMPARE(back.isMenuBarVisible(), false);
    QCOMPARE(back.isStatusBarVisible(), false);
    QCOMPARE(back.useBigIcon(), true);
    QCOMPARE(back.useTextLabel(), true);
    QCOMPARE(back.startMaximized(), true);
    QCOMPARE(back.getLayout(), ui.getLayout());
    QCOMPARE(back.getWindowSize(), QSize(1280, 720));
    QCOMPARE(back.defaultFont(), font);
    QCOMPARE(back.getPalette(), QPalette(QColor(10, 120, 200)));
    for (const Control& c : kControls)
        QVERIFY2(isVisible(back, c) == isVisible(ui, c), c.name);
    QVERIFY(!back.isToolBarVisible(QStringLiteral("KsInsertMenuControl")));
    QVERIFY(back.isVariableControlVisible(QStringLiteral("KsDocumentVariableDockWidget")));
}

// The store holds one colour for the palette, not its single roles. Reading builds a whole palette
// from it, and the button colour is what leads back to the stored value.
void tst_ksuisettings::paletteFromStoredButtonColor()
{
    const QColor color(40, 90, 30, 255);
    storeUi({{QStringLiteral("palette_color"), color}});
    KsUiSettings ui;
    readGroup(ui);
    QCOMPARE(ui.getPalette(), QPalette(color));
    QCOMPARE(ui.getPalette().button().color(), color);

    // Without the key the palette is rebuilt from its own button colour.
    RvTest::clearStore();
    // The same object is read again, so it still holds the palette from the first read when it
    // meets the empty store.
    readGroup(ui);
    QCOMPARE(ui.getPalette(), QPalette(color));

    // A copy takes the palette along; a fresh group has the grey one.
    const KsUiSettings copy(ui);
    QCOMPARE(copy.getPalette(), QPalette(color));
    QCOMPARE(KsUiSettings().getPalette(), QPalette(QColor(192, 192, 192)));
}

// A missing layout key clears the layout in memory, so an object reused for a second read does not
// keep an old window state, while its window size survives.
void tst_ksuisettings::missingLayoutEmptiesLayout()
{
    KsUiSettings ui;
    ui.setLayout(QByteArray("state"));
    ui.setWindowSize(QSize(300, 200));
    readGroup(ui);
    QVERIFY(ui.getLayout().isEmpty());
    // The other keys keep the value in memory when missing.
    QCOMPARE(ui.getWindowSize(), QSize(300, 200));
}

void tst_ksuisettings::wrongTypesGiveEmptyResults()
{
    // Every key is present here but holds something that does not convert. The result is then the
    // empty value of the type, not the default: "ten" makes the maximum 0 and not 10.
    storeUi({{QStringLiteral("last_file_dir"), QSize(3, 4)},
             {QStringLiteral("nof_max_recent_file"), QStringLiteral("ten")},
             {QStringLiteral("window_size"), QStringLiteral("wide and tall")},
             {QStringLiteral("default_font"), QStringLiteral("no,such,font")},
             {QStringLiteral("palette_color"), QStringLiteral("not a colour")},
             {QStringLiteral("layout"), QSize(1, 1)}});
    KsUiSettings ui;
    // Set beforehand to show that an unreadable font replaces the one in memory by a plain
    // QFont(), whereas a missing key would leave memory alone.
    ui.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 20));
    readGroup(ui);
    QCOMPARE(ui.getLastFileDir(), QString());
    QCOMPARE(ui.getMaxRecentFile(), 0);
    // A text that is no size converts to QSize(-1, -1), which isValid() rejects.
    QVERIFY(!ui.getWindowSize().isValid());
    QCOMPARE(ui.defaultFont(), QFont());
    QVERIFY(!ui.getPalette().button().color().isValid());
    QVERIFY(ui.getLayout().isEmpty());

    // A single text where a list belongs is a list of that one entry.
    RvTest::clearStore();
    storeUi({{QStringLiteral("recent_file"), QStringLiteral("/r/only.kfr")}});
    KsUiSettings single;
    readGroup(single);
    QCOMPARE(single.getRecentFiles(), QStringList{"/r/only.kfr"});

    RvTest::clearStore();
    storeUi({{QStringLiteral("recent_file"), QSize(5, 6)}});
    // Reuses the object that still holds one file, so the empty result shows that an unusable
    // value replaces the old list.
    readGroup(single);
    QVERIFY(single.getRecentFiles().isEmpty());
}

void tst_ksuisettings::managerWritesOnReplace()
{
    KsSettingsManager& manager = KsSettingsManager::createInstance();
    QSignalSpy spy(&manager, &KsSettingsManager::sigUiSettingsChanged);
    // A copy by value: changes to it stay outside the manager until it is handed back, which the
    // check of the menu bar below confirms.
    KsUiSettings copy = manager.getUiSettings();
    copy.setMenuBarVisible(false);
    copy.addRecentFile(QStringLiteral("/r/new.kfr"));
    QVERIFY(manager.getUiSettings().isMenuBarVisible());

    // Replacing the settings takes effect in memory, emits the signal once and writes to the store
    // right away; the keys are looked up while the manager is still alive.
    manager.setUiSettings(copy);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(manager.getUiSettings().isMenuBarVisible(), false);
    QCOMPARE(storedUi(QStringLiteral("is_menu_bar_visible")).toBool(), false);
    QCOMPARE(storedUi(QStringLiteral("recent_file")).toStringList(), QStringList{"/r/new.kfr"});
}

// Unlike setUiSettings(), setLastFileDir() changes the value in memory without a signal or a
// write. The directory reaches the store with the next write, here the one made when the manager
// is destroyed.
void tst_ksuisettings::managerSetLastFileDirWaitsForNextWrite()
{
    KsSettingsManager& manager = KsSettingsManager::createInstance();
    QSignalSpy spy(&manager, &KsSettingsManager::sigUiSettingsChanged);
    const QString dir = QStringLiteral("/srv/elsewhere");
    manager.setLastFileDir(dir);
    QCOMPARE(manager.getUiSettings().getLastFileDir(), dir);
    QCOMPARE(spy.count(), 0);
    // Checks isValid() because the key must be absent, not merely empty.
    QVERIFY(!storedUi(QStringLiteral("last_file_dir")).isValid());

    KsSettingsManager::destroyInstance();
    QCOMPARE(storedUi(QStringLiteral("last_file_dir")).toString(), dir);
}

// The class using Q_OBJECT is defined in this .cpp, so its moc output has to be included after the
// class definition for the test to link.
RV_TEST_MAIN(tst_ksuisettings)
#include "tst_ksuisettings.moc"
