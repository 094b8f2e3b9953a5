#pragma once

#include "core/Columns.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <random>
#include <vector>

namespace korven::test {

// Malformed and hostile variants of a valid JSON request, for feeding the programs that read requests:
// broken text (cut short, bytes changed or removed, invalid UTF-8, number literals JSON does not
// have, nesting deeper than any reader takes, nothing at all) and well-formed JSON holding what the
// reader must refuse or survive (values of the wrong type, huge and tiny numbers, texts that look like
// numbers, dates that do not exist, quotes, overlong texts, unknown and missing keys). Every variant is
// drawn from the seed alone, so a failing case is found again from the seed and its number.
class JsonMutator {
public:
    explicit JsonMutator(std::uint32_t seed) : random_(seed) {}

    // One variant of base, as the bytes a caller would send; kind() names what was done to it.
    QByteArray mutate(const QJsonObject& base) {
        const QByteArray text = QJsonDocument(base).toJson(QJsonDocument::Compact);
        switch (below(15)) {
        case 0:
            kind_ = QStringLiteral("cut short");
            return text.left(below(static_cast<int>(text.size())));
        case 1: {
            kind_ = QStringLiteral("byte changed");
            QByteArray t = text;
            t[below(static_cast<int>(t.size()))] = static_cast<char>(below(256));
            return t;
        }
        case 2: {
            kind_ = QStringLiteral("invalid UTF-8");
            static const char* const bad[] = {"\xff",     "\xc3\x28", "\xed\xa0\x80",
                                              "\xe2\x82", "\xc0\xaf", "\xf8\x88\x80\x80\x80"};
            QByteArray t = text;
            return t.insert(below(static_cast<int>(t.size())), bad[below(std::size(bad))]);
        }
        case 3: {
            kind_ = QStringLiteral("part removed");
            QByteArray t = text;
            const int at = below(static_cast<int>(t.size()));
            return t.remove(at, 1 + below(static_cast<int>(t.size()) - at));
        }
        case 4: {
            kind_ = QStringLiteral("empty");
            static const char* const empty[] = {"", " ", "\n", "\t\r\n ", "null", "\"\""};
            return QByteArray(empty[below(std::size(empty))]);
        }
        case 5: {
            kind_ = QStringLiteral("deep nesting");
            const int depth = 500 + below(5000);
            const QByteArray value = QByteArray(depth, '[') + QByteArray(depth, ']');
            // As the whole request, or as the value of one of its parts.
            if (below(2)) return value;
            return "{\"" + base.keys().value(below(base.size()), QStringLiteral("card")).toUtf8() +
                   "\":" + value + "}";
        }
        case 6: {
            kind_ = QStringLiteral("number literal");
            static const char* const literals[] = {"NaN",
                                                   "Infinity",
                                                   "-Infinity",
                                                   "9e999",
                                                   "-9e999",
                                                   "1e-999",
                                                   "00012",
                                                   "-",
                                                   "1.",
                                                   ".5",
                                                   "99999999999999999999999999",
                                                   "0x10",
                                                   "+5",
                                                   "1e+"};
            QByteArray t = text;
            const std::vector<qsizetype> digits = digitPositions(t);
            const qsizetype at =
                digits.empty() ? t.size() / 2 : digits[below(static_cast<int>(digits.size()))];
            qsizetype end = at;
            while (end < t.size() && (std::isdigit(static_cast<unsigned char>(t[end])) || t[end] == '.' ||
                                      t[end] == '-' || t[end] == 'e'))
                ++end;
            return t.replace(at, end - at, literals[below(std::size(literals))]);
        }
        case 7:
            kind_ = QStringLiteral("not an object");
            return QJsonDocument(QJsonArray{QJsonValue(base)}).toJson(QJsonDocument::Compact);
        case 8:
        case 9:
        case 10: {
            // Well-formed JSON with one to three of its numbers changed, from tiny to beyond any column:
            // requests that reach the rules.
            QJsonValue tree(base);
            QStringList kinds;
            for (int n = 1 + below(3); n > 0; --n) {
                const int count = countValues(tree);
                for (int attempt = 0; attempt < 30; ++attempt) {
                    int at = below(count);
                    bool changed = false;
                    tree = changeAt(tree, at, [&](const QJsonValue& v) {
                        if (!v.isDouble()) return v;
                        changed = true;
                        const double magnitude = std::pow(10.0, below(16) - 3) * (1 + below(999)) / 100.0;
                        const double number = below(4) == 0 ? -magnitude : magnitude;
                        kinds << QStringLiteral("%1 changed to %2").arg(v.toDouble()).arg(number, 0, 'g', 17);
                        return QJsonValue(number);
                    });
                    if (changed) break;
                }
            }
            kind_ = kinds.join(QStringLiteral(", "));
            return QJsonDocument(tree.toObject()).toJson(QJsonDocument::Compact);
        }
        default: {
            // Well-formed JSON with one to three values replaced, keys added or keys removed.
            QJsonValue tree(base);
            QStringList kinds;
            for (int n = 1 + below(3); n > 0; --n) {
                int at = below(countValues(tree));
                tree = changeAt(tree, at, [&](const QJsonValue& v) { return change(v, kinds); });
            }
            kind_ = kinds.join(QStringLiteral(", "));
            return tree.isObject() ? QJsonDocument(tree.toObject()).toJson(QJsonDocument::Compact)
                                   : QJsonDocument(QJsonArray{tree}).toJson(QJsonDocument::Compact);
        }
        }
    }

    const QString& kind() const { return kind_; }

private:
    int below(std::size_t n) {
        if (n == 0) return 0;
        return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random_));
    }

    static std::vector<qsizetype> digitPositions(const QByteArray& t) {
        std::vector<qsizetype> out;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (std::isdigit(static_cast<unsigned char>(t[i])) &&
                (i == 0 || !std::isdigit(static_cast<unsigned char>(t[i - 1]))) &&
                (i == 0 || t[i - 1] != '.'))
                out.push_back(i);
        return out;
    }

    static int countValues(const QJsonValue& v) {
        int n = 1;
        if (v.isObject())
            for (const QJsonValue& child : v.toObject())
                n += countValues(child);
        if (v.isArray())
            for (const QJsonValue& child : v.toArray())
                n += countValues(child);
        return n;
    }

    // The tree with the value numbered `at` (depth first, the root is 0) replaced by f of it.
    static QJsonValue changeAt(const QJsonValue& v, int& at,
                               const std::function<QJsonValue(const QJsonValue&)>& f) {
        if (at-- == 0) return f(v);
        if (v.isObject()) {
            QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end() && at >= 0; ++it)
                *it = changeAt(*it, at, f);
            return o;
        }
        if (v.isArray()) {
            QJsonArray a = v.toArray();
            for (qsizetype i = 0; i < a.size() && at >= 0; ++i)
                a[i] = changeAt(a.at(i), at, f);
            return a;
        }
        return v;
    }

    QJsonValue change(const QJsonValue& v, QStringList& kinds) {
        if (v.isObject() && below(2)) {
            QJsonObject o = v.toObject();
            if (!o.isEmpty() && below(2)) {
                const QString key = o.keys().at(below(o.size()));
                kinds << QStringLiteral("key %1 removed").arg(key);
                o.remove(key);
            } else {
                static const char* const keys[] = {"NOSUCH",
                                                   "",
                                                   "card ",
                                                   "Vehicle",
                                                   "KODA'--",
                                                   "\xc5\x81"
                                                   "\xc3\xb3"
                                                   "d\xc5\xba"};
                const QString key = QString::fromUtf8(keys[below(std::size(keys))]);
                kinds << QStringLiteral("key \"%1\" added").arg(key);
                o.insert(key, hostile());
            }
            return o;
        }
        if (v.isArray() && below(3) == 0) {
            QJsonArray a = v.toArray();
            kinds << QStringLiteral("array grown");
            a.append(a.isEmpty() ? hostile() : a.at(below(a.size())));
            if (below(2)) a.append(hostile());
            return a;
        }
        const QJsonValue replacement = hostile();
        kinds << QStringLiteral("value %1 replaced by %2")
                     .arg(QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact))
                              .left(60),
                          QString::fromUtf8(
                              QJsonDocument(QJsonArray{replacement}).toJson(QJsonDocument::Compact))
                              .left(60));
        return replacement;
    }

    // A value a reader must refuse or survive.
    QJsonValue hostile() {
        static const double numbers[] = {
            0,        -0.0,       -1,         1e308,       -1e308,        1e-308,
            4.9e-324, 2147483647, 2147483648, -2147483649, 21474836.47,   21474836.48,
            9.99e15,  1e20,       0.005,      -0.005,      123456789.123, 0.1 + 0.2,
            1e6,      99999.999,  -99999.999, 0.5};
        static const char* const texts[] = {"",
                                            " ",
                                            "abc",
                                            "NaN",
                                            "Infinity",
                                            "-Infinity",
                                            "1e400",
                                            "1,5",
                                            "1.5",
                                            "12.3.4",
                                            "'",
                                            "\"",
                                            "' or 1=1 --",
                                            "2009-02-30",
                                            "2009-13-01",
                                            "0001-01-01",
                                            "9999-12-31",
                                            "31.12.2009",
                                            "2009-06-15",
                                            "  12  ",
                                            "+5",
                                            "0x10",
                                            "1e5",
                                            "-0",
                                            "\xc4\x85\xc4\x99"
                                            "\xc5\x82",
                                            "PRZELICZ",
                                            "2",
                                            "4",
                                            "ON",
                                            "\t",
                                            "1 000",
                                            "2147483648",
                                            "-2147483649",
                                            "0,005"};
        switch (below(8)) {
        case 0:
        case 1:
            return numbers[below(std::size(numbers))];
        case 2:
        case 3:
            return QString::fromUtf8(texts[below(std::size(texts))]);
        case 4:
            return QString(below(2) ? 61 + below(200) : 5000 + below(5000), QChar(u"xą'\""[below(4)]));
        case 5: {
            static const QJsonValue others[] = {
                QJsonValue(true), QJsonValue(false), QJsonValue(QJsonValue::Null),
                QJsonArray{},     QJsonObject{},     QJsonArray{QStringLiteral("PRZELICZ")},
                QJsonArray{1, 2}};
            return others[below(std::size(others))];
        }
        case 6: {
            QJsonValue deep = QJsonArray{1};
            for (int i = below(60); i > 0; --i)
                deep = below(2) ? QJsonValue(QJsonArray{deep})
                                : QJsonValue(QJsonObject{{QStringLiteral("a"), deep}});
            return deep;
        }
        default:
            return QString(QChar(0)) + QStringLiteral("12");
        }
    }

    std::mt19937 random_;
    QString kind_;
};

// The seed of a run of mutations: KORVEN_FUZZ_SEED when set (to repeat a failure), else a fixed one.
inline std::uint32_t fuzzSeed(std::uint32_t fixed) {
    bool ok = false;
    const uint fromEnv = qEnvironmentVariableIntValue("KORVEN_FUZZ_SEED", &ok);
    return ok ? fromEnv : fixed;
}

// Why a value of an answered card could not be stored in its column (a number beyond it or not a
// number, a text longer than it, a date that is not one), or empty text when it could.
inline QString valueBeyondColumn(const ColumnShape& column, const QJsonValue& value) {
    const QString name = QString::fromLatin1(column.name);
    switch (column.type) {
    case ColumnType::Integer:
    case ColumnType::Decimal: {
        if (!value.isDouble()) return name + QStringLiteral(": not a number");
        const double v = value.toDouble();
        if (!std::isfinite(v) || std::abs(v) > columnLimit(column))
            return name + QStringLiteral(": %1 beyond the column").arg(v, 0, 'g', 17);
        if (column.type == ColumnType::Integer && v != std::trunc(v))
            return name + QStringLiteral(": %1 not a whole number").arg(v, 0, 'g', 17);
        return {};
    }
    case ColumnType::Text:
        if (!value.isString()) return name + QStringLiteral(": not a text");
        if (value.toString().size() > column.precision)
            return name + QStringLiteral(": a text of %1 characters").arg(value.toString().size());
        return {};
    case ColumnType::Date:
        if (!value.isString()) return name + QStringLiteral(": not a text");
        if (!value.toString().isEmpty() && !QDate::fromString(value.toString(), Qt::ISODate).isValid())
            return name + QStringLiteral(": \"%1\" not a date").arg(value.toString());
        return {};
    }
    return {};
}

// Sends `cases` variants of the bases, in turn, to `judge`, which reads one request as the program
// does, says whether it was answered (true) or refused, and adds to `problems` what is wrong with the
// outcome. Every problem, and any exception, is a test failure naming the seed, the case and what was
// done to the request; the counts are printed under `name`.
inline void fuzzRequests(const char* name, std::uint32_t seed, const std::vector<QJsonObject>& bases,
                         int cases,
                         const std::function<bool(const QByteArray& request, QStringList& problems)>& judge) {
    JsonMutator mutator(seed);
    int answered = 0, failures = 0;
    for (int i = 0; i < cases; ++i) {
        const QByteArray bytes = mutator.mutate(bases[static_cast<std::size_t>(i) % bases.size()]);
        QStringList problems;
        try {
            if (judge(bytes, problems)) ++answered;
        } catch (const std::exception& e) {
            problems << QStringLiteral("threw %1").arg(QString::fromUtf8(e.what()));
        }
        for (const QString& problem : problems) {
            ++failures;
            ADD_FAILURE() << name << ": seed " << seed << ", case " << i << " ("
                          << mutator.kind().toStdString() << "): " << problem.toStdString()
                          << "\nrequest: " << bytes.left(400).toStdString();
        }
    }
    std::printf("%s: %d requests tried from seed %u, %d answered, %d refused, %d failures\n", name, cases,
                seed, answered, cases - answered, failures);
    EXPECT_GT(answered, cases / 20) << name << ": the variants should leave many requests readable";
}

} // namespace korven::test
