// The server as an administrator runs it: the Debian package and its units, nginx in front
// (the example in packaging/nginx), and several instances started together on PostgreSQL.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <boost/asio.hpp>

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include "dzr/server/schema.hpp"
#include "dzr/storage/database.hpp"
#include "dzr/storage/testing/postgres_server.hpp"
#include "support/e2e.hpp"
#include "test_client.hpp"

namespace dzr::server::testing {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using transport::testing::Headers;
using transport::testing::HttpClient;
using transport::testing::HttpReply;
using transport::testing::WsClient;

// Runs the real programs and looks at them from outside: the Debian package is built and unpacked,
// its units are verified and its server is started, nginx is put in front with the packaged
// example, and two servers share one PostgreSQL database. The tests talk to these processes over
// HTTP and WebSocket, with tokens from a local identity provider, and most of them read files or
// process output as well. The package is shared by the tests of its suite; otherwise each test
// starts its own processes. A server has to be up before nginx is, as nginx counts as started only
// once a call gets through to it.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a program is started that reads it.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

Headers bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

// Signs the token's user in as the first superadmin and makes a location; returns its id.
std::int64_t superadminWithLocation(HttpClient& http, const std::string& token) {
  // Login comes first, so that the user is known when made superadmin. The checks are EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(
      http.post("/auth/loginWithZitadelToken", R"({"idToken":")" + token + R"("})", bearer(token))
          .status,
      200u);
  EXPECT_EQ(http.post("/auth/bootstrapSuperadmin", "{}", bearer(token)).status, 200u);
  const HttpReply created = http.post("/location/create", R"({"name":"Utrecht"})", bearer(token));
  EXPECT_EQ(created.status, 200u) << created.body;
  return json::parse(created.body).at("id").as_int64();
}

// ---- the Debian package

// Made once for the tests of this process, with cpack from this build tree, and unpacked.
class ServerPackage : public ::testing::Test {
 protected:
  // Building the package is slow, so it is done once for the suite and not in SetUp.
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    runCommand({DZR_CPACK_COMMAND, "-G", "DEB", "--config", DZR_CPACK_CONFIG, "-B",
                folder_->path() + "/out"});
    // Has to be the file name that cpack gives the package; the version macro is a string literal,
    // joined to its neighbours by the compiler.
    deb_ = folder_->path() + "/out/dazururare-server_" DZR_PACKAGE_VERSION "_amd64.deb";
    root_ = folder_->path() + "/root";
    // Extracts the files without installing anything, so the machine's own package state is not
    // touched.
    runCommand({"dpkg-deb", "-x", deb_, root_});
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // Shared by all tests of the suite. The unit test adds files under root_, so the contents are
  // checked against deb_, which stays as it was built.
  static std::string deb_, root_;

 private:
  static TempFolder* folder_;
};
// Static members are defined outside the class; the folder is a pointer so that it is made and
// removed with the suite, not with the process.
TempFolder* ServerPackage::folder_ = nullptr;
std::string ServerPackage::deb_, ServerPackage::root_;

// Compares the whole list of files, so anything extra in the package fails just as something
// missing does.
TEST_F(ServerPackage, HoldsTheServerItsUnitsAndItsSettingsOnly) {
  std::set<std::string> files;
  std::istringstream listing(runCommand({"dpkg-deb", "-c", deb_}));
  for (std::string line; std::getline(listing, line);) {
    // A line ends in a path such as "./usr/bin/dazururare-server"; skipping only the dot leaves
    // the absolute path. Folders end in a slash and are left out.
    const auto path = line.substr(line.find("./") + 1);
    if (!path.ends_with('/')) files.insert(path);
  }
  const std::set<std::string> expected = {
      "/usr/bin/dazururare-server",
      "/lib/systemd/system/dazururare-server.service",
      "/lib/systemd/system/dazururare-server-backup.service",
      "/lib/systemd/system/dazururare-server-backup.timer",
      "/etc/dazururare/server.env",
      "/usr/share/doc/dazururare-server/README.md",
      "/usr/share/doc/dazururare-server/dazururare.conf",
  };
  EXPECT_EQ(files, expected);  // no desktop application, nothing of the tests

  // As a conffile, the settings are not silently overwritten by dpkg on an upgrade when the
  // administrator has changed them.
  EXPECT_EQ(runCommand({"dpkg-deb", "--info", deb_, "conffiles"}), "/etc/dazururare/server.env");
  // Looks only for the names of the libraries, whatever version conditions stand beside them.
  const std::string depends = runCommand({"dpkg-deb", "--field", deb_, "Depends"});
  for (const char* library : {"libsqlite3-0", "libpq5", "libssl3", "libboost-json1.81.0"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }

  // Every setting of the server is in the settings file, commented out.
  const std::string help = runCommand({root_ + "/usr/bin/dazururare-server", "--help"});
  const std::string settings = readFile(root_ + "/etc/dazururare/server.env");
  // Takes the names from the help text, where they stand in parentheses: "(DAZURURARE_DATABASE)"
  // gives DAZURURARE_DATABASE.
  const std::regex variable(R"(\((DAZURURARE_[A-Z_]+)\))");
  int found = 0;
  for (std::sregex_iterator it(help.begin(), help.end(), variable), end; it != end; ++it) {
    ++found;
    // The newline and # require the setting at the start of a line, commented out; the = keeps a
    // name from matching a longer one that begins with it.
    EXPECT_NE(settings.find("\n#" + (*it)[1].str() + "="), std::string::npos) << (*it)[1];
  }
  // Without a lower limit the loop would also pass if the help text changed its form and nothing
  // matched.
  EXPECT_GE(found, 10);
}

// Turns the unpacked package into a root folder complete enough for systemd to check the units
// without installing them.
TEST_F(ServerPackage, UnitsPassSystemdAnalyzeVerify) {
  // The units they pull in (sysinit.target, ...) come from this machine's systemd, and the
  // backup's shell and the reload's kill too: verify checks that every command it runs is there.
  fs::create_directories(root_ + "/usr/lib/systemd");
  // Links are copied as links, since systemd uses them for aliases and for the units that a target
  // wants.
  fs::copy("/lib/systemd/system", root_ + "/usr/lib/systemd/system",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks |
               fs::copy_options::skip_existing);
  fs::create_directories(root_ + "/bin");
  for (const char* command : {"/bin/sh", "/bin/kill"}) {
    fs::copy_file(command, root_ + command, fs::copy_options::overwrite_existing);
  }
  // Warnings (an unknown key, a value it cannot parse) leave the exit code 0: none may appear.
  const std::string output = runCommand({"systemd-analyze", "verify", "--root=" + root_, "--man=no",
                                         "/lib/systemd/system/dazururare-server.service",
                                         "/lib/systemd/system/dazururare-server-backup.service",
                                         "/lib/systemd/system/dazururare-server-backup.timer"});
  EXPECT_EQ(output, "");

  const std::string unit = readFile(root_ + "/lib/systemd/system/dazururare-server.service");
  // Each entry ends in a newline and gets one in front, so only a whole line matches, not a
  // commented or longer one. Some belong together: the database path lies in the folder that
  // StateDirectory creates, which stays writable for the dynamic user under ProtectSystem=strict.
  for (const char* line :
       {"ExecStart=/usr/bin/dazururare-server\n", "DynamicUser=yes\n",
        "StateDirectory=dazururare\n",
        "Environment=DAZURURARE_DATABASE=sqlite:/var/lib/dazururare/dazururare.db\n",
        "EnvironmentFile=/etc/dazururare/server.env\n", "ExecReload=/bin/kill -HUP $MAINPID\n",
        "Restart=on-failure\n", "NoNewPrivileges=yes\n", "ProtectSystem=strict\n",
        "CapabilityBoundingSet=\n", "AmbientCapabilities=\n",
        "SystemCallFilter=~@privileged @resources\n"}) {
    EXPECT_NE(unit.find(std::string("\n") + line), std::string::npos) << line;
  }
}

// Shows that the packaged binary starts and can take a user through login to a call that needs
// one.
TEST_F(ServerPackage, ItsBinaryServesSignedInCalls) {
  TempFolder data;
  IdentityProvider idp;
  // The last argument selects the unpacked binary. The server is declared after the folder and the
  // identity provider it uses, so it is destroyed before them.
  ServerProcess server(idp.issuer(), "sqlite:" + data.path() + "/dazururare.db", {}, {},
                       root_ + "/usr/bin/dazururare-server");
  HttpClient http(server.port());
  EXPECT_EQ(http.get("/healthz").status, 200u);
  const std::string anna = idp.token("anna");
  EXPECT_EQ(
      http.post("/auth/loginWithZitadelToken", R"({"idToken":")" + anna + R"("})", bearer(anna))
          .status,
      200u);
  const HttpReply access = http.post("/auth/myAccess", "{}", bearer(anna));
  EXPECT_EQ(access.status, 200u) << access.body;
}

// ---- nginx in front

std::uint16_t freePort() {
  boost::asio::io_context io;
  // Port 0 lets the system pick a free one. The acceptor closes on return, which leaves the port
  // for nginx to bind.
  boost::asio::ip::tcp::acceptor acceptor(
      io, {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(0)});
  return acceptor.local_endpoint().port();
}

// Changes the first occurrence and throws if there is none, so an edit to the example shows up
// here and not as an nginx listening on the wrong port.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("the example has no \"" + from + "\"");
  text.replace(at, from.size(), to);
}

// Debian's nginx with the example, listening in plain HTTP on `port`, in front of the server on
// `upstream`; everything it writes stays in a temporary folder.
class Nginx {
 public:
  // Returns only when a request has passed through nginx to the server, so callers can use it at
  // once; the upstream must be running by then.
  Nginx(std::uint16_t port, std::uint16_t upstream) : port_(port) {
    const std::string dir = folder_.path();
    // Its workers run as another user when the test runs as root: they must reach their
    // temporary folders.
    ::chmod(dir.c_str(), 0755);
    fs::create_directories(dir + "/temp");
    ::chmod((dir + "/temp").c_str(), 0777);
    std::string site = readFile(sourcePath("packaging/nginx/dazururare.conf"));
    // Both TLS listeners become one plain listener on the loopback address, so the test needs
    // neither TLS nor the right to use a port below 1024.
    replaceOnce(site, "    listen 443 ssl;\n    listen [::]:443 ssl;\n",
                "    listen 127.0.0.1:" + std::to_string(port) + ";\n");
    replaceOnce(site, "server 127.0.0.1:8080;",
                "server 127.0.0.1:" + std::to_string(upstream) + ";");
    writeFile(dir + "/dazururare.conf", site);
    // The example is only what goes inside the http block, so a main configuration is written
    // around it, with the pid file and error log in the temporary folder.
    std::string main =
        "worker_processes 1;\npid " + dir + "/nginx.pid;\nerror_log " + dir +
        "/error.log;\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n";
    // nginx prepares all five of these folders at startup, used or not, and their built-in
    // locations are usually closed to an ordinary user.
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
      main += std::string("  ") + kind + "_temp_path " + dir + "/temp/" + kind + ";\n";
    }
    main += "  include " + dir + "/dazururare.conf;\n}\n";
    writeFile(dir + "/nginx.conf", main);
    // Staying in the foreground keeps nginx the direct child of the test, so that the process held
    // here is the one to stop.
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"nginx", "-c", dir + "/nginx.conf", "-g", "daemon off;"});
    // Tries up to 100 times with 50 ms between, about 5 seconds of waiting. A refused connection
    // throws and a status other than 200 does not; both mean not ready yet.
    for (int attempt = 0; attempt < 100; ++attempt) {
      try {
        if (HttpClient(port).get("/healthz").status == 200) return;
      } catch (const std::exception&) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("nginx did not start: " + process_->output() +
                             readFile(dir + "/error.log"));
  }
  std::uint16_t port() const { return port_; }

 private:
  // Members are destroyed in reverse order: the nginx process goes first and its folder last.
  TempFolder folder_;
  std::uint16_t port_;
  std::unique_ptr<ChildProcess> process_;
};

// Builds the message that starts watching a location. The arguments are a JSON text inside a
// string, not a nested object, and the token travels in the message itself.
json::value omsc(const std::string& cid, std::int64_t location, const std::string& token) {
  return json::object{{"type", "omsc"},
                      {"data",
                       {{"en", "realtime"},
                        {"m", "watchLocation"},
                        {"cid", cid},
                        {"args", R"({"locationId":)" + std::to_string(location) + "}"},
                        {"is", json::array{}},
                        {"auth", "Bearer " + token}}}};
}

// The next frame that is not a ping.
json::value nextMessage(WsClient& ws) {
  // Gives up after ten pings in a row and returns null, which is why callers check for an object
  // before reading fields.
  for (int i = 0; i < 10; ++i) {
    json::value frame = ws.nextJson();
    if (!frame.is_object() || frame.at("type") != "ping") return frame;
  }
  return nullptr;
}

// Sends each kind of traffic through nginx: plain calls, a live stream and a large upload.
TEST(NginxInFront, PassesCallsLiveStreamsAndImportsBeyondItsDefaultBodyLimit) {
  TempFolder data;
  IdentityProvider idp;
  ServerProcess server(idp.issuer(), "sqlite:" + data.path() + "/dazururare.db");
  Nginx nginx(freePort(), server.port());
  const std::string anna = idp.token("anna");
  HttpClient http(nginx.port());
  const std::int64_t loc = superadminWithLocation(http, anna);

  WsClient ws(nginx.port());
  ws.sendJson(omsc("x", loc, anna));
  // The answer is awaited before the rename, so the watch is in place when the change happens and
  // its event cannot be missed.
  const json::value opened = nextMessage(ws);
  ASSERT_TRUE(opened.is_object()) << json::serialize(opened);
  EXPECT_EQ(opened.at("type"), "omsr");
  EXPECT_EQ(opened.at("data").at("res"), "success");
  ASSERT_EQ(http.post("/location/rename",
                      R"({"locationId":)" + std::to_string(loc) + R"(,"name":"Utrecht CS"})",
                      bearer(anna))
                .status,
            200u);
  // The rename arrives over the open stream, although it was made by a separate HTTP call.
  const json::value event = nextMessage(ws);
  ASSERT_TRUE(event.is_object()) << json::serialize(event);
  EXPECT_EQ(event.at("type"), "msm");
  EXPECT_EQ(event.at("data").at("o").at("data").at("locationId").as_int64(), loc);

  // 2 MiB, over nginx's default of 1 MiB: the server itself judges the file.
  // Base64 of 1.5 MiB of zero bytes.
  const std::string body = R"({"locationId":)" + std::to_string(loc) + R"(,"bytes":"decode(')" +
                           std::string(2 * 1024 * 1024, 'A') + R"j(', 'base64')"})j";
  const HttpReply imported = http.post("/import/importDraaiboek", body, bearer(anna));
  // A body refused by nginx would give 413. A 400 with the server's own exception class shows that
  // the whole file got through and was judged there.
  EXPECT_EQ(imported.status, 400u) << imported.body.substr(0, 200);
  EXPECT_EQ(json::parse(imported.body).at("className"), "AppException") << imported.body;
  // And the server's own limit of other calls still holds behind nginx.
  EXPECT_EQ(HttpClient(nginx.port()).post("/location/list", body, bearer(anna)).status, 413u);
}

// ---- several instances on one PostgreSQL database

// Two instances started at the same moment on a fresh database: one applies each migration
// (the other waits for it and finds them applied), and both serve.
TEST(ServerInstances, TwoStartedTogetherOnAFreshDatabaseMigrateOnce) {
  DZR_SKIP_WITHOUT_POSTGRES();
  IdentityProvider idp;
  // The versions that the current schema consists of, as the measure for both the logs and the
  // table.
  std::set<std::int64_t> known;
  for (const auto& m : schemaMigrations()) known.insert(m.version);
  // Whether the two starts collide depends on timing, so it is tried three times, each on a new
  // database.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const std::string url = db::testsupport::PostgresServer::shared()->createDatabase();
    auto start = [&] { return std::make_unique<ServerProcess>(idp.issuer(), url); };
    // The async policy forces a thread for each start. By default the work could be put off until
    // get(), and the servers would start one after the other.
    auto firstStarting = std::async(std::launch::async, start);
    auto secondStarting = std::async(std::launch::async, start);
    // Waits for both servers; an exception thrown while starting one is thrown again here.
    const auto first = firstStarting.get();
    const auto second = secondStarting.get();

    // A multiset keeps duplicates, so a migration applied by both servers would appear twice and
    // fail the comparison; a set would hide that.
    std::multiset<std::int64_t> applied;
    const std::regex line(R"(applied migration (\d+))");
    // The output of both is added up, as either server may have applied any of the migrations.
    for (ServerProcess* server : {first.get(), second.get()}) {
      const std::string& output = server->process().output();
      for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
        applied.insert(std::stoll((*it)[1].str()));
      }
    }
    EXPECT_EQ(applied, std::multiset<std::int64_t>(known.begin(), known.end()));

    // The logs tell what the servers said; the table must hold the same versions, each once.
    std::multiset<std::int64_t> recorded;
    db::Database::open(url).read([&](db::Transaction& tx) {
      for (const auto& row : tx.query("SELECT version FROM schema_migrations")) {
        recorded.insert(row.int64(0));
      }
    });
    EXPECT_EQ(recorded, std::multiset<std::int64_t>(known.begin(), known.end()));

    const std::string anna = idp.token("anna");
    // The user signs in and makes the location through the first server only. The second must
    // accept the same token and list that one location, which it can know only from the shared
    // database.
    HttpClient viaFirst(first->port()), viaSecond(second->port());
    superadminWithLocation(viaFirst, anna);
    const HttpReply list = viaSecond.post("/location/list", "{}", bearer(anna));
    ASSERT_EQ(list.status, 200u) << list.body;
    EXPECT_EQ(json::parse(list.body).as_array().size(), 1u);
  }
}

}  // namespace
}  // namespace dzr::server::testing
