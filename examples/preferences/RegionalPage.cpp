/*
 * Edits a copy of the regional settings group, m_settings, through combo boxes and text entries.
 * load() fills the widgets from the manager's group; after that each update handler reads its
 * widgets, writes an accepted value into the copy and emits edited(). A refused number, date or
 * time format leaves the last accepted one in the copy and puts up a message, which makes
 * hasErrors() true. While load() runs, isLoading() keeps the handlers from treating the widget
 * changes as edits. apply() hands the copy over through the base class.
 */
#include "RegionalPage.h"

#include <KsSettingsManager.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Fixed samples, so that the page looks the same on every day.
const QDate kSampleDate(2024, 3, 28);
const QTime kSampleTime(14, 5, 30);
// Negative, above a thousand and with a fraction, so that the sign, the grouping and the decimal
// point have something to act on.
const double kSampleNumber = -1234567.891;

// The two texts are only marked for translation here and are translated when used, so they follow
// the translator loaded by then. The object name is also what addFields() looks the entry up by.
struct NumberChar
{
    const char* objectName;
    const char* label;
    const char* name; // as used inside a message
};

// In the order of KsDoubleFormat::setAll's arguments.
const NumberChar kNumberChars[5] = {
    {"decimalPoint", QT_TRANSLATE_NOOP("RegionalPage", "Decimal point"),
     QT_TRANSLATE_NOOP("RegionalPage", "decimal point")},
    {"exponential", QT_TRANSLATE_NOOP("RegionalPage", "Exponent"),
     QT_TRANSLATE_NOOP("RegionalPage", "exponent mark")},
    {"minusSign", QT_TRANSLATE_NOOP("RegionalPage", "Minus"),
     QT_TRANSLATE_NOOP("RegionalPage", "minus sign")},
    {"plusSign", QT_TRANSLATE_NOOP("RegionalPage", "Plus"),
     QT_TRANSLATE_NOOP("RegionalPage", "plus sign")},
    {"separator", QT_TRANSLATE_NOOP("RegionalPage", "Thousands"),
     QT_TRANSLATE_NOOP("RegionalPage", "thousands separator")},
};

// For the functions outside the class, which have no tr(). The context must equal the one in the
// QT_TRANSLATE_NOOP marks, or the lookup falls back to the source text.
QString translated(const char* text)
{
    return QCoreApplication::translate("RegionalPage", text);
}

// An empty entry gives a null character, which numberFormatProblem() reports as missing.
QChar charOf(const QLineEdit* edit)
{
    const QString text = edit->text();
    return text.size() == 1 ? text.at(0) : QChar();
}

// Why KsDoubleFormat refused these characters, for the user.
QString numberFormatProblem(const QChar (&chars)[5])
{
    for (int i = 0; i < 5; ++i) {
        const QString name = translated(kNumberChars[i].name);
        // Tested first because a null character is not printable either, and an empty entry would
        // otherwise get the message about printable characters.
        if (chars[i].isNull())
            return translated("Enter one character as the %1.").arg(name);
        if (chars[i].isDigit())
            return translated("The %1 cannot be a digit.").arg(name);
        if (!chars[i].isPrint())
            return translated("The %1 must be a printable character.").arg(name);
    }
    // Reached once each character is valid alone. With ',' as both decimal point and separator, i
    // = 0 and j = 4 meet, and the message names those two. Only the first clash is reported.
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) {
            if (chars[i] == chars[j]) {
                return translated("The %1 and the %2 must differ.")
                    .arg(translated(kNumberChars[i].name), translated(kNumberChars[j].name));
            }
        }
    }
    // For a refusal by setAll() that none of the tests above explains, so that the message is not
    // empty: an empty one would count as no error.
    return translated("These characters do not form a number format.");
}

// The type goes in as item data, and the page finds and reads entries by that data, not by row.
void addLanguages(QComboBox* combo)
{
    for (int t = 0; t < CvLanguage::TypeCount; ++t)
        combo->addItem(CvLanguage(CvLanguage::Type(t)).getName(), t);
}

// Relies on the predefined types being numbered from 0 without gaps: the loop ends at the first
// number that is not one.
template <class Format>
void addFormats(QComboBox* combo)
{
    for (int t = 0; Format::isPredefinedType(t); ++t)
        combo->addItem(Format::predefinedFormat(typename Format::Type(t)), t);
    combo->addItem(translated("Custom"), int(Format::Custom));
}

// For use within load() only: both setters fire the change signals, and outside it the handlers
// would take a half-set pair of widgets for an edit.
template <class Format>
void showFormat(QComboBox* type, QLineEdit* text, const Format& format)
{
    type->setCurrentIndex(type->findData(int(format.getType())));
    text->setText(format.getFormat());
    text->setReadOnly(format.getType() != Format::Custom);
}

// The format that the two entries describe; false when it is refused. A
// predefined type shows its format text, which a switch to Custom starts from.
template <class Format>
bool formatFromEntries(const QComboBox* type, QLineEdit* text, Format* format)
{
    const int t = type->currentData().toInt();
    // Set before the format is judged, so that choosing Custom opens the entry even when its
    // present text is refused.
    text->setReadOnly(t != Format::Custom);
    if (t == Format::Custom)
        return format->setCustom(text->text());
    if (!format->setType(typename Format::Type(t)))
        return false;
    // Without the blocker, setText() would emit textChanged() and run the calling handler a second
    // time inside itself.
    const QSignalBlocker blocker(text);
    text->setText(format->getFormat());
    return true;
}
} // namespace

RegionalPage::RegionalPage(KsSettingsManager& manager, QWidget* parent)
    : PreferencesPage(manager, parent)
    , m_language(new QComboBox(this))
    , m_unit(new QComboBox(this))
    , m_numberSample(new QLabel(this))
    , m_numberMessage(addMessageLabel(QStringLiteral("numberFormatMessage")))
    , m_dateType(new QComboBox(this))
    , m_dateFormat(new QLineEdit(this))
    , m_dateSample(new QLabel(this))
    , m_dateMessage(addMessageLabel(QStringLiteral("dateFormatMessage")))
    , m_timeType(new QComboBox(this))
    , m_timeFormat(new QLineEdit(this))
    , m_timeSample(new QLabel(this))
    , m_timeMessage(addMessageLabel(QStringLiteral("timeFormatMessage")))
    , m_spellCheck(new QCheckBox(tr("Check spelling while typing"), this))
    , m_spellLanguage(new QComboBox(this))
{
    // addFields() finds the widgets by these names and skips a name it cannot find, so a renamed
    // widget would lose its tooltip and its lock without any notice.
    m_language->setObjectName(QStringLiteral("language"));
    m_unit->setObjectName(QStringLiteral("unit"));
    m_dateType->setObjectName(QStringLiteral("dateType"));
    m_dateFormat->setObjectName(QStringLiteral("dateFormat"));
    m_timeType->setObjectName(QStringLiteral("timeType"));
    m_timeFormat->setObjectName(QStringLiteral("timeFormat"));
    m_spellCheck->setObjectName(QStringLiteral("spellCheck"));
    m_spellLanguage->setObjectName(QStringLiteral("spellLanguage"));

    addLanguages(m_language);
    addLanguages(m_spellLanguage);
    addFormats<KsDateFormat>(m_dateType);
    addFormats<KsTimeFormat>(m_timeType);

    auto* general = new QFormLayout;
    general->addRow(tr("&Language:"), m_language);
    general->addRow(tr("Measurement &unit:"), m_unit);

    auto* numbers = new QGroupBox(tr("Numbers"), this);
    auto* numberGrid = new QGridLayout(numbers);
    for (int i = 0; i < 5; ++i) {
        auto* edit = new QLineEdit(numbers);
        edit->setObjectName(QLatin1String(kNumberChars[i].objectName));
        edit->setMaxLength(1);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 3);
        m_numberChars[i] = edit;
        auto* label = new QLabel(tr(kNumberChars[i].label), numbers);
        label->setBuddy(edit);
        numberGrid->addWidget(label, 0, i, Qt::AlignHCenter);
        numberGrid->addWidget(edit, 1, i, Qt::AlignHCenter);
        connect(edit, &QLineEdit::textChanged, this, &RegionalPage::updateNumberFormat);
    }
    numberGrid->addWidget(m_numberSample, 1, 5);
    numberGrid->setColumnStretch(5, 1);
    numberGrid->addWidget(m_numberMessage, 2, 0, 1, 6);

    auto* dates = new QGroupBox(tr("Dates and times"), this);
    auto* dateGrid = new QGridLayout(dates);
    dateGrid->addWidget(new QLabel(tr("Date:"), dates), 0, 0);
    dateGrid->addWidget(m_dateType, 0, 1);
    dateGrid->addWidget(m_dateFormat, 0, 2);
    dateGrid->addWidget(m_dateSample, 0, 3);
    dateGrid->addWidget(m_dateMessage, 1, 1, 1, 3);
    dateGrid->addWidget(new QLabel(tr("Time:"), dates), 2, 0);
    dateGrid->addWidget(m_timeType, 2, 1);
    dateGrid->addWidget(m_timeFormat, 2, 2);
    dateGrid->addWidget(m_timeSample, 2, 3);
    dateGrid->addWidget(m_timeMessage, 3, 1, 1, 3);
    dateGrid->setColumnStretch(3, 1);

    auto* spelling = new QGroupBox(tr("Spell checking"), this);
    auto* spellForm = new QFormLayout(spelling);
    spellForm->addRow(m_spellCheck);
    spellForm->addRow(tr("Dictionary &language:"), m_spellLanguage);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addWidget(numbers);
    layout->addWidget(dates);
    layout->addWidget(spelling);
    layout->addStretch();

    // QOverload picks the int signal by its signature, as the name alone can be ambiguous. The
    // signal also fires on changes made by code, hence the isLoading() tests in the handlers.
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_language, indexChanged, this, &RegionalPage::updateLanguage);
    connect(m_unit, indexChanged, this, &RegionalPage::updateUnit);
    connect(m_dateType, indexChanged, this, &RegionalPage::updateDateFormat);
    connect(m_dateFormat, &QLineEdit::textChanged, this, &RegionalPage::updateDateFormat);
    connect(m_timeType, indexChanged, this, &RegionalPage::updateTimeFormat);
    connect(m_timeFormat, &QLineEdit::textChanged, this, &RegionalPage::updateTimeFormat);
    connect(m_spellCheck, &QCheckBox::toggled, this, &RegionalPage::updateSpellCheck);
    connect(m_spellLanguage, indexChanged, this, &RegionalPage::updateSpellCheck);

    followGroup<KsI18nSettings>();
    // The keys the fields edit, for their tooltips and the administrator's locks.
    addFields({{"language", "i18n/language2"},
               {"unit", "i18n/unit/type"},
               {"dateType", "i18n/date_format/type"},
               {"dateFormat", "i18n/date_format/format"},
               {"timeType", "i18n/time_format/type"},
               {"timeFormat", "i18n/time_format/format"},
               {"decimalPoint", "i18n/double_format/decimal"},
               {"exponential", "i18n/double_format/exponential"},
               {"minusSign", "i18n/double_format/minus"},
               {"plusSign", "i18n/double_format/plus"},
               {"separator", "i18n/double_format/thousand"},
               {"spellCheck", "i18n/spell_settings/is_spell_check_on"},
               {"spellLanguage", "i18n/spell_settings/language2"}});
    // Comes last, as load() needs the filled combo boxes and the entries. It is called here and
    // not in the base constructor, where the virtual load() would not yet reach this class.
    reload();
}

// Compares what would be stored, so an entry changed and then set back is no edit. A refused entry
// does not count either, because it never reaches m_settings; hasErrors() reports it.
bool RegionalPage::isModified() const
{
    return isModifiedFrom(m_settings);
}

// Call it only while hasErrors() is false: beside a refused entry the copy still holds the last
// accepted format, and that would be stored instead.
void RegionalPage::apply()
{
    applyEdits(m_settings);
}

void RegionalPage::load()
{
    m_settings = managed<KsI18nSettings>();
    // Taken from the untouched copy: this is the baseline against which apply() later tells the
    // user's changes from values saved elsewhere.
    setLoaded(m_settings);

    m_language->setCurrentIndex(m_language->findData(int(m_settings.getLanguage().getType())));

    const KsUnit& unit = m_settings.getUnit();
    // Rebuilt on each load, unlike the other combo boxes, because the custom entry depends on the
    // group. Clearing leaves no current item, whose data reads as 0; without the loading guard
    // updateUnit() would write unit type 0 into the copy.
    m_unit->clear();
    for (int t = 0; KsUnit::isPredefinedType(t); ++t)
        m_unit->addItem(KsUnit(KsUnit::Type(t)).getName(), t);
    if (unit.getType() == KsUnit::Custom) {
        // The combo box item carries just the type number, so the whole definition is kept here
        // for updateUnit() to restore if the user picks another unit and then comes back.
        m_customUnit = unit;
        m_unit->addItem(tr("%1 (custom)").arg(unit.getName()), int(KsUnit::Custom));
    }
    m_unit->setCurrentIndex(m_unit->findData(int(unit.getType())));

    const KsDoubleFormat& format = m_settings.getDoubleFormat();
    // Same order as kNumberChars, which decides the entry each character lands in.
    const QChar chars[5] = {format.getDecimalPoint(), format.getExponential(),
                            format.getMinusSign(), format.getPlusSign(), format.getSeparator()};
    // The entries change one at a time. Going from '.' and ',' to ',' and '.', both hold ',' for a
    // moment, which the handler would refuse if it were not held off by isLoading().
    for (int i = 0; i < 5; ++i)
        m_numberChars[i]->setText(QString(chars[i]));
    showNumberSample();

    showFormat(m_dateType, m_dateFormat, m_settings.getDateFormat());
    m_dateSample->setText(m_settings.getDateFormat().toString(kSampleDate));
    showFormat(m_timeType, m_timeFormat, m_settings.getTimeFormat());
    m_timeSample->setText(m_settings.getTimeFormat().toString(kSampleTime));

    m_spellCheck->setChecked(m_settings.isSpellCheckOn());
    m_spellLanguage->setCurrentIndex(
        m_spellLanguage->findData(int(m_settings.getSpellLanguage().getType())));
    // May enable a field whose key is locked; the edited() that reload() emits after load() makes
    // the base class disable it again.
    m_spellLanguage->setEnabled(m_settings.isSpellCheckOn());
}

void RegionalPage::updateLanguage()
{
    if (isLoading())
        return;
    m_settings.setLanguage(CvLanguage(CvLanguage::Type(m_language->currentData().toInt())));
    Q_EMIT edited();
}

void RegionalPage::updateUnit()
{
    if (isLoading())
        return;
    const int type = m_unit->currentData().toInt();
    m_settings.setUnit(type == KsUnit::Custom ? m_customUnit : KsUnit(KsUnit::Type(type)));
    Q_EMIT edited();
}

void RegionalPage::updateNumberFormat()
{
    if (isLoading())
        return;
    QChar chars[5];
    // All five are read again whichever one changed, since they are judged against each other.
    for (int i = 0; i < 5; ++i)
        chars[i] = charOf(m_numberChars[i]);
    // setAll takes the five together, so swapping the decimal point and the
    // separator passes once both are typed; the last accepted format stays
    // in the copy meanwhile, and Apply is blocked by the message.
    KsDoubleFormat format = m_settings.getDoubleFormat();
    if (format.setAll(chars[0], chars[1], chars[2], chars[3], chars[4])) {
        m_settings.setDoubleFormat(format);
        setMessage(m_numberMessage, QString());
        showNumberSample();
    } else {
        setMessage(m_numberMessage, numberFormatProblem(chars));
        // The copy still holds the older format, and its example would not match what the entries
        // show.
        m_numberSample->clear();
    }
    // Sent after a refusal too, as the dialog disables OK and Apply in response to this signal.
    Q_EMIT edited();
}

// Serves both the type and the text entry. It starts from a fresh format because the two entries
// describe it completely; the copy is replaced only once they are accepted.
void RegionalPage::updateDateFormat()
{
    if (isLoading())
        return;
    KsDateFormat format;
    if (formatFromEntries(m_dateType, m_dateFormat, &format)) {
        m_settings.setDateFormat(format);
        setMessage(m_dateMessage, QString());
        m_dateSample->setText(format.toString(kSampleDate));
    } else {
        setMessage(m_dateMessage, tr("Enter a date format, such as dd.MM.yyyy."));
        m_dateSample->clear();
    }
    Q_EMIT edited();
}

// Works like updateDateFormat() but with its own message label, so accepting a time does not clear
// a refusal of the date.
void RegionalPage::updateTimeFormat()
{
    if (isLoading())
        return;
    KsTimeFormat format;
    if (formatFromEntries(m_timeType, m_timeFormat, &format)) {
        m_settings.setTimeFormat(format);
        setMessage(m_timeMessage, QString());
        m_timeSample->setText(format.toString(kSampleTime));
    } else {
        setMessage(m_timeMessage, tr("Enter a time format, such as HH:mm."));
        m_timeSample->clear();
    }
    Q_EMIT edited();
}

void RegionalPage::updateSpellCheck()
{
    if (isLoading())
        return;
    m_settings.setSpellCheckOn(m_spellCheck->isChecked());
    // Stored even with checking switched off, so the chosen dictionary is not lost.
    m_settings.setSpellLanguage(
        CvLanguage(CvLanguage::Type(m_spellLanguage->currentData().toInt())));
    // Must come before edited(), whose base class handler disables locked fields again; the other
    // way round, a locked dictionary language would stay enabled.
    m_spellLanguage->setEnabled(m_spellCheck->isChecked());
    Q_EMIT edited();
}

// Reads the copy and not the entries, so a new format has to be set in m_settings before the call.
void RegionalPage::showNumberSample()
{
    m_numberSample->setText(
        tr("Example: %1").arg(m_settings.getDoubleFormat().toString(kSampleNumber, 2)));
}
