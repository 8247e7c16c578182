// The token in the real secure storage (a private keyring): kept in parts where the platform
// takes only short secrets, read back whole, and nothing of it left after sign-out.

#include <optional>

#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

#include "auth/token_store.hpp"
#include "auth_test_support.hpp"
#include "qml_test.hpp"

namespace dzr::auth::test {
namespace {

/// An entry exactly as the storage holds it, past the store.
std::optional<QString> rawEntry(const QString& key) {
  auto* job = new QKeychain::ReadPasswordJob(QStringLiteral("dazuRurare"));
  job->setKey(key);
  std::optional<QString> value;
  bool finished = false;
  QObject::connect(job, &QKeychain::Job::finished, [&](QKeychain::Job*) {
    if (job->error() == QKeychain::NoError) value = job->textData();
    finished = true;
  });
  job->start();
  EXPECT_TRUE(app::test::waitUntil([&] { return finished; }));
  return value;
}

class TokenInParts : public ::testing::Test {
 protected:
  void SetUp() override {
    store.setMaxEntryLength(10);
    ASSERT_TRUE(await(store.remove()).value);
  }
  void TearDown() override { store.setMaxEntryLength(0); }

  std::optional<QString> readBack() {
    const auto read = await(store.read());
    EXPECT_TRUE(read.value) << read.failure;
    return read.value.value_or(std::nullopt);
  }

  TokenStore& store = TokenStore::instance();
  const QString longToken = QStringLiteral("eyJhbGciOi.eyJzdWIiOi.c2lnbmF0dXJl");  // 34 characters
};

TEST_F(TokenInParts, ALongTokenIsKeptInPartsAndReadBackWhole) {
  ASSERT_TRUE(await(store.write(longToken)).value);
  EXPECT_EQ(store.current(), longToken);
  EXPECT_EQ(rawEntry("zitadel_id_token"), "parts:4");
  EXPECT_EQ(rawEntry("zitadel_id_token.part0"), "eyJhbGciOi");
  EXPECT_EQ(rawEntry("zitadel_id_token.part3"), "dXJl");
  EXPECT_EQ(readBack(), longToken);

  // A short token replaces it in the entry itself and takes the old parts with it.
  ASSERT_TRUE(await(store.write("short.a.b")).value);
  EXPECT_EQ(rawEntry("zitadel_id_token"), "short.a.b");
  EXPECT_EQ(rawEntry("zitadel_id_token.part0"), std::nullopt);
  EXPECT_EQ(rawEntry("zitadel_id_token.part3"), std::nullopt);
  EXPECT_EQ(readBack(), "short.a.b");
}

TEST_F(TokenInParts, SignOutLeavesNoPart) {
  ASSERT_TRUE(await(store.write(longToken)).value);
  ASSERT_TRUE(await(store.remove()).value);
  EXPECT_EQ(store.current(), std::nullopt);
  for (const char* key : {"zitadel_id_token", "zitadel_id_token.part0", "zitadel_id_token.part3"}) {
    EXPECT_EQ(rawEntry(key), std::nullopt) << key;
  }
  EXPECT_EQ(readBack(), std::nullopt);
}

TEST_F(TokenInParts, AMissingPartMeansSigningInAgain) {
  ASSERT_TRUE(await(store.write(longToken)).value);
  auto* job = new QKeychain::DeletePasswordJob(QStringLiteral("dazuRurare"));
  job->setKey(QStringLiteral("zitadel_id_token.part2"));
  bool deleted = false;
  QObject::connect(job, &QKeychain::Job::finished, [&](QKeychain::Job*) { deleted = true; });
  job->start();
  ASSERT_TRUE(app::test::waitUntil([&] { return deleted; }));
  EXPECT_EQ(readBack(), std::nullopt);
  EXPECT_EQ(store.current(), std::nullopt);
}

}  // namespace
}  // namespace dzr::auth::test
