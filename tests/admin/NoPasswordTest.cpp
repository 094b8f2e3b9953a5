// No administrator password is written anywhere: not in a program, not in a file of the tree.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The words are kept reversed, so that this test's own program does not hold them.
QStringList knownPasswords() {
    QStringList words;
    for (const char* w : {"yekretsam", "oksiwodol"}) {
        QString s = QString::fromLatin1(w);
        std::reverse(s.begin(), s.end());
        words << s;
    }
    return words;
}

// Whether bytes (turned to lower case) hold the word in one byte per letter or in the two bytes per
// letter of the texts a program keeps ready-made (QStringLiteral and other UTF-16 data).
bool holds(const QByteArray& lowerBytes, const QString& word) {
    const QString lower = word.toLower();
    const QByteArray wide(reinterpret_cast<const char*>(lower.utf16()), lower.size() * 2);
    return lowerBytes.contains(lower.toUtf8()) || lowerBytes.contains(wide);
}

QStringList executables(const QString& dir) {
    QStringList list;
    QDirIterator it(dir, QDir::Files | QDir::Executable, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f"
                                                                   "ELF",
                                                                   4))
            list << path;
    }
    return list;
}

} // namespace

TEST(NoPassword, NoBuiltProgramHoldsAnAdministratorPassword) {
    const QString bin = QStringLiteral(KORVEN_BINARY_DIR "/bin");
    const QStringList programs = executables(bin);
    ASSERT_TRUE(programs.contains(bin + QStringLiteral("/sarkol")));
    ASSERT_TRUE(programs.contains(bin + QStringLiteral("/korven")));
    ASSERT_TRUE(programs.contains(bin + QStringLiteral("/korven-cli")));
    for (const QString& program : programs + executables(QStringLiteral(KORVEN_BINARY_DIR "/tests"))) {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << program.toStdString();
        const QByteArray bytes = f.readAll().toLower();
        for (const QString& word : knownPasswords())
            EXPECT_FALSE(holds(bytes, word)) << program.toStdString() << " holds " << word.toStdString();
    }
}

// Everything placed beside the programs (forms, report projects, sounds, settings) is checked too.
TEST(NoPassword, NoFileBesideTheProgramsHoldsAnAdministratorPassword) {
    QDirIterator it(QStringLiteral(KORVEN_BINARY_DIR "/bin"), QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        ++files;
        const QByteArray bytes = f.readAll().toLower();
        for (const QString& word : knownPasswords())
            EXPECT_FALSE(holds(bytes, word)) << f.fileName().toStdString() << " holds " << word.toStdString();
    }
    EXPECT_GT(files, 3);
}

TEST(NoPassword, NoFileOfTheTreeHoldsAnAdministratorPassword) {
    const QString root = QStringLiteral(KORVEN_SOURCE_DIR);
    QProcess git;
    git.setWorkingDirectory(root);
    git.start(QStringLiteral("git"), {QStringLiteral("ls-files")});
    ASSERT_TRUE(git.waitForFinished(60000));
    const QStringList files = QString::fromUtf8(git.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(files.size(), 50);
    for (const QString& name : files) {
        QFile f(QDir(root).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromLatin1(f.readAll()).toLower();
        for (const QString& word : knownPasswords())
            EXPECT_FALSE(text.contains(word)) << name.toStdString() << " holds " << word.toStdString();
    }
}
