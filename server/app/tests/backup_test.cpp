// `dazururare-server backup` and `restore` on the SQLite database of a server that serves a
// stream of writes, as real processes.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include "dzr/storage/database.hpp"
#include "support/e2e.hpp"
#include "test_client.hpp"

namespace dzr::server::testing {
namespace {

namespace json = boost::json;
using transport::testing::Headers;
using transport::testing::HttpClient;

// Creates locations "<prefix> 1", "<prefix> 2", ... one after another until stopped, and keeps
// the names of those answered 200.
class LocationWriter {
 public:
  // The thread starts in the constructor's body, when the members it uses have been initialised.
  // The destructor joins it before any of them is destroyed.
  LocationWriter(std::uint16_t port, std::string token) : port_(port), token_(std::move(token)) {
    thread_ = std::thread([this] { run(); });
  }
  ~LocationWriter() { stop(); }

  // The loop looks at the flag between requests, so a write under way is finished and recorded
  // before join returns. After that stored() no longer changes. The joinable check lets the
  // destructor call this again after an explicit stop.
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Waits, up to a bound, until `count` more writes than now have been answered.
  bool waitForMore(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The target is relative to the moment of the call: with 12 names stored and a count of 10, it
    // waits for 22. A failed write ends the wait early with false, as does the time limit.
    const std::size_t target = stored_.size() + count;
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] {
      return stored_.size() >= target || failed_;
    }) && !failed_;
  }
  std::vector<std::string> stored() {
    std::lock_guard lock(mutex_);
    return stored_;
  }

 private:
  void run() {
    HttpClient http(port_);
    const Headers auth{{"Authorization", "Bearer " + token_}};
    for (int i = 1; !stop_; ++i) {
      const std::string name = "Locatie " + std::to_string(i);
      // Sent without holding the mutex, so waiting for the server does not block stored() or
      // waitForMore().
      const auto reply = http.post("/location/create", R"({"name":")" + name + R"("})", auth);
      std::lock_guard lock(mutex_);
      if (reply.status == 200) {
        // A name is recorded after its answer has arrived, so the database can be one write ahead
        // of this list. Tests can therefore demand that recorded names are in a copy, but not that
        // a copy holds nothing else.
        stored_.push_back(name);
      } else {
        failed_ = true;
      }
      changed_.notify_all();
      if (failed_) return;
    }
  }

  std::uint16_t port_;
  std::string token_;
  // Atomic because the loop reads it without the mutex. The names and the failure flag are read
  // and written under mutex_.
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> stored_;
  bool failed_ = false;
  std::thread thread_;
};

struct CommandResult {
  int exitCode;
  std::string output;
};

// The binary's path goes in front as the program name. Output is collected after the process has
// ended or the 60 seconds have passed, so the returned text belongs to the same run as the exit
// code.
CommandResult serverCommand(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), DZR_SERVER_BINARY);
  ChildProcess command(arguments, {{"DAZURURARE_DATABASE", ""}});
  const int code = command.wait(std::chrono::seconds(60));
  return {code, command.output()};
}

// Counts newline characters, so a message counts as one line only if it ends in a newline; text
// without one counts as zero.
std::size_t lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string integrityOf(const std::string& path) {
  return db::Database::open("sqlite:" + path).read([](db::Transaction& tx) {
    return tx.queryOne("PRAGMA integrity_check").text(0);
  });
}

std::set<std::string> locationsIn(const std::string& path) {
  std::set<std::string> names;
  db::Database::open("sqlite:" + path).read([&](db::Transaction& tx) {
    for (const auto& row : tx.query("SELECT name FROM location")) names.insert(row.text(0));
  });
  return names;
}

// Signing in creates the user to whom the bootstrap call then gives the superadmin role, so the
// order is fixed. The location writer relies on that role.
void signInAsSuperadmin(std::uint16_t port, const std::string& token) {
  HttpClient http(port);
  const Headers auth{{"Authorization", "Bearer " + token}};
  ASSERT_EQ(
      http.post("/auth/loginWithZitadelToken", R"({"idToken":")" + token + R"("})", auth).status,
      200u);
  ASSERT_EQ(http.post("/auth/bootstrapSuperadmin", "{}", auth).status, 200u);
}

// Backups taken while writes go on each hold every write answered before they began, and pass
// the integrity check; restore refuses while the server runs, and once it has stopped puts the
// last backup in place, on which a server starts and serves again.
TEST(SqliteBackup, CopiesTakenDuringWritesHoldEveryAnsweredWriteAndRestore) {
  TempFolder folder;
  const std::string database = folder.path() + "/dazururare.db";
  IdentityProvider idp;
  const std::string anna = idp.token("anna");
  // Held by pointer so that the test can end the process halfway, before the restore. The folder
  // and the identity provider are declared earlier and so outlive it.
  auto server = std::make_unique<ServerProcess>(idp.issuer(), "sqlite:" + database);
  signInAsSuperadmin(server->port(), anna);

  LocationWriter writer(server->port(), anna);
  std::vector<std::string> answeredBeforeLast;
  std::string lastBackup;
  for (int round = 1; round <= 4; ++round) {
    ASSERT_TRUE(writer.waitForMore(10));
    // Taken before the backup starts, which is what makes the check fair: these names must be in
    // the copy, while those answered during the backup may or may not be.
    const auto answered = writer.stored();
    const std::string backup = folder.path() + "/backup-" + std::to_string(round) + ".db";
    const auto result =
        serverCommand({"backup", "--database", "sqlite:" + database, "--to", backup});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(lines(result.output), 1u) << result.output;
    EXPECT_EQ(integrityOf(backup), "ok");
    const auto inBackup = locationsIn(backup);
    for (const auto& name : answered) EXPECT_TRUE(inBackup.contains(name)) << name;
    answeredBeforeLast = answered;
    lastBackup = backup;
  }
  ASSERT_TRUE(writer.waitForMore(5));  // the server kept answering

  const auto refused =
      serverCommand({"restore", "--database", "sqlite:" + database, "--from", lastBackup});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(lines(refused.output), 1u) << refused.output;
  EXPECT_NE(refused.output.find("stop the server before restoring"), std::string::npos)
      << refused.output;
  ASSERT_TRUE(writer.waitForMore(5));  // and still does

  // The writer stops before the server does, so no request of its meets a closed server, and the
  // list read next is final.
  writer.stop();
  const auto everything = writer.stored();
  // Ends the server process. The restore that was refused above is now expected to succeed with
  // the same arguments.
  server.reset();
  const auto restored =
      serverCommand({"restore", "--database", "sqlite:" + database, "--from", lastBackup});
  ASSERT_EQ(restored.exitCode, 0) << restored.output;
  EXPECT_EQ(integrityOf(database), "ok");
  const auto inRestored = locationsIn(database);
  for (const auto& name : answeredBeforeLast) EXPECT_TRUE(inRestored.contains(name)) << name;
  // The restore replaced the database: writes after the backup are gone with it.
  EXPECT_LT(inRestored.size(), everything.size());

  // A new process on the restored file. Anna's token works without another bootstrap, so her
  // account and role came back with the data.
  ServerProcess again(idp.issuer(), "sqlite:" + database);
  HttpClient http(again.port());
  const auto list = http.post("/location/list", "{}", {{"Authorization", "Bearer " + anna}}).body;
  EXPECT_EQ(json::parse(list).as_array().size(), inRestored.size());
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// a server process looks at it.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each refusal is one line, exit code 2 for a wrong command line and 1 for work that cannot be
// done, and the files stay as they were.
TEST(SqliteBackup, RefusesWithOneLine) {
  TempFolder folder;
  const std::string live = "sqlite:" + folder.path() + "/live.db";
  {
    // The inner scope closes this connection before the commands open the same file from other
    // processes.
    db::Database database = db::Database::open(live);
    database.transaction([](db::Transaction& tx) {
      tx.execute(
          "CREATE TABLE schema_migrations (version BIGINT PRIMARY KEY, name TEXT NOT NULL,"
          " applied_at BIGINT NOT NULL)");
      tx.execute("INSERT INTO schema_migrations VALUES (1, 'x', 0)");
    });
  }
  const std::string existing = folder.path() + "/existing.db";
  writeFile(existing, "keep me");
  const std::string notADatabase = folder.path() + "/notes.txt";
  writeFile(notADatabase, std::string(4096, 'x'));
  const std::string otherSchema = folder.path() + "/other.db";
  db::Database::open("sqlite:" + otherSchema).transaction([](db::Transaction& tx) {
    tx.execute("CREATE TABLE t (x BIGINT)");
  });
  const std::string newer = folder.path() + "/newer.db";
  // The file starts as a real backup and then gets a migration numbered far above the others. It
  // is thus a readable database with the right table, and what sets it apart is its version.
  ASSERT_EQ(serverCommand({"backup", "--database", live, "--to", newer}).exitCode, 0);
  db::Database::open("sqlite:" + newer).transaction([](db::Transaction& tx) {
    tx.execute("INSERT INTO schema_migrations VALUES (999999, 'from a newer server', 0)");
  });
  const std::string target = "sqlite:" + folder.path() + "/target.db";

  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* lineContains;
  };
  // Each case is wrong in one main respect, so the expected text shows which check refused it.
  // Backing up onto the database itself is tried with --force, so the refusal cannot come from the
  // file merely existing. The PostgreSQL cases are refused as command line errors, with the name
  // of the tool to use.
  const Case cases[] = {
      {{"backup", "--database", live, "--to", existing}, 1, "--force"},
      {{"backup", "--database", live}, 2, "--to FILE"},
      {{"backup", "--database", live, "--to", folder.path() + "/live.db", "--force"}, 1,
       "the database itself"},
      {{"backup", "--database", live, "--to", existing, "--colour"}, 2, "unknown option"},
      {{"backup", "--database", "postgresql://app@db.example.com/venue", "--to", existing},
       2,
       "pg_dump"},
      {{"restore", "--database", "postgresql://app@db.example.com/venue", "--from", existing},
       2,
       "pg_restore"},
      {{"backup", "--database", "sqlite:" + folder.path() + "/none.db", "--to",
        folder.path() + "/b.db"},
       1,
       "no SQLite database"},
      {{"restore", "--database", target, "--from", notADatabase}, 1, "not a readable SQLite"},
      {{"restore", "--database", target, "--from", otherSchema}, 1, "schema_migrations"},
      {{"restore", "--database", target, "--from", newer}, 1, "newer server"},
      {{"restore", "--database", target, "--from", folder.path() + "/none.db"}, 1, "no file"},
  };
  for (const Case& c : cases) {
    const auto result = serverCommand(c.arguments);
    // Names the case in a failure message by its last argument, since the loop runs the same
    // expectations for all of them.
    SCOPED_TRACE(c.arguments.back());
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_EQ(lines(result.output), 1u) << result.output;
    EXPECT_NE(result.output.find(c.lineContains), std::string::npos) << result.output;
  }
  // Several cases aimed at this file, and the restores at target.db. The old contents and the
  // absent target show that the refusals came before anything was written.
  std::ifstream kept(existing);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/target.db"));

  // --force replaces the file.
  const auto forced = serverCommand({"backup", "--database", live, "--to", existing, "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.output;
  EXPECT_EQ(integrityOf(existing), "ok");
}

}  // namespace
}  // namespace dzr::server::testing
