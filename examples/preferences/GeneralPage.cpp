/*
 * Edits the general settings on the page's own copy, m_settings. load() takes the copy and fills
 * the widgets; widget signals then run update slots that write to the copy and emit edited();
 * apply() passes the copy to the base class. The update slots return at once while isLoading() is
 * true, so that filling the widgets does not count as an edit. The show functions have no such
 * check, because load() calls them to refresh texts derived from the copy.
 */
#include "GeneralPage.h"

#include <KsSettingsManager.h>
#include <SettingsDescriptions.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {
QSpinBox* spinBox(const char* objectName, int minimum, int maximum, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(objectName));
    // Qt clamps later setValue() calls to this range.
    box->setRange(minimum, maximum);
    return box;
}

QString capitalised(const QString& text)
{
    // An empty text stays empty, since left() and mid() both accept it.
    return text.left(1).toUpper() + text.mid(1);
}

QDoubleSpinBox* doubleSpinBox(const char* objectName, double minimum, double maximum,
                              QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setRange(minimum, maximum);
    // The box rounds its value to one decimal place, so 96.04 is held as 96.0.
    box->setDecimals(1);
    return box;
}
} // namespace

GeneralPage::GeneralPage(KsSettingsManager& manager, QWidget* parent)
    : PreferencesPage(manager, parent)
    , m_dpiType(new QComboBox(this))
    , m_userDpiWidth(doubleSpinBox("userDpiWidth", 1.0, 10000.0, this))
    , m_userDpiHeight(doubleSpinBox("userDpiHeight", 1.0, 10000.0, this))
    , m_effectiveDpi(new QLabel(this))
    , m_gridActive(new QCheckBox(tr("&Snap to the grid"), this))
    , m_gridVisible(new QCheckBox(tr("Show the &grid"), this))
    , m_gridDx(spinBox("gridDx", 0, 100000, this))
    , m_gridDy(spinBox("gridDy", 0, 100000, this))
    // The library keeps any scheme number; what a scheme looks like is the
    // application's business.
    , m_scheme(spinBox("scheme", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), this))
    , m_imageDpi(spinBox("imageDpi", 1, 10000, this))
    , m_jpgQuality(doubleSpinBox("jpgQuality", 0.0, 100.0, this))
{
    m_dpiType->setObjectName(QStringLiteral("dpiType"));
    m_effectiveDpi->setObjectName(QStringLiteral("effectiveDpi"));
    m_gridActive->setObjectName(QStringLiteral("gridActive"));
    m_gridVisible->setObjectName(QStringLiteral("gridVisible"));
    // The values' names and the fields' meanings are those folivane-settings
    // describes the keys with.
    for (const SettingsDescriptions::Choice& c :
         SettingsDescriptions::choices(QStringLiteral("general/state_dpi")))
        m_dpiType->addItem(capitalised(c.name), c.value.toInt());
    // The two user resolution boxes are halves of one stored size, so they share a key. A new
    // field needs a row here as well as its signal connection below.
    const struct {
        QWidget* widget;
        const char* key;
    } described[] = {{m_dpiType, "general/state_dpi"},
                     {m_userDpiWidth, "general/user_dpi"},
                     {m_userDpiHeight, "general/user_dpi"},
                     {m_gridActive, "general/grid/on"},
                     {m_gridVisible, "general/grid/visible"},
                     {m_gridDx, "general/grid/dx"},
                     {m_gridDy, "general/grid/dy"},
                     {m_scheme, "general/color_scheme"},
                     {m_imageDpi, "general/zev_image/dpi"},
                     {m_jpgQuality, "general/zev_image/jpg_quality"}};
    for (const auto& d : described)
        addField(d.widget, QLatin1String(d.key));
    m_userDpiWidth->setSuffix(tr(" dpi"));
    m_userDpiHeight->setSuffix(tr(" dpi"));
    m_gridDx->setSuffix(tr(" pt"));
    m_gridDy->setSuffix(tr(" pt"));
    m_imageDpi->setSuffix(tr(" dpi"));

    // The fields were created as children of the page. Adding them to a group's layout makes them
    // children of that group box.
    auto* screen = new QGroupBox(tr("Screen resolution"), this);
    auto* screenForm = new QFormLayout(screen);
    screenForm->addRow(tr("&Resolution:"), m_dpiType);
    auto* userDpi = new QHBoxLayout;
    userDpi->addWidget(m_userDpiWidth);
    userDpi->addWidget(new QLabel(tr("by"), screen));
    userDpi->addWidget(m_userDpiHeight);
    userDpi->addStretch();
    auto* userDpiLabel = new QLabel(tr("&My own:"), screen);
    // The field of this row is a layout, for which addRow() sets no buddy, so the label's shortcut
    // is tied to the width box by hand.
    userDpiLabel->setBuddy(m_userDpiWidth);
    screenForm->addRow(userDpiLabel, userDpi);
    screenForm->addRow(tr("In use:"), m_effectiveDpi);

    auto* grid = new QGroupBox(tr("Grid"), this);
    auto* gridForm = new QFormLayout(grid);
    gridForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    gridForm->addRow(m_gridActive);
    gridForm->addRow(m_gridVisible);
    gridForm->addRow(tr("Spacing across:"), m_gridDx);
    gridForm->addRow(tr("Spacing down:"), m_gridDy);

    auto* display = new QGroupBox(tr("Display"), this);
    auto* displayForm = new QFormLayout(display);
    displayForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    displayForm->addRow(tr("&Colour scheme:"), m_scheme);

    auto* image = new QGroupBox(tr("Pictures from the simulation"), this);
    auto* imageForm = new QFormLayout(image);
    imageForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    imageForm->addRow(tr("Resol&ution:"), m_imageDpi);
    imageForm->addRow(tr("&JPEG quality:"), m_jpgQuality);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screen);
    layout->addWidget(grid);
    layout->addWidget(display);
    layout->addWidget(image);
    layout->addStretch();

    // Names the overload to connect, as valueChanged and currentIndexChanged are overloaded in
    // some Qt releases.
    const auto valueChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    const auto doubleChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(m_dpiType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GeneralPage::updateScreenDpi);
    connect(m_userDpiWidth, doubleChanged, this, &GeneralPage::updateScreenDpi);
    connect(m_userDpiHeight, doubleChanged, this, &GeneralPage::updateScreenDpi);
    connect(m_gridActive, &QCheckBox::toggled, this, &GeneralPage::updateGridActive);
    connect(m_gridVisible, &QCheckBox::toggled, this, &GeneralPage::updateGridVisible);
    connect(m_gridDx, valueChanged, this, &GeneralPage::updateGridSpacing);
    connect(m_gridDy, valueChanged, this, &GeneralPage::updateGridSpacing);
    // Slots run in the order they were connected, so the suffix matches the new number before
    // updateScheme() emits edited().
    connect(m_scheme, valueChanged, this, &GeneralPage::showSchemeName);
    connect(m_scheme, valueChanged, this, &GeneralPage::updateScheme);
    connect(m_imageDpi, valueChanged, this, &GeneralPage::updateZevImage);
    connect(m_jpgQuality, doubleChanged, this, &GeneralPage::updateZevImage);

    // These calls stay at the end: load() uses every widget made above. They also belong in this
    // constructor, as a virtual call made from the base constructor would not reach this class's
    // load().
    followGroup<KsGeneralSettings>();
    reload();
}

bool GeneralPage::isModified() const
{
    return isModifiedFrom(m_settings);
}

void GeneralPage::apply()
{
    applyEdits(m_settings);
}

void GeneralPage::load()
{
    // The same values go to m_settings and to setLoaded(), so the page starts out with no
    // difference between its copy and what was loaded.
    m_settings = managed<KsGeneralSettings>();
    setLoaded(m_settings);

    const KsScreenDpi& dpi = m_settings.getScreenDpi();
    // The item data are ints, so the search goes by the type's number and not by its place in the
    // list. A type without an item gives -1, which leaves nothing selected.
    m_dpiType->setCurrentIndex(m_dpiType->findData(int(dpi.getType())));
    m_userDpiWidth->setValue(dpi.getUserDpi().width());
    m_userDpiHeight->setValue(dpi.getUserDpi().height());
    // Called directly because updateScreenDpi(), which normally refreshes these texts, does
    // nothing during loading.
    showScreenDpi();

    const KsGrid& grid = m_settings.getGrid();
    m_gridActive->setChecked(grid.isActive());
    m_gridVisible->setChecked(grid.isVisible());
    m_gridDx->setValue(grid.getDx());
    m_gridDy->setValue(grid.getDy());

    m_scheme->setValue(m_settings.getScheme().getType());
    // Needed even though the spin box is connected to it: setValue() emits nothing when the number
    // stays the same. A scheme of 0 in a fresh box, which already holds 0, would otherwise get no
    // suffix.
    showSchemeName();
    m_imageDpi->setValue(m_settings.getZevImage().getDpi());
    m_jpgQuality->setValue(m_settings.getZevImage().getJpgQuality());
}

void GeneralPage::updateScreenDpi()
{
    if (isLoading())
        return;
    // Works on a copy of the resolution and stores it whole. The type box and both size boxes
    // share this slot, so a change in one writes all three.
    KsScreenDpi dpi = m_settings.getScreenDpi();
    dpi.setUserDpi(QSizeF(m_userDpiWidth->value(), m_userDpiHeight->value()));
    // Last, so that "the screen's" asks the screen now.
    dpi.setType(KsScreenDpi::Type(m_dpiType->currentData().toInt()));
    m_settings.setScreenDpi(dpi);
    // Reads m_settings, so it has to follow setScreenDpi().
    showScreenDpi();
    Q_EMIT edited();
}

void GeneralPage::updateGridActive()
{
    if (isLoading())
        return;
    m_settings.setGridActive(m_gridActive->isChecked());
    Q_EMIT edited();
}

void GeneralPage::updateGridVisible()
{
    if (isLoading())
        return;
    // Starts from the stored grid so that the spacing, which this slot does not touch, is kept.
    KsGrid grid = m_settings.getGrid();
    grid.setVisible(m_gridVisible->isChecked());
    m_settings.setGrid(grid);
    // Showing or hiding the grid also switches snapping on; let the box say so.
    m_gridActive->setChecked(grid.isActive());
    // If the snapping box changed just above, its own signal has already run updateGridActive().
    // That stored the same state again and emitted edited(), so one click can emit it twice.
    Q_EMIT edited();
}

void GeneralPage::updateGridSpacing()
{
    if (isLoading())
        return;
    // Either spacing box lands here and both values are written; the switches of the grid come
    // along in the copy.
    KsGrid grid = m_settings.getGrid();
    grid.setDx(m_gridDx->value());
    grid.setDy(m_gridDy->value());
    m_settings.setGrid(grid);
    Q_EMIT edited();
}

void GeneralPage::updateScheme()
{
    if (isLoading())
        return;
    // The number is cast as it is, so schemes without a name are stored too.
    m_settings.setScheme(KsScheme(KsScheme::Type(m_scheme->value())));
    Q_EMIT edited();
}

void GeneralPage::showSchemeName()
{
    // A named scheme shows its name; the others are the application's own.
    const QString name = SettingsDescriptions::choiceName(QStringLiteral("general/color_scheme"),
                                                          QString::number(m_scheme->value()));
    // A scheme named "dark", for example, would show the suffix " (dark)". Changing the suffix
    // does not change the value, so no further valueChanged follows.
    m_scheme->setSuffix(name.isEmpty() ? tr(" (the application's own)")
                                       : QStringLiteral(" (%1)").arg(name));
}

void GeneralPage::updateZevImage()
{
    if (isLoading())
        return;
    // Built afresh from both boxes, so nothing of the former picture settings is carried over.
    m_settings.setZevImage(KsZevImage(m_imageDpi->value(), m_jpgQuality->value()));
    Q_EMIT edited();
}

void GeneralPage::showScreenDpi()
{
    const KsScreenDpi& dpi = m_settings.getScreenDpi();
    // The user's size can be edited only while the type is User; for other types the boxes still
    // show it, greyed out.
    m_userDpiWidth->setEnabled(dpi.getType() == KsScreenDpi::User);
    m_userDpiHeight->setEnabled(dpi.getType() == KsScreenDpi::User);
    // Shows the resolution in effect, with six significant digits in the user's locale: 96 stays
    // "96" and 96.123456 becomes "96.1235".
    m_effectiveDpi->setText(tr("%1 by %2 dpi")
                                .arg(QLocale().toString(dpi.getDpiWidth(), 'g', 6),
                                     QLocale().toString(dpi.getDpiHeight(), 'g', 6)));
}
