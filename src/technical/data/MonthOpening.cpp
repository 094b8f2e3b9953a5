#include "technical/data/MonthOpening.h"

#include "equipcards/data/EquipmentCardData.h"
#include "equipcards/rules/EquipmentSettlement.h"
#include "tripcards/data/CardRegisterData.h"
#include "tripcards/rules/CardRegister.h"

#include <exception>
#include <map>
#include <optional>
#include <set>

namespace korven::technical {

namespace {

const QString allVehicles = QStringLiteral("select * from A_AUTO order by KODA");
const QString allMachines = QStringLiteral("select * from A_SPRZET order by KODS");
// Taken first, as every card addition takes it: it serialises card numbers across the copies of the
// program.
const QString numberingLock = QStringLiteral("SELECT LP FROM FJ_BAZA WHERE LP = 1 WITH LOCK");
// One read each for the vehicles and machines that have a card of the month already.
const QString vehiclesWithMonthCard =
    QStringLiteral("select distinct KODA from A_KARTA where ROKD = :ROKD and MIED = :MIED");
const QString machinesWithMonthCard =
    QStringLiteral("select distinct KODS from A_KARTAS where ROKS = :ROKS and MIES = :MIES");
const QString highestTripNumber = QStringLiteral("SELECT MAX (KODD) AS KODD FROM A_KARTA");
const QString highestTripNumberInMonth =
    QStringLiteral("SELECT MAX (KODD) AS KODD FROM A_KARTA WHERE ((ROKD = :ROKD) AND (MIED = :MIED))");
const QString highestWorkNumber = QStringLiteral("SELECT MAX (KODK) AS KODK FROM A_KARTAS");
const QString highestWorkNumberInMonth =
    QStringLiteral("SELECT MAX (KODK) AS KODK FROM A_KARTAS WHERE ((ROKS = :ROKS) AND (MIES = :MIES))");
// The latest card of a vehicle, whose closing counters the new card starts from.
const QString lastTripCard =
    QStringLiteral("select first 1 PRZEBIEGS, PRZEBIEGSP, MIER_KON from A_KARTA where "
                   "KODA = :KODA order by ROKD desc, MIED desc, KODD desc");

// The vehicles with a card after a month, and the cards of that month with their closing counters.
const QString vehiclesWithLaterCard =
    QStringLiteral("select distinct KODA from A_KARTA where ROKD > :ROKD or (ROKD = :ROKD and MIED > :MIED)");
const QString cardsOfMonth = QStringLiteral(
    "select KODA, KODD, PRZEBIEGS, PRZEBIEGSP, MIER_KON from A_KARTA where ROKD = :ROKD and MIED = :MIED");

// The closing counters of each vehicle's latest card, in a few reads for all vehicles: the card of
// the month before the working month is the latest of nearly every vehicle. A vehicle with a card
// after that month, or none in it, has its latest card read on its own.
class LatestCards {
public:
    LatestCards(db::Transaction& t, int year, int month) : t_(t), single_(t.attachment(), lastTripCard) {
        const int previousYear = month > 1 ? year : year - 1;
        const int previousMonth = month > 1 ? month - 1 : 12;
        const db::Params period = {{"ROKD", previousYear}, {"MIED", previousMonth}};
        t.each(vehiclesWithLaterCard, period,
               [&](const db::Row& row) { later_.insert(static_cast<int>(row.at(0).toInt())); });
        t.each(cardsOfMonth, period, [&](const db::Row& row) {
            const int koda = static_cast<int>(row.at(0).toInt());
            const int kodd = static_cast<int>(row.at(1).toInt());
            auto it = previous_.find(koda);
            // Of two cards of the month the one of the higher number is the later.
            if (it != previous_.end() && it->second.first > kodd) return;
            previous_[koda] = {
                kodd, tripcards::CarryOver{row.at(2).toDouble(), row.at(3).toDouble(), row.at(4).toDouble()}};
        });
    }

    tripcards::CarryOver of(int koda) {
        if (!later_.count(koda)) {
            const auto it = previous_.find(koda);
            if (it != previous_.end()) return it->second.second;
        }
        tripcards::CarryOver carried;
        const db::Rows rows = single_.select(t_, {{"KODA", koda}});
        if (!rows.empty())
            carried = {rows.front().number(QStringLiteral("PRZEBIEGS")),
                       rows.front().number(QStringLiteral("PRZEBIEGSP")),
                       rows.front().number(QStringLiteral("MIER_KON"))};
        return carried;
    }

private:
    db::Transaction& t_;
    db::Statement single_;
    std::set<int> later_;
    std::map<int, std::pair<int, tripcards::CarryOver>> previous_;
};

// What the progress callback throws stops the run and goes on to the caller as it is (after the
// rollback); only the database's and the rules' errors become the outcome's message.
void report(const MonthProgress& progress, int value, std::exception_ptr& stopped) {
    if (!progress) return;
    try {
        progress(value);
    } catch (...) {
        stopped = std::current_exception();
        throw;
    }
}

// A card the rules refuse to make (a multiplier of 0): the run ends with their message.
struct Refused {
    QString message;
};

QString errorMessage(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

MonthOpening::MonthOpening(db::Transaction& transaction, SystemSettings settings,
                           OperatorSession operatorSession)
    : transaction_(transaction), settings_(std::move(settings)), operator_(std::move(operatorSession)) {}

MonthOpeningOutcome MonthOpening::openTripCards(const QDate& today, const MonthProgress& progress) {
    using namespace tripcards;
    MonthOpeningOutcome outcome;
    std::exception_ptr stopped;
    const int year = settings_.ROK;
    const int month = settings_.MIE;
    try {
        db::inTransaction(transaction_, [&](db::Transaction& t) {
            // The numbering lock first, as every card addition takes it: another copy adding a card
            // meanwhile waits for this run to commit and then numbers after it.
            t.selectOne(numberingLock);
            const db::Rows vehicles = t.select(allVehicles);
            std::set<int> having;
            for (const db::Row& row : t.select(vehiclesWithMonthCard, {{"ROKD", year}, {"MIED", month}}))
                having.insert(static_cast<int>(row.integer(QStringLiteral("KODA"))));
            const db::Value highest =
                numberingMode(settings_.P6P12) == NumberingMode::PerMonth
                    ? t.scalar(highestTripNumberInMonth, {{"ROKD", year}, {"MIED", month}})
                    : t.scalar(highestTripNumber);
            std::optional<int> last =
                highest.isNull() ? std::nullopt : std::optional<int>(static_cast<int>(highest.toInt()));
            const SystemMultipliers multipliers = multipliersOf(settings_);
            LatestCards latest(t, year, month);
            db::Statement insert(t.attachment(), cardInsertStatement());
            ProgressCounter counter;
            for (const db::Row& row : vehicles) {
                const VehicleContext vehicle = vehicleFromRow(row).context;
                if (!opensWithMonth(row.text(QStringLiteral("BLOKADA")))) {
                    ++outcome.counts.skippedBlocked;
                } else if (having.count(vehicle.KODA)) {
                    ++outcome.counts.skippedHavingCard;
                } else {
                    const CarryOver carried = latest.of(vehicle.KODA);
                    const int number = nextCardNumber(last, settings_.POCZNR);
                    const NewCardOutcome created =
                        newCard(vehicle.normalised(), multipliers, {number, year, month, today}, carried);
                    if (!created.ok()) throw Refused(created.error);
                    insert.execute(t, cardInsertParams(created.card));
                    last = number;
                    ++outcome.counts.created;
                }
                report(progress, counter.advance(), stopped);
            }
        });
    } catch (const Refused& e) {
        outcome = {};
        outcome.error = e.message;
    } catch (const std::exception& e) {
        if (stopped) std::rethrow_exception(stopped);
        outcome = {};
        outcome.error = errorMessage(e);
    }
    return outcome;
}

MonthOpeningOutcome MonthOpening::openWorkCards(const QDate& today, const MonthProgress& progress) {
    MonthOpeningOutcome outcome;
    std::exception_ptr stopped;
    const int year = settings_.ROK;
    const int month = settings_.MIE;
    try {
        db::inTransaction(transaction_, [&](db::Transaction& t) {
            t.selectOne(numberingLock);
            const db::Rows machines = t.select(allMachines);
            std::set<int> having;
            for (const db::Row& row : t.select(machinesWithMonthCard, {{"ROKS", year}, {"MIES", month}}))
                having.insert(static_cast<int>(row.integer(QStringLiteral("KODS"))));
            const db::Value highest =
                tripcards::numberingMode(settings_.P6P12) == tripcards::NumberingMode::PerMonth
                    ? t.scalar(highestWorkNumberInMonth, {{"ROKS", year}, {"MIES", month}})
                    : t.scalar(highestWorkNumber);
            std::optional<int> last =
                highest.isNull() ? std::nullopt : std::optional<int>(static_cast<int>(highest.toInt()));
            db::Statement insert(t.attachment(), equipcards::equipmentCardInsertStatement());
            ProgressCounter counter;
            for (const db::Row& row : machines) {
                const equipcards::EquipmentContext machine = equipcards::machineFromRow(row).context;
                if (!tripcards::opensWithMonth(row.text(QStringLiteral("BLOKADA")))) {
                    ++outcome.counts.skippedBlocked;
                } else if (having.count(machine.KODS)) {
                    ++outcome.counts.skippedHavingCard;
                } else {
                    const int number = tripcards::nextCardNumber(last, settings_.POCZNRS);
                    const equipcards::NewEquipmentCard created = equipcards::newEquipmentCard(
                        machine.normalised(), number, year, month, operator_.fullName, today);
                    insert.execute(t, equipcards::equipmentCardInsertParams(created));
                    last = number;
                    ++outcome.counts.created;
                }
                report(progress, counter.advance(), stopped);
            }
        });
    } catch (const std::exception& e) {
        if (stopped) std::rethrow_exception(stopped);
        outcome = {};
        outcome.error = errorMessage(e);
    }
    return outcome;
}

int setWorkingMonth(db::Transaction& transaction, int month) {
    return static_cast<int>(db::inTransaction(transaction, [&](db::Transaction& t) {
        t.execute(QStringLiteral("UPDATE FJ_BAZA SET MIE = :MIE where LP = 1"), {{"MIE", month}});
        return t.scalar(QStringLiteral("select MIE from FJ_BAZA where LP = 1")).toInt();
    }));
}

} // namespace korven::technical
