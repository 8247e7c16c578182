// One database per engine for a whole benchmark run.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "dzr/storage/testing/postgres_server.hpp"

namespace dzr::bench {

/// The Bench of the engine ("sqlite": a fresh file named after `name`, removed when the run is
/// over; "postgresql": a new database on the tests' server), made once per run; none for
/// PostgreSQL without a server.
template <class Bench>
Bench* benchOn(const std::string& engine, const std::string& name) {
  static std::map<std::string, std::unique_ptr<Bench>> benches;
  auto& bench = benches[engine];
  if (!bench) {
    if (engine == "sqlite") {
      struct Folder {
        std::filesystem::path path;
        ~Folder() { std::filesystem::remove_all(path); }
      };
      static const Folder folder{std::filesystem::temp_directory_path() /
                                 ("dzr-" + name + "-" + std::to_string(::getpid()))};
      std::filesystem::remove_all(folder.path);
      bench = std::make_unique<Bench>("sqlite:" + (folder.path / "bench.db").string());
    } else if (auto* postgres = db::testsupport::PostgresServer::shared()) {
      bench = std::make_unique<Bench>(postgres->createDatabase());
    } else {
      return nullptr;
    }
  }
  return bench.get();
}

}  // namespace dzr::bench
