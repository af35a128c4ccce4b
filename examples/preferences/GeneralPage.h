#ifndef GENERALPAGE_H
#define GENERALPAGE_H

#include "PreferencesPage.h"

#include <KsGeneralSettings.h>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

/*! The screen resolution (type and user resolution), the snapping grid, the
    colour scheme and the resolution and quality of pictures from the
    simulation application. */
class GeneralPage : public PreferencesPage
{
    Q_OBJECT
public:
    explicit GeneralPage(KsSettingsManager& manager, QWidget* parent = nullptr);

    bool isModified() const override;
    void apply() override;

protected:
    void load() override;

private:
    void updateScreenDpi();
    void updateGridActive();
    void updateGridVisible();
    void updateGridSpacing();
    void showSchemeName();
    void updateScheme();
    void updateZevImage();
    void showScreenDpi();

    KsGeneralSettings m_settings;
    QComboBox* m_dpiType;
    QDoubleSpinBox* m_userDpiWidth;
    QDoubleSpinBox* m_userDpiHeight;
    QLabel* m_effectiveDpi;
    QCheckBox* m_gridActive;
    QCheckBox* m_gridVisible;
    QSpinBox* m_gridDx;
    QSpinBox* m_gridDy;
    QSpinBox* m_scheme;
    QSpinBox* m_imageDpi;
    QDoubleSpinBox* m_jpgQuality;
};

#endif
