// The statements' reads and the period indexes against an embedded database.

#include "reports/data/StatementData.h"
#include "schema/StatementIndexes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace korven;
using namespace korven::reports;
using korven::test::TestDatabase;

namespace {

class StatementDataFixture : public ::testing::Test {
protected:
    StatementDataFixture() : t(*tdb.attachment) {
        sql("insert into A_AUTO (KODA, NRREJ, NAZWA, TYP, RODZPAL, KOD_RP, KOD_GP, KOD_KO, NORMPAL, DOEKSPL) "
            "values (1, 'KN 1', 'Jelcz', 'P', 'ON', 1, 1, 1, 32.5, '2004-05-01')");
        sql("insert into A_AUTO (KODA, NRREJ, NAZWA, TYP, RODZPAL, KOD_RP, KOD_GP, KOD_KO) "
            "values (2, 'KN 2', 'Star', 'O', 'ET', 2, 1, 2)");
        // Cards of March 2009, February 2009 and March 2008.
        card(1, 10, 9, 3, 120.5);
        card(2, 11, 9, 3, 40);
        card(1, 7, 9, 2, 80);
        card(2, 3, 8, 3, 15);
        sql("insert into A_SPRZET (KODS, NAZWA, NRIDENT, KOD_GR, KOD_KO, RODZPAL) "
            "values (1, 'Pompa', 'P-1', 1, 1, 'ET')");
        sql("insert into A_KARTAS (KODS, KODK, ROKS, MIES, ZUZYCIEPALF, CZAS) values (1, 4, 9, 3, 2.5, 60)");
        sql("insert into A_KARTAS (KODS, KODK, ROKS, MIES, ZUZYCIEPALF, CZAS) values (1, 2, 9, 4, 1, 30)");
        sql("insert into A_OBSLU (KODA, KODB, TYP, NAZWA, DATAP, PLANW) values (1, 1, 'PT', 'Przegląd', "
            "'2009-03-10', 'T')");
        sql("insert into A_OBSLU (KODA, KODB, TYP, NAZWA, DATAP, PLANW) values (1, 2, 'PT', 'Przegląd', "
            "'2009-05-10', 'T')");
        sql("insert into A_OBSLU (KODA, KODB, TYP, NAZWA, DATAP, PLANW) values (2, 1, 'OC', 'Ubezpieczenie', "
            "'2009-04-09', 'N')");
        choices = defaultChoices(StatementId::TripCards, settings(), QDate(2009, 3, 10));
    }

    static SystemSettings settings() {
        SystemSettings s;
        s.ROK = 9;
        s.MIE = 3;
        return s;
    }

    void sql(const char* text) {
        db::inTransaction(t, [&](db::Transaction& tr) { tr.execute(QString::fromUtf8(text)); });
    }
    void card(int koda, int kodd, int rok, int mie, double fuel) {
        db::inTransaction(t, [&](db::Transaction& tr) {
            tr.execute(
                QStringLiteral("insert into A_KARTA (KODA, KODD, NRREJ, ROKD, MIED, ZUZYCIEP, WYJAZDMZ) "
                               "values (:A, :D, 'KN', :R, :M, :P, 2)"),
                {{"A", koda}, {"D", kodd}, {"R", rok}, {"M", mie}, {"P", fuel}});
        });
    }
    StatementSources read(StatementId id) {
        return db::inTransaction(t,
                                 [&](db::Transaction& tr) { return readStatementSources(tr, id, choices); });
    }
    static QList<int> numbers(const StatementSources& s) {
        QList<int> n;
        for (const CardRow& c : s.cards)
            n << c.number;
        return n;
    }

    TestDatabase tdb;
    db::Transaction t;
    StatementChoices choices;
};

TEST_F(StatementDataFixture, CardsAreReadForThePeriodOfTheStatement) {
    struct Case {
        StatementId id;
        std::function<void(StatementChoices&)> set;
        QList<int> numbers; // by owner, then number
    } cases[] = {
        {StatementId::TripCards, [](StatementChoices&) {}, {7, 10, 3, 11}},
        {StatementId::TripCards, [](StatementChoices& c) { c.anyMonth = false; }, {10, 11}},
        {StatementId::ByKind,
         [](StatementChoices& c) {
             c.fromMonth = 2;
             c.toMonth = 3;
         },
         {7, 11}}, // each vehicle's cards of the months summed, numbered with the first
        {StatementId::YearlyVehicles, [](StatementChoices& c) { c.year = 2008; }, {3}},
        {StatementId::AverageVehicles,
         [](StatementChoices& c) {
             c.fromYear = 2008;
             c.toYear = 2008;
         },
         {3}},
        {StatementId::TripCards,
         [](StatementChoices& c) {
             c.anyMonth = false;
             c.year = 2100;
         },
         {}},
        {StatementId::Voucher, [](StatementChoices&) {}, {4}},
        {StatementId::EquipmentCards, [](StatementChoices&) {}, {2, 4}},
    };
    for (const Case& k : cases) {
        choices = defaultChoices(k.id, settings(), QDate(2009, 3, 10));
        k.set(choices);
        EXPECT_EQ(numbers(read(k.id)), k.numbers) << statementName(k.id).toStdString();
    }
}

// The engine sums a vehicle's cards of each month exactly, as decimals, and the build adds the sums
// exactly too: 0.1 + 0.2 is 0.3, not the double a step above it.
TEST_F(StatementDataFixture, YearlySumsAreExact) {
    card(1, 20, 10, 5, 0.1);
    card(1, 21, 10, 5, 0.2);
    card(1, 23, 10, 6, 2.67);
    card(1, 24, 10, 7, 0.01);
    card(2, 22, 10, 13, 7); // a month without a column
    choices = defaultChoices(StatementId::YearlyVehicles, settings(), QDate(2009, 3, 10));
    choices.year = 2010;
    const StatementSources s = read(StatementId::YearlyVehicles);
    EXPECT_EQ(numbers(s), (QList<int>{20, 20, 20})) << "months 5, 6 and 7 of the first vehicle";
    const ResultTable r = buildStatement(StatementId::YearlyVehicles, choices, s);
    ASSERT_GE(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("kod")).toInt(), 2) << "by fuel, then code";
    EXPECT_EQ(r.number(1, QStringLiteral("m5")), 0.3);
    EXPECT_EQ(r.number(1, QStringLiteral("k2")), 2.97);
    EXPECT_EQ(r.number(1, QStringLiteral("RR")), 2.98);
    EXPECT_EQ(r.number(0, QStringLiteral("RR")), 0.0);
}

TEST_F(StatementDataFixture, RowsCarryWhatTheBuildsRead) {
    const StatementSources s = read(StatementId::TripCards);
    ASSERT_EQ(s.registry.size(), 2u);
    EXPECT_EQ(s.registry[0].NAZWA, QStringLiteral("Jelcz"));
    EXPECT_EQ(s.registry[0].RODZPAL, QStringLiteral("ON"));
    EXPECT_EQ(s.registry[1].KOD_KO, 2);
    EXPECT_DOUBLE_EQ(s.registry[0].NORMPAL, 32.5);
    EXPECT_TRUE(s.registry[0].columns.isEmpty()) << "the card list shows only the name and the unit";
    EXPECT_EQ(read(StatementId::Vehicles).registry[0].columns.value(QStringLiteral("DOEKSPL")).toDate(),
              QDate(2004, 5, 1));
    EXPECT_DOUBLE_EQ(s.cards[1].amount(QStringLiteral("ZUZYCIEP")), 120.5);
    EXPECT_DOUBLE_EQ(s.cards[1].amount(QStringLiteral("WYJAZDMZ")), 2);

    const ResultTable r = buildStatement(StatementId::TripCards, choices, s);
    EXPECT_EQ(r.rowCount(), 5);
    EXPECT_DOUBLE_EQ(r.number(4, QStringLiteral("zuzycieP")), 255.5);
}

TEST_F(StatementDataFixture, ServicesOfTheDateWindowAndFilterNames) {
    choices.from = QDate(2009, 3, 10);
    choices.to = QDate(2009, 4, 9);
    const StatementSources s = read(StatementId::Services);
    ASSERT_EQ(s.services.size(), 2u);
    EXPECT_EQ(s.services[1].TYP, QStringLiteral("OC"));

    const FilterLists lists =
        db::inTransaction(t, [](db::Transaction& tr) { return readFilterLists(tr, StatementId::Services); });
    ASSERT_FALSE(lists.serviceKinds.empty());
    choices.service = {false, lists.serviceKinds.front().KOD, {}, {}};
    EXPECT_EQ(resolveFilterNames(choices, lists), QString());
    EXPECT_EQ(choices.service.name, lists.serviceKinds.front().NAZWA);
    EXPECT_EQ(choices.service.typeCode, lists.serviceKinds.front().TYP.left(3));
    choices.unit = {false, 999, {}, {}};
    EXPECT_EQ(resolveFilterNames(choices, lists), QStringLiteral("unit"));
}

// Services due by the counter compare with each vehicle's highest final odometer: the highest of its
// cards, not the latest; a vehicle whose cards carry no odometer has none.
TEST_F(StatementDataFixture, HighestOdometerOfEachVehicle) {
    sql("update A_KARTA set PRZEBIEGS = 59600 where KODA = 1 and KODD = 7");
    sql("update A_KARTA set PRZEBIEGS = 41000 where KODA = 1 and KODD = 10");
    choices = defaultChoices(StatementId::Services, settings(), QDate(2009, 3, 10));
    choices.dueByCounter = true;
    const StatementSources s = read(StatementId::Services);
    EXPECT_EQ(s.lastOdometer.value(1), 59600.0);
    EXPECT_FALSE(s.lastOdometer.contains(2));
    choices.dueByCounter = false;
    EXPECT_TRUE(read(StatementId::Services).lastOdometer.isEmpty());
}

TEST_F(StatementDataFixture, IndexUpgradeAddsOnlyWhatIsMissing) {
    EXPECT_EQ(schema::addStatementIndexes(*tdb.attachment), 0) << "a new database has them all";
    tdb.attachment->executeImmediate(QStringLiteral("DROP INDEX A_KARTA_OKRES"));
    tdb.attachment->executeImmediate(QStringLiteral("DROP INDEX A_OBSLU_DATAP"));
    EXPECT_EQ(schema::addStatementIndexes(*tdb.attachment), 2);
    EXPECT_EQ(schema::addStatementIndexes(*tdb.attachment), 0);
    // A row for each vehicle and month, numbered with the first card of the vehicle's year.
    EXPECT_EQ(numbers(read(StatementId::YearlyVehicles)), (QList<int>{7, 7, 11}));
}

} // namespace
