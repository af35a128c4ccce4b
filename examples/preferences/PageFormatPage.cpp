/*
 * Edits the page settings on the page's own copy, m_settings. load() takes the copy and fills the
 * fields, the update functions write changes back and emit edited(), and apply() passes the copy
 * to the base class. Lengths are stored in tenths of a millimetre but shown and typed in
 * millimetres, and the helpers at the top convert between them. A margin reaches the copy only if
 * it can be read as a number and the page format accepts it; otherwise a message appears beside
 * its field.
 */
#include "PageFormatPage.h"

#include <SettingsDescriptions.h>

#include <KsSettingsManager.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {
struct MarginEntry
{
    // Used for reading and writing the margin, so the order of the rows decides only where the
    // fields stand.
    KsMargins::Type type;
    const char* objectName;
    const char* label;
};

// A row's index also picks its field and its message label. The array's size is fixed by Count, so
// with too few rows the rest would be zeroed, with null names and labels.
const MarginEntry kMarginEntries[KsMargins::Count] = {
    {KsMargins::Left, "marginLeft", QT_TRANSLATE_NOOP("PageFormatPage", "Left:")},
    {KsMargins::Right, "marginRight", QT_TRANSLATE_NOOP("PageFormatPage", "Right:")},
    {KsMargins::HeaderTop, "marginHeaderTop", QT_TRANSLATE_NOOP("PageFormatPage", "Above the header:")},
    {KsMargins::HeaderBottom, "marginHeaderBottom",
     QT_TRANSLATE_NOOP("PageFormatPage", "Below the header:")},
    {KsMargins::BodyTop, "marginBodyTop", QT_TRANSLATE_NOOP("PageFormatPage", "Above the body:")},
    {KsMargins::BodyBottom, "marginBodyBottom", QT_TRANSLATE_NOOP("PageFormatPage", "Below the body:")},
    {KsMargins::FooterTop, "marginFooterTop", QT_TRANSLATE_NOOP("PageFormatPage", "Above the footer:")},
    {KsMargins::FooterBottom, "marginFooterBottom",
     QT_TRANSLATE_NOOP("PageFormatPage", "Below the footer:")},
};

// The page format counts in tenths of a millimetre; the user in millimetres.
constexpr double kTenthsPerMm = 10.0;

QString millimetres(double tenths)
{
    // With 'g', trailing zeros are dropped: 2100 becomes "210" and 2159 becomes "215.9" where the
    // locale uses a point.
    return QLocale().toString(tenths / kTenthsPerMm, 'g', 12);
}

// In the user's locale, or with a point as C writes it.
bool parseMillimetres(const QString& text, double* mm)
{
    bool ok = false;
    *mm = QLocale().toDouble(text.trimmed(), &ok);
    // The user's locale comes first, so a text both can read has the user's meaning. With a
    // decimal comma, "2,5" is read by the locale.
    if (!ok)
        *mm = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

QString paperText(const KsPaper& paper)
{
    // A paper named "Card" of 1000 by 1500 gives "Card (100 × 150 mm)".
    const QSize size = paper.getSize();
    return PageFormatPage::tr("%1 (%2 × %3 mm)")
        .arg(paper.getName(), millimetres(size.width()), millimetres(size.height()));
}
} // namespace

PageFormatPage::PageFormatPage(KsSettingsManager& manager, QWidget* parent)
    : PreferencesPage(manager, parent)
    , m_paper(new QComboBox(this))
    , m_orientation(new QComboBox(this))
    , m_pageSize(new QLabel(this))
    , m_header(new QCheckBox(tr("Pages have a &header"), this))
    , m_footer(new QCheckBox(tr("Pages have a &footer"), this))
{
    m_paper->setObjectName(QStringLiteral("paper"));
    m_orientation->setObjectName(QStringLiteral("orientation"));
    m_pageSize->setObjectName(QStringLiteral("pageSize"));
    m_header->setObjectName(QStringLiteral("header"));
    m_footer->setObjectName(QStringLiteral("footer"));
    // Named as folivane-settings names the stored values.
    for (const SettingsDescriptions::Choice& c :
         SettingsDescriptions::choices(QStringLiteral("page/orientation")))
        m_orientation->addItem(c.name.left(1).toUpper() + c.name.mid(1), c.value.toInt());

    auto* paper = new QGroupBox(tr("Paper"), this);
    auto* paperForm = new QFormLayout(paper);
    paperForm->addRow(tr("&Size:"), m_paper);
    paperForm->addRow(tr("&Orientation:"), m_orientation);
    paperForm->addRow(tr("Page:"), m_pageSize);

    auto* margins = new QGroupBox(tr("Margins"), this);
    auto* marginGrid = new QGridLayout(margins);
    // Builds one grid row per margin: label, field, unit and message.
    for (int i = 0; i < KsMargins::Count; ++i) {
        const MarginEntry& entry = kMarginEntries[i];
        auto* edit = new QLineEdit(margins);
        edit->setObjectName(QLatin1String(entry.objectName));
        edit->setAlignment(Qt::AlignRight);
        // Room for about ten digits, so the message column gets the remaining width.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
        m_margins[i] = edit;
        // Named after the field, as in "marginLeftMessage".
        m_marginMessages[i] = addMessageLabel(QLatin1String(entry.objectName) + QLatin1String("Message"));
        auto* label = new QLabel(tr(entry.label), margins);
        label->setBuddy(edit);
        marginGrid->addWidget(label, i, 0);
        marginGrid->addWidget(edit, i, 1);
        marginGrid->addWidget(new QLabel(tr("mm"), margins), i, 2);
        marginGrid->addWidget(m_marginMessages[i], i, 3);
        // Captures i by value, as the loop variable is gone by the time the signal comes. The
        // index leads updateMargin() to the field, the message and the margin type.
        connect(edit, &QLineEdit::textChanged, this, [this, i] { updateMargin(i); });
    }
    marginGrid->setColumnStretch(3, 1);

    auto* parts = new QGroupBox(tr("Header and footer"), this);
    auto* partsLayout = new QVBoxLayout(parts);
    partsLayout->addWidget(m_header);
    partsLayout->addWidget(m_footer);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paper);
    layout->addWidget(margins);
    layout->addWidget(parts);
    layout->addStretch();

    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    // Paper and orientation share one slot, since the page size shown depends on the page format
    // as a whole.
    connect(m_paper, indexChanged, this, &PageFormatPage::updatePaper);
    connect(m_orientation, indexChanged, this, &PageFormatPage::updatePaper);
    connect(m_header, &QCheckBox::toggled, this, &PageFormatPage::updateHeaderFooter);
    connect(m_footer, &QCheckBox::toggled, this, &PageFormatPage::updateHeaderFooter);

    followGroup<KsPageSettings>();
    // The keys the fields edit, for their tooltips and the administrator's locks.
    addFields({{"paper", "page/format/type"},
               {"orientation", "page/orientation"},
               {"header", "page/is_header_on"},
               {"footer", "page/is_footer_on"},
               {"marginLeft", "page/margin/left"},
               {"marginRight", "page/margin/right"},
               {"marginHeaderTop", "page/margin/head_top"},
               {"marginHeaderBottom", "page/margin/head_bottom"},
               {"marginBodyTop", "page/margin/body_top"},
               {"marginBodyBottom", "page/margin/body_bottom"},
               {"marginFooterTop", "page/margin/foot_top"},
               {"marginFooterBottom", "page/margin/foot_bottom"}});
    // Last, because load() needs the combo boxes and all the margin fields in place.
    reload();
}

bool PageFormatPage::isModified() const
{
    return isModifiedFrom(m_settings);
}

void PageFormatPage::apply()
{
    applyEdits(m_settings);
}

void PageFormatPage::load()
{
    m_settings = managed<KsPageSettings>();
    setLoaded(m_settings);
    const KsPageFormat& format = m_settings.getPageFormat();

    const KsPaper& paper = format.getPaper();
    // Emptied on each load, or the papers would be listed again. Clearing and refilling move the
    // current index and emit signals, which updatePaper() ignores during loading.
    m_paper->clear();
    // Stops at the first number that is not predefined, so the types must run from 0 without a
    // gap; at present they are 0 to 4.
    for (int t = 0; KsPaper::isPredefinedType(t); ++t)
        m_paper->addItem(paperText(KsPaper(KsPaper::Type(t))), t);
    // The Custom entry exists only when the loaded paper is custom. It is remembered whole,
    // because its name and size cannot be rebuilt from the type number.
    if (paper.getType() == KsPaper::Custom) {
        m_customPaper = paper;
        m_paper->addItem(paperText(paper), int(KsPaper::Custom));
    }
    // Finds the entry by its type number, as Custom is 10000 but stands right after the predefined
    // papers.
    m_paper->setCurrentIndex(m_paper->findData(int(paper.getType())));
    m_orientation->setCurrentIndex(m_orientation->findData(int(format.getOrientation().getType())));
    // updatePaper() does nothing during loading, so the size is shown from here.
    showPageSize();

    for (int i = 0; i < KsMargins::Count; ++i)
        m_margins[i]->setText(millimetres(format.getMargin(kMarginEntries[i].type)));
    m_header->setChecked(format.isHeaderOn());
    m_footer->setChecked(format.isFooterOn());
}

void PageFormatPage::updatePaper()
{
    if (isLoading())
        return;
    const int type = m_paper->currentData().toInt();
    // Going back to the Custom entry after trying another paper restores the loaded name and size.
    m_settings.setPaper(type == KsPaper::Custom ? m_customPaper : KsPaper(KsPaper::Type(type)));
    m_settings.setOrientation(KsOrientation(KsOrientation::Type(m_orientation->currentData().toInt())));
    // Reads m_settings, so both the paper and the orientation must be stored first.
    showPageSize();
    Q_EMIT edited();
}

void PageFormatPage::updateMargin(int index)
{
    if (isLoading())
        return;
    QLabel* message = m_marginMessages[index];
    double mm = 0.0;
    // Runs at every keystroke, so half-typed or empty text arrives here as well; it brings up the
    // message and leaves the stored margin alone.
    if (!parseMillimetres(m_margins[index]->text(), &mm)) {
        setMessage(message, tr("Enter a number of millimetres."));
    } else {
        // The page format is the judge of what a margin may be.
        KsPageFormat format = m_settings.getPageFormat();
        // Typing 2.5 passes 25 tenths. The margin is tried on a copy of the format, which is
        // stored only if setMargin() accepts it.
        if (format.setMargin(kMarginEntries[index].type, mm * kTenthsPerMm)) {
            m_settings.setPageFormat(format);
            setMessage(message, QString());
        } else {
            setMessage(message, tr("Refused: negative or not finite."));
        }
    }
    // Emitted for refused text too; m_settings then still holds the last margin that was accepted.
    Q_EMIT edited();
}

void PageFormatPage::updateHeaderFooter()
{
    if (isLoading())
        return;
    // Both switches are written for a toggle of either one.
    m_settings.setHeaderOn(m_header->isChecked());
    m_settings.setFooterOn(m_footer->isChecked());
    Q_EMIT edited();
}

void PageFormatPage::showPageSize()
{
    // Asks the page format, not the paper, for the size of the page.
    const QSize size = m_settings.getPageFormat().getPageSize();
    m_pageSize->setText(tr("%1 × %2 mm").arg(millimetres(size.width()), millimetres(size.height())));
}
