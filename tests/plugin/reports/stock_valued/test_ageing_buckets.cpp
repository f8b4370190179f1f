// The age buckets' lists as a user types them: names, the bucket of an age, and the lists refused.
#include "StockAgeingBuckets.h"

#include <gtest/gtest.h>

namespace {

// Each edge is the last day of its bucket and the next bucket starts one day later, so 30 and 60
// give "0-30" and "31-60". Five edges therefore make six names, the last one open: 365 is followed
// by "366+".
TEST(StockAgeingBuckets, DefaultNames) {
    EXPECT_EQ(StockAgeingBuckets::names(StockAgeingBuckets::defaultEdges()),
              (QStringList{"0-30", "31-60", "61-90", "91-180", "181-365", "366+"}));
    EXPECT_EQ(StockAgeingBuckets::text(StockAgeingBuckets::defaultEdges()), QStringLiteral("30,60,90,180,365"));
}

// Spaces around an item and leading zeros don't count: " 15 , 30,60 " reads like "15,30,60", and
// "030" is 30. Both ends of the range are covered too: 0 alone makes the one-day bucket "0-0", and
// 99999 is the highest edge taken.
TEST(StockAgeingBuckets, ListsThatAreRead) {
    const struct {
        const char* text;
        std::vector<int> edges;
        QStringList names;
    } cases[] = {
        {"15,30,60", {15, 30, 60}, {"0-15", "16-30", "31-60", "61+"}},
        {" 15 , 30,60 ", {15, 30, 60}, {"0-15", "16-30", "31-60", "61+"}},
        {"0", {0}, {"0-0", "1+"}},
        {"0,1", {0, 1}, {"0-0", "1-1", "2+"}},
        {"99999", {99999}, {"0-99999", "100000+"}},
        {"030", {30}, {"0-30", "31+"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString reason;
        const auto edges = StockAgeingBuckets::parse(QString::fromUtf8(c.text), reason);
        ASSERT_TRUE(edges.has_value()) << reason.toStdString();
        EXPECT_EQ(*edges, c.edges);
        EXPECT_EQ(StockAgeingBuckets::names(*edges), c.names);
    }
}

// The order of the checks shows in the expected reasons. In "30,60,30" the last item is both
// repeated and lower than 60, and it must be reported as repeated, while 45 in "30,60,45" is only
// out of order. The last list has 25 items, one more than the 24 allowed.
TEST(StockAgeingBuckets, HostileListsAreRefusedNamingTheItem) {
    const struct {
        const char* text;
        const char* reason; // English
    } cases[] = {
        {"", "the list is empty"},
        {"   ", "the list is empty"},
        {"30,15", "'15' comes after 30"},
        {"30,60,45", "'45' comes after 60"},
        {"-5,30", "'-5' is negative"},
        {"30,-1", "'-1' is negative"},
        {"30,30", "'30' is repeated"},
        {"30,60,30", "'30' is repeated"},
        {"abc", "'abc' is not a whole number of days from 0 to 99999"},
        {"30,sessenta", "'sessenta' is not a whole number of days from 0 to 99999"},
        {"30,,60", "an item is empty"},
        {"30,60,", "an item is empty"},
        {",30", "an item is empty"},
        {"30;60", "'30;60' is not a whole number of days from 0 to 99999"},
        {"30.5", "'30.5' is not a whole number of days from 0 to 99999"},
        {"+30", "'+30' is not a whole number of days from 0 to 99999"},
        {"1e3", "'1e3' is not a whole number of days from 0 to 99999"},
        {"0x1E", "'0x1E' is not a whole number of days from 0 to 99999"},
        {"\xd9\xa3\xd9\xa0", "is not a whole number of days"}, // Arabic-Indic digits 30
        {"100000", "'100000' is not a whole number of days from 0 to 99999"},
        {"99999999999999999999", "is not a whole number of days from 0 to 99999"},
        {"30' OR '1'='1", "is not a whole number of days"},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25", "more than 24 edges"},
    };
    // The reason starts with a marker text, so a refusal that forgets to set it fails here. It is
    // compared by contains, because some cases give only part of the sentence.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString reason = QStringLiteral("untouched");
        EXPECT_FALSE(StockAgeingBuckets::parse(QString::fromUtf8(c.text), reason, 3).has_value());
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
    }
}

// The language number is passed to parse for the reason and again to message for the sentence
// around it; 1 is Portuguese, 2 Spanish and 3 English.
TEST(StockAgeingBuckets, ReasonsAndMessagesInTheFormsLanguage) {
    QString reason;
    StockAgeingBuckets::parse(QStringLiteral("30,15"), reason, 1);
    EXPECT_EQ(reason, QStringLiteral("'15' vem depois de 30"));
    EXPECT_EQ(StockAgeingBuckets::message(reason, 1),
              QStringLiteral("ATENÇÃO! Faixas de idade inválidas: '15' vem depois de 30. Informe os limites superiores "
                             "em dias, em ordem crescente, como 30,60,90. Por favor verifique."));
    StockAgeingBuckets::parse(QStringLiteral("30,15"), reason, 2);
    EXPECT_EQ(reason, QStringLiteral("'15' viene después de 30"));
    EXPECT_TRUE(StockAgeingBuckets::message(reason, 2).startsWith(QStringLiteral("ATENCIÓN!")));
    // The reason still holds the Spanish text of the last parse; only the opening word, which
    // message supplies, is checked here.
    EXPECT_TRUE(StockAgeingBuckets::message(reason, 3).startsWith(QStringLiteral("ATTENTION!")));
}

// The bucket is the index of the first edge that is not below the age: 30 gives 0, 31 gives 1, and
// 366, past the last edge, gives 5. Negative ages, from boxes produced after the report's day, go
// to bucket 0.
TEST(StockAgeingBuckets, BucketOfAnAge) {
    const std::vector<int> edges = StockAgeingBuckets::defaultEdges();
    const struct {
        int age;
        int bucket;
    } cases[] = {{-400, 0}, {-1, 0}, {0, 0}, {30, 0}, {31, 1}, {60, 1}, {61, 2}, {90, 2}, {91, 3},
                 {180, 3},  {181, 4}, {365, 4}, {366, 5}, {10000, 5}};
    for (const auto& c : cases) EXPECT_EQ(StockAgeingBuckets::bucketOf(c.age, edges), c.bucket) << c.age;
}

} // namespace
