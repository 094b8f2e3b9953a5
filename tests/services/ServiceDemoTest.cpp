#include "schema/Demo.h"
#include "services/data/ServiceData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace korven;
using namespace korven::services;

namespace {

// The demo data over a database whose working period is June 2009.
class ServiceDemo : public ::testing::Test {
protected:
    ServiceDemo() { schema::fillDemoData(*tdb.attachment); }

    test::TestDatabase tdb{9, 6};
    db::Transaction working{*tdb.attachment};
    db::Transaction bracket{*tdb.attachment};
    ServiceData data{working, bracket};
};

} // namespace

// The demo services: for every vehicle its carried-out services and the planned next one of each kind,
// some of them due in the weeks after the working period.
TEST_F(ServiceDemo, EveryVehicleHasItsPlanAndSomeAreDueSoon) {
    int dueSoon = 0;
    for (int koda = 1; data.loadVehicle(koda); ++koda) {
        const db::Rows rows = data.list(koda);
        ASSERT_FALSE(rows.empty()) << koda;
        int planned = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ServiceRecord s = serviceFromRow(rows[i]);
            EXPECT_EQ(s.KODB, static_cast<int>(i) + 1);
            EXPECT_EQ(s.DATAP, plannedDate(s.DATAW, s.ILE));
            if (s.PLANW != QLatin1String("N")) continue;
            ++planned;
            if (s.DATAP >= QDate(2009, 6, 15) && s.DATAP <= QDate(2009, 7, 15)) ++dueSoon;
        }
        EXPECT_GE(planned, 2) << koda;
    }
    EXPECT_GT(dueSoon, 5);
}

// The demo's planned counters follow its vehicles' odometers: a few of them are reached now, by the
// counter with the usual margin; most lie ahead (a demo where every vehicle is due says nothing).
TEST_F(ServiceDemo, AFewPlannedCountersAreReachedByTheCards) {
    int vehicles = 0;
    while (data.loadVehicle(vehicles + 1))
        ++vehicles;
    int byCounter = 0;
    for (const DueService& d : data.dueServices(QDate(2009, 6, 15), true, 500))
        if (d.why.byCounter) ++byCounter;
    EXPECT_GT(byCounter, 0);
    EXPECT_LE(byCounter, vehicles / 3) << "of " << vehicles;
}
