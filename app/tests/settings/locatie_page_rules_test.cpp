// The rules of the location settings page: name order by code value, and how a made or changed
// location moves through the page's list and current location.
#include <gtest/gtest.h>

#include "settings/locatie_page_rules.hpp"

namespace dzr::settings {
namespace {

// Fields left out of the initializer keep their defaults, so the tests in these cases turn only on
// id, name and active.
Location location(std::int64_t id, std::string name, bool active = true) {
  return {.id = id, .name = std::move(name), .active = active};
}

std::vector<std::string> names(const std::vector<Location>& locations) {
  std::vector<std::string> out;
  for (const Location& l : locations) out.push_back(l.name);
  return out;
}

// Writing an absent location as "(none)" lets a table row hold the expected current location as a
// plain string. This works because no location in the tests has that name.
std::string nameOf(const std::optional<Location>& l) {
  return l ? l->name : "(none)";
}

TEST(LocatiePageRules, NamesSortByCodeValueNotByLocale) {
  // The order follows the bytes of the UTF-8 text. 'Z' (0x5A) comes before 'a' (0x61), a space
  // (0x20) before '1' (0x31) before 'U' (0x55), and 'É' starts with byte 0xC3, above 'z' (0x7A). A
  // name that is a prefix of another comes first: "Utrecht" before "Utrecht 2".
  const struct {
    const char* name;
    std::vector<std::string> in, out;
  } cases[] = {
      {"upper-case Z before lower-case a", {"amersfoort", "Zeist"}, {"Zeist", "amersfoort"}},
      {"digits and spaces before letters",
       {"Utrecht", "Utrecht 2", "1e etage", " Ede"},
       {" Ede", "1e etage", "Utrecht", "Utrecht 2"}},
      {"accented letters after z", {"Échteld", "Zwolle", "Ede"}, {"Ede", "Zwolle", "Échteld"}},
      {"equal names keep their order", {"Baarn", "Baarn", "Almere"}, {"Almere", "Baarn", "Baarn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Location> list;
    std::int64_t id = 1;
    for (const auto& n : c.in) list.push_back(location(id++, n));
    sortByName(list);
    // Only names are compared here, so this cannot tell the two "Baarn" rows apart; the twins
    // below do that by id.
    EXPECT_EQ(names(list), c.out);
  }
  // Equal names stay in the order they came (ids 1 then 2 above).
  std::vector<Location> twins{location(7, "Baarn"), location(3, "Baarn")};
  sortByName(twins);
  // The higher id comes in first on purpose: a sort that broke ties by id would put 3 in front and
  // fail here.
  EXPECT_EQ(twins[0].id, 7);
}

TEST(LocatiePageRules, ACreatedOrUpdatedLocationMovesThroughThePagesListAndCurrentLocation) {
  const Location amersfoort = location(1, "Amersfoort");
  const Location utrecht = location(2, "Utrecht");
  const Location zeist = location(3, "Zeist");
  // The location is taken by value, so the const records above stay as they are and each row can
  // derive its own variant from them.
  auto archived = [](Location l) {
    l.active = false;
    return l;
  };
  // Only the name changes. The id stays, and it is the id that lets afterUpdated() replace the old
  // entry: with id 2 renamed to "Almere", no "Utrecht" is left in the list.
  auto renamed = [](Location l, std::string name) {
    l.name = std::move(name);
    return l;
  };
  const struct {
    const char* name;
    PageLocations before;
    // Picks the function under test: true runs afterCreated(), false runs afterUpdated().
    // Renaming, archiving and re-activating are all updates, told apart by the active flag and by
    // whether the id is already listed.
    bool created;
    Location location;
    std::vector<std::string> list;
    // The name of the expected current location, or "(none)" as nameOf() writes it.
    std::string current;
  } cases[] = {
      {"the first location made becomes current",
       {{}, std::nullopt},
       true,
       utrecht,
       {"Utrecht"},
       "Utrecht"},
      {"a location made joins in name order, the current one stays",
       {{utrecht}, utrecht},
       true,
       amersfoort,
       {"Amersfoort", "Utrecht"},
       "Utrecht"},
      {"renaming the current location keeps it current under its new name",
       {{amersfoort, utrecht}, utrecht},
       false,
       renamed(utrecht, "Almere"),
       {"Almere", "Amersfoort"},
       "Almere"},
      {"renaming another location re-sorts the list",
       {{amersfoort, utrecht}, amersfoort},
       false,
       renamed(utrecht, "Aalsmeer"),
       {"Aalsmeer", "Amersfoort"},
       "Amersfoort"},
      {"archiving the current location: the first remaining one becomes current",
       {{amersfoort, utrecht, zeist}, utrecht},
       false,
       archived(utrecht),
       {"Amersfoort", "Zeist"},
       "Amersfoort"},
      {"archiving the last active location leaves none current",
       {{utrecht}, utrecht},
       false,
       archived(utrecht),
       {},
       "(none)"},
      {"archiving another location keeps the current one",
       {{amersfoort, utrecht}, utrecht},
       false,
       archived(amersfoort),
       {"Utrecht"},
       "Utrecht"},
      {"re-activating joins in name order without taking the current place",
       {{utrecht, zeist}, zeist},
       false,
       amersfoort,
       {"Amersfoort", "Utrecht", "Zeist"},
       "Zeist"},
      {"re-activating with no current location makes it current",
       {{}, std::nullopt},
       false,
       zeist,
       {"Zeist"},
       "Zeist"},
      {"an archived location stays out, also when it was not listed",
       {{zeist}, zeist},
       false,
       archived(amersfoort),
       {"Zeist"},
       "Zeist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PageLocations after =
        c.created ? afterCreated(c.before, c.location) : afterUpdated(c.before, c.location);
    EXPECT_EQ(names(after.locations), c.list);
    EXPECT_EQ(nameOf(after.current), c.current);
  }
  // Duplicates of an id (a list out of step) all go: the location is listed once.
  const auto after = afterUpdated({{utrecht, utrecht, zeist}, zeist}, renamed(utrecht, "Ut"));
  // Both entries with id 2 make way for one "Ut". Replacing just the first match would leave a
  // stale "Utrecht" between the two names.
  EXPECT_EQ(names(after.locations), (std::vector<std::string>{"Ut", "Zeist"}));
}

}  // namespace
}  // namespace dzr::settings
