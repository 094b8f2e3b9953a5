#include "reports/data/StatementData.h"

#include <algorithm>

namespace korven::reports {

namespace {

// Texts of CHAR columns come padded; the statements compare and show them trimmed.
QVariant trimmedVariant(const db::Value& v) {
    return v.kind() == db::Value::Kind::Text ? QVariant(v.toText().trimmed()) : v.toVariant();
}

bool isNumber(const db::Value& v) {
    return v.kind() == db::Value::Kind::Integer || v.kind() == db::Value::Kind::Decimal ||
           v.kind() == db::Value::Kind::Double;
}

std::vector<DictionaryEntry> readDictionary(db::Transaction& t, const QString& table) {
    std::vector<DictionaryEntry> entries;
    for (const db::Row& row : t.select(QStringLiteral("select * from %1 order by KOD").arg(table))) {
        DictionaryEntry e;
        e.KOD = static_cast<int>(row.integer(QStringLiteral("KOD")));
        e.NAZWA = row.text(QStringLiteral("NAZWA")).trimmed();
        if (row.has(QStringLiteral("TYP"))) e.TYP = row.text(QStringLiteral("TYP")).trimmed();
        entries.push_back(std::move(e));
    }
    return entries;
}

// The registry columns the builds read from the fields of a row, in this order.
QStringList registryFields(bool equipment) {
    return equipment
               ? QStringList{QStringLiteral("KODS"),     QStringLiteral("KOD_GR"),  QStringLiteral("KOD_KO"),
                             QStringLiteral("RODZSILN"), QStringLiteral("NAZWA"),   QStringLiteral("NRREJ"),
                             QStringLiteral("KOMENDA"),  QStringLiteral("NRIDENT"), QStringLiteral("RODZPAL"),
                             QStringLiteral("NORMPAL")}
               : QStringList{QStringLiteral("KODA"),    QStringLiteral("KOD_GP"), QStringLiteral("KOD_KO"),
                             QStringLiteral("TYP"),     QStringLiteral("NAZWA"),  QStringLiteral("NRREJ"),
                             QStringLiteral("KOMENDA"), QStringLiteral("KOD_RP"), QStringLiteral("RODZPAL"),
                             QStringLiteral("NORMPAL")};
}

// Whether a statement's build reads registry columns by name besides the row's fields: the lists
// copy every column, the doubtful cards read the tank and the meter.
bool readsEveryRegistryColumn(StatementId id) {
    switch (id) {
    case StatementId::Vehicles:
    case StatementId::Equipment:
    case StatementId::DoubtfulCards:
        return true;
    default:
        return false;
    }
}

std::vector<RegistryRow> readRegistry(db::Transaction& t, StatementId id) {
    const bool equipment = isEquipmentStatement(id);
    const bool every = readsEveryRegistryColumn(id);
    const QStringList fields = registryFields(equipment);
    const QString table = equipment ? QStringLiteral("A_SPRZET") : QStringLiteral("A_AUTO");
    const QString sql =
        QStringLiteral("select %1 from %2 order by %3")
            .arg(every ? QStringLiteral("*") : fields.join(QStringLiteral(", ")), table, fields.front());
    std::vector<RegistryRow> rows;
    std::vector<int> at; // the position of each field in the rows read
    t.each(sql, {}, [&](const db::Row& row) {
        if (at.empty())
            for (const QString& f : fields)
                at.push_back(static_cast<int>(row.columnNames().indexOf(f)));
        auto value = [&](int field) -> const db::Value& {
            static const db::Value missing;
            const int i = at[static_cast<std::size_t>(field)];
            return i < 0 ? missing : row.at(i);
        };
        auto text = [&](int field) { return value(field).toText().trimmed(); };
        auto code = [&](int field) { return static_cast<int>(value(field).toInt()); };
        RegistryRow r;
        if (every) {
            r.columns.reserve(row.size());
            for (int i = 0; i < row.size(); ++i)
                r.columns.insert(row.columnNames().at(i), trimmedVariant(row.at(i)));
        }
        r.code = code(0);
        r.group = code(1);
        r.KOD_KO = code(2);
        if (equipment) {
            r.RODZSILN = text(3);
            r.NRIDENT = text(7);
        } else {
            r.TYP = text(3);
            r.KOD_RP = code(7);
        }
        r.NAZWA = text(4);
        r.NRREJ = text(5);
        r.KOMENDA = text(6);
        r.RODZPAL = text(8);
        r.NORMPAL = value(9).toDouble();
        rows.push_back(std::move(r));
    });
    return rows;
}

// The period condition of the card read for a statement, with its parameters; empty for every card.
struct CardPeriod {
    QString condition;
    db::Params params;
    bool none = false; // a year the two-digit column cannot hold: no card can match
};

CardPeriod cardPeriod(StatementId id, const StatementChoices& c, bool equipment) {
    const QString year = equipment ? QStringLiteral("ROKS") : QStringLiteral("ROKD");
    const QString month = equipment ? QStringLiteral("MIES") : QStringLiteral("MIED");
    auto twoDigit = [](int y) { return y - 2000; };
    auto fits = [](int y) { return y >= 2000 && y <= 2099; };
    CardPeriod p;
    switch (id) {
    case StatementId::TripCards:
    case StatementId::EquipmentCards:
        if (c.anyMonth) return p;
        [[fallthrough]];
    case StatementId::Voucher:
        p.none = !fits(c.year);
        p.condition = QStringLiteral(" where %1 = :Y and %2 = :M").arg(year, month);
        p.params = {{"Y", twoDigit(c.year)}, {"M", c.month}};
        return p;
    case StatementId::ByKind:
    case StatementId::ByGroup:
        p.none = !fits(c.year);
        p.condition = QStringLiteral(" where %1 = :Y and %2 between :M1 and :M2").arg(year, month);
        p.params = {{"Y", twoDigit(c.year)}, {"M1", c.fromMonth}, {"M2", c.toMonth}};
        return p;
    case StatementId::YearlyVehicles:
    case StatementId::YearlyEquipment:
        p.none = !fits(c.year);
        p.condition = QStringLiteral(" where %1 = :Y").arg(year);
        p.params = {{"Y", twoDigit(c.year)}};
        return p;
    case StatementId::DoubtfulCards:
        // The month and the twelve before it, which the checks compare the month with.
        p.none = !fits(c.year);
        p.condition = QStringLiteral(" where %1 * 12 + %2 between :P1 and :P2").arg(year, month);
        p.params = {{"P1", twoDigit(c.year) * 12 + c.month - 12}, {"P2", twoDigit(c.year) * 12 + c.month}};
        return p;
    case StatementId::AverageVehicles:
    case StatementId::AverageEquipment: {
        const int from = std::max(c.fromYear, 2000), to = std::min(c.toYear, 2099);
        p.none = from > to;
        p.condition = QStringLiteral(" where %1 between :Y1 and :Y2").arg(year);
        p.params = {{"Y1", twoDigit(from)}, {"Y2", twoDigit(to)}};
        return p;
    }
    default:
        return p;
    }
}

// The cards of a statement with only the amounts its build reads. Where the build only adds the
// amounts up, the engine adds them (exactly, as decimals): one row per owner and period, numbered with
// the first of its cards. The rows come by owner, then number.
std::vector<CardRow> readCards(db::Transaction& t, StatementId id, const StatementChoices& c,
                               bool equipment) {
    const CardPeriod period = cardPeriod(id, c, equipment);
    std::vector<CardRow> cards;
    if (period.none) return cards;
    const QString table = equipment ? QStringLiteral("A_KARTAS") : QStringLiteral("A_KARTA");
    const QString owner = equipment ? QStringLiteral("KODS") : QStringLiteral("KODA");
    const QString number = equipment ? QStringLiteral("KODK") : QStringLiteral("KODD");
    const QString year = equipment ? QStringLiteral("ROKS") : QStringLiteral("ROKD");
    const QString month = equipment ? QStringLiteral("MIES") : QStringLiteral("MIED");
    const QString date = equipment ? QStringLiteral("DATAS") : QStringLiteral("DATAD");
    const auto amounts = std::make_shared<const QStringList>(cardAmountColumns(id));
    const qsizetype count = amounts->size();
    const CardSums sums = cardSums(id);
    // Grouped by the bare owner column, the engine walks the card table in the order of its key and
    // fetches the cards scattered over the file; grouped by an expression of it, it sorts the cards of
    // the period it has found by its period index, which is faster.
    const QString grouped = owner + QStringLiteral(" + 0");
    QStringList columns;
    QString groupBy;
    switch (sums) {
    case CardSums::None:
        columns << owner << number << year << month
                << (cardsListed(id) ? QStringLiteral("NRREJ") : QStringLiteral("''"))
                << (cardsListed(id) ? date : QStringLiteral("cast(null as date)")) << *amounts;
        break;
    case CardSums::PerPeriod:
        columns << grouped << QStringLiteral("min(%1)").arg(number) << QStringLiteral("min(%1)").arg(year);
        for (const QString& a : *amounts)
            columns << QStringLiteral("sum(%1)").arg(a);
        groupBy = grouped;
        break;
    case CardSums::PerYear:
        columns << grouped << QStringLiteral("min(%1)").arg(number) << year;
        for (const QString& a : *amounts)
            columns << QStringLiteral("sum(%1)").arg(a);
        groupBy = grouped + QStringLiteral(", ") + year;
        break;
    case CardSums::PerMonth:
        // One row per owner with a column of each month and amount: the engine sorts fewer rows than
        // grouped by month as well.
        columns << grouped << QStringLiteral("min(%1)").arg(number) << QStringLiteral("min(%1)").arg(year);
        for (int m = 1; m <= 12; ++m)
            for (const QString& a : *amounts)
                columns << QStringLiteral("sum(case when %1 = %2 then %3 end)").arg(month).arg(m).arg(a);
        groupBy = grouped;
        break;
    }
    QString sql = QStringLiteral("select %1 from %2%3")
                      .arg(columns.join(QStringLiteral(", ")), table, period.condition);
    if (!groupBy.isEmpty()) sql += QStringLiteral(" group by ") + groupBy;
    // A null amount (a card without it, or no card of that month in a sum) counts as 0, as the builds
    // take a missing one.
    auto amountAt = [](const db::Row& row, qsizetype i) {
        const db::Value& v = row.at(static_cast<int>(i));
        return isNumber(v) ? v.toDouble() : 0.0;
    };
    t.each(sql, period.params, [&](const db::Row& row) {
        CardRow card;
        card.owner = static_cast<int>(row.at(0).toInt());
        card.number = static_cast<int>(row.at(1).toInt());
        card.year = static_cast<int>(row.at(2).toInt());
        card.columns = amounts;
        switch (sums) {
        case CardSums::None:
            card.month = static_cast<int>(row.at(3).toInt());
            card.NRREJ = row.at(4).toText().trimmed();
            card.date = row.at(5).toDate();
            card.values.reserve(static_cast<std::size_t>(count));
            for (qsizetype i = 0; i < count; ++i)
                card.values.push_back(amountAt(row, i + 6));
            cards.push_back(std::move(card));
            break;
        case CardSums::PerPeriod:
        case CardSums::PerYear:
            card.month = sums == CardSums::PerPeriod ? c.fromMonth : 0;
            for (qsizetype i = 0; i < count; ++i)
                card.values.push_back(amountAt(row, i + 3));
            cards.push_back(std::move(card));
            break;
        case CardSums::PerMonth:
            for (int m = 1; m <= 12; ++m) {
                const qsizetype first = 3 + (m - 1) * count;
                bool any = false;
                for (qsizetype i = 0; i < count; ++i)
                    any = any || isNumber(row.at(static_cast<int>(first + i)));
                if (!any) continue; // no card of that month
                CardRow sum;
                sum.owner = card.owner;
                sum.number = card.number;
                sum.year = card.year;
                sum.month = m;
                sum.columns = amounts;
                sum.values.reserve(static_cast<std::size_t>(count));
                for (qsizetype i = 0; i < count; ++i)
                    sum.values.push_back(amountAt(row, first + i));
                cards.push_back(std::move(sum));
            }
            break;
        }
    });
    // Sorted here rather than by the engine: the same order for less work. Cards of one number in
    // different months keep the order of the period read.
    const auto byOwnerAndNumber = [](const CardRow& a, const CardRow& b) {
        return a.owner != b.owner ? a.owner < b.owner : a.number < b.number;
    };
    if (!std::is_sorted(cards.begin(), cards.end(), byOwnerAndNumber))
        std::stable_sort(cards.begin(), cards.end(), byOwnerAndNumber);
    return cards;
}

std::vector<ServiceRow> readServices(db::Transaction& t, const StatementChoices& c) {
    std::vector<ServiceRow> services;
    if (!c.dueByCounter && (!c.from.isValid() || !c.to.isValid())) return services;
    // With services due by the counter, the planned ones with a counter are read whatever their date.
    const QString sql = c.dueByCounter
                            ? QStringLiteral("select * from A_OBSLU where (DATAP between :F and :T) or "
                                             "(upper(PLANW) = 'N' and STANP > 0) order by KODA, KODB")
                            : QStringLiteral("select * from A_OBSLU where DATAP between :F and :T "
                                             "order by KODA, KODB");
    for (const db::Row& row : t.select(sql, {{"F", c.from}, {"T", c.to}})) {
        ServiceRow s;
        s.KODA = static_cast<int>(row.integer(QStringLiteral("KODA")));
        s.KODB = static_cast<int>(row.integer(QStringLiteral("KODB")));
        s.TYP = row.text(QStringLiteral("TYP")).trimmed();
        s.NAZWA = row.text(QStringLiteral("NAZWA")).trimmed();
        s.PLANW = row.text(QStringLiteral("PLANW")).trimmed();
        s.UWAGI = row.text(QStringLiteral("UWAGI")).trimmed();
        s.DATAW = row.date(QStringLiteral("DATAW"));
        s.DATAP = row.date(QStringLiteral("DATAP"));
        s.STANW = row.number(QStringLiteral("STANW"));
        s.STANP = row.number(QStringLiteral("STANP"));
        services.push_back(std::move(s));
    }
    return services;
}

const DictionaryEntry* find(const std::vector<DictionaryEntry>& list, int code) {
    for (const DictionaryEntry& e : list)
        if (e.KOD == code) return &e;
    return nullptr;
}

} // namespace

FilterLists readFilterLists(db::Transaction& t, StatementId id) {
    FilterLists lists;
    const bool equipment = isEquipmentStatement(id);
    lists.units = readDictionary(t, QStringLiteral("A_KOMEN"));
    lists.groups = readDictionary(t, equipment ? QStringLiteral("A_GRUPS") : QStringLiteral("A_GRUPP"));
    if (!equipment) lists.kinds = readDictionary(t, QStringLiteral("A_RODZP"));
    if (id == StatementId::Services) lists.serviceKinds = readDictionary(t, QStringLiteral("A_OBSK"));
    return lists;
}

StatementSources readStatementSources(db::Transaction& t, StatementId id, const StatementChoices& choices) {
    StatementSources s;
    const bool equipment = isEquipmentStatement(id);
    s.registry = readRegistry(t, id);
    switch (id) {
    case StatementId::Vehicles:
    case StatementId::Equipment:
        break;
    case StatementId::Services:
        s.services = readServices(t, choices);
        if (choices.dueByCounter)
            // Each vehicle's highest final odometer, read from the odometer index a vehicle at a time
            // rather than grouping every card of the table.
            t.each(QStringLiteral("select a.KODA, (select max(k.PRZEBIEGS) from A_KARTA k where k.KODA = "
                                  "a.KODA) from A_AUTO a order by a.KODA"),
                   {}, [&](const db::Row& row) {
                       if (!row.at(1).isNull())
                           s.lastOdometer.insert(static_cast<int>(row.at(0).toInt()), row.at(1).toDouble());
                   });
        break;
    case StatementId::ByKind:
        s.dictionary = readDictionary(t, QStringLiteral("A_RODZP"));
        s.cards = readCards(t, id, choices, false);
        break;
    case StatementId::ByGroup:
        s.dictionary = readDictionary(t, QStringLiteral("A_GRUPS"));
        s.cards = readCards(t, id, choices, true);
        break;
    default:
        s.cards = readCards(t, id, choices, equipment);
        break;
    }
    return s;
}

QString resolveFilterNames(StatementChoices& c, const FilterLists& lists) {
    struct Dimension {
        FilterChoice* choice;
        const std::vector<DictionaryEntry>* list;
        const char* name;
    } dims[] = {{&c.kind, &lists.kinds, "kind"},
                {&c.group, &lists.groups, "group"},
                {&c.unit, &lists.units, "unit"},
                {&c.service, &lists.serviceKinds, "service"}};
    for (Dimension& d : dims) {
        if (d.choice->all) continue;
        const DictionaryEntry* e = find(*d.list, d.choice->code);
        if (!e) return QString::fromLatin1(d.name);
        d.choice->name = e->NAZWA;
        if (d.choice == &c.service) d.choice->typeCode = e->TYP.left(3);
    }
    return {};
}

} // namespace korven::reports
