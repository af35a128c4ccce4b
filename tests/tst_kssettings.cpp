#include "testsupport.h"

class tst_kssettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() {}
};

RV_TEST_MAIN(tst_kssettings)
#include "tst_kssettings.moc"
