// Blocks found by name through the index kept with the block records: the
// same block as a search from the first record on, whatever the count.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "../block_spool.h"
#include "drawing_text.h"
#include "reader_fixture.h"

using namespace readertest;

namespace {

// The first row of that name, searched from row 1 on; 0 when none.
std::int32_t FirstRowByScan(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<std::int32_t>(i + 1);
  return 0;
}

// Every name of up to three characters of "aA1 ": the empty name, names
// that differ in case only or in a blank.
std::vector<std::string> SmallNames() {
  const std::string letters = "aA1 ";
  std::vector<std::string> names = {""};
  for (std::size_t from = 0, length = 1; length <= 3; ++length) {
    const std::size_t to = names.size();
    for (std::size_t i = from; i < to; ++i)
      for (char c : letters) names.push_back(names[i] + c);
    from = to;
  }
  return names;
}

TEST(BlockIndex, FindsTheSameRowAsAScanFromTheFirstForAnyCount) {
  const std::vector<std::string> pool = SmallNames();
  std::vector<std::string> queries = pool;
  queries.insert(queries.end(), {"b", "AAAA", "a\t", std::string(1, '\0')});
  for (int count : {0, 1, 2, 3, 10, 85, 2000}) {
    SCOPED_TRACE("blocks: " + std::to_string(count));
    // Names drawn from the small set: at 2,000 blocks most are defined many times over.
    std::mt19937 random(static_cast<unsigned>(count));
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    kelvane::BlockSpool spool;
    std::vector<std::string> names;
    std::set<std::string> twice;
    for (int i = 0; i < count; ++i) {
      kelvane::SpooledBlock block;
      block.name = pool[pick(random)];
      block.file = "C:\\TEMP\\" + std::to_string(i + 1) + ".TMP";
      if (FirstRowByScan(names, block.name) != 0) twice.insert(block.name);
      names.push_back(block.name);
      EXPECT_EQ(spool.AddBlock(block), static_cast<std::int32_t>(names.size()));
    }
    if (count == 2000) {
      EXPECT_GT(twice.size(), 50u);  // the table holds what it is meant to
    }
    EXPECT_EQ(spool.BlockCount(), count);
    for (const std::string& name : queries) EXPECT_EQ(spool.FindBlock(name), FirstRowByScan(names, name)) << name;
    spool.Clear();
    for (const std::string& name : names) EXPECT_EQ(spool.FindBlock(name), 0) << "after the read: " << name;
  }
}

class BlockIndexTest : public ReaderTest {};

TEST_F(BlockIndexTest, AnInsertPlacesTheFirstBlockOfItsExactName) {
  // Each block a line at its own height: the line placed tells the block.
  auto at = [](const std::string& name, const std::string& y) {
    return Block(name, "0", "0", LineEntity("0", "0", y, "1", y));
  };
  const std::string blocks = at("A", "1") + at("a", "2") + at("A", "3") + at("", "4") + at("", "5");
  std::string entities;
  for (const char* name : {"A", "a", "", "B"})
    entities += Pairs({"0", "INSERT", "8", "0", "2", name, "10", "0", "20", "0"});
  ASSERT_TRUE(Load(Put("names.dxf", Drawing(blocks, entities))));
  // "B" names no block and places nothing.
  ASSERT_EQ(db().LineCount, 3);
  EXPECT_FLOAT_EQ(db().LineTable(1).Y1, 1);
  EXPECT_FLOAT_EQ(db().LineTable(2).Y1, 2);
  EXPECT_FLOAT_EQ(db().LineTable(3).Y1, 4);
}

}  // namespace
