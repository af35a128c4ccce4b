#include "testsupport.h"

class tst_kssettingsmanager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() {}
};

RV_TEST_MAIN(tst_kssettingsmanager)
#include "tst_kssettingsmanager.moc"
