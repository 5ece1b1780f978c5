#include "reports/NameTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace korvale {
namespace {

std::string nameOf(int n)
{
    return "smith " + std::to_string(n) + ", john";
}

// Grown from empty through many rehashes, the table finds every name at the position first
// added for it, by one call or in steps, and no name it was not given, not even one that
// shares a name's beginning.
TEST(NameTable, FindsTheFirstPositionOfEveryNameAndNoOther)
{
    constexpr int Names = 5000;
    NameTable table;
    for (int n = 0; n < Names; ++n)
        table.insert(nameOf(n), n);
    for (int n = 0; n < Names; n += 7)
        table.insert(nameOf(n), Names + n);  // a later employee of the same name
    table.insert("", Names * 2);

    for (int n = 0; n < Names; ++n) {
        const std::string key = nameOf(n);
        ASSERT_EQ(table.find(key), n) << key;
        const size_t hash = NameTable::hashOf(key);
        table.prefetchSlot(hash);
        table.prefetchKey(hash);
        ASSERT_EQ(table.find(key, hash), n) << key;
    }
    EXPECT_EQ(table.find(""), Names * 2);
    const std::string absent[] = {"smith 1, joh", "smith 1, johnn", "smith 1", "Smith 1, john", nameOf(Names)};
    for (const std::string& key : absent)
        EXPECT_EQ(table.find(key), NameTable::None) << key;

    std::map<std::string, qint32> visited;
    table.forEach([&](std::string_view key, qint32 position) { visited.emplace(std::string(key), position); });
    EXPECT_EQ(visited.size(), size_t(Names + 1));
    EXPECT_EQ(visited[nameOf(Names - 1)], Names - 1);
}

TEST(NameTable, AnEmptyTableFindsNothing)
{
    const NameTable table;
    EXPECT_TRUE(table.empty());
    const size_t hash = NameTable::hashOf("smith, john");
    table.prefetchSlot(hash);
    table.prefetchKey(hash);
    EXPECT_EQ(table.find("smith, john"), NameTable::None);
    EXPECT_EQ(table.find(""), NameTable::None);
}

}  // namespace
}  // namespace korvale
