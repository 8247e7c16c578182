/*
 * Encrypts and authenticates byte arrays with AES-256-GCM through OpenSSL's EVP calls. seal() lays
 * out magic, nonce, ciphertext and tag in one array, and open() cuts that array at the same fixed
 * offsets. Both must feed the label in before the content, since the tag is computed over the two
 * together. Failures come back as an empty array or as nothing, without telling which step failed.
 */
#include "offline/sealed_box.hpp"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace dzr::offline {
namespace {

constexpr char kMagic[] = "DZS1";
// The array also holds a terminating zero, which is not part of the box.
constexpr int kMagicBytes = 4;
// 12 bytes is the nonce length OpenSSL assumes for GCM, so neither direction sets it.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// Lets the context be freed on every return path, the failing ones included.
struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* bytes(const QByteArray& a) {
  return reinterpret_cast<const unsigned char*>(a.constData());
}
// data() on a non-const array detaches it first, so writing through this pointer does not reach
// other copies.
unsigned char* bytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }

}  // namespace

QByteArray makeKey() {
  QByteArray key(kKeyBytes, '\0');
  if (RAND_bytes(bytes(key), kKeyBytes) != 1) return {};
  return key;
}

QByteArray seal(const QByteArray& key, const QByteArray& label, const QByteArray& plaintext) {
  if (key.size() != kKeyBytes) return {};
  // A fresh nonce for each box is essential: GCM loses its protection when one key uses a nonce
  // twice.
  QByteArray nonce(kNonceBytes, '\0');
  if (RAND_bytes(bytes(nonce), kNonceBytes) != 1) return {};
  Cipher c(EVP_CIPHER_CTX_new());
  int n = 0;
  QByteArray body(plaintext.size(), '\0');
  QByteArray tag(kTagBytes, '\0');
  // The order is fixed: key and nonce, then the label (a null output marks it as authenticated
  // only), then the content, and the tag can be read only after the final step. The content call
  // overwrites the n left by the label, so the final step gets the offset behind the ciphertext.
  if (!c ||
      EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
      EVP_EncryptUpdate(c.get(), nullptr, &n, bytes(label), static_cast<int>(label.size())) !=
          1 ||
      EVP_EncryptUpdate(c.get(), bytes(body), &n, bytes(plaintext),
                        static_cast<int>(plaintext.size())) != 1 ||
      EVP_EncryptFinal_ex(c.get(), bytes(body) + n, &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1) {
    return {};
  }
  // GCM adds no padding: 100 bytes of plaintext become 4 + 12 + 100 + 16 = 132.
  return QByteArray(kMagic, kMagicBytes) + nonce + body + tag;
}

std::optional<QByteArray> open(const QByteArray& key, const QByteArray& label,
                               const QByteArray& box) {
  // The length check keeps the cuts below within the box. Exactly 32 bytes is allowed and yields
  // an empty plaintext, which differs from nothing.
  if (key.size() != kKeyBytes || box.size() < kMagicBytes + kNonceBytes + kTagBytes ||
      !box.startsWith(QByteArray(kMagic, kMagicBytes))) {
    return std::nullopt;
  }
  const QByteArray nonce = box.mid(kMagicBytes, kNonceBytes);
  const QByteArray body = box.mid(kMagicBytes + kNonceBytes,
                                  box.size() - kMagicBytes - kNonceBytes - kTagBytes);
  QByteArray tag = box.right(kTagBytes);
  QByteArray plaintext(body.size(), '\0');
  Cipher c(EVP_CIPHER_CTX_new());
  int n = 0;
  if (!c ||
      EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(c.get(), nullptr, &n, bytes(label), static_cast<int>(label.size())) !=
          1 ||
      EVP_DecryptUpdate(c.get(), bytes(plaintext), &n, bytes(body),
                        static_cast<int>(body.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1) {
    return std::nullopt;
  }
  // Only a matching tag finishes: anything else was changed, or sealed otherwise.
  if (EVP_DecryptFinal_ex(c.get(), bytes(plaintext) + n, &n) != 1) return std::nullopt;
  return plaintext;
}

}  // namespace dzr::offline
