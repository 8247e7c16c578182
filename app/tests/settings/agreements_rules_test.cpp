// The agreements rules, case by case: which organisations have an agreement and their order by
// code value, the new-agreement search, what a change of a card's note sends, and the
// new-agreement draft.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/agreements/agreement_draft.hpp"
#include "settings/agreements/agreements_rules.hpp"

namespace dzr::settings {
namespace {

// Builds small lists of organisations in memory and checks the plain rule functions and the draft
// object against expected values, with no server or event loop. The rule functions are called
// straight on a list. The draft is stateful: it is made from the same kind of list, then an
// organisation is chosen or a new one started, a note is set, and result() is read once canSave()
// holds. Tables of cases name the failing row through SCOPED_TRACE.
Organization organization(std::int64_t id, const std::string& name, const std::string& debtor,
                          std::optional<std::string> note = std::nullopt) {
  return Organization{
      .id = id, .debtorNumber = debtor, .name = name, .standingMaterialsNote = note};
}

// Keeps the given order, so one comparison checks both which organisations came through and how
// they were sorted.
std::vector<std::string> names(const std::vector<Organization>& organizations) {
  std::vector<std::string> out;
  for (const auto& o : organizations) out.push_back(o.name);
  return out;
}

TEST(AgreementsRules, OnlyANonBlankNoteIsAnAgreementListedByNameInCodeValueOrder) {
  // Ids 3, 4 and 6 drop out: a note of spaces and a line break, no note, and an empty one. The
  // rest sort by raw character value, so capitals come before small letters ("Acme", "Zeist BV",
  // "acme") and "Ärzte" ends last because Ä lies above ASCII.
  const std::vector<Organization> all{
      organization(1, "acme", "1", "2 flipovers"), organization(2, "Zeist BV", "2", "Beamer"),
      organization(3, "Blanco", "3", "  \n "),     organization(4, "Geen", "4"),
      organization(5, "Ärzte", "5", "Water"),      organization(6, "Beta", "6", ""),
      organization(7, "Acme", "7", "Koffie"),
  };
  EXPECT_EQ(names(withAgreement(all)),
            (std::vector<std::string>{"Acme", "Zeist BV", "acme", "Ärzte"}));
  EXPECT_EQ(organizationTitle(all[1]), "Zeist BV (2)");
}

TEST(AgreementsRules, SearchMatchesNameOrDebtorNumberRegardlessOfCaseAtMostTwentyInListOrder) {
  std::vector<Organization> all{
      organization(1, "Acme BV", "D-4711"),
      organization(2, "Bakkerij", "d-0815"),
      organization(3, "Stichting ACME", "9"),
  };
  // Adds 25 matches for "vereniging", five more than the limit, with ids 100 to 124.
  for (int i = 0; i < 25; ++i)
    all.push_back(
        organization(100 + i, "Vereniging " + std::to_string(i), "V" + std::to_string(i)));
  // The search is trimmed and may match anywhere in the text: "4711" finds "D-4711". A blank
  // search gives no results rather than the whole list.
  const struct {
    const char* search;
    std::vector<std::int64_t> ids;
  } cases[] = {
      {"acme", {1, 3}}, {"  ACME  ", {1, 3}}, {"d-", {1, 2}}, {"4711", {1}}, {"   ", {}},
      {"", {}},         {"niemand", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    std::vector<std::int64_t> ids;
    for (const auto& o : searchOrganizations(all, QString::fromUtf8(c.search)))
      ids.push_back(*o.id);
    EXPECT_EQ(ids, c.ids);
  }
  const auto many = searchOrganizations(all, QStringLiteral("vereniging"));
  // Asserted rather than expected, because front() and back() are undefined on an empty vector.
  // The first twenty in list order stay, so ids 100 to 119.
  ASSERT_EQ(many.size(), kMaxSearchResults);
  EXPECT_EQ(many.front().id, 100);
  EXPECT_EQ(many.back().id, 119);
}

TEST(AgreementsRules, ANoteIsSavedAsTypedAndEndsOnlyWhenLeftEmpty) {
  // The same text can lead to different steps depending on whether the field has been left: ""
  // keeps the card while typing but ends the agreement afterwards.
  const struct {
    const char* text;
    bool left;
    NoteStep step;
    std::optional<std::string> note;
  } cases[] = {
      {"2 flipovers", false, NoteStep::save, "2 flipovers"},
      {" 2 flipovers \n", false, NoteStep::save, " 2 flipovers \n"},  // as typed
      {"", false, NoteStep::keep, std::nullopt},  // cleared to retype: the card stays
      {"   ", false, NoteStep::keep, std::nullopt},
      {"", true, NoteStep::end, std::nullopt},  // left empty: the agreement ends
      {" \n ", true, NoteStep::end, std::nullopt},
      {"Beamer", true, NoteStep::keep, std::nullopt},  // saved already while typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.left ? " (left)" : ""));
    const NoteChange change = noteChange(QString::fromUtf8(c.text), c.left);
    EXPECT_EQ(change.step, c.step);
    // A note comes along with a save; for keep and end it must be empty.
    EXPECT_EQ(change.note, c.note);
  }
}

TEST(AgreementDraft, SearchThenNoteForAChosenOrAnewOrganisation) {
  const std::vector<Organization> all{organization(1, "Acme BV", "4711", "Beamer"),
                                      organization(2, "Bakkerij", "0815")};
  // A new draft starts in the search step, and a blank search lists nothing.
  AgreementDraft chosen(all);
  EXPECT_TRUE(chosen.searching());
  EXPECT_TRUE(chosen.results().isEmpty());
  chosen.setSearch(QStringLiteral("0815"));
  ASSERT_EQ(chosen.results().size(), 1);
  EXPECT_EQ(chosen.results()[0].toMap()["name"], "Bakkerij");
  // Finding a single match is not choosing it; chooseOrganization must still be called with its
  // id.
  EXPECT_FALSE(chosen.canSave());
  chosen.chooseOrganization(2);
  EXPECT_FALSE(chosen.searching());
  EXPECT_FALSE(chosen.isNew());
  EXPECT_EQ(chosen.chosenTitle(), "Bakkerij (0815)");
  chosen.setNote(QStringLiteral("   "));
  EXPECT_FALSE(chosen.canSave()) << "a note of only spaces keeps the dialog open";
  chosen.setNote(QStringLiteral(" 2 flipovers "));
  // Stops the test here if there is nothing to save, since the next lines dereference result().
  ASSERT_TRUE(chosen.canSave());
  EXPECT_EQ(chosen.result()->organization.id, 2);
  // The draft trims its note, unlike noteChange, which passes on the typed spaces.
  EXPECT_EQ(chosen.result()->note, "2 flipovers");

  AgreementDraft fresh(all);
  fresh.chooseNew();
  EXPECT_TRUE(fresh.isNew());
  fresh.setNote(QStringLiteral("Water"));
  // The rows run on one draft, each overwriting both fields while the note "Water" stays. The
  // valid row must remain last, because the result read after the loop comes from it.
  const struct {
    const char* debtor;
    const char* name;
    bool canSave;
  } cases[] = {{"", "Nieuw", false}, {"9", " ", false}, {" 9 ", " Nieuw BV ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.debtor) + "/" + c.name);
    fresh.setDebtorNumber(QString::fromUtf8(c.debtor));
    fresh.setName(QString::fromUtf8(c.name));
    EXPECT_EQ(fresh.canSave(), c.canSave);
  }
  const auto result = fresh.result();
  ASSERT_TRUE(result);
  // Having no id marks the organisation as one that is still to be created.
  EXPECT_FALSE(result->organization.id);
  EXPECT_EQ(result->organization.debtorNumber, "9");
  EXPECT_EQ(result->organization.name, "Nieuw BV");
}

}  // namespace
}  // namespace dzr::settings
