// The sealed boxes the app keeps on disk: readable only with their key and label, and holding
// nothing in the clear.
#include <gtest/gtest.h>

#include "offline/sealed_box.hpp"

namespace dzr::offline {
namespace {

// The first test looks for this number and room name in the sealed bytes, so they change together
// with those checks.
const QByteArray kPlain = R"({"mNumber":"M-2500123","zaal":"Zaal Domtoren"})";
const QByteArray kLabel = "user 7 · location 3 · receptie";

TEST(SealedBox, OpensWithItsKeyAndLabelOnly) {
  const QByteArray key = makeKey();
  ASSERT_EQ(key.size(), kKeyBytes);
  const QByteArray box = seal(key, kLabel, kPlain);
  ASSERT_FALSE(box.isEmpty());
  EXPECT_EQ(open(key, kLabel, box), kPlain);
  EXPECT_FALSE(box.contains("M-2500123"));
  EXPECT_FALSE(box.contains("Domtoren"));
  EXPECT_NE(seal(key, kLabel, kPlain), box) << "every box has a nonce of its own";

  QByteArray flipped = box;
  // XOR with 1 always changes the byte, so the copy keeps its length and differs from the box in
  // one bit.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 1);
  const struct {
    const char* what;
    // Each row differs from the open() that succeeded above in one argument, so a refusal can be
    // traced to that argument.
    QByteArray key, label, box;
  } refused[] = {
      {"another key", makeKey(), kLabel, box},
      {"another user's label", key, "user 8 · location 3 · receptie", box},
      {"a changed byte", key, kLabel, flipped},
      {"cut short", key, kLabel, box.left(box.size() - 1)},
      {"only the header", key, kLabel, box.left(20)},
      {"not a box", key, kLabel, kPlain},
      {"a short key", key.left(16), kLabel, box},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(open(r.key, r.label, r.box), std::nullopt);
  }
}

TEST(SealedBox, AnEmptyPlaintextSealsToo) {
  const QByteArray key = makeKey();
  // Empty content comes back as an optional holding an empty array, which is not the std::nullopt
  // of a refusal.
  EXPECT_EQ(open(key, kLabel, seal(key, kLabel, {})), QByteArray());
  EXPECT_TRUE(seal(key.left(8), kLabel, kPlain).isEmpty());
}

}  // namespace
}  // namespace dzr::offline
