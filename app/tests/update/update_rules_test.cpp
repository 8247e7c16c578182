// The update's rules: which announced version is newer, what a feed announces (and what it
// may not), and the texts of the dialog and the version section.
#include <gtest/gtest.h>

#include "update/update_rules.hpp"

namespace dzr::update {
namespace {

// Each test passes literal text straight to the rule functions and compares what comes back, with
// no network, file or clock involved, so the tests share no state and can run in any order.
// Version comparison and feed parsing are tested on their own first. The offer test then joins
// them by giving a raw feed body and a running version to one call. Tables of cases keep one input
// and its expected result per row.
TEST(UpdateRules, NewerByTheFirstThreeNumbers) {
  const struct {
    const char *announced, *running;
    bool newer;
  } cases[] = {
      {"1.10.0", "1.9.7", true},       // numbers, not text
      {"1.2", "1.2.0", false},         // padded with zeros
      {"1.2.3.9", "1.2.3", false},     // only three numbers count
      {"2.0.0-beta", "2.0.0", false},  // "0-beta" counts as 0
      {"2.0.1", "2.0.0-beta", true},
      {"3+45.1.0", "0.1.0", false},  // "3+45" counts as 0
      {"1.0.0", "1.0.1", false},
      {"2", "1.99.99", true},
      {"", "0.0.0", false},
      {"0.1.0", "", true},
      {"99999999999999999999.0.0", "1.0.0", false},  // too large to read: 0
  };
  for (const auto& c : cases) {
    // The trace names the row in a failure message, and since EXPECT does not stop the loop, one
    // failing row leaves the later ones still tested. The std::string is needed because two char
    // pointers cannot be joined with +.
    SCOPED_TRACE(std::string(c.announced) + " over " + c.running);
    EXPECT_EQ(isNewer(QString::fromUtf8(c.announced), QString::fromUtf8(c.running)), c.newer);
  }
}

TEST(UpdateRules, FeedAnnouncesAReleaseOnlyWhenWellFormed) {
  // The two raw literals join into one JSON object. Its unknown key "other", holding an array,
  // must not make the feed refused.
  const QByteArray good =
      R"({"version":"1.2.3","apk":"https://r.example/dazuRurare-Setup-1.2.3.exe",)"
      R"("notes":"  Sneller  ","other":[1]})";
  const std::optional<LumoraRelease> release = parseReleaseFeed(good);
  // ASSERT ends the test here, because the lines below dereference the optional.
  ASSERT_TRUE(release);
  EXPECT_EQ(release->version, "1.2.3");
  EXPECT_EQ(release->apk, "https://r.example/dazuRurare-Setup-1.2.3.exe");
  EXPECT_EQ(release->notes, "  Sneller  ");  // the dialog trims them

  // Notes may be missing, and plain http with a port is accepted as well as https.
  const std::optional<LumoraRelease> withoutNotes =
      parseReleaseFeed(R"({"version":"1.2.3","apk":"http://127.0.0.1:8090/x.exe"})");
  ASSERT_TRUE(withoutNotes);
  EXPECT_EQ(withoutNotes->notes, "");

  const struct {
    const char* name;
    QByteArray body;
  } refused[] = {
      {"not JSON", "<html>502</html>"},
      {"empty", ""},
      {"an array", R"([{"version":"1.2.3","apk":"https://r.example/a.exe"}])"},
      {"no apk", R"({"version":"1.2.3"})"},
      {"no version", R"({"apk":"https://r.example/a.exe"})"},
      {"version a number", R"({"version":1.2,"apk":"https://r.example/a.exe"})"},
      {"apk not a string", R"({"version":"1.2.3","apk":true})"},
      {"notes not a string", R"({"version":"1.2.3","apk":"https://r.example/a.exe","notes":5})"},
      // The version becomes part of the installer's file name.
      {"version with a path", R"({"version":"1.2.3/../../x","apk":"https://r.example/a.exe"})"},
      {"version with a suffix", R"({"version":"2.0.0-beta","apk":"https://r.example/a.exe"})"},
      {"version empty", R"({"version":"","apk":"https://r.example/a.exe"})"},
      {"version with a backslash", R"({"version":"1\\2","apk":"https://r.example/a.exe"})"},
      {"version ending in a line feed", R"({"version":"1.2.4\n","apk":"https://r.example/a.exe"})"},
      {"version ending in a space", R"({"version":"1.2.4 ","apk":"https://r.example/a.exe"})"},
      {"version starting with a line feed",
       R"({"version":"\n1.2.4","apk":"https://r.example/a.exe"})"},
      {"version with a dot at the end", R"({"version":"1.2.","apk":"https://r.example/a.exe"})"},
      {"apk relative", R"({"version":"1.2.3","apk":"/a.exe"})"},
      {"apk a local file", R"({"version":"1.2.3","apk":"file:///tmp/a.exe"})"},
      {"apk without host", R"({"version":"1.2.3","apk":"https:a.exe"})"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parseReleaseFeed(c.body));
  }
}

TEST(UpdateRules, OfferedOnlyWhenNewerThanTheRunningVersion) {
  const QByteArray feed = R"({"version":"1.10.0","apk":"https://r.example/a.exe"})";
  EXPECT_TRUE(offeredRelease(feed, u"1.9.7"));
  EXPECT_FALSE(offeredRelease(feed, u"1.10.0"));
  EXPECT_FALSE(offeredRelease(feed, u"1.10.0.1"));
}

TEST(UpdateRules, Addresses) {
  // The base address ends in a slash here and not in the next case, yet both must give exactly one
  // slash before "release".
  EXPECT_EQ(releaseFeedUrl("https://releases.example/").toString(),
            "https://releases.example/release?project=dazururare&os=windows");
  EXPECT_EQ(releaseFeedUrl("http://127.0.0.1:8090").toString(),
            "http://127.0.0.1:8090/release?project=dazururare&os=windows");
  EXPECT_EQ(installerFileName("2.4.1"), "dazuRurare-Setup-2.4.1.exe");
  // The signature's address is the installer's full address with ".p7s" appended, so it follows
  // the installer to any host or path.
  EXPECT_EQ(signatureUrl("https://r.example/dazuRurare-Setup-2.4.1.exe").toString(),
            "https://r.example/dazuRurare-Setup-2.4.1.exe.p7s");
}

TEST(UpdateRules, Texts) {
  // Without a value the caption carries no percentage. With one, the fraction is rounded to whole
  // percents: 0.125 is 12.5 and becomes 13, while 0.004 is 0.4 and becomes 0.
  const struct {
    std::optional<double> progress;
    const char* caption;
  } captions[] = {
      {std::nullopt, "Downloaden…"}, {0.0, "Downloaden… 0%"},  {0.125, "Downloaden… 13%"},
      {0.004, "Downloaden… 0%"},     {0.5, "Downloaden… 50%"}, {1.0, "Downloaden… 100%"},
  };
  for (const auto& c : captions)
    EXPECT_EQ(progressCaption(c.progress), QString::fromUtf8(c.caption));

  EXPECT_EQ(updateDialogTitle("2.4.1"), "Nieuwe versie beschikbaar — 2.4.1");
  const LumoraRelease release{"2.4.1", "", "https://r.example/a.exe"};
  // A running check wins over a release already found: the same release gives the "Update
  // beschikbaar" text only once the flag is false.
  EXPECT_EQ(versionStatusText(true, release), "Controleren op updates…");
  EXPECT_EQ(versionStatusText(false, std::nullopt), "Je gebruikt de laatste versie.");
  EXPECT_EQ(versionStatusText(false, release), "Update beschikbaar: versie 2.4.1");
}

}  // namespace
}  // namespace dzr::update
