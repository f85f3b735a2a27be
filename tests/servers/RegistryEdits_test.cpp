/*
 * Checks the registryedits helpers: planMove decides whether a move applies and which row it
 * targets, trimmedField cleans an entered field, and hasTld looks for an existing TLD without
 * regard to letter case.
 */
#include "servers/RegistryEdits.h"
#include "support/TestSupport.h"

namespace {

using registryedits::Move;

// from is expected to equal selected whenever the move acts. to and from are checked only when act
// is true.
struct MoveCase {
    const char *name;
    Move move;
    qsizetype selected, count;
    bool act;
    qsizetype to;
};

class PlanMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PlanMove, WhoMovesAndWhere)
{
    const MoveCase &c = GetParam();
    const auto p = registryedits::planMove(c.move, c.selected, c.count);
    EXPECT_EQ(p.act, c.act);
    if (c.act) {
        EXPECT_EQ(p.from, c.selected);
        EXPECT_EQ(p.to, c.to);
    }
}

// Up or Top on row 0 and Down on the last row do nothing. Bottom on the last row still acts with
// to equal to from. Rows above 65535 show no 16-bit truncation, and a selection of -1 or a count
// of 0 never acts.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanMove,
    ::testing::Values(MoveCase{"up_first", Move::Up, 0, 5, false, -1},
                      MoveCase{"up_middle", Move::Up, 2, 5, true, 1},
                      MoveCase{"up_last", Move::Up, 4, 5, true, 3},
                      MoveCase{"down_first", Move::Down, 0, 5, true, 1},
                      MoveCase{"down_last", Move::Down, 4, 5, false, -1},
                      MoveCase{"top_first", Move::Top, 0, 5, false, -1},
                      MoveCase{"top_last", Move::Top, 4, 5, true, 0},
                      MoveCase{"bottom_first", Move::Bottom, 0, 5, true, 4},
                      MoveCase{"bottom_last_still_acts", Move::Bottom, 4, 5, true, 4},
                      MoveCase{"top_beyond_16_bits", Move::Top, 70000, 70001, true, 0},
                      MoveCase{"bottom_beyond_16_bits", Move::Bottom, 3, 70001, true, 70000},
                      MoveCase{"no_selection", Move::Bottom, -1, 5, false, -1},
                      MoveCase{"empty", Move::Down, 0, 0, false, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RegistryEdits, TrimsBlanksAndControlCharacters)
{
    // Blanks, tabs, CR, LF and control characters such as \x01 and \x7f are stripped from both
    // ends, while an inner blank stays. An all-blank field comes back empty.
    EXPECT_EQ(registryedits::trimmedField(QStringLiteral(" \t\x01 COM \r\n\x7f")), QStringLiteral("COM"));
    EXPECT_EQ(registryedits::trimmedField(QStringLiteral("a b")), QStringLiteral("a b"));
    EXPECT_EQ(registryedits::trimmedField(QStringLiteral("  \t")), QString());
}

TEST(RegistryEdits, DuplicateTldIgnoresLetterCase)
{
    ServerRegistry r;
    // The stored "co.Uk" matches "CO.UK", but "UK" does not, because the whole TLD is compared,
    // not a suffix.
    r.setEntries({{QStringLiteral("co.Uk"), {}, {}}});
    EXPECT_TRUE(registryedits::hasTld(r, QStringLiteral("CO.UK")));
    EXPECT_FALSE(registryedits::hasTld(r, QStringLiteral("UK")));
}

} // namespace
