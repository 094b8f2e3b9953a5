#pragma once

#include "db/Database.h"
#include "db/Services.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korven::test {

// One run of korven-cli to its end: the exit code and what it wrote.
struct CliRun {
    int code;
    QString out;
    QString err;
    bool crashed = false; // ended by a signal, not by its own exit
};

// korven-cli with input on its standard input and the environment given.
inline CliRun cli(const QStringList& args, const QByteArray& input,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVEN_CLI), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) p.kill();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()), p.exitStatus() != QProcess::NormalExit};
}

inline CliRun cli(const QStringList& args) {
    return cli(args, {});
}

// The embedded engine keeps its locks in a folder shared by every program of the machine. A program
// killed outright in the middle of the engine's work may leave a lock there held, so every run a test
// kills gets a lock folder of its own, and so does the test itself.
inline QProcessEnvironment withLockFolder(const QString& lockFolder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
    return env;
}

struct OwnLockFolder {
    OwnLockFolder() { qputenv("FIREBIRD_LOCK", folder.path().toLocal8Bit()); }
    QTemporaryDir folder;
};

// The engine's full validation of the database in the folder finds nothing wrong.
inline void expectValid(const QString& dir, const std::string& where) {
    QStringList lines;
    db::ServiceManager svc(db::serviceParamsFor(dir, QStringLiteral("SYSDBA"), QString()));
    ASSERT_NO_THROW(svc.validate(db::databaseName(dir), [&](const QString& l) { lines << l; })) << where;
    const QString report = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QLatin1String("Validation finished"))) << where << report.toStdString();
    EXPECT_FALSE(report.contains(QLatin1String("ERROR"), Qt::CaseInsensitive))
        << where << report.toStdString();
}

// The test's own attachment to the database of a folder, as the administrator.
inline std::unique_ptr<db::Attachment> attachFolder(const QString& dir) {
    db::ConnectParams p;
    p.database = db::databaseName(dir);
    p.user = QStringLiteral("SYSDBA");
    return db::Attachment::attach(p);
}

// A new database made by korven-cli init in a folder of its own with `vehicles` vehicles; every tenth
// one is locked.
struct CliDatabase {
    explicit CliDatabase(int vehicles) {
        EXPECT_EQ(cli({QStringLiteral("init"), dir.path()}).code, 0);
        auto att = attach();
        db::Transaction t(*att);
        db::inTransaction(t, [&](db::Transaction& tr) {
            db::Statement insert(*att,
                                 QStringLiteral("insert into A_AUTO (KODA, NRREJ, RODZPAL, BLOKADA, NORMPAL) "
                                                "values (:KODA, :NRREJ, 'ON', :BLOKADA, 30)"));
            for (int koda = 1; koda <= vehicles; ++koda)
                insert.execute(tr, {{"KODA", koda},
                                    {"NRREJ", QStringLiteral("KN %1").arg(koda)},
                                    {"BLOKADA", koda % 10 == 0 ? "T" : "N"}});
        });
    }
    std::unique_ptr<db::Attachment> attach() const { return attachFolder(dir.path()); }
    std::int64_t scalar(const QString& sql) const {
        auto att = attach();
        db::Transaction t(*att);
        return db::inTransaction(t, [&](db::Transaction& tr) { return tr.scalar(sql).toInt(); });
    }
    QTemporaryDir dir;
};

} // namespace korven::test
