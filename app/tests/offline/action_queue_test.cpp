// The actions waiting for the connection: kept in order across a restart (a new queue reads
// the file), sealed (no M-number in the clear), never taken up by another user, and a file that
// does not open is set aside rather than read or crashed on.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "offline/action_queue.hpp"
#include "offline/sealed_box.hpp"

namespace dzr::offline {
namespace {

namespace json = boost::json;

// Drives ActionQueue directly on one file in a temporary folder, with no server or page. tap()
// builds the actions, and queueOf() makes queues that share the file's path, so a second queue
// with the same user and key stands for the app after a restart. Each queue is opened before it is
// read or appended to, and the tests look at the raw file as well as at what the queue reports.
// Folder and key are new for each test.
QueuedAction tap(std::int64_t bookingId, const char* status, const char* saw) {
  QueuedAction action;
  action.locationId = 3;
  action.method = "booking.setKeyStatus";
  action.arguments =
      json::object{{"bookingId", bookingId}, {"status", status}, {"mNumber", "M-2500123"}};
  action.expected = json::string(saw);
  action.queuedAt = QDateTime::currentDateTimeUtc();
  return action;
}

class ActionQueueTest : public ::testing::Test {
 protected:
  QString path() const { return folder.filePath(QStringLiteral("queue.dzq")); }
  ActionQueue queueOf(std::int64_t userId, const QByteArray& userKey) const {
    return ActionQueue(path(), userKey, userId);
  }
  // A missing file reads as empty, and then holds no forbidden text either; the restart further on
  // is what shows that the file was written.
  QByteArray fileContent() const {
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void writeFile(const QByteArray& content) const {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  QTemporaryDir folder;
  QByteArray key = makeKey();
};

TEST_F(ActionQueueTest, KeepsTheOrderAcrossARestartSealed) {
  {
    ActionQueue queue = queueOf(7, key);
    EXPECT_EQ(queue.open().discarded, 0u);
    ASSERT_TRUE(queue.append(tap(1, "handedOut", "notHandedOut")));
    ASSERT_TRUE(queue.append(tap(2, "handedOut", "notHandedOut")));
    // A second action on booking 1 is kept beside the first, not merged with it: three must come
    // back, not two.
    ASSERT_TRUE(queue.append(tap(1, "returned", "handedOut")));
  }
  EXPECT_FALSE(fileContent().contains("M-2500123"));
  EXPECT_FALSE(fileContent().contains("setKeyStatus"));

  ActionQueue restarted = queueOf(7, key);
  const ActionQueue::Opened opened = restarted.open();
  EXPECT_EQ(opened.discarded, 0u);
  EXPECT_TRUE(opened.setAsideAs.isEmpty());
  const std::vector<QueuedAction> expected = {tap(1, "handedOut", "notHandedOut"),
                                              tap(2, "handedOut", "notHandedOut"),
                                              tap(1, "returned", "handedOut")};
  ASSERT_EQ(restarted.actions().size(), 3u);
  // queuedAt is left out of the comparison, as the expected actions are built anew with a later
  // time.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(restarted.actions()[i].arguments, expected[i].arguments) << i;
    EXPECT_EQ(restarted.actions()[i].expected, expected[i].expected) << i;
    EXPECT_EQ(restarted.actions()[i].userId, 7) << i;
    EXPECT_EQ(restarted.actions()[i].method, "booking.setKeyStatus");
  }

  // Sent one by one from the front; the last one sent leaves no file behind.
  ASSERT_TRUE(restarted.dropFirst());
  ActionQueue again = queueOf(7, key);
  again.open();
  ASSERT_EQ(again.actions().size(), 2u);
  EXPECT_EQ(again.actions()[0].arguments, expected[1].arguments);
  ASSERT_TRUE(again.dropFirst());
  ASSERT_TRUE(again.dropFirst());
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ActionQueueTest, AnotherUsersActionsAreDiscardedAndCounted) {
  ActionQueue anna = queueOf(7, key);
  anna.open();
  ASSERT_TRUE(anna.append(tap(1, "handedOut", "notHandedOut")));
  ASSERT_TRUE(anna.append(tap(2, "handedOut", "notHandedOut")));

  // Piet's key cannot unseal Anna's actions, so the count of 2 has to come from the readable
  // header line.
  ActionQueue piet = queueOf(8, makeKey());
  const ActionQueue::Opened opened = piet.open();
  EXPECT_EQ(opened.discarded, 2u);
  EXPECT_TRUE(piet.empty());
  EXPECT_FALSE(QFile::exists(path())) << "never sent in another user's name later";
}

TEST_F(ActionQueueTest, AFileThatDoesNotOpenIsSetAsideAndTheQueueStartsEmpty) {
  ActionQueue anna = queueOf(7, key);
  anna.open();
  ASSERT_TRUE(anna.append(tap(1, "handedOut", "notHandedOut")));
  const QByteArray good = fileContent();
  const qsizetype lineEnd = good.indexOf('\n');
  QByteArray flipped = good;
  // Flips the lowest bit of the third byte from the end, so the length and the header line stay as
  // they were.
  flipped[flipped.size() - 3] = static_cast<char>(flipped[flipped.size() - 3] ^ 1);
  QByteArray recounted = good;
  // Only the header's count changes, from 1 to 0; the sealed part and the key still match each
  // other, so the count itself must be covered by the check on opening.
  recounted.replace(0, lineEnd, R"({"user":7,"count":0})");

  const struct {
    const char* what;
    QByteArray content;
    QByteArray key;
  } damaged[] = {
      {"not a queue at all", "garbage", key},
      {"cut short", good.left(good.size() - 10), key},
      {"one bit changed", flipped, key},
      {"its count changed", recounted, key},
      {"no header line", good.mid(lineEnd + 1), key},
      {"the key is another", good, makeKey()},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.what);
    // Clears the queue file and the file set aside in the round before, so each case starts with
    // an empty folder.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
      QFile::remove(folder.filePath(name));
    }
    writeFile(c.content);
    ActionQueue queue = queueOf(7, c.key);
    const ActionQueue::Opened opened = queue.open();
    EXPECT_TRUE(queue.empty());
    ASSERT_FALSE(opened.setAsideAs.isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
    QFile aside(opened.setAsideAs);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), c.content) << "kept as it was";
    // The queue goes on from empty.
    EXPECT_TRUE(queue.append(tap(3, "handedOut", "notHandedOut")));
  }
}

TEST_F(ActionQueueTest, SignOutRemovesOnlyItsOwnUsersFile) {
  ActionQueue anna = queueOf(7, key);
  anna.open();
  ASSERT_TRUE(anna.append(tap(1, "handedOut", "notHandedOut")));
  // No key is passed: the owner is told from the file alone, and user 8 leaves user 7's file in
  // place.
  ActionQueue::removeIfOwnedBy(path(), 8);
  EXPECT_TRUE(QFile::exists(path()));
  ActionQueue::removeIfOwnedBy(path(), 7);
  EXPECT_FALSE(QFile::exists(path()));
}

}  // namespace
}  // namespace dzr::offline
