/*
 * Drives the preferences dialog as a user would: the tests find widgets by object name, enter
 * values and press buttons, then compare the store, the manager, its signals and a second dialog.
 * init() opens two dialogs on one manager over an emptied store, so a change applied in one can be
 * watched arriving in the other. cleanup() takes them down again, dialogs before manager. The
 * helpers enter(), shown() and stored() hide the widget types and the store from the tests, while
 * SignalLog tells which settings groups were handed back.
 */
#include "PreferencesDialog.h"

#include "testsupport.h"

#include <CvZevConfig.h>
#include <KsSettingsManager.h>
#include <KsUiSettings.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <SettingsDescriptions.h>

#include <memory>
#include <vector>

namespace {
// The position in this array fixes the order of the names SignalLog::emitted() returns, and
// thereby the order in which a test has to list expected signals.
const char* const kSignals[] = {"sigI18nSettingsChanged", "sigPageSettingsChanged",
                                "sigUiSettingsChanged", "sigGeneralSettingsChanged",
                                "sigZevSettingsChanged"};

// Records the manager's five change signals.
class SignalLog
{
public:
    // Counting starts at construction, so a test creates its log just before the steps whose
    // signals it wants to see.
    explicit SignalLog(KsSettingsManager& manager)
    {
        for (const char* name : kSignals) {
            // QSignalSpy expects the string the SIGNAL() macro yields, which is the signature with
            // a leading "2", for example "2sigZevSettingsChanged()".
            const QByteArray signature = QByteArray("2") + name + "()";
            m_spies.push_back(std::make_unique<QSignalSpy>(&manager, signature.constData()));
        }
    }

    /*! One name per emission, in the order of kSignals. */
    QStringList emitted() const
    {
        QStringList names;
        // Grouped by signal and not by time: a page signal, a zev signal and another page signal
        // come out as page, page, zev.
        for (std::size_t i = 0; i < m_spies.size(); ++i) {
            for (int n = 0; n < m_spies[i]->count(); ++n)
                names.append(QLatin1String(kSignals[i]));
        }
        return names;
    }

private:
    // Held by pointer because a QSignalSpy is a QObject, which can be neither copied nor moved
    // when the vector grows.
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

// The handler that was active before the filter below was installed. initTestCase() sets it and
// cleanupTestCase() puts it back; the filter calls it without a null check.
QtMessageHandler g_testLogHandler = nullptr;

// The offscreen platform warns about every size constraint of a window;
// everything else goes on to Qt Test's log.
void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    g_testLogHandler(type, context, message);
}

// Searches all levels below the dialog, so a field is found on whichever tab it sits, and object
// names have to be unique across the tabs. Gives null if nothing has the name.
QWidget* field(QWidget* dialog, const QString& name)
{
    return dialog->findChild<QWidget*>(name);
}

// Enters \a value as a user would: typing into line edits, choosing the item
// whose data is \a value in combo boxes.
bool enter(QWidget* dialog, const QString& name, const QVariant& value)
{
    QWidget* w = field(dialog, name);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // The old text is selected and deleted, then the new one typed key by key, so the dialog
        // also sees the states between: "25.5" passes through "2" and "25". An empty value just
        // leaves the field empty. The comparison notices characters the field did not accept.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value.toString());
        return edit->text() == value.toString();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Without a matching item the index is -1, which clears the selection and makes the
        // function report failure.
        const int index = combo->findData(value);
        combo->setCurrentIndex(index);
        return index >= 0;
    }
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        // click() toggles, so it is used only when the state differs; unlike setChecked() it also
        // emits clicked().
        if (check->isChecked() != value.toBool())
            check->click();
        return true;
    }
    // QSpinBox and QDoubleSpinBox are siblings, so neither cast matches the other type. setValue()
    // clamps to the box's range, and the comparison turns a clamped value into a failure.
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        spin->setValue(value.toInt());
        return spin->value() == value.toInt();
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
        spin->setValue(value.toDouble());
        // No comparison here: the box rounds to its number of decimals, so an accepted value may
        // differ slightly from the one passed in.
        return true;
    }
    // Reached for a name that is not found as well, since qobject_cast of null is null, and for
    // widget types not handled above.
    return false;
}

// What the field shows, in the form enter() takes.
QVariant shown(QWidget* dialog, const QString& name)
{
    // The type of the result depends on the widget: a line edit gives a string, so margins are
    // compared with "33" and not with 33. An unknown field gives an invalid QVariant.
    QWidget* w = field(dialog, name);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentData();
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->isChecked();
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        return spin->value();
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w))
        return spin->value();
    return QVariant();
}

QPushButton* button(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

// Values are compared as text, so booleans read "true" or "false" and the expected column can be a
// plain string. An absent key gives an empty string.
QString stored(const QString& key)
{
    return RvTest::openStore()->value(key).toString();
}
} // namespace

// Qt Test runs the slots in the order of declaration and calls init() and cleanup() around each
// data row, so no row sees the edits of the one before. A slot ending in _data supplies the rows
// for the slot of the same name.
class TstPreferencesDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void applyHandsBackTheChangedGroup_data();
    void applyHandsBackTheChangedGroup();
    void badEntryBlocksApply_data();
    void badEntryBlocksApply();
    void swappingDecimalPointAndSeparator();
    void otherWindowKeepsItsEditsOfOtherGroups();
    void cancelDropsTheEdits();
    void launchPreviewUsesTheConfiguredRange();
    void everyStoredControlHasALabelledBox();
    void valuesAreNamed();
    void followsSavesElsewhere();
    void applyWritesOnlyTheEditedFields_data();
    void applyWritesOnlyTheEditedFields();
    void lockedFieldsDisabled_data();
    void lockedFieldsDisabled();
    void screenshots();

private:
    // Holds the connection configuration for the whole run and removes its directory when the test
    // object is destroyed.
    QTemporaryDir m_configDir;
    // The first window is mostly the one edited, the second the one that has to follow; tests with
    // two editors use both.
    std::unique_ptr<PreferencesDialog> m_first;
    std::unique_ptr<PreferencesDialog> m_second;
};

void TstPreferencesDialog::initTestCase()
{
    g_testLogHandler = qInstallMessageHandler(dropSizeHintWarnings);
    QVERIFY(m_configDir.isValid());
    const QString local = m_configDir.filePath(QStringLiteral("zev.ini"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("min_port=50000\nmax_port=50009\nhost_address=10.1.2.3\n");
    // Closing writes out the buffered text before the configuration can be read.
    file.close();
    // The first path names a file that is not created here, so the values come from the local one.
    // Its ten ports, 50000 to 50009, are those launchPreviewUsesTheConfiguredRange() expects.
    CvZevConfig::setConfigFilePaths(m_configDir.filePath(QStringLiteral("none.ini")), local);
}

void TstPreferencesDialog::cleanupTestCase()
{
    qInstallMessageHandler(g_testLogHandler);
}

void TstPreferencesDialog::init()
{
    // The store is emptied before the manager is asked for, so that the dialogs start from
    // defaults. Both windows are shown because isVisible() is false for children of a hidden
    // window.
    RvTest::clearStore();
    KsSettingsManager& manager = KsSettingsManager::i();
    m_first = std::make_unique<PreferencesDialog>(manager);
    m_second = std::make_unique<PreferencesDialog>(manager);
    m_first->show();
    m_second->show();
}

// The dialogs work on the manager and have to go before it. Clearing the store comes last, since
// destroyInstance() may write it once more and would leave values behind for the next row.
void TstPreferencesDialog::cleanup()
{
    m_first.reset();
    m_second.reset();
    KsSettingsManager::destroyInstance();
    RvTest::clearStore();
}

// The locked column may name the exact key, such as "general/grid/dx", or a whole branch: "zev"
// has to lock the tool selection and "i18n/double_format" the separator.
void TstPreferencesDialog::lockedFieldsDisabled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("locked"); // the system-wide file's list
    QTest::newRow("general: grid spacing") << "gridDx" << "general/grid/dx";
    QTest::newRow("regional: unit") << "unit" << "i18n/unit/type";
    QTest::newRow("regional: a number character") << "separator" << "i18n/double_format";
    QTest::newRow("page: left margin") << "marginLeft" << "page/margin/left";
    QTest::newRow("interface: big icons") << "bigIcons" << "ui/use_big_icons";
    // The switch of the "Settings" bar is stored under the generate bar's key.
    QTest::newRow("interface: a tool bar") << "KsSettingsToolBarControl" << "ui/show_generate_toolbar";
    QTest::newRow("interface: a panel") << "PropertiesDockWidget" << "ui/show_properties";
    QTest::newRow("simulation link: tool selection") << "toolSelectionMode" << "zev";
}

void TstPreferencesDialog::lockedFieldsDisabled()
{
    QFETCH(QString, name);
    QFETCH(QString, locked);
    // The windows and the manager from init() started without the system-wide file, so they are
    // dropped and rebuilt once it is written. cleanup() copes with the two pointers being null.
    m_first.reset();
    m_second.reset();
    KsSettingsManager::destroyInstance();
    RvTest::clearStore();
    // The administrator's system-wide file gives a default and locks a key.
    const QString system = RvTest::homeDir() + QStringLiteral("/etc-xdg/Corvanta/Corvanta-Folivane.conf");
    QDir().mkpath(QFileInfo(system).absolutePath());
    {
        // The inner block closes the file, and so writes it out, before the new manager reads it.
        QFile f(system);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // QSettings separates nested keys in an INI file with a backslash, which the C++ literal
        // doubles: the file reads settings\general\grid\dx=20 in the section version_4.
        f.write("[version_4]\nsettings\\general\\grid\\dx=20\nlocked=" + locked.toUtf8() + "\n");
    }
    PreferencesDialog dialog(KsSettingsManager::i());
    dialog.show();
    // Removed before the first check after the dialog opens, because a failing check returns from
    // the function and would leave the lock in place for later rows.
    QFile::remove(system);
    // Shows that the file was read at all: with an empty store the spacing is 40, as
    // badEntryBlocksApply() expects, and not 20.
    QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("gridDx"))->value(), 20);
    QWidget* lockedField = field(&dialog, name);
    // The counterpart that no row locks. It has to stay editable even in the row that locks its
    // neighbour gridDx.
    QWidget* other = field(&dialog, QStringLiteral("gridDy"));
    QVERIFY(lockedField && other);
    QVERIFY(!lockedField->isEnabled());
    QVERIFY2(lockedField->toolTip().contains(QStringLiteral("administrator")), qPrintable(lockedField->toolTip()));
    QVERIFY(other->isEnabled());
    QVERIFY(!other->toolTip().isEmpty());
    QVERIFY(!other->toolTip().contains(QStringLiteral("administrator")));
    // Still disabled after an edit and after the page reloads.
    QVERIFY(enter(&dialog, QStringLiteral("gridDy"), 30));
    QVERIFY(!lockedField->isEnabled());
    dialog.reject();
    QVERIFY(!lockedField->isEnabled());
}

// Each row names a field, the value to enter, the key it is stored under, the stored text, and the
// single signal Apply may cause. The value has to differ from the field's default.
void TstPreferencesDialog::applyHandsBackTheChangedGroup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("storedValue");
    QTest::addColumn<QString>("signal");

    QTest::newRow("regional: unit inch") << "unit" << QVariant(int(KsUnit::Inch))
        << "i18n/unit/type" << "2" << "sigI18nSettingsChanged";
    QTest::newRow("regional: spell check off") << "spellCheck" << QVariant(false)
        << "i18n/spell_settings/is_spell_check_on" << "false" << "sigI18nSettingsChanged";
    QTest::newRow("regional: custom date format") << "dateFormat" << QVariant("yyyy/MM/dd")
        << "i18n/date_format/format" << "yyyy/MM/dd" << "sigI18nSettingsChanged";
    QTest::newRow("page: landscape") << "orientation" << QVariant(int(KsOrientation::Landscape))
        << "page/orientation" << "1" << "sigPageSettingsChanged";
    // Margins are entered in millimetres and stored in tenths of one, so 25.5 becomes 255.
    QTest::newRow("page: left margin in mm") << "marginLeft" << QVariant("25.5")
        << "page/margin/left" << "255" << "sigPageSettingsChanged";
    QTest::newRow("page: no footer") << "footer" << QVariant(false)
        << "page/is_footer_on" << "false" << "sigPageSettingsChanged";
    // Stored under the settings tool bar's key: the two keys pair crosswise.
    QTest::newRow("interface: generate tool bar hidden") << "KsGenerateMenuControl" << QVariant(false)
        << "ui/show_settings_toolbar" << "false" << "sigUiSettingsChanged";
    QTest::newRow("interface: document variables shown") << "KsDocumentVariableDockWidget"
        << QVariant(true) << "ui/show_document_variables" << "true" << "sigUiSettingsChanged";
    QTest::newRow("interface: big icons") << "bigIcons" << QVariant(true)
        << "ui/use_big_icons" << "true" << "sigUiSettingsChanged";
    QTest::newRow("general: own resolution") << "dpiType" << QVariant(int(KsScreenDpi::User))
        << "general/state_dpi" << "2" << "sigGeneralSettingsChanged";
    QTest::newRow("general: grid spacing") << "gridDy" << QVariant(25)
        << "general/grid/dy" << "25" << "sigGeneralSettingsChanged";
    QTest::newRow("general: negative scheme number") << "scheme" << QVariant(-7)
        << "general/color_scheme" << "-7" << "sigGeneralSettingsChanged";
    QTest::newRow("general: image quality") << "jpgQuality" << QVariant(60.5)
        << "general/zev_image/jpg_quality" << "60.5" << "sigGeneralSettingsChanged";
    QTest::newRow("simulation link: tool selection") << "toolSelectionMode" << QVariant(3)
        << "zev/selection_property/tool_selection_mode" << "3" << "sigZevSettingsChanged";
    QTest::newRow("simulation link: increments") << "incrementMode" << QVariant(0)
        << "zev/selection_property/increment_mode" << "0" << "sigZevSettingsChanged";
}

void TstPreferencesDialog::applyHandsBackTheChangedGroup()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, key);
    QFETCH(QString, storedValue);
    QFETCH(QString, signal);

    QPushButton* apply = button(m_first.get(), QDialogButtonBox::Apply);
    QVERIFY(!apply->isEnabled());
    SignalLog log(KsSettingsManager::i());
    // A format of one's own goes with the Custom type, so this row switches the type before
    // typing.
    if (name == QLatin1String("dateFormat"))
        QVERIFY(enter(m_first.get(), QStringLiteral("dateType"), int(KsDateFormat::Custom)));
    // Guards the table: a value equal to the default would edit nothing, and the row could not
    // show that Apply works.
    QVERIFY2(shown(m_first.get(), name) != value, "the row must change the field");
    QVERIFY2(enter(m_first.get(), name, value), qPrintable(name));
    QVERIFY(apply->isEnabled());
    QVERIFY2(log.emitted().isEmpty(), "nothing is handed back before Apply");
    // The store was cleared in init(), so its absence shows that neither opening the dialogs nor
    // editing has written anything.
    QVERIFY(!QFile::exists(RvTest::storeFile()));

    apply->click();

    QCOMPARE(stored(key), storedValue);
    // Only the group that changed is handed back.
    QCOMPARE(log.emitted(), QStringList{signal});
    QVERIFY(!apply->isEnabled());
    // The second window takes the applied value over as loaded and not as an edit of its own, so
    // it stays unmodified.
    QCOMPARE(shown(m_second.get(), name), value);
    QVERIFY(!m_second->isModified());
}

// Each row gives an entry to refuse, the label that reports it, the exact text, and an entry for
// the same field that clears the error. The rows rely on the defaults, for instance "," as the
// thousands separator.
void TstPreferencesDialog::badEntryBlocksApply_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("good");

    const QString refused = QStringLiteral("Refused: negative or not finite.");
    QTest::newRow("decimal point equal to the separator") << "decimalPoint" << ","
        << "numberFormatMessage" << "The decimal point and the thousands separator must differ."
        << ":";
    QTest::newRow("separator equal to the minus sign") << "separator" << "-"
        << "numberFormatMessage" << "The minus sign and the thousands separator must differ."
        << "'";
    QTest::newRow("digit as exponent mark") << "exponential" << "7" << "numberFormatMessage"
        << "The exponent mark cannot be a digit." << "E";
    QTest::newRow("no plus sign") << "plusSign" << "" << "numberFormatMessage"
        << "Enter one character as the plus sign." << "+";
    QTest::newRow("negative margin") << "marginLeft" << "-5" << "marginLeftMessage" << refused
        << "5";
    // The text "inf" does parse as a number, so the complaint is about its value; the row with
    // "wide" gets the message for text that is no number.
    QTest::newRow("infinite margin") << "marginFooterBottom" << "inf"
        << "marginFooterBottomMessage" << refused << "12";
    // 1e308 is itself a finite double, but in tenths of a millimetre it is 1e309, beyond the
    // largest double of about 1.8e308, and so becomes infinite.
    QTest::newRow("margin too large to be finite") << "marginHeaderTop" << "1e308"
        << "marginHeaderTopMessage" << refused << "1e3";
    QTest::newRow("margin that is no number") << "marginBodyTop" << "wide"
        << "marginBodyTopMessage" << "Enter a number of millimetres." << "0";
}

void TstPreferencesDialog::badEntryBlocksApply()
{
    QFETCH(QString, name);
    QFETCH(QString, bad);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QFETCH(QString, good);

    KsSettingsManager& manager = KsSettingsManager::i();
    SignalLog log(manager);
    // A good edit on another tab must wait as well.
    QVERIFY(enter(m_first.get(), QStringLiteral("gridDx"), 30));
    QVERIFY(enter(m_first.get(), name, bad));

    const auto* label = m_first->findChild<QLabel*>(message);
    QVERIFY(label);
    // isHidden() asks whether the label itself was hidden. isVisible() would be false for any
    // label on a tab that is not in front.
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), text);
    QVERIFY(m_first->hasErrors());
    QVERIFY(!button(m_first.get(), QDialogButtonBox::Apply)->isEnabled());
    QVERIFY(!button(m_first.get(), QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(m_first->findChild<QLabel*>(QStringLiteral("status"))->isVisible());

    // Both ways past the disabled buttons are tried: apply() has to report failure, and accept()
    // has to leave the window open.
    QVERIFY(!m_first->apply());
    m_first->accept();
    QVERIFY(m_first->isVisible());
    QCOMPARE(log.emitted(), QStringList());
    QVERIFY(!QFile::exists(RvTest::storeFile()));
    // 40 is the default; the valid 30 typed on the other tab must not reach the manager while an
    // error stands elsewhere.
    QCOMPARE(manager.getGeneralSettings().getGrid().getDx(), 40);

    QVERIFY(enter(m_first.get(), name, good));
    QVERIFY(label->isHidden());
    QVERIFY(!m_first->hasErrors());
    QVERIFY(button(m_first.get(), QDialogButtonBox::Apply)->isEnabled());
    QVERIFY(m_first->apply());
    // Asks for containment and not equality, since the corrected entry may change a second group:
    // a margin of 5 may bring the page signal as well.
    QVERIFY(log.emitted().contains(QLatin1String("sigGeneralSettingsChanged")));
    QCOMPARE(manager.getGeneralSettings().getGrid().getDx(), 30);
}

void TstPreferencesDialog::swappingDecimalPointAndSeparator()
{
    // The first character typed makes the two equal; only the pair is a format.
    QVERIFY(enter(m_first.get(), QStringLiteral("decimalPoint"), QStringLiteral(",")));
    QVERIFY(m_first->hasErrors());
    QCOMPARE(m_first->findChild<QLabel*>(QStringLiteral("numberFormatMessage"))->text(),
             QStringLiteral("The decimal point and the thousands separator must differ."));
    QVERIFY(enter(m_first.get(), QStringLiteral("separator"), QStringLiteral(".")));
    QVERIFY(!m_first->hasErrors());

    SignalLog log(KsSettingsManager::i());
    QVERIFY(m_first->apply());
    // Two edited fields of one group are handed back together, with a single signal.
    QCOMPARE(log.emitted(), QStringList{QStringLiteral("sigI18nSettingsChanged")});
    QCOMPARE(stored(QStringLiteral("i18n/double_format/decimal")), QStringLiteral(","));
    QCOMPARE(stored(QStringLiteral("i18n/double_format/thousand")), QStringLiteral("."));
    QCOMPARE(KsSettingsManager::i().getI18nSettings().getDoubleFormat().toString(1234.5, 1),
             QStringLiteral("1.234,5"));
    QCOMPARE(shown(m_second.get(), QStringLiteral("decimalPoint")), QVariant(QStringLiteral(",")));
}

void TstPreferencesDialog::otherWindowKeepsItsEditsOfOtherGroups()
{
    // The second window edits the page; the first applies a regional change.
    QVERIFY(enter(m_second.get(), QStringLiteral("marginRight"), QStringLiteral("33")));
    QVERIFY(enter(m_first.get(), QStringLiteral("unit"), int(KsUnit::Point)));
    QVERIFY(m_first->apply());

    // The regional change has arrived in the second window, whose own page edit is still pending.
    QCOMPARE(shown(m_second.get(), QStringLiteral("unit")), QVariant(int(KsUnit::Point)));
    QCOMPARE(shown(m_second.get(), QStringLiteral("marginRight")), QVariant(QStringLiteral("33")));
    QVERIFY(m_second->isModified());

    SignalLog log(KsSettingsManager::i());
    QVERIFY(m_second->apply());
    // The unit shown in the second window was loaded and not edited there, so applying hands back
    // the page group alone and the unit stays Point.
    QCOMPARE(log.emitted(), QStringList{QStringLiteral("sigPageSettingsChanged")});
    // The 33 millimetres typed are 330 tenths in the manager.
    QCOMPARE(KsSettingsManager::i().getPageSettings().getMargin(KsMargins::Right), 330.0);
    QCOMPARE(KsSettingsManager::i().getI18nSettings().getUnit().getType(), KsUnit::Point);
    QCOMPARE(shown(m_first.get(), QStringLiteral("marginRight")), QVariant(QStringLiteral("33")));
}

void TstPreferencesDialog::cancelDropsTheEdits()
{
    SignalLog log(KsSettingsManager::i());
    QVERIFY(enter(m_first.get(), QStringLiteral("orientation"), int(KsOrientation::Landscape)));
    // Also leaves an entry in error, so the test covers that Cancel drops the error along with the
    // edits.
    QVERIFY(enter(m_first.get(), QStringLiteral("marginLeft"), QStringLiteral("-1")));
    button(m_first.get(), QDialogButtonBox::Cancel)->click();

    QVERIFY(!m_first->isVisible());
    QCOMPARE(log.emitted(), QStringList());
    QVERIFY(!QFile::exists(RvTest::storeFile()));
    // Cancel hides the dialog without destroying it, so its fields can still be read and have to
    // show the manager's values again.
    QCOMPARE(shown(m_first.get(), QStringLiteral("orientation")), QVariant(int(KsOrientation::Portrait)));
    QVERIFY(!m_first->hasErrors());
    QVERIFY(!m_first->isModified());
}

void TstPreferencesDialog::launchPreviewUsesTheConfiguredRange()
{
    const auto* range = m_first->findChild<QLabel*>(QStringLiteral("portRange"));
    QCOMPARE(range->text(), QStringLiteral("50000 to 50009"));
    auto* port = m_first->findChild<QSpinBox*>(QStringLiteral("launchPort"));
    const auto* arguments = m_first->findChild<QLineEdit*>(QStringLiteral("launchArguments"));
    QVERIFY(arguments->isReadOnly());

    auto* random = m_first->findChild<QPushButton*>(QStringLiteral("randomPort"));
    // Collects the distinct ports. With ten to choose from, 200 even draws giving one port
    // throughout is practically impossible, so a single element means the port is not drawn again.
    QSet<int> drawn;
    for (int i = 0; i < 200; ++i) {
        random->click();
        QVERIFY(port->value() >= 50000 && port->value() <= 50009);
        // Checked after each click, including those that draw the port already shown and so change
        // nothing in the spin box.
        QCOMPARE(arguments->text(),
                 QStringLiteral("-JV true -JVport %1 -JVaddr 10.1.2.3").arg(port->value()));
        drawn.insert(port->value());
    }
    QVERIFY2(drawn.size() > 1, "the random port is drawn anew");

    QVERIFY(enter(m_first.get(), QStringLiteral("launchPort"), 50003));
    QCOMPARE(arguments->text(), QStringLiteral("-JV true -JVport 50003 -JVaddr 10.1.2.3"));
    // 60000 lies above the range, so the box holds 50009 instead and enter() reports the mismatch.
    QVERIFY(!enter(m_first.get(), QStringLiteral("launchPort"), 60000));
    // The preview is no setting.
    QVERIFY(!m_first->isModified());
}

void TstPreferencesDialog::everyStoredControlHasALabelledBox()
{
    const QStringList names = KsUiSettings::getToolBarNames() + KsUiSettings::getVariableControlNames();
    // Keeps the loop from passing on an empty or shortened list, and asks for attention here when
    // a control is added.
    QCOMPARE(names.size(), 10);
    for (const QString& name : names) {
        auto* check = m_first->findChild<QCheckBox*>(name);
        QVERIFY2(check, qPrintable(name));
        // A box without a label of its own would show the bare name.
        QVERIFY2(!check->text().isEmpty() && check->text() != name, qPrintable(name));
    }
}

// The dialog names stored numbers as folivane-settings describes them.
void TstPreferencesDialog::valuesAreNamed()
{
    auto* scheme = m_first->findChild<QSpinBox*>(QStringLiteral("scheme"));
    QVERIFY(scheme);
    QCOMPARE(scheme->text(), QStringLiteral("0 (standard)"));
    QVERIFY(enter(m_first.get(), QStringLiteral("scheme"), -7));
    QCOMPARE(scheme->text(), QStringLiteral("-7 (the application's own)"));
    // Pairs the object name of a combo box with the settings key whose described choices it has to
    // offer, in the same order.
    const struct {
        const char* field;
        const char* key;
    } combos[] = {{"dpiType", "general/state_dpi"}, {"orientation", "page/orientation"}};
    for (const auto& c : combos) {
        auto* combo = m_first->findChild<QComboBox*>(QLatin1String(c.field));
        QVERIFY(combo);
        const auto choices = SettingsDescriptions::choices(QLatin1String(c.key));
        QCOMPARE(combo->count(), choices.size());
        for (int i = 0; i < combo->count(); ++i) {
            QCOMPARE(combo->itemData(i).toString(), choices.at(i).value);
            // Case is ignored, so the dialog may capitalise a name that the description writes in
            // lower case.
            QCOMPARE(combo->itemText(i).toLower(), choices.at(i).name.toLower());
        }
    }
    QVERIFY(!scheme->toolTip().isEmpty());
}

// Another program saves the store: an unmodified tab shows the new value, a
// tab with edits keeps them and says that the stored values changed.
void TstPreferencesDialog::followsSavesElsewhere()
{
    KsSettingsManager::i().setStoreWatched(true);
    // Handing the page settings back unchanged creates the store file, which init() leaves
    // missing, so that there is something to watch.
    KsSettingsManager::i().setPageSettings(KsSettingsManager::i().getPageSettings());
    QVERIFY(enter(m_second.get(), QStringLiteral("marginRight"), QStringLiteral("33")));
    auto* notice = m_second->findChild<QLabel*>(QStringLiteral("storedChange"));
    QVERIFY(notice);
    QVERIFY(notice->isHidden());
    {
        // The block ends the life of the store object, which writes the value out. 770 tenths are
        // the 77 millimetres expected below.
        auto store = RvTest::openStore();
        store->setValue(QStringLiteral("page/margin/left"), 770.0); // as another program would
    }
    // The change arrives through the event loop, so the check is repeated for up to ten seconds.
    // The first window has no edits and takes the new margin over.
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_first.get(), QStringLiteral("marginLeft")),
                              QVariant(QStringLiteral("77")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isHidden(), 10000);
    QVERIFY(notice->text().contains(QStringLiteral("Page")));
    QCOMPARE(shown(m_second.get(), QStringLiteral("marginRight")), QVariant(QStringLiteral("33")));
    QVERIFY(m_second->isModified());
    // A window without edits has nothing to keep apart from the stored values, so it shows no
    // notice.
    QVERIFY(m_first->findChild<QLabel*>(QStringLiteral("storedChange"))->isHidden());
}

// Each row edits one field in the first window while another field of the same group changes
// elsewhere. Fields and store may use different units: a margin of 77 is stored as 770.
void TstPreferencesDialog::applyWritesOnlyTheEditedFields_data()
{
    QTest::addColumn<QString>("name"); // the field the user edits in the first window
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("storedValue");
    QTest::addColumn<QString>("otherName"); // a field of the same group changed elsewhere meanwhile
    QTest::addColumn<QVariant>("otherValue");
    QTest::addColumn<QString>("otherKey");
    QTest::addColumn<QString>("otherStoredValue");
    QTest::addColumn<bool>("byProgram"); // saved by another program, or by the second window

    QTest::newRow("grid spacing down, across by another program")
        << "gridDy" << QVariant(25) << "general/grid/dy" << "25"
        << "gridDx" << QVariant(99) << "general/grid/dx" << "99" << true;
    QTest::newRow("grid spacing down, across by another window")
        << "gridDy" << QVariant(25) << "general/grid/dy" << "25"
        << "gridDx" << QVariant(99) << "general/grid/dx" << "99" << false;
    QTest::newRow("right margin, left by another program")
        << "marginRight" << QVariant("33") << "page/margin/right" << "330"
        << "marginLeft" << QVariant("77") << "page/margin/left" << "770" << true;
    QTest::newRow("unit, spell check by another window")
        << "unit" << QVariant(int(KsUnit::Inch)) << "i18n/unit/type" << "2"
        << "spellCheck" << QVariant(false) << "i18n/spell_settings/is_spell_check_on" << "false" << false;
    QTest::newRow("big icons, a panel by another window")
        << "bigIcons" << QVariant(true) << "ui/use_big_icons" << "true"
        << "KsDocumentVariableDockWidget" << QVariant(true) << "ui/show_document_variables" << "true"
        << false;
    QTest::newRow("tool selection, increments by another window")
        << "toolSelectionMode" << QVariant(3) << "zev/selection_property/tool_selection_mode" << "3"
        << "incrementMode" << QVariant(0) << "zev/selection_property/increment_mode" << "0" << false;
}

// Apply hands back the fields the user changed, onto what the manager holds
// then: a value saved elsewhere meanwhile in another field of the group stays.
void TstPreferencesDialog::applyWritesOnlyTheEditedFields()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, key);
    QFETCH(QString, storedValue);
    QFETCH(QString, otherName);
    QFETCH(QVariant, otherValue);
    QFETCH(QString, otherKey);
    QFETCH(QString, otherStoredValue);
    QFETCH(bool, byProgram);

    KsSettingsManager& manager = KsSettingsManager::i();
    manager.setStoreWatched(true);
    manager.setGeneralSettings(manager.getGeneralSettings()); // the store exists
    QVERIFY(shown(m_first.get(), name) != value);
    // As with the edited field, the other value must differ from the default, or its survival
    // would prove nothing.
    QVERIFY(shown(m_first.get(), otherName) != otherValue);
    QVERIFY(enter(m_first.get(), name, value));

    if (byProgram) {
        auto store = RvTest::openStore();
        // Written as a number, so a row with byProgram set needs a numeric otherStoredValue; the
        // text "false" would be written as 0.
        store->setValue(otherKey, otherStoredValue.toDouble());
    } else {
        QVERIFY(enter(m_second.get(), otherName, otherValue));
        QVERIFY(m_second->apply());
    }
    // The second window has no pending edit in either case, so it shows the other value and serves
    // as the sign that the change has reached the dialogs.
    QTRY_COMPARE_WITH_TIMEOUT(shown(m_second.get(), otherName), otherValue, 10000);
    auto* notice = m_first->findChild<QLabel*>(QStringLiteral("storedChange"));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isHidden(), 10000);
    QVERIFY(notice->text().contains(QStringLiteral("the stored values of the fields you left alone")));
    // The notice must not cost the user the edit: the field keeps the typed value and the window
    // stays modified until Apply.
    QCOMPARE(shown(m_first.get(), name), value);
    QVERIFY(m_first->isModified());

    QVERIFY(m_first->apply());
    QCOMPARE(stored(key), storedValue);
    // Writing the whole group as the first window had loaded it would put the old value back under
    // this key.
    QCOMPARE(stored(otherKey), otherStoredValue);
    // The first window now shows what it applied onto.
    QCOMPARE(shown(m_first.get(), otherName), otherValue);
    QCOMPARE(shown(m_first.get(), name), value);
    QCOMPARE(shown(m_second.get(), name), value);
    QVERIFY(!m_first->isModified());
    QVERIFY(notice->isHidden());
}

void TstPreferencesDialog::screenshots()
{
    const QString dir = QStringLiteral(RV_SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(dir));
    auto* tabs = m_first->findChild<QTabWidget*>(QStringLiteral("tabs"));
    // In the order of the tabs, since the index of the tab picks the name. The count is checked
    // next so that the loop stays inside the array.
    const char* const names[] = {"regional", "page", "interface", "general", "simulation-link"};
    QCOMPARE(tabs->count(), 5);
    m_first->resize(m_first->sizeHint());
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        const QImage image = m_first->grab().toImage();
        QVERIFY(!image.isNull());
        // A blank picture (no text, no frames) has a single colour.
        QSet<QRgb> colours;
        // Samples each third pixel in both directions and starts no further row once three colours
        // are found, so a normal page is settled quickly.
        for (int y = 0; y < image.height() && colours.size() < 3; y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() >= 3, names[i]);
        const QString file = dir + QStringLiteral("/preferences-%1.png").arg(QLatin1String(names[i]));
        QVERIFY2(image.save(file), qPrintable(file));
    }
}

int main(int argc, char** argv)
{
    // RV_TEST_MAIN builds a QGuiApplication; the dialog needs a QApplication.
    RvTest::isolateEnvironment();
    QApplication app(argc, argv);
    // The environment is set up before the application object, which reads it when it starts; the
    // store is isolated after it and before qExec() runs the first test.
    RvTest::isolateStore();
    TstPreferencesDialog tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_preferencesdialog.moc"
