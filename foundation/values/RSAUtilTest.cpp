#include "foundation/values/RSAUtil.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/values/QKDataHelper.h"
#include "testing/RSATestKeys.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The Base64 body of a PEM text, on one line.
std::string bareBase64(const std::string& pem) {
  std::string out;
  size_t start = pem.find('\n') + 1;
  const size_t end = pem.find("-----END");
  for (size_t i = start; i < end; ++i) {
    if (pem[i] != '\n') out.push_back(pem[i]);
  }
  return out;
}

Bytes derOfPem(const std::string& pem) {
  return qk_dataWithBase64EncodedString(bareBase64(pem));
}

// Bytes 0, 1, ... 6 over and over: zeros in every block.
Bytes withZeros(size_t size) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i % 7);
  return data;
}

std::string ecPublicKeyPem() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, key);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(bio);
  EVP_PKEY_free(key);
  return pem;
}

TEST(RSAUtilTest, EncryptsInBlocksAndDecryptsWithEitherPrivateKeyForm) {
  const RSATestKey& key = rsaTestKey2048();
  // Zero bytes inside the message must survive: a decryption that cut each
  // block at its first zero byte would lose them.
  const Bytes message = withZeros(300);
  const auto encrypted = qk_dataWithRSAEncryptWithPublicKey(message, key.publicPem);
  ASSERT_TRUE(encrypted);
  EXPECT_EQ(encrypted->size(), 512u);  // chunks of 245 and 55 bytes, one block each
  EXPECT_EQ(qk_dataWithRSADecryptWithPrivateKey(*encrypted, key.pkcs1Pem), message);
  EXPECT_EQ(qk_dataWithRSADecryptWithPrivateKey(*encrypted, key.pkcs8Pem), message);
  EXPECT_EQ(qk_dataWithRSADecryptWithPrivateKey(*encrypted, bareBase64(key.pkcs1Pem)), message);
  EXPECT_EQ(qk_dataWithRSADecryptWithPrivateKey(*encrypted, bareBase64(key.pkcs8Pem)), message);

  const Bytes exactlyOneChunk = withZeros(245);
  EXPECT_EQ(qk_dataWithRSAEncryptWithPublicKey(exactlyOneChunk, key.publicPem)->size(), 256u);
}

TEST(RSAUtilTest, EmptyInputGivesEmptyData) {
  const RSATestKey& key = rsaTestKey1024();
  EXPECT_EQ(qk_dataWithRSAEncryptWithPublicKey({}, key.publicPem), Bytes{});
  EXPECT_EQ(qk_dataWithRSADecryptWithPrivateKey({}, key.pkcs1Pem), Bytes{});
}

TEST(RSAUtilTest, AcceptsPublicKeyTextForms) {
  const RSATestKey& key = rsaTestKey1024();
  const std::string bare = bareBase64(key.publicPem);
  std::string wrapped;  // 64 characters a line, CR LF, a tab and blanks
  for (size_t i = 0; i < bare.size(); i += 64) wrapped += bare.substr(i, 64) + "\r\n";
  const std::string forms[] = {
      key.publicPem,
      bare,
      wrapped,
      "\t " + wrapped + " ",
      "header text\n" + key.publicPem + "trailing text",
  };
  const Bytes message = withZeros(40);
  for (const std::string& form : forms) {
    const auto encrypted = qk_dataWithRSAEncryptWithPublicKey(message, form);
    ASSERT_TRUE(encrypted) << form;
    EXPECT_EQ(qk_dataWithRSADecryptWithPrivateKey(*encrypted, key.pkcs1Pem), message);
  }
}

TEST(RSAUtilTest, RejectsKeysThatDoNotImport) {
  const RSATestKey& key = rsaTestKey1024();
  const Bytes message = Bytes{1, 2, 3};
  const std::string noPublicKey[] = {
      "", "not a key",
      key.pkcs1Pem,      // a private key is no public key
      ecPublicKeyPem(),  // another algorithm
  };
  for (const std::string& text : noPublicKey) {
    EXPECT_EQ(qk_dataWithRSAEncryptWithPublicKey(message, text), std::nullopt) << text;
  }
  const auto encrypted = *qk_dataWithRSAEncryptWithPublicKey(message, key.publicPem);
  for (const std::string& text : {std::string(), std::string("not a key"), key.publicPem}) {
    EXPECT_EQ(qk_dataWithRSADecryptWithPrivateKey(encrypted, text), std::nullopt) << text;
  }
}

TEST(RSAUtilTest, DecryptionChecksPadding) {
  const RSATestKey& key = rsaTestKey1024();
  const Bytes message = withZeros(200);  // two blocks
  const Bytes encrypted = *qk_dataWithRSAEncryptWithPublicKey(message, key.publicPem);
  ASSERT_EQ(encrypted.size(), 256u);

  // Under another key or damaged: never the message. The padding check
  // refuses almost always; a random block passes it about once in 65,000
  // tries, so only "not the message" can be asserted without flakiness.
  const auto refused = [&](const std::optional<Bytes>& result) {
    return !result || *result != message;
  };
  EXPECT_TRUE(refused(qk_dataWithRSADecryptWithPrivateKey(encrypted, rsaTestKey2048().pkcs1Pem)));
  const auto otherKey = makeRSATestKey(1024);
  EXPECT_TRUE(refused(qk_dataWithRSADecryptWithPrivateKey(encrypted, otherKey.pkcs1Pem)));
  Bytes damaged = encrypted;
  damaged[200] ^= 0x01;
  EXPECT_TRUE(refused(qk_dataWithRSADecryptWithPrivateKey(damaged, key.pkcs1Pem)));
  // Cut short, it is not whole blocks: no result.
  const Bytes cut(encrypted.begin(), encrypted.end() - 1);
  EXPECT_EQ(qk_dataWithRSADecryptWithPrivateKey(cut, key.pkcs1Pem), std::nullopt);
  // The failures leave nothing behind in the thread's OpenSSL error queue.
  EXPECT_EQ(ERR_peek_error(), 0u);
}

TEST(RSAUtilTest, StripPublicKeyHeader) {
  const Bytes spki = derOfPem(rsaTestKey1024().publicPem);
  // The key inside, as the library writes a PKCS#1 RSAPublicKey.
  RSAKeyRef key = RSAUtil::seckeyWithPublicKey(rsaTestKey1024().publicPem);
  ASSERT_TRUE(key);
  unsigned char* der = nullptr;
  const int size = i2d_PublicKey(key.get(), &der);
  ASSERT_GT(size, 0);
  const Bytes pkcs1(der, der + size);
  OPENSSL_free(der);
  EXPECT_EQ(RSAUtil::stripPublicKeyHeader(spki), pkcs1);

  auto changed = [&spki](size_t index, uint8_t value) {
    Bytes copy = spki;
    copy[index] = value;
    return copy;
  };
  // 30 81 9F | 30 0D 06 09 <rsaEncryption> 05 00 | 03 81 8D | 00 | key
  ASSERT_EQ(spki[1], 0x81);
  const Bytes rejected[] = {
      {},
      changed(0, 0x31),                        // not a SEQUENCE
      changed(10, 0x02),                       // another algorithm
      changed(18, 0x04),                       // not a BIT STRING
      changed(21, 0x01),                       // unused bits in the key
      Bytes(spki.begin(), spki.begin() + 12),  // cut inside the header
      derOfPem(ecPublicKeyPem()),
  };
  for (const Bytes& der : rejected) {
    EXPECT_EQ(RSAUtil::stripPublicKeyHeader(der), std::nullopt) << qk_HEXString(der);
  }
}

TEST(RSAUtilTest, SignsWithThePrivateKey) {
  const RSATestKey& key = rsaTestKey1024();
  const Bytes message = withZeros(150);  // chunks of 117 and 33 bytes
  const auto signature =
      RSAUtil::encryptData(message, RSAUtil::seckeyWithPrivateKey(key.pkcs1Pem), true);
  ASSERT_TRUE(signature);
  ASSERT_EQ(signature->size(), 256u);

  // The public key recovers each chunk.
  RSAKeyRef publicKey = RSAUtil::seckeyWithPublicKey(key.publicPem);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, publicKey.get(), nullptr);
  ASSERT_EQ(EVP_PKEY_verify_recover_init(ctx), 1);
  ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING), 1);
  Bytes recovered;
  for (size_t offset = 0; offset < signature->size(); offset += 128) {
    unsigned char chunk[128];
    size_t size = sizeof chunk;
    ASSERT_EQ(EVP_PKEY_verify_recover(ctx, chunk, &size, signature->data() + offset, 128), 1);
    recovered.insert(recovered.end(), chunk, chunk + size);
  }
  EVP_PKEY_CTX_free(ctx);
  EXPECT_EQ(recovered, message);

  // Signing needs the private key; no key gives no result.
  EXPECT_EQ(RSAUtil::encryptData(message, RSAUtil::seckeyWithPublicKey(key.publicPem), true),
            std::nullopt);
  EXPECT_EQ(RSAUtil::encryptData(message, nullptr, false), std::nullopt);
  EXPECT_EQ(RSAUtil::decryptData(*signature, nullptr), std::nullopt);
}

TEST(RSAUtilTest, ConcurrentImportsOfDifferentKeysStayApart) {
  // Imports that went through one shared stored item per kind could hand one
  // thread the key another thread had just put there.
  const RSATestKey* keys[] = {&rsaTestKey1024(), &rsaTestKey2048()};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const RSATestKey& key = *keys[t % 2];
      const Bytes message = withZeros(static_cast<size_t>(10 + t));
      for (int i = 0; i < 10; ++i) {
        const auto encrypted = qk_dataWithRSAEncryptWithPublicKey(message, key.publicPem);
        if (!encrypted ||
            qk_dataWithRSADecryptWithPrivateKey(*encrypted, key.pkcs8Pem) != message) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
