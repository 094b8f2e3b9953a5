// The equipment card's settlement request (korven-cli settle-equipment) fed broken and hostile input.

#include "equipcards/rules/SettleEquipmentJson.h"
#include "equipcards/rules/EquipmentCard.h"

#include "support/JsonMutations.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace korven;
using namespace korven::equipcards;

namespace {

QJsonObject request(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Why an answered card is not one the table could hold, or empty text.
QString cardProblem(const QJsonValue& value) {
    const QJsonObject card = value.toObject();
    if (!value.isObject() || card.size() != static_cast<qsizetype>(equipmentColumns().size()))
        return QStringLiteral("not a whole card");
    for (const EquipmentColumn& column : equipmentColumns()) {
        const QString problem =
            test::valueBeyondColumn(column.shape, card.value(QLatin1String(column.name())));
        if (!problem.isEmpty()) return problem;
    }
    return {};
}

} // namespace

// Drawn from a fixed seed (KORVEN_FUZZ_SEED repeats another run): every request gets a whole card that
// the table could hold and no error, or a reason with at most the card as it stood; never a crash, and
// the same bytes give the same answer.
TEST(SettleEquipmentJson, MalformedAndHostileRequestsAreAnsweredOrRefusedWithAReason) {
    const std::vector<QJsonObject> bases = {
        request(R"({"engine": "2",
            "card": {"KODS": 1, "KODK": 7, "ROKS": 9, "MIES": 3, "DATAS": "2009-03-31", "NORMAPAL": 0.105,
                     "NORMOLM": 0.02, "NORMOLS": 0.025, "ILOPOBOLM": 1, "ILOPOBOLS": 0.5},
            "events": [["CZAS", 125], ["ZUZYCIEPALF", 10.04], ["PRZELICZ"]]})"),
        request(R"({"engine": "4", "card": {"NORMAPAL": 0.1, "IMIENAZ": "Jan Nowak"},
            "events": [["CZAS", "100"], ["ZUZYCIEPALF", "12.5"], ["DATAS", "2009-03-15"]]})")};
    test::fuzzRequests("settle-equipment", test::fuzzSeed(20261214), bases, 6000,
                       [](const QByteArray& bytes, QStringList& problems) {
                           const SettleEquipmentAnswer answer = settleEquipmentJsonText(bytes);
                           const QJsonValue card = answer.response.value(QLatin1String("card"));
                           const QJsonValue error = answer.response.value(QLatin1String("error"));
                           if (answer.ok) {
                               if (!error.isNull()) problems << QStringLiteral("answered with an error");
                               if (const QString p = cardProblem(card); !p.isEmpty()) problems << p;
                               if (!answer.response.value(QLatin1String("label")).isString())
                                   problems << QStringLiteral("no label");
                           } else {
                               if (error.toString().trimmed().isEmpty())
                                   problems << QStringLiteral("refused without a reason");
                               if (!card.isNull())
                                   if (const QString p = cardProblem(card); !p.isEmpty()) problems << p;
                           }
                           if (settleEquipmentJsonText(bytes).response != answer.response)
                               problems << QStringLiteral("a second run differs");
                           return answer.ok;
                       });
}
