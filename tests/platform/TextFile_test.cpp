#include "platform/TextFile.h"
#include "support/TestSupport.h"

TEST(TextFile, SplitLines)
{
    EXPECT_EQ(textfile::splitLines(QStringLiteral("a\r\nb\rc\nd\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
}
