#pragma once

// A private certificate authority for TLS tests, made afresh by each object: a root, an
// intermediate it signs, and server certificates the intermediate issues for "localhost" and
// 127.0.0.1, all written as PEM files the way an operator would get them.

#include <memory>
#include <string>

namespace dzr::transport::testing {

class TestPki {
 public:
  TestPki();  // in a temporary folder of its own, removed with the object
  ~TestPki();
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  // The root certificate, the one a client trusts.
  const std::string& caFile() const { return caFile_; }
  // `name` within the folder.
  std::string path(const std::string& name) const;

  // A new key and server certificate: `chainFile` gets the certificate followed by the
  // intermediate's, `keyFile` the key. Overwrites both.
  void writeServerCertificate(const std::string& chainFile, const std::string& keyFile) const;

 private:
  struct Authority;
  std::string folder_;
  std::string caFile_;
  std::unique_ptr<Authority> authority_;
};

}  // namespace dzr::transport::testing
