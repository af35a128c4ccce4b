#include "testsupport.h"

class tst_companions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() {}
};

RV_TEST_MAIN(tst_companions)
#include "tst_companions.moc"
