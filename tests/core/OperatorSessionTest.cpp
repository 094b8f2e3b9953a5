// Who the prints name after "Wydrukował:".

#include "core/SystemSettings.h"

#include <gtest/gtest.h>

using namespace korven;

TEST(OperatorSession, PrintsNameTheFullNameOrElseTheLoginName) {
    struct Case {
        QString userName, fullName, printedBy;
    };
    const Case cases[] = {
        {QStringLiteral("JKOWAL"), QStringLiteral("Jan Kowalski"), QStringLiteral("Jan Kowalski")},
        // No names in the server's user list (SYSDBA has none): the login name stands in.
        {QStringLiteral("SYSDBA"), QString(), QStringLiteral("SYSDBA")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        OperatorSession s;
        s.userName = c.userName;
        s.fullName = c.fullName;
        EXPECT_EQ(s.printedBy(), c.printedBy) << c.userName.toStdString();
    }
}
