#ifndef PAGEFORMATPAGE_H
#define PAGEFORMATPAGE_H

#include "PreferencesPage.h"

#include <KsMargins.h>
#include <KsPageSettings.h>
#include <KsPaper.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

/*! The default page: paper, orientation, the eight margins (entered in
    millimetres) and the header and footer switches. */
class PageFormatPage : public PreferencesPage
{
    Q_OBJECT
public:
    explicit PageFormatPage(KsSettingsManager& manager, QWidget* parent = nullptr);

    bool isModified() const override;
    void apply() override;

protected:
    void load() override;

private:
    void updatePaper();
    void updateMargin(int index);
    void updateHeaderFooter();
    void showPageSize();

    KsPageSettings m_settings;
    // Kept, not defined here, like the regional page's custom unit.
    KsPaper m_customPaper;
    QComboBox* m_paper;
    QComboBox* m_orientation;
    QLabel* m_pageSize;
    QLineEdit* m_margins[KsMargins::Count];
    QLabel* m_marginMessages[KsMargins::Count];
    QCheckBox* m_header;
    QCheckBox* m_footer;
};

#endif
