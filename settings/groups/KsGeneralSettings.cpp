#include "KsGeneralSettings.h"

#include "KsGeneralKeys_p.h"
#include "KsSettingsGroup_p.h"
#include "KsVersionKeyword_p.h"

#include <CvVersion.h>
#include <KsDocument.h>

#ifndef RIVUREVO_CORE_ONLY
#include <QImageReader>
#endif
#include <QSettings>
#include <QVariant>

const char* const KsGeneralSettingsData::s_program_name = "Corvanta-Folivane";
const char* const KsGeneralSettingsData::s_curr_package = "4.3";
// This and the date below are version-control keywords in their expanded form; the constructor
// hands them whole to KsVersionKeyword, so the text around the number and the date is part of the
// input.
const char* const KsGeneralSettingsData::s_curr_build = "$Revision: 7633 $";
const char* const KsGeneralSettingsData::s_curr_date =
    "$Date: 2009-04-06 17:34:24 +0200 (lun., 06 avr. 2009) $";
const char* const KsGeneralSettingsData::s_curr_code_name = "Vantro";

// Opens html and body but closes neither, so every text that starts with it has to bring the
// closing tags itself or be joined with s_copyright_end.
#define KS_RICHTEXT_HEADER                                                                         \
    "<html><meta name=\"qrichtext\" content=\"1\" /><body style=\"font-size:10pt;\">"

const char* const KsGeneralSettingsData::s_license_title =
    KS_RICHTEXT_HEADER
    "<p style=\"font-family:Arial;font-size:17pt;\"><nobr>%1 %2</nobr></p>"
    "</body></html>";

// Leaves the body open so that the version paragraph can be put in before s_copyright_end.
const char* const KsGeneralSettingsData::s_copyright_beg =
    KS_RICHTEXT_HEADER
    "<p style=\"font-family:Arial;font-size:8pt;\">"
    "Copyright (C) 2002-2009 Corvanta Software GmbH.<br />"
    "All rights reserved.<br />"
    "<br />"
    "Corvanta Software GmbH<br />"
    "Musterallee 17<br />"
    "99999 Beispielstadt<br />"
    "<a href=\"https://www.corvanta.example/\">www.corvanta.example</a>"
    "</p>";

const char* const KsGeneralSettingsData::s_copyright_version =
    "<p style=\"font-family:Arial;font-size:8pt;\">"
    "Package: %1<br />Version: %2<br />Build: %3<br />Date: %4"
    "</p>";

const char* const KsGeneralSettingsData::s_copyright_end = "</body></html>";

const char* const KsGeneralSettingsData::s_disclaimer =
    KS_RICHTEXT_HEADER
    "<p style=\"font-family:Arial;font-size:10pt\">This copy of the program is licensed to:</p>"
    "<p align=\"center\" style=\"font-family:Arial;font-size:10pt;\"><b><nobr>%1</nobr></b></p>"
    "<p align=\"justify\" style=\"font-family:Arial;font-size:10pt;\">"
    "The program may be used only under the terms of the licence agreement between the "
    "licensee named above and Corvanta Software GmbH. It may not be copied, passed on, "
    "rented or changed except as that agreement allows."
    "</p>"
    "<p align=\"justify\" style=\"font-family:Arial;font-size:10pt;\">"
    "The program is provided as it is. Corvanta Software GmbH gives no warranty that it "
    "is free of errors or fit for a particular purpose, and is liable for damages caused "
    "by its use only where the law requires it. Results taken from the program must be "
    "checked before they are relied on."
    "</p>"
    "</body></html>";

#undef KS_RICHTEXT_HEADER

namespace {
namespace Key = KsGeneralKeys;

// The image formats offered in file dialogs, in the order they are listed.
struct ImageFormat
{
    // Compared with the lower-cased name from Qt, so it must be lower case itself.
    const char* name;
    // Patterns are separated by blanks, which lets them be strung together for the joint entry.
    const char* pattern;
    // Takes the pattern at %1 and ends in ";;", which separates the entries of a Qt file dialog
    // filter.
    const char* label;
};

// QT_TRANSLATE_NOOP only marks the labels for translation; the lookup happens in
// buildFormatsFilter() on each call, so it follows the language set at that time. The context has
// to stay the class name for tr() to find them.
const ImageFormat c_imageFormats[] = {
    {"jpeg", "*.jpg *.jpeg", QT_TRANSLATE_NOOP("KsGeneralSettings", "JPG (%1);;")},
    {"bmp", "*.bmp", QT_TRANSLATE_NOOP("KsGeneralSettings", "Windows Bitmap (%1);;")},
    {"png", "*.png", QT_TRANSLATE_NOOP("KsGeneralSettings", "PNG (%1);;")},
    {"gif", "*.gif", QT_TRANSLATE_NOOP("KsGeneralSettings", "GIF (%1);;")},
    {"tiff", "*.tif *.tiff", QT_TRANSLATE_NOOP("KsGeneralSettings", "TIFF (%1);;")},
    {"mng", "*.mng", QT_TRANSLATE_NOOP("KsGeneralSettings", "MNG (%1);;")},
    {"xpm", "*.xpm", QT_TRANSLATE_NOOP("KsGeneralSettings", "XPM (%1);;")},
};
constexpr int c_imageFormatCount = int(sizeof(c_imageFormats) / sizeof(c_imageFormats[0]));
} // namespace

// The user resolution and the colour scheme are not set from the key table here. Copying an object
// does not run this body, so only default construction publishes the version.
KsGeneralSettingsData::KsGeneralSettingsData()
    : m_grid(Key::gridOn.defaultBool(), Key::gridDx.defaultInt(), Key::gridDy.defaultInt(),
             Key::gridVisible.defaultBool())
    , m_screenDpi(KsScreenDpi::Type(Key::stateDpi.defaultInt()))
    , m_zevImage(Key::zevImageDpi.defaultInt(), Key::zevImageJpgQuality.defaultReal())
{
    // Starts from the current version and puts it back changed, so that the parts not set here,
    // such as the version number, are kept.
    CvVersion version = KsDocument::getCurrentVersion();
    version.setPackage(QString::fromLatin1(s_curr_package));
    version.setBuildNr(KsVersionKeyword::buildNumberFromKeyword(QString::fromLatin1(s_curr_build)));
    version.setDate(KsVersionKeyword::dateFromKeyword(QString::fromLatin1(s_curr_date)));
    version.setCodeName(QString::fromLatin1(s_curr_code_name));
    KsDocument::setCurrentVersion(version);
}

KsGeneralSettingsData::KsGeneralSettingsData(const KsGeneralSettingsData&) = default;
KsGeneralSettingsData& KsGeneralSettingsData::operator=(const KsGeneralSettingsData&) = default;
KsGeneralSettingsData::~KsGeneralSettingsData() = default;

// Each lookup falls back on the member's present value, so a missing key changes nothing. A value
// that is there but cannot be converted does not fall back: a grid/dx of "abc" gives 0, not 40.
void KsGeneralSettingsData::read(QSettings& settings)
{
    // setType first: for System it asks the desktop, for User it takes the
    // user resolution, which setUserDpi then replaces.
    m_screenDpi.setType(
        KsScreenDpi::Type(settings.value(Key::stateDpi.key(), int(m_screenDpi.getType())).toInt()));
    // The fallback is taken after setType() has run, so without a stored size the resolution stays
    // as setType() left it.
    m_screenDpi.setUserDpi(settings.value(Key::userDpi.key(), m_screenDpi.getUserDpi()).toSizeF());

    // Built whole: KsGrid::setVisible would also switch the grid on.
    m_grid = KsGrid(settings.value(Key::gridOn.key(), m_grid.isActive()).toBool(),
                    settings.value(Key::gridDx.key(), m_grid.getDx()).toInt(),
                    settings.value(Key::gridDy.key(), m_grid.getDy()).toInt(),
                    settings.value(Key::gridVisible.key(), m_grid.isVisible()).toBool());

    m_zevImage.setDpi(settings.value(Key::zevImageDpi.key(), m_zevImage.getDpi()).toInt());
    m_zevImage.setJpgQuality(
        settings.value(Key::zevImageJpgQuality.key(), m_zevImage.getJpgQuality()).toDouble());

    m_scheme.setType(
        KsScheme::Type(settings.value(Key::colorScheme.key(), int(m_scheme.getType())).toInt()));
}

// Writes every row of the group, defaults included; a default changed later therefore does not
// reach a store that was saved before. Enums go out as int, the form in which read() fetches them.
void KsGeneralSettingsData::write(QSettings& settings) const
{
    settings.setValue(Key::stateDpi.key(), QVariant(int(m_screenDpi.getType())));
    // QSettings has no plain text form for a QSizeF, so in an INI file this becomes a binary
    // "@Variant(...)" value.
    settings.setValue(Key::userDpi.key(), QVariant(m_screenDpi.getUserDpi()));
    settings.setValue(Key::gridOn.key(), QVariant(m_grid.isActive()));
    settings.setValue(Key::gridVisible.key(), QVariant(m_grid.isVisible()));
    settings.setValue(Key::gridDx.key(), QVariant(m_grid.getDx()));
    settings.setValue(Key::gridDy.key(), QVariant(m_grid.getDy()));
    settings.setValue(Key::zevImageDpi.key(), QVariant(m_zevImage.getDpi()));
    settings.setValue(Key::zevImageJpgQuality.key(), QVariant(m_zevImage.getJpgQuality()));
    settings.setValue(Key::colorScheme.key(), QVariant(int(m_scheme.getType())));
}

KS_SETTINGS_GROUP_IMPL(KsGeneralSettings, KsGeneralSettingsData)

const char* KsGeneralSettings::getProgramName() const
{
    return KsGeneralSettingsData::s_program_name;
}

QString KsGeneralSettings::getLicenseTitle() const
{
    // The markers %1 and %2 are still in the returned text, for the caller to fill.
    return QString::fromLatin1(KsGeneralSettingsData::s_license_title);
}

QString KsGeneralSettings::getCopyrightLesser() const
{
    return QString::fromLatin1(KsGeneralSettingsData::s_copyright_beg)
        + QString::fromLatin1(KsGeneralSettingsData::s_copyright_end);
}

QString KsGeneralSettings::getCopyrightComplete() const
{
    // Read at the time of the call, so a version set in KsDocument after construction shows up
    // here.
    const CvVersion version = KsDocument::getCurrentVersion();
    const QLatin1Char blank(' ');
    // Each arg() fills the lowest marker left, so the calls must keep the order package, version,
    // build, date. The width of 0 means no padding.
    const QString paragraph = QString::fromLatin1(KsGeneralSettingsData::s_copyright_version)
                                  .arg(version.getPackage(), 0, blank)
                                  .arg(version.getVersionToString(), 0, blank)
                                  .arg(version.getBuildNr(), 0, 10, blank)
                                  .arg(version.getDate().toString(Qt::TextDate), 0, blank);
    return QString::fromLatin1(KsGeneralSettingsData::s_copyright_beg) + paragraph
        + QString::fromLatin1(KsGeneralSettingsData::s_copyright_end);
}

QString KsGeneralSettings::getDisclaimer() const
{
    // Returned with %1, the licensee's name, still open.
    return QString::fromLatin1(KsGeneralSettingsData::s_disclaimer);
}

#ifndef RIVUREVO_CORE_ONLY
const QString KsGeneralSettings::getFormatsFilter() const
{
    // The answer depends on the image plugins present at run time.
    return buildFormatsFilter(QImageReader::supportedImageFormats());
}
#endif

// Flags the known formats first and then walks the table, so the order of the input, its
// duplicates and its letter case do not matter, and unknown names are dropped. Untranslated,
// {"PNG", "jpeg", "svg"} gives "Supported images (*.jpg *.jpeg *.png );;JPG (*.jpg *.jpeg);;PNG
// (*.png);;All files (*.*)".
QString KsGeneralSettings::buildFormatsFilter(const QList<QByteArray>& formats)
{
    bool found[c_imageFormatCount] = {};
    for (const QByteArray& format : formats) {
        const QString name = QString::fromLatin1(format).toLower();
        for (int i = 0; i < c_imageFormatCount; ++i) {
            // Only the exact name counts: "jpg" alone does not switch on the JPG entry, "jpeg"
            // does.
            if (name == QLatin1String(c_imageFormats[i].name))
                found[i] = true;
        }
    }

    const QLatin1Char blank(' ');
    QString all;
    for (int i = 0; i < c_imageFormatCount; ++i) {
        if (found[i])
            all += QLatin1String(c_imageFormats[i].pattern) + blank;
    }
    // Added even when nothing matched; the parentheses are then empty.
    QString filter = tr("Supported images (%1);;").arg(all, 0, blank);
    for (int i = 0; i < c_imageFormatCount; ++i) {
        if (found[i]) {
            const QLatin1String pattern(c_imageFormats[i].pattern);
            filter += tr(c_imageFormats[i].label).arg(pattern, 0, blank);
        }
    }
    // Comes last and so carries no ";;" after it.
    filter += QLatin1String("All files (*.*)");
    return filter;
}
