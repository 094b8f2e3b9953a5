// korven-cli under strain: many copies adding cards at once on a server, a month opening killed at
// random moments, broken requests to the settlement commands. Random moments and requests come from
// fixed seeds (KORVEN_FUZZ_SEED repeats another run), printed with every failure.

#include "CliRun.h"
#include "schema/Schema.h"
#include "support/JsonMutations.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <thread>

using namespace korven;
using test::CliRun;
using test::PrivateServer;

namespace {

QJsonObject answerOf(const CliRun& run) {
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

std::set<int> numbers(db::Transaction& t, const QString& sql) {
    std::set<int> out;
    for (const db::Row& r : t.select(sql))
        out.insert(static_cast<int>(r.at(0).toInt()));
    return out;
}

// A new database of March 2009 on the private server, in a folder of its own, with `owners` vehicles
// and as many machines, coded from 1; the server's path of the folder.
QString serverDatabase(const QString& name, int owners) {
    PrivateServer& server = PrivateServer::instance();
    const QString folder = server.dataDir() + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString sciezka = server.server() + QLatin1Char(':') + folder;
    auto att = schema::createDatabase(server.sysdba(db::databaseName(sciezka)), 9, 3);
    db::Transaction t(*att);
    db::inTransaction(t, [&](db::Transaction& tr) {
        for (int code = 1; code <= owners; ++code) {
            tr.execute(QStringLiteral("insert into A_AUTO (KODA, NRREJ, RODZPAL, BLOKADA, NORMPAL) values "
                                      "(:K, :N, 'ON', 'N', 30)"),
                       {{"K", code}, {"N", QStringLiteral("KN %1").arg(code)}});
            tr.execute(QStringLiteral("insert into A_SPRZET (KODS, NRREJ, RODZSILN, BLOKADA) values "
                                      "(:K, :N, '4', 'N')"),
                       {{"K", code}, {"N", QStringLiteral("S %1").arg(code)}});
        }
    });
    return sciezka;
}

QProcessEnvironment march2009() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVEN_TODAY"), QStringLiteral("2009-03-16"));
    return env;
}

} // namespace

// Eight copies of korven-cli adding trip and work cards at the same time against the server, 200
// additions each: every addition succeeds, no number is given twice, and every number printed is a row.
TEST(CliReliability, EightCopiesAddingCardsAtOnceNeitherRepeatNorLoseANumber) {
    PrivateServer& server = PrivateServer::instance();
    const int copies = 8, additions = 200;
    const QString sciezka = serverDatabase(QStringLiteral("reliab_add"), copies);
    const QString folder = server.dataDir() + QStringLiteral("/reliab_add");
    const QProcessEnvironment env = march2009();

    struct Added {
        bool trip;
        int number;
    };
    struct Copy {
        std::vector<Added> added;
        QStringList failures;
    };
    std::vector<Copy> results(copies);
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int c = 0; c < copies; ++c)
        threads.emplace_back([&, c] {
            for (int i = 0; i < additions; ++i) {
                // Trip and work cards in turn, each copy starting with the other kind than its neighbour.
                const bool trip = (i + c) % 2 == 0;
                const CliRun run =
                    test::cli({QStringLiteral("add-card"), sciezka,
                               trip ? QStringLiteral("--trip") : QStringLiteral("--equipment"),
                               QString::number(c + 1), QStringLiteral("--user"), QStringLiteral("SYSDBA"),
                               QStringLiteral("--password"), server.sysdbaPassword()},
                              {}, env);
                const QJsonObject key = answerOf(run);
                if (run.crashed || run.code != 0) {
                    results[c].failures
                        << QStringLiteral("copy %1, addition %2: exit %3, %4")
                               .arg(c)
                               .arg(i)
                               .arg(run.crashed ? QStringLiteral("crashed") : QString::number(run.code))
                               .arg(run.err.trimmed());
                    continue;
                }
                results[c].added.push_back(
                    {trip, key.value(trip ? QLatin1String("KODD") : QLatin1String("KODK")).toInt()});
            }
        });
    for (std::thread& t : threads)
        t.join();
    const qint64 ms = timer.elapsed();

    std::multiset<int> printedTrip, printedWork;
    QStringList failures;
    for (const Copy& c : results) {
        failures << c.failures;
        for (const Added& a : c.added)
            (a.trip ? printedTrip : printedWork).insert(a.number);
    }
    std::printf("add-card: %d copies x %d additions in %lld ms, %lld failed\n", copies, additions,
                static_cast<long long>(ms), static_cast<long long>(failures.size()));
    EXPECT_TRUE(failures.isEmpty()) << failures.mid(0, 10).join(QLatin1Char('\n')).toStdString();

    auto att = db::Attachment::attach(server.sysdba(db::databaseName(sciezka)));
    db::Transaction t(*att);
    t.start();
    const std::set<int> storedTrip =
        numbers(t, QStringLiteral("select KODD from A_KARTA where ROKD = 9 and MIED = 3"));
    const std::set<int> storedWork =
        numbers(t, QStringLiteral("select KODK from A_KARTAS where ROKS = 9 and MIES = 3"));
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from A_KARTA")).toInt(), copies * additions / 2);
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from A_KARTAS")).toInt(), copies * additions / 2);
    t.commit();
    att->detach();
    // No number printed twice, none printed that is not stored, none stored that was not printed.
    EXPECT_EQ(std::set<int>(printedTrip.begin(), printedTrip.end()).size(), printedTrip.size());
    EXPECT_EQ(std::set<int>(printedWork.begin(), printedWork.end()).size(), printedWork.size());
    EXPECT_EQ(storedTrip, std::set<int>(printedTrip.begin(), printedTrip.end()));
    EXPECT_EQ(storedWork, std::set<int>(printedWork.begin(), printedWork.end()));
    EXPECT_EQ(storedTrip.size(), static_cast<std::size_t>(copies * additions / 2));
    EXPECT_EQ(storedWork.size(), static_cast<std::size_t>(copies * additions / 2));
    QDir(folder).removeRecursively();
}

// A copy that holds the numbering row longer than the lock wait (a stalled machine, a slow disk)
// makes an addition of the command line wait again rather than fail: it is added once the row is
// free, with the next number.
TEST(CliReliability, AnAdditionWaitsAgainForANumberingRowHeldPastTheLockWait) {
    PrivateServer& server = PrivateServer::instance();
    const QString sciezka = serverDatabase(QStringLiteral("reliab_busy"), 1);
    auto att = db::Attachment::attach(server.sysdba(db::databaseName(sciezka)));
    db::Transaction holder(*att);
    holder.start();
    holder.selectOne(QStringLiteral("SELECT LP FROM FJ_BAZA WHERE LP = 1 WITH LOCK"));

    QProcess add;
    add.setProcessEnvironment(march2009());
    add.start(QStringLiteral(KORVEN_CLI),
              {QStringLiteral("add-card"), sciezka, QStringLiteral("--trip"), QStringLiteral("1"),
               QStringLiteral("--user"), QStringLiteral("SYSDBA"), QStringLiteral("--password"),
               server.sysdbaPassword()});
    ASSERT_TRUE(add.waitForStarted());
    // Longer than one lock wait of the program, shorter than all its tries.
    EXPECT_FALSE(add.waitForFinished(7000)) << add.readAllStandardError().toStdString();
    holder.commit();
    ASSERT_TRUE(add.waitForFinished(30000));
    EXPECT_EQ(add.exitCode(), 0) << add.readAllStandardError().toStdString();
    const QJsonObject key = QJsonDocument::fromJson(add.readAllStandardOutput()).object();
    EXPECT_EQ(key.value("KODA").toInt(), 1);

    holder.start();
    EXPECT_EQ(holder.scalar(QStringLiteral("select count(*) from A_KARTA")).toInt(), 1);
    holder.commit();
    att->detach();
    QDir(server.dataDir() + QStringLiteral("/reliab_busy")).removeRecursively();
}

// A month opening killed at random moments, twenty times: each time the engine's validation finds the
// database whole, the month holds either none of the run's cards or all of them, never a card twice,
// and the next run completes the month with one card per vehicle.
TEST(CliReliability, MonthOpenKilledAtRandomMomentsLeavesTheDatabaseWholeAndTheNextRunCompletes) {
    const test::OwnLockFolder ownLock;
    const int vehicles = 200, opened = vehicles - vehicles / 10;
    test::CliDatabase d(vehicles);
    const QString dir = d.dir.path();
    const auto clearCards = [&] {
        auto att = d.attach();
        att->executeImmediate(QStringLiteral("delete from A_KARTA"));
    };
    const auto run = [&](const std::string& where) {
        QTemporaryDir lock;
        const CliRun r = test::cli({QStringLiteral("month-open"), dir, QStringLiteral("--trip")}, {},
                                   test::withLockFolder(lock.path()));
        EXPECT_EQ(r.code, 0) << where << ": " << r.err.toStdString();
        return answerOf(r);
    };
    QElapsedTimer timer;
    timer.start();
    run("the measuring run");
    const qint64 full = timer.elapsed();
    clearCards();

    const std::uint32_t seed = test::fuzzSeed(20261215);
    std::mt19937 random(seed);
    const int kills = 20;
    int none = 0, all = 0;
    for (int i = 0; i < kills; ++i) {
        // Every other run is killed after a moment from its start to a little past the time a whole run
        // takes; the others once they have reported a number of vehicles, in the middle of the work.
        const bool byTime = i % 2 == 0;
        const qint64 moment = byTime ? std::uniform_int_distribution<qint64>(0, full * 11 / 10)(random)
                                     : std::uniform_int_distribution<qint64>(1, vehicles - 1)(random);
        const std::string where = "seed " + std::to_string(seed) + ", kill " + std::to_string(i) + " after " +
                                  std::to_string(moment) + (byTime ? " ms" : " vehicles");
        {
            QTemporaryDir lock;
            QProcess p;
            p.setProcessEnvironment(test::withLockFolder(lock.path()));
            p.setReadChannel(QProcess::StandardError);
            p.start(QStringLiteral(KORVEN_CLI), {QStringLiteral("month-open"), dir, QStringLiteral("--trip"),
                                                 QStringLiteral("--progress")});
            ASSERT_TRUE(p.waitForStarted()) << where;
            if (byTime) {
                QThread::msleep(static_cast<unsigned long>(moment));
            } else {
                qint64 lines = 0;
                while (lines < moment && p.state() == QProcess::Running) {
                    if (!p.canReadLine()) p.waitForReadyRead(1000);
                    while (lines < moment && p.canReadLine()) {
                        p.readLine();
                        ++lines;
                    }
                }
            }
            p.kill();
            p.waitForFinished(30000);
        }
        test::expectValid(dir, where);
        const std::int64_t cards = d.scalar(QStringLiteral("select count(*) from A_KARTA"));
        EXPECT_TRUE(cards == 0 || cards == opened) << where << ": " << cards << " cards";
        EXPECT_EQ(d.scalar(QStringLiteral("select count(distinct KODA) from A_KARTA")), cards) << where;
        EXPECT_EQ(d.scalar(QStringLiteral("select count(distinct KODD) from A_KARTA")), cards) << where;
        (cards == 0 ? none : all) += 1;

        const QJsonObject rest = run(where + ", then run again");
        EXPECT_EQ(rest.value(QLatin1String("created")).toInt(), opened - cards) << where;
        EXPECT_EQ(d.scalar(QStringLiteral("select count(distinct KODA) from A_KARTA")), opened) << where;
        EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from A_KARTA")), opened) << where;
        EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from A_KARTA k join A_AUTO a on a.KODA = k.KODA "
                                          "where a.BLOKADA = 'T'")),
                  0)
            << where;
        clearCards();
    }
    std::printf("month-open: %d kills from seed %u (a whole run takes %lld ms), %d left no card, %d the "
                "whole month\n",
                kills, seed, static_cast<long long>(full), none, all);
}

// Broken requests through the real program: it never crashes, and a request it cannot settle ends with
// a non-zero exit and a message on standard error. (The thousands of cases run inside the rules' tests;
// these prove the program around them.)
TEST(CliReliability, SettlementCommandsRefuseBrokenRequestsWithAMessage) {
    const std::uint32_t seed = test::fuzzSeed(20261216);
    test::JsonMutator mutator(seed);
    struct Command {
        const char* name;
        QJsonObject base;
    };
    const Command commands[] = {
        {"settle", QJsonDocument::fromJson(R"({"vehicle": {"RODZPAL": "ON", "NORMPAL": 30},
            "card": {"NORMAP": 30, "NORMAO": 0.5, "DATAD": "2009-06-15"},
            "events": [["PRZEBIEGM", 1000], ["ZUZYCIEP", 340], ["PRZELICZ"]]})")
                       .object()},
        {"settle-equipment", QJsonDocument::fromJson(R"({"engine": "2", "card": {"NORMAPAL": 0.105},
            "events": [["CZAS", 125], ["ZUZYCIEPALF", 10.04], ["PRZELICZ"]]})")
                                 .object()}};
    const int perCommand = 50;
    int refused = 0, answered = 0;
    for (const Command& c : commands)
        for (int i = 0; i < perCommand; ++i) {
            const QByteArray request = mutator.mutate(c.base);
            const CliRun r = test::cli({QString::fromLatin1(c.name)}, request);
            const std::string where = std::string(c.name) + ", seed " + std::to_string(seed) + ", case " +
                                      std::to_string(i) + " (" + mutator.kind().toStdString() +
                                      "): " + request.left(300).toStdString();
            EXPECT_FALSE(r.crashed) << where;
            if (r.code == 0) {
                ++answered;
                EXPECT_TRUE(QJsonDocument::fromJson(r.out.toUtf8()).isObject()) << where;
            } else {
                ++refused;
                EXPECT_FALSE(r.err.trimmed().isEmpty()) << where;
            }
        }
    std::printf("settlement commands: %d broken requests from seed %u, %d refused, %d answered\n",
                perCommand * 2, seed, refused, answered);
}
