#pragma once

#include <string>

// Test keys, made fresh per test process so that no key material lives in
// the tree. Test code only.
struct RSATestKey {
  std::string publicPem;  // SubjectPublicKeyInfo, "PUBLIC KEY"
  std::string pkcs1Pem;   // "RSA PRIVATE KEY"
  std::string pkcs8Pem;   // "PRIVATE KEY"
};

RSATestKey makeRSATestKey(unsigned bits);
// One 2048-bit and one 1024-bit key per process.
const RSATestKey& rsaTestKey2048();
const RSATestKey& rsaTestKey1024();
