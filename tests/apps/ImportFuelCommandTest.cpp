// korven-cli import-fuel, run as another program scripts it: a stored mapping, a dry run, the import
// itself, the same file again, and the ways a run is refused.

#include "CliRun.h"
#include "db/Database.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korven;

namespace {

struct Answer {
    int code;
    QJsonObject json;
    QString err;
};

Answer importFuel(const QStringList& args) {
    const test::CliRun r = test::cli(QStringList{QStringLiteral("import-fuel")} + args);
    return {r.code, QJsonDocument::fromJson(r.out.toUtf8()).object(), r.err};
}

// The demo database of a fixed day, whose trip cards of November 2026 take the file's fuel.
class ImportFuelCommand : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("KORVEN_TODAY", "2026-12-13");
        ASSERT_EQ(test::cli({QStringLiteral("demo"), dir.path()}).code, 0);
        auto att = attach();
        db::Transaction t(*att);
        db::inTransaction(t, [&](db::Transaction& tr) {
            for (const db::Row& row : tr.select(QStringLiteral(
                     "select first 2 NRREJ from A_KARTA where ROKD = 26 and MIED = 11 order by KODA")))
                registrations << row.text(QStringLiteral("NRREJ")).trimmed();
        });
        ASSERT_EQ(registrations.size(), 2);
        // Columns in another order than the header guess expects, so the run needs the stored mapping.
        file = dir.filePath(QStringLiteral("karty.csv"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("litry;pojazd;dzien\n"
                               "40,5;%1;05.11.2026\n"
                               "40,5;%1;05.11.2026\n"
                               "20;XX 99999;07.11.2026\n"
                               "31;%2;09.11.2026\n")
                    .arg(registrations[0], registrations[1])
                    .toUtf8());
    }
    void TearDown() override { qunsetenv("KORVEN_TODAY"); }

    std::unique_ptr<db::Attachment> attach() const { return test::attachFolder(dir.path()); }
    // The fuel used of November's cards of the two vehicles, in hundredths of a litre.
    std::int64_t fuelOfTheCards() const {
        auto att = attach();
        db::Transaction t(*att);
        return db::inTransaction(t, [&](db::Transaction& tr) {
            return tr
                .scalar(
                    QStringLiteral("select sum(ZUZYCIEP) * 100 from A_KARTA where ROKD = 26 and MIED = 11 "
                                   "and NRREJ in (:A, :B)"),
                    {{"A", registrations[0]}, {"B", registrations[1]}})
                .toInt();
        });
    }

    QTemporaryDir dir;
    QStringList registrations;
    QString file;
};

TEST_F(ImportFuelCommand, DryRunThenImportThenTheSameFileAgain) {
    const Answer saved = importFuel({QStringLiteral("--db"), dir.path(), QStringLiteral("--save-mapping"),
                                     QStringLiteral("Stacja"), QStringLiteral("--columns"),
                                     QStringLiteral("date=3,reg=2,litres=1,header=yes")});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    const Answer listed = importFuel({QStringLiteral("--db"), dir.path(), QStringLiteral("--list-mappings")});
    ASSERT_EQ(listed.json.value("mappings").toArray().size(), 1);
    EXPECT_EQ(listed.json.value("mappings").toArray().first().toObject().value("NAZWA").toString(), "Stacja");

    const std::int64_t before = fuelOfTheCards();
    const QStringList run{QStringLiteral("--db"), dir.path(), file, QStringLiteral("--mapping"),
                          QStringLiteral("Stacja")};
    const Answer dry = importFuel(run + QStringList{QStringLiteral("--dry-run")});
    ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.json.value("matched_count").toInt(), 2);
    EXPECT_EQ(dry.json.value("duplicate_count").toInt(), 1);
    EXPECT_EQ(dry.json.value("unmatched_count").toInt(), 1);
    EXPECT_EQ(dry.json.value("unmatched").toArray().first().toObject().value("line").toInt(), 4);
    EXPECT_FALSE(dry.json.value("applied").toBool());
    EXPECT_EQ(fuelOfTheCards(), before);

    const Answer done = importFuel(run);
    ASSERT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_TRUE(done.json.value("applied").toBool());
    EXPECT_TRUE(done.json.value("error").isNull());
    EXPECT_EQ(fuelOfTheCards(), before + 7150);

    // Every row of a file already imported is a duplicate of the earlier import: nothing changes.
    const Answer again = importFuel(run);
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(again.json.value("matched_count").toInt(), 0);
    EXPECT_EQ(fuelOfTheCards(), before + 7150);
}

TEST_F(ImportFuelCommand, RefusedRunsSayWhyAndChangeNothing) {
    const std::int64_t before = fuelOfTheCards();
    struct Case {
        const char* what;
        QStringList args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"no such file", {"--db", dir.path(), dir.filePath("brak.csv")}, 1, "import-fuel:"},
        {"no such mapping", {"--db", dir.path(), file, "--mapping", "Nieznane"}, 1, "no mapping named"},
        {"no mapping and a header naming nothing", {"--db", dir.path(), file}, 1, "give --mapping NAME"},
        {"no database folder", {file}, 2, "usage:"},
        {"a mapping column that is not a number",
         {"--db", dir.path(), "--save-mapping", "Zla", "--columns", "date=x,reg=2,litres=1"},
         2,
         "--columns"},
        {"no database there",
         {"--db", dir.filePath("nie-ma"), file, "--mapping", "Stacja"},
         1,
         "import-fuel:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer a = importFuel(c.args);
        EXPECT_EQ(a.code, c.code);
        EXPECT_TRUE(a.err.contains(QLatin1String(c.message))) << a.err.toStdString();
    }
    EXPECT_EQ(fuelOfTheCards(), before);
}

} // namespace
